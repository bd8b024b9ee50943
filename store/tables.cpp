/*
 * Empties a whole table, refusing any name the schema does not know before it is pasted into the
 * statement.
 */
#include "store/tables.h"
#include "store/schema.h"

#include <stdexcept>

namespace store {

void emptyTable(Db &db, const QString &table)
{
    if (!Schema::instance().table(table))
        throw std::logic_error("emptyTable: not a table of the schema: " + table.toStdString());
    db.exec(db.isSqlite() ? QStringLiteral("DELETE FROM %1").arg(table) : QStringLiteral("TRUNCATE TABLE %1").arg(table));
}

} // namespace store
