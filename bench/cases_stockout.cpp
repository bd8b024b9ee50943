// Stock-out notes and the stock note queries: saving a 50-line sale from a branch warehouse,
// the picker's name search in a warehouse, the stock-in and stock-out queries of a month and
// the stock-out query by 实际单号.

#include "bench/cases.h"
#include "bench/drafts.h"
#include "bench/floorsql.h"
#include "sampledata/rng.h"
#include "stock/goodssearch.h"
#include "stock/queries/stocknotequeries.h"
#include "stock/stockout/stockoutservice.h"
#include "store/likepattern.h"
#include "store/querymodel.h"

#include <memory>
#include <unordered_set>

namespace bench {

namespace {

// Lines per sale. The save case is only set up when the warehouse holds at least twice this many
// stocked goods.
constexpr int kLines = 50;

// The save by hand: the stock checked and taken out per goods in one UPDATE … RETURNING,
// then one multi-row insert each of ledger, cash book and consumption, header, journal.
void floorSave(store::Db &db, StockOutState &st, const BenchEnv &env)
{
    // The >= guard makes the UPDATE return no row when too little is held, and floorSave then
    // throws. The cost taken is the quantity times the current average, rounded to four places,
    // and the average itself is left as it is. For example, 2 at 3.125 lowers the total cost by
    // 6.25.
    static const QString update = QStringLiteral(
        "UPDATE 物品库存表 SET 物品数量 = 物品数量 - ?, 总成本 = 总成本 - ROUND(CAST(? * 平均成本 AS NUMERIC), 4) "
        "WHERE 物品编号 = ? AND 仓库 = ? AND 物品数量 >= ? RETURNING 物品数量, 总成本, 平均成本, 物品单位");
    // Same 17 columns as the stock-in ledger, filled in the same order in the loop.
    static const QStringList ledgerColumns = QStringLiteral(
        "单据编号,物品编号,物品名称,物品规格,物品单位,业务名称,统计标志,发生时间,部门名称,入库数量,入库金额,出库数量,出库金额,"
        "经办人,当时库存,当时库存金额,单价").split(QLatin1Char(','));
    // These 11 and the 8 consumption columns below match the values appended to cash and use per
    // goods.
    static const QStringList cashColumns = QStringLiteral(
        "单据编号,部门名称,业务名称,收费时间,服务收费金额,材料成本金额,材料收费金额,总收费金额,收费人,收费标志,收款时间").split(QLatin1Char(','));
    static const QStringList useColumns = QStringLiteral(
        "车牌号码,客户姓名,消费类型,消费时间,服务部门,服务员工,收费金额,单据编号").split(QLatin1Char(','));
    // Taken from saleHeader, so the plate and actual number follow st.saved exactly as on the
    // program side.
    const stock::StockOutHeader h = saleHeader(st, env);
    const QDate today = h.date;
    store::Transaction tx(db);
    // Zero-quantity lines are dropped so they are neither summed nor booked.
    QSqlQuery &del = db.prepared(QStringLiteral("DELETE FROM 出库单子表 WHERE 出库单编号 = ? AND 物品数量 = 0"));
    db.run(del, {st.number});
    // Lines of the same goods are summed, so each stock row is checked and taken out once.
    QSqlQuery &sums = db.prepared(QStringLiteral(
        "SELECT 物品编号, 物品名称, 物品规格, SUM(物品数量), SUM(金额合计) FROM 出库单子表 WHERE 出库单编号 = ? "
        "GROUP BY 物品编号, 物品名称, 物品规格"));
    db.run(sums, {st.number});
    struct Sum { QString code, name, spec; double qty; store::Money amount; };
    std::vector<Sum> goods;
    while (sums.next())
        goods.push_back({sums.value(0).toString(), sums.value(1).toString(), sums.value(2).toString(), sums.value(3).toDouble(),
                         store::Money::fromVariant(sums.value(4))});
    sums.finish();
    QVariantList ledger, cash, use, moves;
    for (const Sum &g : goods) {
        // Bound as quantity, quantity, code, warehouse, quantity, in placeholder order.
        const QVariantList after = runReturning(db, update, {g.qty, g.qty, g.code, env.branchName, g.qty});
        if (after.isEmpty())
            throw store::DbError(QStringLiteral("floor: stock short"));
        // Ledger cost is the quantity times the returned average, which the UPDATE did not change:
        // 3 at 4.2 gives 12.60.
        const store::Money cost = store::Money::fromDouble(g.qty * after.value(2).toDouble());
        const QVariant amount = g.amount.toVariant();
        ledger << st.number << g.code << g.name << g.spec << after.value(3) << QStringLiteral("物品出库") << stock::kOutSale
               << today << env.branchName << 0.0 << store::Money().toVariant() << g.qty << cost.toVariant() << h.handler
               << after.value(0) << store::Money::fromVariant(after.value(1)).toVariant()
               << store::Money::fromDouble(after.value(2).toDouble()).toVariant();
        // Cash-book row: service charge zero, material cost, the charged amount as both material
        // and total charge, flag 1, and received today.
        cash << st.number << env.branchName << stock::kCashBookSale << today << store::Money().toVariant() << cost.toVariant()
             << amount << amount << h.salesman << 1 << today;
        // The plate number stands in both the plate and the customer-name columns.
        use << h.receiver << h.receiver << stock::kCashBookSale << today << env.branchName << h.salesman << amount << st.number;
        moves << g.code << g.qty << cost.toVariant();
    }
    insertRows(db, QStringLiteral("业务流水"), ledgerColumns, ledger);
    insertRows(db, QStringLiteral("现金帐表"), cashColumns, cash);
    insertRows(db, QStringLiteral("客户消费表"), useColumns, use);
    // false here, against true in the stock-in save, with moves carrying the cost rather than the
    // sale amount.
    floorMonthTotals(db, env.branchName, today, false, moves);
    QSqlQuery &head = db.prepared(QStringLiteral(
        "UPDATE 出库单主表 SET 出库日期 = ?, 领料部门 = ?, 出料仓库 = ?, 出库类型 = ?, 实际单号 = ?, 制单人 = ?, 经办人 = ?, "
        "业务员 = ?, 摘要 = ?, 付款标志 = ?, 付款时间 = ? WHERE 出库单编号 = ?"));
    // Marked paid (1) on today's date, matching h.paid.
    db.run(head, {today, h.receiver, env.branchName, stock::kOutSale, h.actualNumber, env.operatorName, h.handler,
                  h.salesman, QString(), 1, today, st.number});
    floorJournal(db, QStringLiteral("新增出库单 %1").arg(st.number), env.operatorName);
    tx.commit();
    // Advances the counter that saleHeader uses, so the next floor note gets a new plate and
    // actual number.
    ++st.saved;
}

// The grid's first screen and the footer's count, by hand.
void floorScreen(store::Db &db, const QString &table, const QString &where, const QVariantList &params,
                 const QString &order)
{
    // First the grid's 255 ordered rows, then the count with the same condition and parameters.
    // table, where and order are pasted into the SQL text, so they must come from code.
    QSqlQuery &rows = db.prepared(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT 255").arg(table, where, order));
    db.run(rows, params);
    readAll(rows);
    rows.finish();
    QSqlQuery &totals = db.prepared(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
    db.run(totals, params);
    readAll(totals);
    totals.finish();
}

// The program side throws when the month finds no rows, so an empty result is never timed as a
// query. The floor reads the same table with inclusive bounds on the kind's date column, ordered
// by its number column.
Case monthQuery(BenchEnv &env, bool stockIn)
{
    const stock::StockNoteQueryKind &kind = stockIn ? stock::stockInQueryKind() : stock::stockOutQueryKind();
    Case c;
    c.name = stockIn ? QStringLiteral("stockin_query_month") : QStringLiteral("stockout_query_month");
    c.label = stockIn ? QStringLiteral("stock-in query, 1 month") : QStringLiteral("stock-out query, 1 month");
    c.kind = CaseKind::Query;
    c.reps = env.reps;
    c.program.run = [&env, &kind] {
        const stock::StockQueryScreen s = stock::runStockNoteQuery(env.db, stock::dateRangeQuery(kind, env.monthFirst, env.monthLast));
        if (s.rows == 0)
            throw store::DbError(QStringLiteral("the query found nothing"));
    };
    c.floor.run = [&env, &kind] {
        // %1 appears twice and both get the date column.
        floorScreen(env.db, kind.table, QStringLiteral("%1 >= ? AND %1 <= ?").arg(kind.dateColumn), {env.monthFirst, env.monthLast},
                    kind.numberColumn);
    };
    return c;
}

} // namespace

// Reads the branch's stock rows holding at least 1, each as a one-unit line priced at no less than
// 1.0. r.stock is a local copy of the quantity that beginSale draws down. Salesman and handler are
// both the branch's first employee by code.
void loadStockOut(store::Db &db, const BenchEnv &env, StockOutState &st)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT 物品编号, 物品类型, 物品名称, 物品规格, 物品单位, 建议销售价, 物品数量 FROM 物品库存表 "
                                         "WHERE 仓库 = ? AND 物品数量 >= 1 ORDER BY 物品编号"),
                          {env.branchName});
    while (q.next()) {
        StockOutState::Row r;
        r.line.goodsCode = q.value(0).toString();
        r.line.category = q.value(1).toString();
        r.line.name = q.value(2).toString();
        r.line.size = q.value(3).toString();
        r.line.unit = q.value(4).toString();
        r.line.price = qMax(1.0, store::Money::fromVariant(q.value(5)).toDouble());
        r.line.quantity = 1;
        r.stock = q.value(6).toDouble();
        st.rows.push_back(r);
    }
    st.salesman = db.scalar(QStringLiteral("SELECT 员工姓名 FROM 员工信息表 WHERE 所在部门 = ? ORDER BY 员工编号"), {env.branchName}).toString();
    st.handler = st.salesman;
}

// Untimed preparation. Picks distinct rows whose local stock is still at least 1 and lowers that
// count, so later sales in the run do not pick more than the warehouse held. The loop ends only
// once enough such rows remain.
void beginSale(store::Db &db, StockOutState &st, int lines)
{
    st.number = stock::beginStockOutNote(db);
    std::unordered_set<size_t> seen;
    store::Transaction tx(db);
    while (int(seen.size()) < lines) {
        const size_t i = size_t(st.rng.below(int(st.rows.size())));
        if (st.rows[i].stock < 1 || !seen.insert(i).second)
            continue;
        st.rows[i].stock -= 1;
        stock::addPickedOutLine(db, st.number, stock::kOutSale, st.rows[i].line);
    }
    tx.commit();
}

// Derives per-sale values from st.saved. The plate is 湘A plus 10000 + saved mod 80000 (saved 5
// gives 湘A10005), and the actual number is XS plus saved zero-padded to six digits (XS000005).
stock::StockOutHeader saleHeader(StockOutState &st, const BenchEnv &env)
{
    stock::StockOutHeader h;
    h.number = st.number;
    h.date = QDate::currentDate();
    h.receiver = QStringLiteral("湘A") + QString::number(10000 + st.saved % 80000);
    h.warehouse = env.branchName;
    h.outType = stock::kOutSale;
    h.actualNumber = QStringLiteral("XS%1").arg(st.saved, 6, 10, QLatin1Char('0'));
    h.paid = true;
    h.salesman = st.salesman;
    h.handler = st.handler;
    return h;
}

std::vector<Case> stockOutCases(BenchEnv &env)
{
    store::Db &db = env.db;
    auto st = std::make_shared<StockOutState>();
    loadStockOut(db, env, *st);
    std::vector<Case> cases;

    Case save;
    save.name = QStringLiteral("stockout_save_50");
    save.label = QStringLiteral("save stock-out sale, 50 lines");
    save.kind = CaseKind::Save;
    save.reps = qMax(50, env.reps / 4);
    save.note = QStringLiteral("a sale from a branch warehouse; lines written as picked (untimed); timed: stock check, stock rows, "
                               "ledger, cash book, consumption, header, journal");
    if (st->rows.size() < size_t(kLines) * 2) {
        save.todo = QStringLiteral("the branch warehouse holds too few stocked goods");
    } else {
        save.program.prepare = [&db, st] { beginSale(db, *st, kLines); };
        save.program.run = [&env, st] {
            stock::saveStockOutNote(env.db, saleHeader(*st, env), env.operatorName);
            // Records the actual number of the note just saved before the counter moves on, so the
            // actual-number query below searches for one that exists.
            st->actualNumber = QStringLiteral("XS%1").arg(st->saved, 6, 10, QLatin1Char('0'));
            ++st->saved;
        };
        save.floor.prepare = [&db, st] { beginSale(db, *st, kLines); };
        save.floor.run = [&env, st] { floorSave(env.db, *st, env); };
    }
    cases.push_back(save);

    // The picker's name search: the stock rows of the warehouse whose name holds a syllable.
    Case search;
    search.name = QStringLiteral("stockout_picker_search");
    search.label = QStringLiteral("stock-out picker: name search in a warehouse");
    search.kind = CaseKind::Query;
    search.reps = env.reps;
    // Searches for the first two characters of a name from the middle of the stock list, or the
    // fixed text when the warehouse is empty.
    const QString text = st->rows.empty() ? QStringLiteral("机油") : st->rows[st->rows.size() / 2].line.name.left(2);
    search.program.run = [&env, text] {
        const stock::FoundGoods found =
            stock::findGoods(env.db, {stock::GoodsSource::WarehouseStock, env.branchName}, text, stock::SearchSteps::BarcodeFirst);
        store::QueryModel model(env.db);
        model.run(found.list.sql, found.list.params);
        if (model.rowCount() == 0)
            throw store::DbError(QStringLiteral("the search found nothing"));
    };
    search.floor.run = [&env, text] {
        store::Db &d = env.db;
        // The LIKE operator comes from the database object and the pattern from containsPattern,
        // as the program's search uses them.
        QSqlQuery &rows = d.prepared(QStringLiteral("SELECT * FROM 物品库存表 WHERE 仓库 = ? AND 物品名称 %1 ? ORDER BY 物品编号 LIMIT 255")
                                         .arg(d.likeOperator()));
        d.run(rows, {env.branchName, store::containsPattern(text)});
        readAll(rows);
        rows.finish();
    };
    search.note = QStringLiteral("the search box left: bar code first, then the name; the grid's first screen");
    cases.push_back(search);

    cases.push_back(monthQuery(env, true));
    cases.push_back(monthQuery(env, false));

    Case actual;
    actual.name = QStringLiteral("stockout_query_actual");
    actual.label = QStringLiteral("stock-out query by 实际单号");
    actual.kind = CaseKind::Query;
    actual.reps = env.reps;
    // Falls back to XS000000 until a program-side sale has stored an actual number.
    actual.program.run = [&env, st] {
        const auto q = stock::criterionQuery(stock::stockOutQueryKind(), QStringLiteral("实际单号"),
                                             st->actualNumber.isEmpty() ? QStringLiteral("XS000000") : st->actualNumber,
                                             env.monthFirst, env.monthLast);
        stock::runStockNoteQuery(env.db, *q);
    };
    actual.floor.run = [&env, st] {
        floorScreen(env.db, QStringLiteral("出库单主表"), QStringLiteral("实际单号 = ?"),
                    {st->actualNumber.isEmpty() ? QStringLiteral("XS000000") : st->actualNumber}, QStringLiteral("出库单编号"));
    };
    actual.note = QStringLiteral("the 实际单号 of a sale the bench saved; the whole table, by its index");
    cases.push_back(actual);
    return cases;
}

} // namespace bench
