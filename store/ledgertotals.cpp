#include "store/ledgertotals.h"
#include "store/rowinsert.h"

#include <algorithm>
#include <cstdlib>

namespace store {

const std::vector<LedgerKind> &ledgerKinds()
{
    static const std::vector<LedgerKind> kinds = {
        {QStringLiteral("外购入库"), QStringLiteral("外购入库量"), QStringLiteral("外购入库金额"), true},
        {QStringLiteral("调拨入库"), QStringLiteral("调拨入库量"), QStringLiteral("调拨入库金额"), true},
        {QStringLiteral("入库退出"), QStringLiteral("退回入库量"), QStringLiteral("退回入库金额"), true},
        {QStringLiteral("领用出库"), QStringLiteral("领用出库量"), QStringLiteral("领用出库金额"), false},
        {QStringLiteral("销售出库"), QStringLiteral("销售出库量"), QStringLiteral("销售出库金额"), false},
        {QStringLiteral("调拨出库"), QStringLiteral("调拨出库量"), QStringLiteral("调拨出库金额"), false},
        {QStringLiteral("出库退回"), QStringLiteral("退出出库量"), QStringLiteral("退出出库金额"), false},
    };
    return kinds;
}

QString ledgerMonthSql(const Db &db, const QString &dateColumn)
{
    if (db.isSqlite())
        return QStringLiteral("(CAST(substr(%1, 1, 4) AS INTEGER) * 100 + CAST(substr(%1, 6, 2) AS INTEGER))").arg(dateColumn);
    return QStringLiteral("(CAST(EXTRACT(YEAR FROM %1) AS INTEGER) * 100 + CAST(EXTRACT(MONTH FROM %1) AS INTEGER))").arg(dateColumn);
}

namespace {

const QStringList kInOutColumns = {QStringLiteral("入库数量"), QStringLiteral("入库金额"), QStringLiteral("出库数量"),
                                   QStringLiteral("出库金额")};
const QString kCounted = QStringLiteral("物品编号 IS NOT NULL AND 部门名称 IS NOT NULL AND 发生时间 IS NOT NULL");

QStringList kindColumns()
{
    QStringList columns;
    for (const LedgerKind &k : ledgerKinds())
        columns << k.quantityColumn << k.amountColumn;
    return columns;
}

QStringList kindQuantityColumns()
{
    QStringList columns;
    for (const LedgerKind &k : ledgerKinds())
        columns << k.quantityColumn;
    return columns;
}

QStringList kindAmountColumns()
{
    QStringList columns;
    for (const LedgerKind &k : ledgerKinds())
        columns << k.amountColumn;
    return columns;
}

ListQuery kindSums(const QString &where, const QVariantList &whereParams, const QString &from, const QString &extra,
                   const QString &groupBy)
{
    ListQuery q;
    QString sums = QStringLiteral("COUNT(*) AS 笔数");
    for (const LedgerKind &k : ledgerKinds()) {
        const QString quantity = k.in ? QStringLiteral("入库数量") : QStringLiteral("出库数量");
        const QString amount = k.in ? QStringLiteral("入库金额") : QStringLiteral("出库金额");
        sums += QStringLiteral(", SUM(CASE WHEN 统计标志 = ? THEN COALESCE(%1, 0) ELSE 0 END) AS %2, "
                               "SUM(CASE WHEN 统计标志 = ? THEN COALESCE(%3, 0) ELSE 0 END) AS %4")
                    .arg(quantity, k.quantityColumn, amount, k.amountColumn);
        q.params << k.flag << k.flag;
    }
    q.sql = QStringLiteral("SELECT 物品编号, 部门名称%1, %2 FROM 业务流水%3 WHERE %4 GROUP BY 物品编号, 部门名称%5")
                .arg(extra, sums, from, where, groupBy);
    q.params += whereParams;
    return q;
}

// What 业务流水月末累计 should hold, from the ledger: each month's sums, accumulated per
// goods and warehouse in month order.
QString expectedTotalsSql(const Db &db)
{
    return QStringLiteral(
               "SELECT 物品编号, 仓库, 月份, "
               "SUM(入库数量) OVER w AS 入库数量, SUM(入库金额) OVER w AS 入库金额, "
               "SUM(出库数量) OVER w AS 出库数量, SUM(出库金额) OVER w AS 出库金额 "
               "FROM (SELECT 物品编号, 部门名称 AS 仓库, %1 AS 月份, "
               "SUM(COALESCE(入库数量, 0)) AS 入库数量, SUM(COALESCE(入库金额, 0)) AS 入库金额, "
               "SUM(COALESCE(出库数量, 0)) AS 出库数量, SUM(COALESCE(出库金额, 0)) AS 出库金额 "
               "FROM 业务流水 WHERE %2 GROUP BY 物品编号, 部门名称, %1) m "
               "WINDOW w AS (PARTITION BY 物品编号, 仓库 ORDER BY 月份 ROWS UNBOUNDED PRECEDING)")
        .arg(ledgerMonthSql(db, QStringLiteral("发生时间")), kCounted);
}

// What 业务流水分类月末累计 should hold: the same running sums of 笔数 and every kind.
ListQuery expectedKindMonthTotals(const Db &db)
{
    const QString month = ledgerMonthSql(db, QStringLiteral("发生时间"));
    ListQuery m = kindSums(kCounted, {}, {}, QStringLiteral(", %1 AS 月份").arg(month), QStringLiteral(", ") + month);
    QString sums = QStringLiteral("SUM(笔数) OVER w AS 笔数");
    for (const QString &c : kindColumns())
        sums += QStringLiteral(", SUM(%1) OVER w AS %1").arg(c);
    m.sql = QStringLiteral("SELECT 物品编号, 部门名称 AS 仓库, 月份, %1 FROM (%2) m "
                           "WINDOW w AS (PARTITION BY 物品编号, 部门名称 ORDER BY 月份 ROWS UNBOUNDED PRECEDING)")
                .arg(sums, m.sql);
    return m;
}

// What 业务流水累计 should hold: every goods' sums to date and its last month.
ListQuery expectedTotalsToDate(const Db &db)
{
    QString extra = QStringLiteral(", MAX(%1) AS 最后月份").arg(ledgerMonthSql(db, QStringLiteral("发生时间")));
    for (const QString &c : kInOutColumns)
        extra += QStringLiteral(", SUM(COALESCE(%1, 0)) AS %1").arg(c);
    ListQuery q = kindSums(kCounted, {}, {}, extra, {});
    q.sql = QStringLiteral("SELECT 物品编号, 部门名称 AS 仓库, 最后月份, 笔数, %1, %2 FROM (%3) e")
                .arg(kInOutColumns.join(QStringLiteral(", ")), kindColumns().join(QStringLiteral(", ")), q.sql);
    return q;
}

// What 业务流水年末累计 should hold: per goods and warehouse, for every year from its first
// year of movement up to (not including) its last, the running sums at that year's end.
ListQuery expectedYearTotals(const Db &db)
{
    const QString year = ledgerMonthSql(db, QStringLiteral("发生时间")) + QStringLiteral(" / 100");
    QString extra = QStringLiteral(", %1 AS 年份").arg(year);
    for (const QString &c : kInOutColumns)
        extra += QStringLiteral(", SUM(COALESCE(%1, 0)) AS %1").arg(c);
    ListQuery q = kindSums(kCounted, {}, {}, extra, QStringLiteral(", ") + year);
    QString sums;
    for (const QString &c : QStringList{QStringLiteral("笔数")} + kInOutColumns + kindColumns())
        sums += QStringLiteral(", SUM(COALESCE(g.%1, 0)) OVER w AS %1").arg(c);
    // The years between a goods' first and last have no ledger rows of their own when it
    // did not move then: a grid of every year in its span, each adding its year's sums.
    q.sql = QStringLiteral("WITH RECURSIVE g AS (%1), "
                           "span AS (SELECT 物品编号, 部门名称, MIN(年份) AS 首年, MAX(年份) AS 末年 FROM g GROUP BY 物品编号, 部门名称), "
                           "y (年份) AS (SELECT MIN(首年) FROM span UNION ALL SELECT 年份 + 1 FROM y WHERE 年份 < (SELECT MAX(末年) FROM span)) "
                           "SELECT s.物品编号, s.部门名称 AS 仓库, y.年份%2 FROM span s JOIN y ON y.年份 >= s.首年 AND y.年份 < s.末年 "
                           "LEFT JOIN g ON g.物品编号 = s.物品编号 AND g.部门名称 = s.部门名称 AND g.年份 = y.年份 "
                           "WINDOW w AS (PARTITION BY s.物品编号, s.部门名称 ORDER BY y.年份 ROWS UNBOUNDED PRECEDING)")
                .arg(q.sql, sums);
    return q;
}

// The rows of `expected` without their equal in `table` (quantities are floating sums added
// in another order: equal to 1e-6; amounts to the fourth decimal; counts exactly), and the
// difference in the number of rows (the table's key is unique).
qint64 mismatches(Db &db, const QString &table, const QStringList &key, const ListQuery &expected,
                  const QStringList &quantities, const QStringList &amounts, const QStringList &counts)
{
    QStringList same, differs{QStringLiteral("t.%1 IS NULL").arg(key.first())};
    for (const QString &k : key)
        same << QStringLiteral("t.%1 = e.%1").arg(k);
    for (const QString &c : quantities)
        differs << QStringLiteral("ABS(t.%1 - e.%1) > 0.000001").arg(c);
    for (const QString &c : amounts)
        differs << QStringLiteral("ABS(t.%1 - e.%1) > 0.00005").arg(c);
    for (const QString &c : counts)
        differs << QStringLiteral("t.%1 <> e.%1").arg(c);
    const qint64 missing = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) e LEFT JOIN %2 t ON %3 WHERE %4")
                                         .arg(expected.sql, table, same.join(QStringLiteral(" AND ")),
                                              differs.join(QStringLiteral(" OR "))),
                                     expected.params).toLongLong();
    const qint64 expectedRows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) e").arg(expected.sql), expected.params).toLongLong();
    const qint64 rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    return missing + std::abs(rows - expectedRows);
}

void refill(Db &db, const QString &table, const QStringList &columns, const ListQuery &expected)
{
    db.exec(QStringLiteral("DELETE FROM %1").arg(table));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) %3").arg(table, columns.join(QStringLiteral(", ")), expected.sql), expected.params);
}

// A value a note adds to a column, cast for the server ('?' in a VALUES list has no type).
struct Added {
    QString column;
    QString type;       // DOUBLE PRECISION, NUMERIC(19,4), INTEGER
};

const QString kFloat = QStringLiteral("DOUBLE PRECISION");
const QString kMoney = QStringLiteral("NUMERIC(19,4)");
const QString kInteger = QStringLiteral("INTEGER");

// The goods of a note as sets, in chunks one statement takes (with `otherValues` values
// bound besides): the codes alone, and each code with its values of `added`.
template <typename F>
void forEachSet(Db &db, const QList<Added> &added, const QStringList &codes, const QList<QVariantList> &values, int otherValues,
                F &&run)
{
    QStringList valueTypes{QStringLiteral("VARCHAR")};
    for (const Added &a : added)
        valueTypes << a.type;
    const int chunk = rowsPerSet(db, int(added.size()) + 1, otherValues);
    for (qsizetype from = 0; from < codes.size(); from += chunk) {
        const qsizetype to = qMin(codes.size(), from + chunk);
        QList<QVariantList> codeRows, valueRows;
        for (qsizetype i = from; i < to; ++i) {
            codeRows.append({codes[i]});
            valueRows.append(QVariantList{codes[i]} + values[i]);
        }
        run(rowSet(db, {QStringLiteral("VARCHAR")}, codeRows, 0, codeRows.size()),
            rowSet(db, valueTypes, valueRows, 0, valueRows.size()));
    }
}

// Adds the values of `valueSet` (a goods code, then one value of each of `added`) to the
// rows of a running table of the warehouse from a month or year (`period`) on.
void addToRowsFrom(Db &db, const QString &table, const QString &periodColumn, const QList<Added> &added,
                   const QString &warehouse, int period, const RowSet &valueSet)
{
    QStringList sets;
    for (int i = 0; i < added.size(); ++i)
        sets << QStringLiteral("%1 = %1 + v.column%2").arg(added[i].column).arg(i + 2);
    db.execLater(QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %1.物品编号 = v.column1 AND %1.仓库 = ? AND %1.%4 >= ?")
                     .arg(table, sets.join(QStringLiteral(", ")), valueSet.sql, periodColumn),
                 valueSet.params + QVariantList{warehouse, period});
}

// Adds per-goods values to a month table's rows of the warehouse from `month` on, since a
// back-dated note counts in every later month too. Two statements per note, not per goods:
// the missing month rows are made first (every column in `carried` carried forward from the
// month before, nothing added), then one update adds every goods' values.
void addToMonthRows(Db &db, const QString &table, const QStringList &carried, const QList<Added> &added,
                    const QString &warehouse, int month, const QStringList &codes, const QList<QVariantList> &values)
{
    QStringList copies;
    for (const QString &c : carried)
        copies << QStringLiteral("COALESCE(p.%1, 0)").arg(c);
    // The goods whose month row is there already (every note after the month's first) are
    // left out before the month before is looked up and the insert meets its conflict:
    // three index look-ups a goods became one (PostgreSQL, 6,700 goods: 425 -> 100 ms).
    forEachSet(db, added, codes, values, 7, [&](const RowSet &codeSet, const RowSet &valueSet) {
        db.execLater(QStringLiteral("INSERT INTO %1 (物品编号, 仓库, 月份, %2) "
                                    "SELECT v.column1, ?, CAST(? AS INTEGER), %3 FROM %4 "
                                    "LEFT JOIN %1 p ON p.物品编号 = v.column1 AND p.仓库 = ? AND p.月份 = "
                                    "(SELECT MAX(x.月份) FROM %1 x WHERE x.物品编号 = v.column1 AND x.仓库 = ? AND x.月份 < ?) "
                                    "WHERE NOT EXISTS (SELECT 1 FROM %1 e WHERE e.物品编号 = v.column1 AND e.仓库 = ? AND e.月份 = ?) "
                                    "ON CONFLICT (物品编号, 仓库, 月份) DO NOTHING")
                         .arg(table, carried.join(QStringLiteral(", ")), copies.join(QStringLiteral(", ")), codeSet.sql),
                     QVariantList{warehouse, month} + codeSet.params + QVariantList{warehouse, warehouse, month, warehouse, month});
        addToRowsFrom(db, table, QStringLiteral("月份"), added, warehouse, month, valueSet);
    });
}

// Makes sure 业务流水年末累计 has a row for every year from a goods' first year to the year
// before its last once the note counts, then adds the note to the rows from its year on.
// Run before the totals to date take the note: the rows a later note makes (from the last
// year it moved to the year before the note's) hold those totals as they were. A back-dated
// note before a goods' first year makes the years from its own on, from zeros. A note in the
// year a goods last moved, the usual one, finds nothing to make or add to.
void addToYearRows(Db &db, const QList<Added> &added, const QString &warehouse, int year, const QStringList &codes,
                   const QList<QVariantList> &values)
{
    const QStringList columns = QStringList{QStringLiteral("笔数")} + kInOutColumns + kindColumns();
    QStringList carried;
    for (const QString &c : columns)
        carried << QStringLiteral("CASE WHEN r.年份 >= t.最后月份 / 100 THEN COALESCE(t.%1, 0) ELSE 0 END").arg(c);
    forEachSet(db, added, codes, values, 8, [&](const RowSet &codeSet, const RowSet &valueSet) {
        // The years from the lower of the note's and the last year to the year before the higher.
        db.execLater(QStringLiteral("WITH RECURSIVE r (物品编号, 年份, 止年) AS ("
                                    "SELECT t.物品编号, CASE WHEN t.最后月份 / 100 < CAST(? AS INTEGER) THEN t.最后月份 / 100 ELSE CAST(? AS INTEGER) END, "
                                    "CASE WHEN t.最后月份 / 100 < CAST(? AS INTEGER) THEN CAST(? AS INTEGER) ELSE t.最后月份 / 100 END - 1 "
                                    "FROM %1 JOIN %2 t ON t.物品编号 = v.column1 AND t.仓库 = ? WHERE t.最后月份 / 100 <> CAST(? AS INTEGER) "
                                    "UNION ALL SELECT 物品编号, 年份 + 1, 止年 FROM r WHERE 年份 < 止年) "
                                    "INSERT INTO %3 (物品编号, 仓库, 年份, %4) SELECT r.物品编号, ?, r.年份, %5 FROM r "
                                    "JOIN %2 t ON t.物品编号 = r.物品编号 AND t.仓库 = ? WHERE r.年份 <= r.止年 "
                                    "ON CONFLICT (物品编号, 仓库, 年份) DO NOTHING")
                         .arg(codeSet.sql, kLedgerTotalsToDate, kLedgerYearTotals, columns.join(QStringLiteral(", ")),
                              carried.join(QStringLiteral(", "))),
                     QVariantList{year, year, year, year} + codeSet.params + QVariantList{warehouse, year, warehouse, warehouse});
        addToRowsFrom(db, kLedgerYearTotals, QStringLiteral("年份"), added, warehouse, year, valueSet);
    });
}

// Adds per-goods values to the totals to date (a new goods' row starts from zeros) and
// moves its last month on. One upsert per note.
void addToTotalsToDate(Db &db, const QList<Added> &added, const QString &warehouse, int month, const QStringList &codes,
                       const QList<QVariantList> &values)
{
    QStringList columns, picked;
    QStringList sets{QStringLiteral("最后月份 = %1(%2.最后月份, excluded.最后月份)")
                         .arg(db.isSqlite() ? QStringLiteral("max") : QStringLiteral("GREATEST"), kLedgerTotalsToDate)};
    for (const QString &c : QStringList{QStringLiteral("笔数")} + kInOutColumns + kindColumns()) {
        columns << c;
        const auto a = std::find_if(added.cbegin(), added.cend(), [&](const Added &x) { return x.column == c; });
        picked << (a == added.cend() ? QStringLiteral("0") : QStringLiteral("v.column%1").arg(a - added.cbegin() + 2));
        if (a != added.cend())
            sets << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(c, kLedgerTotalsToDate);
    }
    forEachSet(db, added, codes, values, 2, [&](const RowSet &, const RowSet &set) {
        db.execLater(QStringLiteral("INSERT INTO %1 (物品编号, 仓库, 最后月份, %2) SELECT v.column1, ?, CAST(? AS INTEGER), %3 "
                                    "FROM %4 WHERE 1 = 1 ON CONFLICT (物品编号, 仓库) DO UPDATE SET %5")
                         .arg(kLedgerTotalsToDate, columns.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")), set.sql,
                              sets.join(QStringLiteral(", "))),
                     QVariantList{warehouse, month} + set.params);
    });
}

} // namespace

ListQuery ledgerKindSums(const QString &where, const QVariantList &whereParams, const QString &from, const QString &extra)
{
    return kindSums(where, whereParams, from, extra, {});
}

void addToLedgerTotals(Db &db, const QString &warehouse, const QDate &date, const QString &flag,
                       const std::vector<LedgerDelta> &deltas)
{
    if (!date.isValid() || deltas.empty())
        return;
    const int month = ledgerMonth(date);
    const auto kind = std::find_if(ledgerKinds().cbegin(), ledgerKinds().cend(), [&](const LedgerKind &k) { return k.flag == flag; });
    const QList<Added> inOut{{kInOutColumns[0], kFloat}, {kInOutColumns[1], kMoney}, {kInOutColumns[2], kFloat}, {kInOutColumns[3], kMoney}};
    QList<Added> byKind{{QStringLiteral("笔数"), kInteger}};
    if (kind != ledgerKinds().cend())
        byKind << Added{kind->quantityColumn, kFloat} << Added{kind->amountColumn, kMoney};
    QStringList codes;
    QList<QVariantList> inOutValues, kindValues, toDateValues;
    for (const LedgerDelta &d : deltas) {
        codes << d.code;
        const QVariantList io{d.inQuantity, d.inAmount.toVariant(), d.outQuantity, d.outAmount.toVariant()};
        QVariantList k{1};
        if (kind != ledgerKinds().cend())
            k << (kind->in ? QVariantList{d.inQuantity, d.inAmount.toVariant()} : QVariantList{d.outQuantity, d.outAmount.toVariant()});
        inOutValues << io;
        kindValues << k;
        toDateValues << (k + io);
    }
    addToMonthRows(db, kLedgerMonthTotals, kInOutColumns, inOut, warehouse, month, codes, inOutValues);
    addToMonthRows(db, kLedgerKindMonthTotals, QStringList{QStringLiteral("笔数")} + kindColumns(), byKind, warehouse, month,
                   codes, kindValues);
    addToYearRows(db, byKind + inOut, warehouse, date.year(), codes, toDateValues);
    addToTotalsToDate(db, byKind + inOut, warehouse, month, codes, toDateValues);
}

void rebuildLedgerMonthTotals(Db &db)
{
    Transaction tx(db);
    refill(db, kLedgerMonthTotals, QStringList{QStringLiteral("物品编号"), QStringLiteral("仓库"), QStringLiteral("月份")} + kInOutColumns,
           {expectedTotalsSql(db), {}});
    tx.commit();
}

void rebuildLedgerKindTotals(Db &db)
{
    Transaction tx(db);
    const QStringList key{QStringLiteral("物品编号"), QStringLiteral("仓库")};
    refill(db, kLedgerKindMonthTotals, key + QStringList{QStringLiteral("月份"), QStringLiteral("笔数")} + kindColumns(),
           expectedKindMonthTotals(db));
    refill(db, kLedgerTotalsToDate, key + QStringList{QStringLiteral("最后月份"), QStringLiteral("笔数")} + kInOutColumns + kindColumns(),
           expectedTotalsToDate(db));
    tx.commit();
}

void rebuildLedgerYearTotals(Db &db)
{
    Transaction tx(db);
    refill(db, kLedgerYearTotals,
           QStringList{QStringLiteral("物品编号"), QStringLiteral("仓库"), QStringLiteral("年份"), QStringLiteral("笔数")} + kInOutColumns
               + kindColumns(),
           expectedYearTotals(db));
    tx.commit();
}

qint64 ledgerMonthTotalsMismatches(Db &db)
{
    return mismatches(db, kLedgerMonthTotals, {QStringLiteral("物品编号"), QStringLiteral("仓库"), QStringLiteral("月份")},
                      {expectedTotalsSql(db), {}}, {QStringLiteral("入库数量"), QStringLiteral("出库数量")},
                      {QStringLiteral("入库金额"), QStringLiteral("出库金额")}, {});
}

qint64 ledgerKindTotalsMismatches(Db &db)
{
    const QStringList key{QStringLiteral("物品编号"), QStringLiteral("仓库")};
    return mismatches(db, kLedgerKindMonthTotals, key + QStringList{QStringLiteral("月份")}, expectedKindMonthTotals(db),
                      kindQuantityColumns(), kindAmountColumns(), {QStringLiteral("笔数")})
           + mismatches(db, kLedgerTotalsToDate, key, expectedTotalsToDate(db),
                        kindQuantityColumns() + QStringList{QStringLiteral("入库数量"), QStringLiteral("出库数量")},
                        kindAmountColumns() + QStringList{QStringLiteral("入库金额"), QStringLiteral("出库金额")},
                        {QStringLiteral("笔数"), QStringLiteral("最后月份")});
}

qint64 ledgerYearTotalsMismatches(Db &db)
{
    return mismatches(db, kLedgerYearTotals, {QStringLiteral("物品编号"), QStringLiteral("仓库"), QStringLiteral("年份")},
                      expectedYearTotals(db),
                      kindQuantityColumns() + QStringList{QStringLiteral("入库数量"), QStringLiteral("出库数量")},
                      kindAmountColumns() + QStringList{QStringLiteral("入库金额"), QStringLiteral("出库金额")},
                      {QStringLiteral("笔数")});
}

} // namespace store
