/*
 * Pairs a SUM expression for a money column with its reader: on SQLite both work in whole
 * ten-thousandths as integers; elsewhere the sum goes through Money::fromVariant.
 */
#include "store/moneysums.h"

namespace store {

QString moneySumSql(const Db &db, const QString &column)
{
    if (db.isSqlite())
        return QStringLiteral("SUM(CAST(ROUND(%1 * 10000) AS INTEGER))").arg(column);
    return QStringLiteral("SUM(%1)").arg(column);
}

Money moneyFromSum(const Db &db, const QVariant &sum)
{
    if (sum.isNull())
        return {};
    if (db.isSqlite())
        return Money::fromUnits(sum.toLongLong());
    return Money::fromVariant(sum);
}

} // namespace store
