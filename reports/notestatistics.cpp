#include "reports/notestatistics.h"
#include "reports/gridcharts.h"

namespace reports {

QStringList stockInTypes()
{
    return {QStringLiteral("外购入库"), QStringLiteral("调拨入库"), QStringLiteral("入库退出")};
}

QStringList stockOutTypes()
{
    return {QStringLiteral("销售出库"), QStringLiteral("领用出库"), QStringLiteral("出库退回"), QStringLiteral("调拨出库")};
}

CounterpartList stockInCounterparts(const QString &inType)
{
    return inType == QStringLiteral("调拨入库") ? CounterpartList::Departments : CounterpartList::Suppliers;
}

CounterpartList stockOutCounterparts(const QString &outType)
{
    return outType == QStringLiteral("销售出库") || outType == QStringLiteral("出库退回") ? CounterpartList::Suppliers
                                                                                          : CounterpartList::Departments;
}

namespace {

// Grouped in the order the grid lists: SQLite then sorts the lines once and stops grouping
// after the first screen's rows (a year of purchases: 0.8 s -> 0.25 s for the first screen);
// grouped in another order it grouped every line and sorted all groups again.
QString groupedAndOrderedBy(const QString &columns)
{
    return QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(columns);
}

// The lines of one in-type in the period, of one counterpart when named: what the tab's
// grid groups by goods and its chart by month.
store::ListQuery stockInLines(const Period &p, const QString &inType, const QString &supplier)
{
    store::ListQuery q;
    q.sql = QStringLiteral(" FROM 入库单主表 h JOIN 入库单子表 d ON d.入库单编号 = h.入库单编号 "
                           "WHERE h.入库类型 = ? AND h.入库日期 >= ? AND h.入库日期 <= ?");
    q.params = {inType, p.from, p.to};
    if (!supplier.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND h.交货单位 = ?");
        q.params << supplier.trimmed();
    }
    return q;
}

store::ListQuery stockOutLines(const Period &p, const QString &outType, const QString &receiver)
{
    store::ListQuery q;
    q.sql = QStringLiteral(" FROM 出库单主表 h JOIN 出库单子表 d ON d.出库单编号 = h.出库单编号 "
                           "WHERE h.出库类型 = ? AND h.出库日期 >= ? AND h.出库日期 <= ?");
    q.params = {outType, p.from, p.to};
    if (!receiver.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND h.领料部门 = ?");
        q.params << receiver.trimmed();
    }
    return q;
}

store::ListQuery statisticsByMonth(const store::Db &db, const QString &dateColumn, const QString &amountAs, store::ListQuery lines)
{
    lines.sql = QStringLiteral("SELECT %1 AS 月份, SUM(d.金额合计) AS %2").arg(monthOfSql(db, dateColumn), amountAs)
                + lines.sql + QStringLiteral(" GROUP BY 1 ORDER BY 1");
    return lines;
}

} // namespace

// The footers sum the lines themselves (sumsSql), the same figures as the groups': counting
// the groups for them grouped a year's lines a second time (ten years, a year: 0.7 s).
store::ListQuery stockInStatistics(const Period &p, const QString &inType, const QString &supplier)
{
    store::ListQuery q = stockInLines(p, inType, supplier);
    q.sumsSql = QStringLiteral("SELECT SUM(d.物品数量) AS 入库量合计, SUM(d.金额合计) AS 入库金额合计") + q.sql;
    q.sql = QStringLiteral("SELECT h.交货单位, h.收料仓库, d.物品编号, d.物品名称, d.物品规格, d.物品单位, "
                           "SUM(d.物品数量) AS 入库量合计, SUM(d.金额合计) AS 入库金额合计")
            + q.sql + groupedAndOrderedBy(QStringLiteral("d.物品编号, h.交货单位, h.收料仓库, d.物品名称, d.物品规格, d.物品单位"));
    return q;
}

store::ListQuery stockOutStatistics(const Period &p, const QString &outType, const QString &receiver)
{
    store::ListQuery q = stockOutLines(p, outType, receiver);
    q.sumsSql = QStringLiteral("SELECT SUM(d.物品数量) AS 出库量合计, SUM(d.金额合计) AS 出库金额合计") + q.sql;
    q.sql = QStringLiteral("SELECT h.领料部门, h.出料仓库, h.付款标志, d.物品编号, d.物品名称, d.物品规格, d.物品单位, "
                           "SUM(d.物品数量) AS 出库量合计, SUM(d.金额合计) AS 出库金额合计")
            + q.sql + groupedAndOrderedBy(QStringLiteral("d.物品编号, h.领料部门, h.出料仓库, h.付款标志, d.物品名称, d.物品规格, d.物品单位"));
    return q;
}

store::ListQuery stockInByMonth(const store::Db &db, const Period &p, const QString &inType, const QString &supplier)
{
    return statisticsByMonth(db, QStringLiteral("h.入库日期"), QStringLiteral("入库金额合计"), stockInLines(p, inType, supplier));
}

store::ListQuery stockOutByMonth(const store::Db &db, const Period &p, const QString &outType, const QString &receiver)
{
    return statisticsByMonth(db, QStringLiteral("h.出库日期"), QStringLiteral("出库金额合计"), stockOutLines(p, outType, receiver));
}

store::ListQuery serviceNoteStatistics(const Period &p)
{
    return {QStringLiteral("SELECT 美容单编号, 服务时间, 收费金额, 车牌号码, 会员服务, 会员卡编号, 付款标志, 付款时间, 服务部门 "
                           "FROM 美容单主表 WHERE 服务时间 >= ? AND 服务时间 <= ? ORDER BY 美容单编号"),
            {p.from, p.to}};
}

store::ListQuery settlementStatistics(const Period &p)
{
    return {QStringLiteral("SELECT 结算单编号, 完工时间, 车牌号码, 托修单位, 结算员, 付款标志, 整单金额合计, 服务部门 "
                           "FROM 结算单主表 WHERE 完工时间 >= ? AND 完工时间 <= ? ORDER BY 结算单编号"),
            {p.from, p.to}};
}

// One row per note line: two equal lines of one note (a goods scanned twice) are two rows
// and both count in the sum.
store::ListQuery transferInStatistics(const TransferFilter &f)
{
    return {QStringLiteral("SELECT h.入库单编号, h.入库日期, d.物品编号, d.物品类型, d.物品名称, d.物品规格, d.物品单位, "
                           "d.物品单价, d.物品数量, d.金额合计, h.交货单位, h.收料仓库 "
                           "FROM 入库单子表 d JOIN 入库单主表 h ON h.入库单编号 = d.入库单编号 "
                           "WHERE h.入库类型 = '调拨入库' AND h.入库日期 >= ? AND h.入库日期 <= ? "
                           "AND h.交货单位 = ? AND h.收料仓库 = ? ORDER BY h.入库日期, h.入库单编号, d.入库单明细编号"),
            {f.period.from, f.period.to, f.from.trimmed(), f.to.trimmed()}};
}

store::ListQuery transferOutStatistics(const TransferFilter &f)
{
    return {QStringLiteral("SELECT h.出库单编号, h.出库日期, h.领料部门, h.出料仓库, d.物品编号, d.物品类型, d.物品名称, "
                           "d.物品规格, d.物品单位, d.物品单价, d.物品数量, d.金额合计 "
                           "FROM 出库单主表 h JOIN 出库单子表 d ON d.出库单编号 = h.出库单编号 "
                           "WHERE h.出库日期 >= ? AND h.出库日期 <= ? AND h.出库类型 = '调拨出库' "
                           "AND h.出料仓库 = ? AND h.领料部门 = ? ORDER BY h.出库日期, h.出库单编号, d.出库单明细编号"),
            {f.period.from, f.period.to, f.from.trimmed(), f.to.trimmed()}};
}

} // namespace reports
