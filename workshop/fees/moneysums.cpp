/*
 * Builds a SQL sum of a money column and reads it back. On SQLite it sums integers taken as the
 * column times 10000, rounded, and elsewhere it uses a plain SUM. A NULL sum reads as default
 * Money, and both calls must use the same database.
 */
#include "workshop/fees/moneysums.h"

namespace workshop {

QString moneySumSql(const store::Db &db, const QString &column)
{
    if (db.isSqlite())
        return QStringLiteral("SUM(CAST(ROUND(%1 * 10000) AS INTEGER))").arg(column);
    return QStringLiteral("SUM(%1)").arg(column);
}

store::Money moneyFromSum(const store::Db &db, const QVariant &sum)
{
    if (sum.isNull())
        return {};
    if (db.isSqlite())
        return store::Money::fromUnits(sum.toLongLong());
    return store::Money::fromVariant(sum);
}

} // namespace workshop
