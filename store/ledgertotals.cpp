#include "store/ledgertotals.h"

#include <cstdlib>

namespace store {

QString ledgerMonthSql(const Db &db, const QString &dateColumn)
{
    if (db.isSqlite())
        return QStringLiteral("(CAST(substr(%1, 1, 4) AS INTEGER) * 100 + CAST(substr(%1, 6, 2) AS INTEGER))").arg(dateColumn);
    return QStringLiteral("(CAST(EXTRACT(YEAR FROM %1) AS INTEGER) * 100 + CAST(EXTRACT(MONTH FROM %1) AS INTEGER))").arg(dateColumn);
}

namespace {

// What the table should hold, from the ledger: each month's sums, accumulated per goods
// and warehouse in month order.
QString expectedTotalsSql(const Db &db)
{
    return QStringLiteral(
               "SELECT 物品编号, 仓库, 月份, "
               "SUM(入库数量) OVER w AS 入库数量, SUM(入库金额) OVER w AS 入库金额, "
               "SUM(出库数量) OVER w AS 出库数量, SUM(出库金额) OVER w AS 出库金额 "
               "FROM (SELECT 物品编号, 部门名称 AS 仓库, %1 AS 月份, "
               "SUM(COALESCE(入库数量, 0)) AS 入库数量, SUM(COALESCE(入库金额, 0)) AS 入库金额, "
               "SUM(COALESCE(出库数量, 0)) AS 出库数量, SUM(COALESCE(出库金额, 0)) AS 出库金额 "
               "FROM 业务流水 WHERE 物品编号 IS NOT NULL AND 部门名称 IS NOT NULL AND 发生时间 IS NOT NULL "
               "GROUP BY 物品编号, 部门名称, %1) m "
               "WINDOW w AS (PARTITION BY 物品编号, 仓库 ORDER BY 月份 ROWS UNBOUNDED PRECEDING)")
        .arg(ledgerMonthSql(db, QStringLiteral("发生时间")));
}

} // namespace

void rebuildLedgerMonthTotals(Db &db)
{
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM %1").arg(kLedgerMonthTotals));
    db.exec(QStringLiteral("INSERT INTO %1 (物品编号, 仓库, 月份, 入库数量, 入库金额, 出库数量, 出库金额) %2")
                .arg(kLedgerMonthTotals, expectedTotalsSql(db)));
    tx.commit();
}

qint64 ledgerMonthTotalsMismatches(Db &db)
{
    // Every expected row must have its equal in the table (quantities are floating sums
    // added in another order: equal to 1e-6; amounts to the fourth decimal), and the table
    // must hold no more rows than expected (its key is unique).
    const QString expected = expectedTotalsSql(db);
    const qint64 missing = db.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM (%1) e "
        "LEFT JOIN %2 t ON t.物品编号 = e.物品编号 AND t.仓库 = e.仓库 AND t.月份 = e.月份 "
        "WHERE t.物品编号 IS NULL OR ABS(t.入库数量 - e.入库数量) > 0.000001 OR ABS(t.出库数量 - e.出库数量) > 0.000001 "
        "OR ABS(t.入库金额 - e.入库金额) > 0.00005 OR ABS(t.出库金额 - e.出库金额) > 0.00005")
        .arg(expected, kLedgerMonthTotals)).toLongLong();
    const qint64 expectedRows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) e").arg(expected)).toLongLong();
    const qint64 rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kLedgerMonthTotals)).toLongLong();
    return missing + std::abs(rows - expectedRows);
}

} // namespace store
