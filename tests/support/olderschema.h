#pragma once
// A database as an older program left it: what the numbered upgrade steps above `version`
// add is taken away again (their table, their indexes, the wider plate column) and the
// version is set back. The rows stay. The steps must bring it back to this schema.

#include "store/db.h"

namespace testsupport {

void makeOlderSchema(store::Db &db, int version);
// The trigram index of the search keys taken away (the searches then run without it).
void dropSearchTrigrams(store::Db &db);

// Runs the upgrade step to `version` once more, in its own transaction, on a database it has
// already upgraded (a step must be safe to run twice).
void runUpgradeStepAgain(store::Db &db, int version);

} // namespace testsupport
