#pragma once
// Every row of every table of the schema, as comparable text: what a save changed, or
// that a failed save changed nothing. Identity columns are left out (a PostgreSQL
// sequence does not roll back), date-times keep only their date (journal times) and a
// password hash counts only as present (its salt is new with every save).

#include "store/db.h"

#include <QMap>
#include <QStringList>

namespace testsupport {

using Snapshot = QMap<QString, QStringList>;   // table -> its rows, sorted

Snapshot snapshot(store::Db &db);
// The first difference between two snapshots ("table: only before: row"), empty when equal.
QString snapshotDifference(const Snapshot &before, const Snapshot &after);

} // namespace testsupport
