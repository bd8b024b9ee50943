#pragma once
// The system initialisation timed once on a copy of a loaded data set (it empties thirty
// tables, so it cannot be repeated on the data set itself): the backup alone, then
// admin::initialiseSystem (its own backup included).

#include "store/db.h"

#include <QJsonObject>
#include <functional>

namespace bench {

// The data set's connection is closed while PostgreSQL copies its database, and opened again.
QJsonObject timeInitialisationOnCopy(store::Db &dataSet, const QString &workDir,
                                     const std::function<void(const QString &)> &say);

} // namespace bench
