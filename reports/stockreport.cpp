#include "reports/stockreport.h"
#include "reports/gridcharts.h"
#include "store/ledgertotals.h"
#include "store/resultmodel.h"
#include "store/ruleerror.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>

using store::Db;
using store::Money;

namespace reports {

double StockReportRow::openingQuantity() const
{
    return currentQuantity + after.outQuantity + period.outQuantity - period.inQuantity - after.inQuantity;
}

Money StockReportRow::openingAmount() const
{
    return currentAmount + after.outAmount + period.outAmount - period.inAmount - after.inAmount;
}

double StockReportRow::closingQuantity() const
{
    return currentQuantity + after.outQuantity - after.inQuantity;
}

Money StockReportRow::closingAmount() const
{
    return currentAmount + after.outAmount - after.inAmount;
}

QVariant StockReportRow::field(const QString &n) const
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QStringList f = StockReportModel::fields();
        for (int i = 0; i < f.size(); ++i)
            h.insert(f[i], i);
        return h;
    }();
    switch (index.value(n, -1)) {
    case 0: return code;
    case 1: return name;
    case 2: return specs;
    case 3: return unit;
    case 4: return openingQuantity();
    case 5: return openingAmount().toVariant();
    case 6: return period.inQuantity;
    case 7: return period.inAmount.toVariant();
    case 8: return period.outQuantity;
    case 9: return period.outAmount.toVariant();
    case 10: return closingQuantity();
    case 11: return closingAmount().toVariant();
    case 12: return warehouse;
    case 13: return currentQuantity;
    case 14: return currentAmount.toVariant();
    case 15: return averageCost;
    case 16: return after.inQuantity;
    case 17: return after.inAmount.toVariant();
    case 18: return after.outQuantity;
    case 19: return after.outAmount.toVariant();
    default: return {};
    }
}

void checkReportPeriod(const QDate &from, const QDate &to)
{
    if (from.isValid() && to.isValid() && to < from)
        throw store::RuleError(QStringLiteral("结束时间不能早于开始时间,请重新输入!"), QStringLiteral("结束时间"));
}

namespace {

// SQLite's planner prefers walking the (物品编号, 发生时间) index goods by goods when a grouping
// by goods follows a date range, fetching the range's rows in random order; by the date
// index they lie in the table's own order (ten years: a year's summary 3.8 s against 2.0 s,
// a partial month 0.39 s against 0.2 s). The schema names the date index ix_业务流水_3.
QString ledgerByDate(const Db &db)
{
    return db.isSqlite() ? QStringLiteral(" INDEXED BY ix_业务流水_3") : QString();
}

// The four sums of a ledger slice per goods and warehouse, as a derived table. `from` may
// name the index to read by (a date range is read by the date index: see kLedgerByDate).
QString ledgerSums(const QString &where, const QString &from = {})
{
    return QStringLiteral("(SELECT 物品编号, 部门名称, SUM(入库数量) AS 入库数量, SUM(入库金额) AS 入库金额, "
                          "SUM(出库数量) AS 出库数量, SUM(出库金额) AS 出库金额 FROM 业务流水%2 WHERE %1 "
                          "GROUP BY 物品编号, 部门名称)").arg(where, from);
}

QString joinLedgerSums(const QString &alias, const QString &where, const QString &from = {})
{
    return QStringLiteral(" LEFT JOIN %1 %2 ON %2.物品编号 = st.物品编号 AND %2.部门名称 = st.仓库")
        .arg(ledgerSums(where, from), alias);
}

// The running totals of the goods and warehouse of the row `outer` at the end of a month
// (a month table's columns, 业务流水月末累计 or 业务流水分类月末累计): at a year's end the
// row of 业务流水年末累计, joined by its key (it holds every year a goods moved after);
// else the month table's row of the latest month at or before it, looked up per row, and
// only where `gated` (where the outer row's 最后月份 is after the month).
// Either is right only where the goods moved after the month: before, its totals to date hold.
store::ListQuery joinAtMonthEnd(const Db &db, const QString &table, const QString &alias, const QString &outer, int month,
                                bool gated)
{
    if (month % 100 == 12)
        return {QStringLiteral(" LEFT JOIN %1 %2 ON %2.物品编号 = %3.物品编号 AND %2.仓库 = %3.仓库 AND %2.年份 = ?")
                    .arg(store::kLedgerYearTotals, alias, outer),
                {month / 100}};
    const QString gate = gated ? QStringLiteral("%1.最后月份 > ? AND ").arg(outer) : QString();
    const QVariantList params = gated ? QVariantList{month, month} : QVariantList{month};
    // PostgreSQL reads the latest month with one backward index scan per row.
    if (!db.isSqlite())
        return {QStringLiteral(" LEFT JOIN LATERAL (SELECT x.* FROM %1 x WHERE %4x.物品编号 = %3.物品编号 AND x.仓库 = %3.仓库 AND x.月份 <= ? "
                               "ORDER BY x.月份 DESC LIMIT 1) %2 ON TRUE")
                    .arg(table, alias, outer, gate),
                params};
    // SQLite: the latest month's rowid from the key's index, then the row by its rowid (one
    // index descent fewer per row than matching the month again).
    return {QStringLiteral(" LEFT JOIN %1 %2 ON %2.rowid = (SELECT x.rowid FROM %1 x WHERE %4x.物品编号 = %3.物品编号 AND x.仓库 = %3.仓库 "
                           "AND x.月份 <= ? ORDER BY x.月份 DESC LIMIT 1)")
                .arg(table, alias, outer, gate),
            params};
}

// The totals to date (业务流水累计) of the stock row or summary row `outer`.
QString joinTotalsToDate(const QString &alias, const QString &outer)
{
    return QStringLiteral(" LEFT JOIN %1 %2 ON %2.物品编号 = %3.物品编号 AND %2.仓库 = %3.仓库").arg(store::kLedgerTotalsToDate, alias, outer);
}

// A column's running total at the end of a bound month ('?'): the totals to date `toDate`
// when the goods has not moved since, else the row `looked` (see joinAtMonthEnd).
QString totalAtMonth(const QString &toDate, const QString &looked, const QString &column)
{
    return QStringLiteral("CASE WHEN %1.最后月份 <= ? THEN %1.%3 ELSE COALESCE(%2.%3, 0) END").arg(toDate, looked, column);
}

QString c(const QString &alias, const QString &column)
{
    return QStringLiteral("COALESCE(%1.%2, 0)").arg(alias, column);
}

const QStringList kSumColumns = {QStringLiteral("入库数量"), QStringLiteral("入库金额"), QStringLiteral("出库数量"),
                                 QStringLiteral("出库金额")};

// The ledger's totals up to and including a day: the month totals up to the month
// before it (or its own month when the day ends it) plus the rows of its month up to it.
struct Boundary {
    int month;              // months at or before this one
    QDate partialFrom;      // the rows of the partial month (an empty range when none)
    QDate partialTo;
};

Boundary boundaryAt(const QDate &day)
{
    const QDate monthStart(day.year(), day.month(), 1);
    if (day == monthStart.addMonths(1).addDays(-1))
        return {store::ledgerMonth(day), day.addDays(1), day};
    return {store::ledgerMonth(monthStart.addDays(-1)), monthStart, day};
}

InOut readInOut(const QSqlQuery &q, int first)
{
    InOut s;
    s.inQuantity = q.value(first).toDouble();
    s.inAmount = Money::fromVariant(q.value(first + 1));
    s.outQuantity = q.value(first + 2).toDouble();
    s.outAmount = Money::fromVariant(q.value(first + 3));
    return s;
}

// A stable sort of the rows (read in goods order) by warehouse: each row's warehouse is
// ranked once, so the sort compares integers. rank holds the server's order of the names
// (PostgreSQL's collation); without it the names' UTF-16 order, SQLite's binary order.
void putInWarehouseOrder(std::vector<StockReportRow> &rows, QHash<QString, int> rank)
{
    if (rank.isEmpty()) {
        QStringList names;
        for (const StockReportRow &r : rows)
            if (!rank.contains(r.warehouse)) {
                rank.insert(r.warehouse, 0);
                names << r.warehouse;
            }
        std::sort(names.begin(), names.end());
        for (int i = 0; i < names.size(); ++i)
            rank[names[i]] = i;
    }
    std::vector<std::pair<int, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(rank.value(rows[i].warehouse, int(rank.size())), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<StockReportRow> sorted;
    sorted.reserve(rows.size());
    for (const auto &k : keys)
        sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

} // namespace

QStringList stockReportPlannerSettings(int serverVersionNum)
{
    // Each stock row has its own key: caching look-ups by it only costs (1.75 s -> 1.35 s).
    // The setting exists from PostgreSQL 14 on; naming it on an older server fails the report.
    if (serverVersionNum >= 140000)
        return {QStringLiteral("SET LOCAL enable_memoize TO off")};
    return {};
}

namespace {
// PostgreSQL reads a report in a transaction of its own for the planner settings (SQLite's
// transactions take the write lock: it reads without).
void beginReportRead(Db &db, std::optional<store::Transaction> &tx)
{
    if (db.isSqlite())
        return;
    tx.emplace(db);
    for (const QString &setting : stockReportPlannerSettings(db.serverVersion()))
        db.exec(setting);
}
} // namespace

StockReport stockInOutReport(Db &db, const QDate &from, const QDate &to, ReportPath path)
{
    checkReportPeriod(from, to);
    QString sql = QStringLiteral("SELECT st.物品编号, st.物品名称, st.物品单位, st.物品规格, st.仓库, st.物品数量, st.总成本, st.平均成本");
    QString joins;
    QVariantList params;
    if (path == ReportPath::LedgerScan) {
        for (const QString &col : kSumColumns)
            sql += QStringLiteral(", %1").arg(c(QStringLiteral("p"), col));
        for (const QString &col : kSumColumns)
            sql += QStringLiteral(", %1").arg(c(QStringLiteral("a"), col));
        joins = joinLedgerSums(QStringLiteral("p"), QStringLiteral("发生时间 >= ? AND 发生时间 <= ?"))
                + joinLedgerSums(QStringLiteral("a"), QStringLiteral("发生时间 > ?"));
        params = {from, to, to};
    } else {
        // Totals up to the day before the start (b1, p1), up to the end (b2, p2), to date (t).
        // A boundary at a month's end has no partial month: its join is left out (the planner
        // may otherwise walk the ledger's goods index for an empty date range). A goods that
        // has not moved since a boundary's month has its totals to date there: no look-up.
        const Boundary before = boundaryAt(from.addDays(-1));
        const Boundary end = boundaryAt(to);
        const bool p2 = end.partialFrom <= end.partialTo, p1 = before.partialFrom <= before.partialTo;
        const auto part = [](bool joined, const QString &alias, const QString &col) {
            return joined ? c(alias, col) : QStringLiteral("0");
        };
        const QString t = QStringLiteral("t");
        for (const QString &col : kSumColumns) {
            sql += QStringLiteral(", %1 + %2 - %3 - %4").arg(totalAtMonth(t, QStringLiteral("b2"), col), part(p2, QStringLiteral("p2"), col),
                                                              totalAtMonth(t, QStringLiteral("b1"), col), part(p1, QStringLiteral("p1"), col));
            params << end.month << before.month;
        }
        for (const QString &col : kSumColumns) {
            sql += QStringLiteral(", %1 - %2 - %3").arg(c(t, col), totalAtMonth(t, QStringLiteral("b2"), col),
                                                         part(p2, QStringLiteral("p2"), col));
            params << end.month;
        }
        const QString partial = QStringLiteral("发生时间 >= ? AND 发生时间 <= ?");
        const store::ListQuery b2 = joinAtMonthEnd(db, store::kLedgerMonthTotals, QStringLiteral("b2"), t, end.month, true);
        joins = joinTotalsToDate(t, QStringLiteral("st")) + b2.sql;
        params += b2.params;
        if (p2) {
            joins += joinLedgerSums(QStringLiteral("p2"), partial, ledgerByDate(db));
            params << end.partialFrom << end.partialTo;
        }
        const store::ListQuery b1 = joinAtMonthEnd(db, store::kLedgerMonthTotals, QStringLiteral("b1"), t, before.month, true);
        joins += b1.sql;
        params += b1.params;
        if (p1) {
            joins += joinLedgerSums(QStringLiteral("p1"), partial, ledgerByDate(db));
            params << before.partialFrom << before.partialTo;
        }
    }
    // The report lists by warehouse, then goods. The stock rows are read in their key's order
    // (goods, warehouse), so the month-total look-ups walk the totals' key in step (ten years,
    // SQLite 1.0 s -> 0.69 s, PostgreSQL 2.8 s -> 1.75 s), and put in warehouse order here by a
    // stable sort, which keeps the goods order. SQLite's binary order of the names is their
    // UTF-16 order; PostgreSQL's is its collation's, taken from the server.
    sql += QStringLiteral(" FROM 物品库存表 st") + joins + QStringLiteral(" ORDER BY st.物品编号, st.仓库");

    StockReport report;
    report.from = from;
    report.to = to;
    std::optional<store::Transaction> tx;
    beginReportRead(db, tx);
    QHash<QString, int> warehouseRank;
    if (!db.isSqlite()) {
        QSqlQuery w = db.exec(QStringLiteral("SELECT DISTINCT 仓库 FROM 物品库存表 ORDER BY 仓库"));
        while (w.next())
            warehouseRank.insert(w.value(0).toString(), int(warehouseRank.size()));
    }
    QSqlQuery q = db.exec(sql, params);
    while (q.next()) {
        StockReportRow r;
        r.code = q.value(0).toString();
        r.name = q.value(1).toString();
        r.unit = q.value(2).toString();
        r.specs = q.value(3).toString();
        r.warehouse = q.value(4).toString();
        r.currentQuantity = q.value(5).toDouble();
        r.currentAmount = Money::fromVariant(q.value(6));
        r.averageCost = q.value(7).toDouble();
        r.period = readInOut(q, 8);
        r.after = readInOut(q, 12);
        report.openingAmount += r.openingAmount();
        report.inAmount += r.period.inAmount;
        report.outAmount += r.period.outAmount;
        report.closingAmount += r.closingAmount();
        report.rows.push_back(std::move(r));
    }
    if (tx)
        tx->commit();
    putInWarehouseOrder(report.rows, warehouseRank);
    return report;
}

store::ListQuery stockInOutByMonth(const Db &db, const QDate &from, const QDate &to)
{
    return {QStringLiteral("SELECT %1 AS 月份, l.入库金额, l.出库金额 FROM 业务流水 l%2 "
                           "JOIN 物品库存表 st ON st.物品编号 = l.物品编号 AND st.仓库 = l.部门名称 "
                           "WHERE l.发生时间 >= ? AND l.发生时间 <= ?")
                .arg(monthOfSql(db, QStringLiteral("l.发生时间")), ledgerByDate(db)),
            {from, to}};
}

QStringList StockReportModel::fields()
{
    return {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("物品规格"), QStringLiteral("单位"),
            QStringLiteral("期初数量"), QStringLiteral("期初金额"), QStringLiteral("入库量合计"), QStringLiteral("入库金额合计"),
            QStringLiteral("出库量合计"), QStringLiteral("出库金额合计"), QStringLiteral("当时库存"), QStringLiteral("当时金额"),
            QStringLiteral("仓库"), QStringLiteral("当前库存数量"), QStringLiteral("当前库存金额"), QStringLiteral("物品单价"),
            QStringLiteral("入库量差额"), QStringLiteral("入库金额差额"), QStringLiteral("出库量差额"), QStringLiteral("出库金额差额")};
}

void StockReportModel::setReport(StockReport report)
{
    beginResetModel();
    m_report = std::move(report);
    endResetModel();
}

int StockReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_report.rows.size());
}

int StockReportModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fields().size());
}

QVariant StockReportModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    static const QStringList f = fields();
    return m_report.rows.at(index.row()).field(f.at(index.column()));
}

QVariant StockReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fields().size())
        return fields().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

const std::vector<SummaryKind> &summaryKinds()
{
    // Two kinds have titles of their own; the others are titled by their columns.
    static const QHash<QString, std::pair<QString, QString>> titles = {
        {QStringLiteral("入库退出"), {QStringLiteral("入库退出量"), QStringLiteral("入库退出金额")}},
        {QStringLiteral("出库退回"), {QStringLiteral("出库退回量"), QStringLiteral("出库退回金额")}},
    };
    static const std::vector<SummaryKind> kinds = [] {
        std::vector<SummaryKind> v;
        for (const store::LedgerKind &k : store::ledgerKinds()) {
            const auto t = titles.value(k.flag, {k.quantityColumn, k.amountColumn});
            v.push_back({k.flag, k.quantityColumn, k.amountColumn, t.first, t.second, k.in});
        }
        return v;
    }();
    return kinds;
}

namespace {
// The longest period (days between its ends) the classified summary groups from the ledger.
constexpr qint64 kGroupedDays = 31;
} // namespace

store::ListQuery classifiedSummary(const Db &db, const QDate &from, const QDate &to, ReportPath path)
{
    QStringList kindColumns;
    for (const SummaryKind &k : summaryKinds())
        kindColumns << k.quantityField << k.amountField;
    const QString period = QStringLiteral("发生时间 >= ? AND 发生时间 <= ?");
    store::ListQuery query;
    // A month or less is grouped from its ledger rows: cheaper than the look-ups per goods that
    // moved since the month before it (ten years, PostgreSQL, a month: 30,000 look-ups 1.9 s,
    // its 42,000 ledger rows grouped 0.44 s; SQLite alike), the names the goods record's.
    const bool shortPeriod = path == ReportPath::MonthTotals && from.daysTo(to) < kGroupedDays;
    if (path == ReportPath::LedgerScan || shortPeriod) {
        // One grouped pass over the period's ledger rows, then today's stock row of each group.
        // The plain scan takes the names and specs the goods' latest on its ledger rows (kept in
        // step with the goods record), so one goods is one row.
        const store::ListQuery g = store::ledgerKindSums(
            period + QStringLiteral(" AND 物品编号 IS NOT NULL AND 部门名称 IS NOT NULL"), {from, to}, ledgerByDate(db),
            shortPeriod ? QString() : QStringLiteral(", MAX(物品名称) AS 物品名称, MAX(物品规格) AS 物品规格"));
        QString select;
        for (const QString &col : kindColumns)
            select += QStringLiteral(", g.") + col;
        const QString names = shortPeriod ? QStringLiteral("COALESCE(gi.物品名称, st.物品名称) AS 物品名称, COALESCE(gi.物品规格, st.物品规格) AS 物品规格")
                                          : QStringLiteral("g.物品名称, g.物品规格");
        query.sql = QStringLiteral("SELECT g.物品编号, %1, g.部门名称%2, st.物品数量, st.总成本 FROM (%3) g "
                                   "LEFT JOIN 物品库存表 st ON st.物品编号 = g.物品编号 AND st.仓库 = g.部门名称%4 "
                                   "ORDER BY g.物品编号, g.部门名称")
                        .arg(names, select, g.sql,
                             shortPeriod ? QStringLiteral(" LEFT JOIN 物品信息表 gi ON gi.物品编号 = g.物品编号") : QString());
        query.params = g.params;
        return query;
    }
    // Every goods and warehouse that ever moved (业务流水累计, d) and has moved since the month
    // before the period: its totals per kind up to the end (b2, p2) less those up to the day
    // before the start (b1, p1), listed when the number of ledger rows grew between them.
    // The names are the goods record's (the ledger's are kept in step with it).
    const Boundary before = boundaryAt(from.addDays(-1));
    const Boundary end = boundaryAt(to);
    const bool p2 = end.partialFrom <= end.partialTo, p1 = before.partialFrom <= before.partialTo;
    const QString d = QStringLiteral("d");
    QVariantList selectParams;
    const auto moved = [&](const QString &col) {
        selectParams << end.month;
        return QStringLiteral("%1%2 - %3%4")
            .arg(totalAtMonth(d, QStringLiteral("b2"), col), p2 ? QStringLiteral(" + ") + c(QStringLiteral("p2"), col) : QString(),
                 c(QStringLiteral("b1"), col), p1 ? QStringLiteral(" - ") + c(QStringLiteral("p1"), col) : QString());
    };
    QString select;
    for (const QString &col : kindColumns)
        select += QStringLiteral(", %1 AS %2").arg(moved(col), col);
    const QString rows = moved(QStringLiteral("笔数"));
    const store::ListQuery b2 = joinAtMonthEnd(db, store::kLedgerKindMonthTotals, QStringLiteral("b2"), d, end.month, true);
    QString joins = b2.sql;
    QVariantList joinParams = b2.params;
    const auto joinPartial = [&](const QString &alias, const Boundary &b) {
        const store::ListQuery sums = store::ledgerKindSums(period, {b.partialFrom, b.partialTo}, ledgerByDate(db));
        joins += QStringLiteral(" LEFT JOIN (%1) %2 ON %2.物品编号 = d.物品编号 AND %2.部门名称 = d.仓库").arg(sums.sql, alias);
        joinParams += sums.params;
    };
    if (p2)
        joinPartial(QStringLiteral("p2"), end);
    // Every listed goods moved after the month before the start (the WHERE below): no gate.
    const store::ListQuery b1 = joinAtMonthEnd(db, store::kLedgerKindMonthTotals, QStringLiteral("b1"), d, before.month, false);
    joins += b1.sql;
    joinParams += b1.params;
    if (p1)
        joinPartial(QStringLiteral("p1"), before);
    query.sql = QStringLiteral("SELECT d.物品编号, COALESCE(gi.物品名称, st.物品名称) AS 物品名称, COALESCE(gi.物品规格, st.物品规格) AS 物品规格, "
                               "d.仓库 AS 部门名称%1, st.物品数量, st.总成本 FROM %2 d%3 "
                               "LEFT JOIN 物品库存表 st ON st.物品编号 = d.物品编号 AND st.仓库 = d.仓库 "
                               "LEFT JOIN 物品信息表 gi ON gi.物品编号 = d.物品编号 "
                               "WHERE d.最后月份 > ? AND %4 > 0 ORDER BY d.物品编号, d.仓库")
                    .arg(select, store::kLedgerTotalsToDate, joins, rows);
    // The select's look-up bounds, the joins', then the WHERE's (the last month, the rows').
    const QVariantList rowsParam{selectParams.takeLast()};
    query.params = selectParams + joinParams + QVariantList{before.month} + rowsParam;
    return query;
}

void loadClassifiedSummary(Db &db, store::ResultModel &into, const QDate &from, const QDate &to, ReportPath path)
{
    checkReportPeriod(from, to);
    const store::ListQuery q = classifiedSummary(db, from, to, path);
    QSet<QString> money{QStringLiteral("总成本")};
    for (const SummaryKind &k : summaryKinds())
        money.insert(k.amountField);
    // Its month look-ups, one per goods, without the planner's look-up cache either.
    std::optional<store::Transaction> tx;
    beginReportRead(db, tx);
    into.load(db, q.sql, q.params, money);
    if (tx)
        tx->commit();
}

} // namespace reports
