// Stock-take and the stock views: the movement ledger of a month (with and without a name)
// and of a year, the stock status of a category, the low-stock warning, the printed count
// sheet of one warehouse, and gain/loss saves of 50 and 20,000 lines.

#include "bench/cases.h"
#include "bench/floorsql.h"
#include "print/layouts/countsheet.h"
#include "sampledata/rng.h"
#include "stock/stocktake/stocktakeservice.h"
#include "stock/views/stockviewsservice.h"
#include "store/likepattern.h"
#include "store/querymodel.h"
#include "store/rowinsert.h"

#include <cmath>
#include <memory>

namespace bench {

using sampledata::Rng;

namespace {

// The footer sums of the ledger grid, passed to QueryModel::totals.
const QStringList kLedgerSums = {QStringLiteral("入库数量"), QStringLiteral("入库金额"), QStringLiteral("出库数量"),
                                 QStringLiteral("出库金额")};

// What a grid shows at once: its first screen, then the footer figures.
void firstScreen(store::Db &db, const store::ListQuery &q, const QStringList &sums)
{
    // The row count and totals are read only to make the model do that work, and the values are
    // dropped.
    store::QueryModel model(db);
    model.run(q.sql, q.params);
    (void)model.rowCount();
    (void)model.totals(sums);
}

// The floor of a ledger query: the first 255 rows and the sums, by hand.
void floorLedger(store::Db &db, const QDate &from, const QDate &to, const QString &name)
{
    // Both date bounds are inclusive. A non-empty name adds the store's contains condition on the
    // goods name and binds its pattern.
    QString where = QStringLiteral("发生时间 >= ? AND 发生时间 <= ?");
    QVariantList params{from, to};
    if (!name.isEmpty()) {
        where += QStringLiteral(" AND ") + store::containsCondition(db, QStringLiteral("物品名称"));
        params << store::containsPattern(name);
    }
    QSqlQuery &rows = db.prepared(QStringLiteral("SELECT * FROM 业务流水 WHERE %1 ORDER BY 自动编号 LIMIT 255").arg(where));
    db.run(rows, params);
    readAll(rows);
    rows.finish();
    // Count and the four footer sums in one statement, with the same condition as the rows.
    QSqlQuery &sums = db.prepared(QStringLiteral("SELECT COUNT(*), SUM(入库数量), SUM(入库金额), SUM(出库数量), SUM(出库金额) "
                                                 "FROM 业务流水 WHERE %1").arg(where));
    db.run(sums, params);
    readAll(sums);
    sums.finish();
}

// Year cases get max(10, reps/10) repetitions and the others reps/2: reps 200 gives 20 and 100.
Case ledgerCase(BenchEnv &env, const QString &name, const QString &label, QDate from, QDate to, const QString &goodsName)
{
    Case c;
    c.name = name;
    c.label = label;
    c.kind = CaseKind::Query;
    c.reps = name.contains(QStringLiteral("year")) ? qMax(10, env.reps / 10) : env.reps / 2;
    c.program.run = [&env, from, to, goodsName] {
        firstScreen(env.db, stock::ledgerQuery(env.db, from, to, goodsName), kLedgerSums);
    };
    c.floor.run = [&env, from, to, goodsName] { floorLedger(env.db, from, to, goodsName); };
    return c;
}

// Per-case state for gain/loss saves. goods is the warehouse's stock rows in code order, and
// number is the note last begun, whose loss the next beginCheck gives back.
struct CheckState {
    struct Line { QString code, category, name, specs, unit; };
    std::vector<Line> goods;        // the warehouse's stock rows
    // A fixed seed makes the picks repeat from run to run.
    Rng rng{20241231};
    QString number, warehouse, handler;
    int lines = 50;
};

// Begins a note and writes its picked lines (untimed): goods the warehouse holds at least one
// of, 1 to 3 each but never more than it holds (a loss of more is refused), the goods' own
// prices. The year-end stock-takes of the data set leave some goods at nothing.
void beginCheck(store::Db &db, CheckState &st)
{
    // The stock the last repetition's loss took is given back first, so repetitions and runs
    // find the data set as loaded (its ledger rows stay, as any saved note's do).
    if (!st.number.isEmpty())
        db.execWrite(QStringLiteral("UPDATE 物品库存表 SET 物品数量 = 物品数量 + l.taken, 总成本 = 总成本 + l.amount FROM "
                                    "(SELECT 物品编号, SUM(物品数量) AS taken, SUM(金额合计) AS amount FROM 盘盈损单子表 "
                                    "WHERE 盘点单编号 = ? GROUP BY 物品编号) AS l WHERE 物品库存表.物品编号 = l.物品编号 AND 仓库 = ?"),
                     {st.number, st.warehouse});
    // Started only after the previous note's loss has been given back, so onHand below sees the
    // restored levels.
    st.number = stock::beginCheckNote(db);
    static const QStringList columns = QStringLiteral("盘点单编号,物品编号,物品类型,物品名称,物品规格,物品单位,物品单价,物品数量,金额合计")
                                           .split(QLatin1Char(','));
    QHash<QString, double> onHand;
    QSqlQuery held = db.exec(QStringLiteral("SELECT 物品编号, 物品数量 FROM 物品库存表 WHERE 仓库 = ?"), {st.warehouse});
    while (held.next())
        onHand.insert(held.value(0).toString(), held.value(1).toDouble());
    // Only goods holding at least 1 are candidates.
    std::vector<int> order;
    for (size_t i = 0; i < st.goods.size(); ++i)
        if (onHand.value(st.goods[i].code) >= 1)
            order.push_back(int(i));
    // A partial shuffle. Each of the first min(lines, candidates) positions swaps with a position
    // drawn from itself onward, so the picks never repeat.
    for (int i = 0; i < st.lines && i < int(order.size()); ++i)
        std::swap(order[size_t(i)], order[size_t(i + st.rng.below(int(order.size()) - i))]);
    store::Transaction tx(db);
    QVariantList values;
    for (int i = 0; i < st.lines && i < int(order.size()); ++i) {
        const CheckState::Line &g = st.goods[size_t(order[size_t(i)])];
        // Never more than the whole units held: holding 2.5 with a draw of 3 gives 2.
        const double qty = qMin(double(st.rng.range(1, 3)), std::floor(onHand.value(g.code)));
        // A fixed unit price of 4.5, with the amount 4.5 times the quantity.
        values << st.number << g.code << g.category << g.name << g.specs << g.unit << 4.5 << qty
               << store::Money::fromDouble(4.5 * qty).toVariant();
        // Flushes every 500 rows, so one multi-row insert never grows with the 20,000-line case.
        if (values.size() >= 500 * columns.size()) {
            insertRows(db, QStringLiteral("盘盈损单子表"), columns, values);
            values.clear();
        }
    }
    if (!values.isEmpty())
        insertRows(db, QStringLiteral("盘盈损单子表"), columns, values);
    tx.commit();
}

// The loss booked by hand: the stock rows updated a set of goods a statement (UPDATE ...
// FROM the set ... RETURNING, the new levels computed by the server), the ledger rows in
// multi-row inserts, header, journal.
void floorLoss(store::Db &db, const CheckState &st, const BenchEnv &env)
{
    static const QStringList ledgerColumns = QStringLiteral(
        "单据编号,物品编号,物品名称,物品规格,物品单位,业务名称,统计标志,发生时间,部门名称,入库数量,入库金额,出库数量,出库金额,"
        "经办人,当时库存,当时库存金额,单价").split(QLatin1Char(','));
    const QDate today = QDate::currentDate();
    const QString business = QStringLiteral("盘损出库");
    store::Transaction tx(db);
    QSqlQuery &del = db.prepared(QStringLiteral("DELETE FROM 盘盈损单子表 WHERE 盘点单编号 = ? AND 物品数量 = 0"));
    db.run(del, {st.number});
    QSqlQuery &sums = db.prepared(QStringLiteral(
        "SELECT 物品编号, 物品名称, 物品规格, SUM(物品数量), SUM(金额合计) FROM 盘盈损单子表 WHERE 盘点单编号 = ? "
        "GROUP BY 物品编号, 物品名称, 物品规格"));
    db.run(sums, {st.number});
    struct Sum { QString code, name, spec; double qty; store::Money amount; };
    std::vector<Sum> goods;
    while (sums.next())
        goods.push_back({sums.value(0).toString(), sums.value(1).toString(), sums.value(2).toString(), sums.value(3).toDouble(),
                         store::Money::fromVariant(sums.value(4))});
    sums.finish();
    // Points into goods, which is not resized after this, so the pointers stay valid.
    QHash<QString, const Sum *> byCode;
    for (const Sum &g : goods)
        byCode.insert(g.code, &g);
    // The goods as one set a statement (arrays on PostgreSQL), as the program gives them.
    QList<QVariantList> moves;
    for (const Sum &g : goods)
        moves.append({g.code, g.qty, g.amount.toVariant()});
    const QStringList types = {QStringLiteral("VARCHAR"), QStringLiteral("DOUBLE PRECISION"), QStringLiteral("NUMERIC(19,4)")};
    // The 3 matches the set's column count and the 2 the statement's other two parameters, the
    // operator and the warehouse.
    const int chunk = store::rowsPerSet(db, 3, 2);
    QList<QVariantList> ledger;
    for (qsizetype from = 0; from < moves.size(); from += chunk) {
        const store::RowSet set = store::rowSet(db, types, moves, from, qMin(moves.size(), from + chunk));
        // Subtracts quantity and amount, and keeps the old average when the quantity reaches zero.
        // For example, 10 held at 45.00 less 2 at 9.00 gives 8, 36.00 and 4.5. Parameters follow
        // placeholder order: operator, the set's values, then warehouse.
        QSqlQuery q = db.exec(QStringLiteral(
            "UPDATE 物品库存表 SET 物品数量 = 物品数量 - v.column2, 总成本 = 总成本 - v.column3, 平均成本 = CASE WHEN 物品数量 - v.column2 <> 0 "
            "THEN ROUND(CAST((总成本 - v.column3) / (物品数量 - v.column2) AS NUMERIC), 6) ELSE 平均成本 END, 最后修改人 = ? "
            "FROM %1 WHERE 物品库存表.物品编号 = v.column1 AND 物品库存表.仓库 = ? "
            "RETURNING 物品库存表.物品编号, 物品数量, 总成本, 平均成本, 物品单位").arg(set.sql),
            QVariantList{env.operatorName} + set.params + QVariantList{st.warehouse});
        while (q.next()) {
            // Only goods with a stock row in the warehouse come back, so only they get a ledger
            // row.
            const Sum &g = *byCode.value(q.value(0).toString());
            // The business name fills both the business column and the statistics-flag column.
            ledger.append({st.number, g.code, g.name, g.spec, q.value(4), business, business, today, st.warehouse,
                           0.0, store::Money().toVariant(), g.qty, g.amount.toVariant(), st.handler, q.value(1),
                           store::Money::fromVariant(q.value(2)).toVariant(), store::Money::fromDouble(q.value(3).toDouble()).toVariant()});
        }
    }
    store::insertRows(db, QStringLiteral("业务流水"), ledgerColumns, ledger);
    QSqlQuery &head = db.prepared(QStringLiteral(
        "UPDATE 盘盈损单主表 SET 盘点日期 = ?, 仓库 = ?, 盘损状态 = ?, 实际单号 = ?, 摘要 = ?, 制单人 = ?, 经办人 = ? WHERE 盘点单编号 = ?"));
    // The header is marked 盘损, with an empty actual number and an empty summary.
    db.run(head, {today, st.warehouse, QStringLiteral("盘损"), QString(), QString(), env.operatorName, st.handler, st.number});
    floorJournal(db, QStringLiteral("增加盘损单 %1").arg(st.number), env.operatorName);
    tx.commit();
}

// The handler is the first employee whose department is the warehouse name.
Case checkSaveCase(BenchEnv &env, int lines, const QString &warehouse)
{
    auto st = std::make_shared<CheckState>();
    st->lines = lines;
    st->warehouse = warehouse;
    QSqlQuery q = env.db.exec(QStringLiteral("SELECT 物品编号, 物品类型, 物品名称, 物品规格, 物品单位 FROM 物品库存表 WHERE 仓库 = ? "
                                             "ORDER BY 物品编号"),
                              {warehouse});
    while (q.next())
        st->goods.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).toString()});
    st->handler = env.db.scalar(QStringLiteral("SELECT 员工姓名 FROM 员工信息表 WHERE 所在部门 = ? ORDER BY 员工编号"), {warehouse})
                      .toString();
    Case c;
    c.name = QStringLiteral("checknote_save_%1").arg(lines);
    c.label = QStringLiteral("save gain/loss note, %1 lines").arg(lines);
    c.kind = CaseKind::Save;
    // Above 1000 lines only 6 repetitions are run; otherwise max(50, reps/2).
    c.reps = lines > 1000 ? 6 : qMax(50, env.reps / 2);
    c.note = lines > 1000 ? QStringLiteral("a loss of every goods the head office holds (of %1 stock rows); target < 2 s").arg(st->goods.size())
                          : QStringLiteral("lines are written as they are picked (untimed); timed is the save");
    c.program.prepare = [&env, st] { beginCheck(env.db, *st); };
    c.program.run = [&env, st] {
        stock::CheckHeader h;
        h.number = st->number;
        h.date = QDate::currentDate();
        h.warehouse = st->warehouse;
        h.kind = stock::CheckKind::Loss;
        h.handler = st->handler;
        stock::saveCheckNote(env.db, h, env.operatorName);
    };
    c.floor.prepare = [&env, st] { beginCheck(env.db, *st); };
    c.floor.run = [&env, st] { floorLoss(env.db, *st, env); };
    return c;
}

} // namespace

std::vector<Case> stockTakeCases(BenchEnv &env)
{
    store::Db &db = env.db;
    std::vector<Case> cases;
    // January 1 of the year that the month's last day falls in.
    const QDate yearFirst(env.monthLast.year(), 1, 1);
    // A name fragment many goods share: the brand and stem of the first goods moved in the month.
    QString name = db.scalar(QStringLiteral("SELECT 物品名称 FROM 业务流水 WHERE 发生时间 >= ? ORDER BY 自动编号 LIMIT 1"),
                             {env.monthFirst}).toString();
    // Keeps the name up to its first space, so ledger_month_name searches a fragment many goods
    // share.
    name = name.section(QLatin1Char(' '), 0, 0);
    cases.push_back(ledgerCase(env, QStringLiteral("ledger_month"), QStringLiteral("movement ledger, 1 month"), env.monthFirst,
                               env.monthLast, {}));
    cases.push_back(ledgerCase(env, QStringLiteral("ledger_month_name"), QStringLiteral("movement ledger, 1 month + name"),
                               env.monthFirst, env.monthLast, name));
    cases.push_back(ledgerCase(env, QStringLiteral("ledger_year"), QStringLiteral("movement ledger, 1 year"), yearFirst,
                               env.monthLast, {}));

    const QString head = stock::headOfficeWarehouse(db);
    QStringList categories;
    {
        const store::ListQuery q = stock::stockStatusCategoriesQuery(head);
        QSqlQuery rows = db.exec(q.sql, q.params);
        while (rows.next())
            categories << rows.value(0).toString();
    }
    // A shared index. The program side moves to the next category after each run, and the floor
    // reads the same slot without moving it.
    auto next = std::make_shared<int>(0);
    Case status;
    status.name = QStringLiteral("stock_status_category");
    status.label = QStringLiteral("stock status, category switch");
    status.kind = CaseKind::Query;
    status.reps = env.reps / 2;
    status.program.run = [&env, head, categories, next] {
        // qMax(1, …) keeps the modulo off zero. With no categories, value() yields an empty
        // string.
        const QString category = categories.value((*next)++ % qMax(1, int(categories.size())));
        firstScreen(env.db, stock::stockStatusRowsQuery(head, category), {QStringLiteral("总成本")});
    };
    status.floor.run = [&env, head, categories, next] {
        const QString category = categories.value(*next % qMax(1, int(categories.size())));
        QSqlQuery &rows = env.db.prepared(QStringLiteral("SELECT * FROM 物品库存表 WHERE 仓库 = ? AND 物品类型 = ? ORDER BY 物品编号 LIMIT 255"));
        env.db.run(rows, {head, category});
        readAll(rows);
        rows.finish();
        QSqlQuery &sum = env.db.prepared(QStringLiteral("SELECT COUNT(*), SUM(总成本) FROM 物品库存表 WHERE 仓库 = ? AND 物品类型 = ?"));
        env.db.run(sum, {head, category});
        readAll(sum);
        sum.finish();
    };
    cases.push_back(status);

    Case low;
    low.name = QStringLiteral("low_stock");
    low.label = QStringLiteral("low-stock warning");
    low.kind = CaseKind::Query;
    low.reps = env.reps / 2;
    low.program.run = [&env] { firstScreen(env.db, stock::lowStockQuery(), {}); };
    low.floor.run = [&env] {
        // Rows both below their minimum and above their maximum count as warnings.
        QSqlQuery &rows = env.db.prepared(QStringLiteral("SELECT * FROM 物品库存表 WHERE 物品数量 < 最低库存限额 OR 物品数量 > 最高库存限额 "
                                                         "ORDER BY 物品编号, 仓库 LIMIT 255"));
        env.db.run(rows, {});
        readAll(rows);
        rows.finish();
        QSqlQuery &count = env.db.prepared(QStringLiteral("SELECT COUNT(*) FROM 物品库存表 WHERE 物品数量 < 最低库存限额 OR 物品数量 > 最高库存限额"));
        env.db.run(count, {});
        readAll(count);
        count.finish();
    };
    cases.push_back(low);

    Case sheet;
    sheet.name = QStringLiteral("count_sheet_pages");
    sheet.label = QStringLiteral("count sheet page model, head office");
    sheet.kind = CaseKind::Query;
    sheet.reps = 6;
    sheet.note = QStringLiteral("every stock row of the head office laid out on A4 landscape pages; floor: reading the rows; target < 2 s");
    sheet.program.run = [&env, head] {
        const QList<QVariantMap> rows = stock::countSheetRows(env.db, stock::countSheetQuery(head, {}));
        // The print time is fixed, so the pages do not vary with the clock.
        const print::PageModel pages = print::TPrintForm3::build({{QStringLiteral("打印时间"), QStringLiteral("2024-12-31 18:00:00")}}, rows);
        if (pages.pageCount() == 0)
            throw store::DbError(QStringLiteral("no pages"));
    };
    sheet.floor.run = [&env, head] {
        QSqlQuery &rows = env.db.prepared(QStringLiteral("SELECT * FROM 物品库存表 WHERE 仓库 = ? ORDER BY 物品编号, 仓库"));
        env.db.run(rows, {head});
        readAll(rows);
        rows.finish();
    };
    cases.push_back(sheet);

    // A 50-line loss in the branch, then a 20,000-line loss at the head office, whose picks are
    // capped by the goods it holds.
    cases.push_back(checkSaveCase(env, 50, env.branchName));
    cases.push_back(checkSaveCase(env, 20000, head));
    return cases;
}

} // namespace bench
