#pragma once
// Whole-table operations the administration uses (system initialisation, clearing data).

#include "store/db.h"

namespace store {

// Removes every row of a table of the schema, inside the caller's transaction when one is
// open (a failure later in it brings the rows back). PostgreSQL truncates, which is
// transactional there and does not scan the rows; SQLite deletes. A name that is not a
// table of the schema is a fault of the program (std::logic_error): table names are
// pasted into the statement, so only the schema's own are taken.
void emptyTable(Db &db, const QString &table);

} // namespace store
