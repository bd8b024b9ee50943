// The stock in/out report and the classified summary: the figures of a period, the month
// totals kept with the ledger against a plain scan of the ledger, the printed pages.

#include "admin/dept/deptservice.h"
#include "print/pagemodel.h"
#include "reports/stockreport.h"
#include "reports/stockreportprint.h"
#include "store/ledgertotals.h"
#include "store/resultmodel.h"
#include "store/schema.h"
#include "store/upgrade.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/olderschema.h"
#include "tests/support/testdb.h"

#include <QSet>

#include <QApplication>
#include <QRandomGenerator>
#include <QtTest>

using namespace reports;
using namespace stocktest;
using stock::Movement;
using store::Money;

namespace {

// Checks the stock in/out report and the classified summary, each reached two ways: from running
// totals kept beside the ledger (ReportPath::MonthTotals, the default) and from a plain scan of
// the ledger rows (ReportPath::LedgerScan). Small seeds with worked numbers pin exact opening and
// closing figures. seedHistory builds a random history from a fixed seed. compareWithTheLedgerScan
// first requires zero mismatches between the ledger and its month, kind and year totals, then
// compares both reports over every period from periods(). The same comparison follows schema
// upgrades from older versions, back-dated notes and a department rename. The last tests check
// what stockReportPages prints.
const QDate kToday = QDate::currentDate();

// Builds a note through the fixture's note() and sets its date and number; callers that omit the
// number all share 000000000001.
stock::StockNote dated(Movement m, const QString &warehouse, const QDate &date, const QString &flag,
                       std::vector<stock::MovementLine> lines, const QString &number = QStringLiteral("000000000001"))
{
    stock::StockNote n = note(m, warehouse, std::move(lines), flag);
    n.date = date;
    n.number = number;
    return n;
}

// Linear search by goods code and warehouse; returns nullptr when absent. The pointer points into
// r.rows, so it is valid only while r lives.
const StockReportRow *rowOf(const StockReport &r, const QString &code, const QString &warehouse)
{
    for (const StockReportRow &row : r.rows)
        if (row.code == code && row.warehouse == warehouse)
            return &row;
    return nullptr;
}

// The goods of the worked example: 10 in stock before the period, 4 in and 6 out in it,
// 2 in after it; 10 today at an average of 10.
QString seedWorkedExample(store::Db &db, const QDate &from, const QDate &to)
{
    // The stock row starts at 10 units worth 100, with no ledger row behind it.
    const QString code = addOilGoods(db);
    stock::createStockRow(db, code, kWarehouse, {10, Money::fromYuan(100), 10}, QStringLiteral("管理员"));
    // In 4 for 40 the day after the start: 14 units worth 140.
    stock::applyStockNote(db, dated(Movement::In, kWarehouse, from.addDays(1), QStringLiteral("外购入库"), {line(code, 4, 40)}));
    // Out 6 on the last day with amount 0 given. The report is expected to cost it at the average,
    // 6 × 10 = 60, closing at 8 units worth 80.
    stock::applyStockNote(db, dated(Movement::Out, kWarehouse, to, QStringLiteral("领用出库"), {line(code, 6, 0)}));
    // In 2 for 20 after the period: it lands in the after figures and brings today's stock back to
    // 10 worth 100.
    stock::applyStockNote(db, dated(Movement::In, kWarehouse, to.addDays(1), QStringLiteral("外购入库"), {line(code, 2, 20)}));
    return code;
}

// Compares two reports row by row by index, so both must list the same rows in the same order.
// Amounts must be equal as Money, and quantities within 1e-6. what labels every failure message.
void compareReports(const StockReport &a, const StockReport &b, const char *what)
{
    QVERIFY2(a.rows.size() == b.rows.size(), what);
    for (size_t i = 0; i < a.rows.size(); ++i) {
        const StockReportRow &x = a.rows[i], &y = b.rows[i];
        const QByteArray where = QByteArray(what) + " " + x.code.toUtf8() + " " + x.warehouse.toUtf8();
        QVERIFY2(x.code == y.code && x.warehouse == y.warehouse, where);
        // Checks the in-period figures and the after-period figures alike.
        for (auto [p, q] : {std::pair{x.period, y.period}, std::pair{x.after, y.after}}) {
            QVERIFY2(p.inAmount == q.inAmount, where + " in " + p.inAmount.toDecimalString().toUtf8() + " / " + q.inAmount.toDecimalString().toUtf8());
            QVERIFY2(p.outAmount == q.outAmount, where + " out " + p.outAmount.toDecimalString().toUtf8() + " / " + q.outAmount.toDecimalString().toUtf8());
            QVERIFY2(std::abs(p.inQuantity - q.inQuantity) < 1e-6, where);
            QVERIFY2(std::abs(p.outQuantity - q.outQuantity) < 1e-6, where);
        }
        // Opening and closing amounts are derived from the other figures, so they are checked as
        // well.
        QVERIFY2(x.openingAmount() == y.openingAmount() && x.closingAmount() == y.closingAmount(), where);
    }
    QVERIFY2(a.openingAmount == b.openingAmount && a.closingAmount == b.closingAmount, what);
}

// Three years of two warehouses: every kind of note, returns, notes saved out of date
// order and some dated after today, opening stock without ledger rows. Amounts carry
// four decimals.
void seedHistory(store::Db &db, int notes)
{
    // A fixed seed gives the same history on every run, so a failing period can be reproduced.
    QRandomGenerator rng(20240601);
    QStringList codes;
    // Six goods, each with its own name and second code.
    for (int i = 0; i < 6; ++i)
        codes << addOilGoods(db, QStringLiteral("机油%1").arg(i), QStringLiteral("BC%1").arg(i));
    // A second warehouse besides kWarehouse, so the report has two warehouse blocks.
    addWarehouse(db, QStringLiteral("0001"), kBranch);
    // Opening stock of three goods in the branch: a stock row with no ledger row.
    for (int i = 0; i < 3; ++i)
        stock::createStockRow(db, codes[i], kBranch, {double(5 + i), Money::fromUnits(123456 * (i + 1)), 24.6912}, QStringLiteral("管理员"));
    // Index 2 of each list (kind 2 and kind 6 below) is a return whose lines go negative.
    const QStringList inFlags = {QStringLiteral("外购入库"), QStringLiteral("调拨入库"), QStringLiteral("入库退出")};
    const QStringList outFlags = {QStringLiteral("领用出库"), QStringLiteral("销售出库"), QStringLiteral("调拨出库"), QStringLiteral("出库退回")};
    // The history spans three years back from today.
    const QDate first = kToday.addYears(-3);
    db.begin();
    // Each note's base day is its share of the span; note 180 of 360 lands about halfway.
    for (int n = 0; n < notes; ++n) {
        // Mostly in date order, some back-dated, a few after today.
        int day = int(qint64(first.daysTo(kToday)) * n / notes);
        const int roll = int(rng.bounded(100));
        // 15% of notes move back by up to 399 days, and 5% move to 1 to 40 days after today; the
        // rest keep the base day.
        if (roll < 15)
            day -= int(rng.bounded(400));
        else if (roll < 20)
            day = int(first.daysTo(kToday)) + 1 + int(rng.bounded(40));
        // Back-dating past the first day is clamped to the first day.
        const QDate date = first.addDays(std::max(day, 0));
        const QString warehouse = rng.bounded(2) ? kWarehouse : kBranch;
        std::vector<stock::MovementLine> lines;
        const int count = 1 + int(rng.bounded(3));
        // Kinds 0 to 2 pick an in flag, 3 to 6 an out flag, 7 a gain and 8 a loss.
        const int kind = int(rng.bounded(9));
        for (int l = 0; l < count; ++l) {
            // A quantity between 1 and 20.999, in thousandths.
            double q = 1 + rng.bounded(20) + rng.bounded(1000) / 1000.0;
            // The amount in Money units is q × 100000 plus up to 9999 more, about 10 yuan a unit
            // with four decimals.
            const Money amount = Money::fromUnits(qint64(q * 100000 + rng.bounded(10000)));
            const bool negative = (kind == 2 || kind == 6);
            // A random goods per line, so a goods may repeat within a note.
            lines.push_back({codes[rng.bounded(codes.size())], negative ? -q : q, negative ? -amount : amount, {}, {}});
        }
        const QString number = QStringLiteral("%1").arg(n + 1, 12, 10, QLatin1Char('0'));
        if (kind < 3)
            stock::applyStockNote(db, dated(Movement::In, warehouse, date, inFlags[kind], lines, number));
        else if (kind < 7)
            stock::applyStockNote(db, dated(Movement::Out, warehouse, date, outFlags[kind - 3], lines, number));
        else if (kind == 7) {
            // A gain needs a stock row: only goods the warehouse holds.
            std::vector<stock::MovementLine> held;
            // Keeps only lines whose goods already has a stock row in this warehouse; if none is
            // left, the gain note is skipped.
            for (const auto &l : lines)
                if (stock::stockLevel(db, l.goodsCode, warehouse))
                    held.push_back(l);
            if (!held.empty())
                stock::applyStockNote(db, dated(Movement::Gain, warehouse, date, {}, held, number));
        } else
            stock::applyStockNote(db, dated(Movement::Loss, warehouse, date, {}, lines, number));
    }
    db.commit();
}

// The report with one warehouse's name changed, its rows in (warehouse, goods) order.
StockReport withWarehouseNamed(StockReport r, const QString &from, const QString &to)
{
    // Renames within a copy and re-sorts by warehouse, then goods, so reports taken before and
    // after a rename line up by index wherever the new name sorts.
    for (StockReportRow &row : r.rows)
        if (row.warehouse == from)
            row.warehouse = to;
    std::sort(r.rows.begin(), r.rows.end(), [](const StockReportRow &a, const StockReportRow &b) {
        return std::pair(a.warehouse, a.code) < std::pair(b.warehouse, b.code);
    });
    return r;
}

struct NamedPeriod {
    const char *name;
    QDate from, to;
};

// Periods around the month of a year ago, around today, before any ledger row and on calendar-year
// bounds, each an edge the running totals must get right.
QList<NamedPeriod> periods()
{
    const QDate yearAgo = kToday.addYears(-1);
    const QDate monthStart(yearAgo.year(), yearAgo.month(), 1);
    // The month's last day, as the next month's first minus one; for a February start this is the
    // 28th or 29th.
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
    return {
        {"inside a month", monthStart.addDays(4), monthStart.addDays(19)},
        {"one whole month", monthStart, monthEnd},
        {"across a month end", monthEnd.addDays(-6), monthEnd.addDays(9)},
        {"a single first day", monthStart, monthStart},
        {"a single last day", monthEnd, monthEnd},
        {"before the first ledger row", kToday.addYears(-6), kToday.addYears(-5)},
        {"reaching into the history", kToday.addYears(-4), kToday.addYears(-2).addDays(13)},
        {"ending today", kToday.addDays(-30), kToday},
        {"ending after today", kToday.addDays(-45), kToday.addDays(20)},
        {"wholly after today", kToday.addDays(5), kToday.addDays(60)},
        {"two years", kToday.addYears(-2).addDays(-3), kToday.addDays(-17)},
        // From a year's first day or to its last: the totals at a year's end.
        {"last calendar year", QDate(kToday.year() - 1, 1, 1), QDate(kToday.year() - 1, 12, 31)},
        {"this year to today", QDate(kToday.year(), 1, 1), kToday},
        {"this year and the next", QDate(kToday.year(), 1, 1), QDate(kToday.year() + 1, 12, 31)},
        {"two calendar years back", QDate(kToday.year() - 3, 1, 1), QDate(kToday.year() - 2, 12, 31)},
        {"from a year's first day to a month's middle", QDate(kToday.year() - 2, 1, 1), QDate(kToday.year() - 2, 8, 15)},
        {"from a month's middle to a year's last day", QDate(kToday.year() - 2, 3, 9), QDate(kToday.year() - 2, 12, 31)},
        {"a year's last day", QDate(kToday.year() - 1, 12, 31), QDate(kToday.year() - 1, 12, 31)},
        {"a year's first day", QDate(kToday.year() - 1, 1, 1), QDate(kToday.year() - 1, 1, 1)},
        {"calendar years before the first ledger row", QDate(kToday.year() - 7, 1, 1), QDate(kToday.year() - 6, 12, 31)},
    };
}

// The classified summary from the running totals against the plain grouping of the
// period's ledger rows: the same rows in the same order, the same figures. The names are
// compared where the ledger carries one (an Out of a goods the warehouse never held writes
// its row without a name; the totals take the goods record's).
void compareSummaries(store::Db &db, const QDate &from, const QDate &to, const char *what)
{
    // kept is read from the running totals, plain from the ledger scan.
    store::ResultModel kept, plain;
    loadClassifiedSummary(db, kept, from, to);
    loadClassifiedSummary(db, plain, from, to, ReportPath::LedgerScan);
    // Rows are compared by index below, so the counts must match first.
    QVERIFY2(kept.rowCount() == plain.rowCount(),
             QByteArray(what) + " rows " + QByteArray::number(kept.rowCount()) + " / " + QByteArray::number(plain.rowCount()));
    // Besides the stock quantity and total cost, every summary kind adds a quantity column and an
    // amount column.
    QStringList quantities{QStringLiteral("物品数量")}, amounts{QStringLiteral("总成本")};
    for (const SummaryKind &k : summaryKinds()) {
        quantities << k.quantityField;
        amounts << k.amountField;
    }
    for (int r = 0; r < plain.rowCount(); ++r) {
        const QByteArray where = QByteArray(what) + " " + plain.value(r, QStringLiteral("物品编号")).toString().toUtf8() + " "
                                 + plain.value(r, QStringLiteral("部门名称")).toString().toUtf8();
        for (const char *f : {"物品编号", "部门名称", "物品名称", "物品规格"}) {
            const QString field = QString::fromUtf8(f);
            if (!plain.value(r, field).toString().isEmpty())
                QVERIFY2(kept.value(r, field) == plain.value(r, field), where + " " + f);
        }
        // Quantities must agree within 1e-6, and amounts exactly as Money.
        for (const QString &f : quantities)
            QVERIFY2(std::abs(kept.value(r, f).toDouble() - plain.value(r, f).toDouble()) < 1e-6, where + " " + f.toUtf8());
        for (const QString &f : amounts)
            QVERIFY2(kept.value(r, f).value<Money>() == plain.value(r, f).value<Money>(),
                     where + " " + f.toUtf8() + " " + kept.value(r, f).toString().toUtf8() + " / " + plain.value(r, f).toString().toUtf8());
    }
}

// Both reports of every period from the running totals against the plain ledger scan,
// and the totals in step with the ledger.
void compareWithTheLedgerScan(store::Db &db)
{
    // The month, kind and year totals must first agree with the ledger before the reports built on
    // them are compared.
    QCOMPARE(store::ledgerMonthTotalsMismatches(db), qint64(0));
    QCOMPARE(store::ledgerKindTotalsMismatches(db), qint64(0));
    QCOMPARE(store::ledgerYearTotalsMismatches(db), qint64(0));
    for (const NamedPeriod &p : periods()) {
        compareReports(stockInOutReport(db, p.from, p.to, ReportPath::MonthTotals),
                       stockInOutReport(db, p.from, p.to, ReportPath::LedgerScan), p.name);
        compareSummaries(db, p.from, p.to, p.name);
    }
}

} // namespace

class TestStockReport : public QObject {
    Q_OBJECT
private slots:
    // The period runs from today-20 to today-5. It opens at 10 worth 100; in 4 for 40 and out 6 at
    // the average of 10 leave 8 worth 80, on both paths.
    void workedExample()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QDate from = kToday.addDays(-20), to = kToday.addDays(-5);
        const QString code = seedWorkedExample(db, from, to);
        // Each path must give the same figures.
        for (ReportPath path : {ReportPath::MonthTotals, ReportPath::LedgerScan}) {
            const StockReport r = stockInOutReport(db, from, to, path);
            const StockReportRow *row = rowOf(r, code, kWarehouse);
            QVERIFY(row);
            QCOMPARE(row->openingQuantity(), 10.0);
            QCOMPARE(row->closingQuantity(), 8.0);
            QCOMPARE(row->openingAmount(), Money::fromYuan(100));
            QCOMPARE(row->closingAmount(), Money::fromYuan(80));
            QCOMPARE(row->period.inQuantity, 4.0);
            QCOMPARE(row->period.outQuantity, 6.0);
        }
        // Ending today: nothing after the period, the closing stock is today's.
        const StockReportRow today = *rowOf(stockInOutReport(db, from, kToday), code, kWarehouse);
        QCOMPARE(today.after.inQuantity, 0.0);
        QCOMPARE(today.closingQuantity(), 10.0);
    }

    void noteDatedAfterTodayLeavesOpeningAndClosingRight()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QDate from = kToday.addDays(-20), to = kToday.addDays(-5);
        const QString code = seedWorkedExample(db, from, to);
        // A note dated tomorrow raises today's stock level to 13, after every period end tested
        // here.
        stock::applyStockNote(db, dated(Movement::In, kWarehouse, kToday.addDays(1), QStringLiteral("外购入库"), {line(code, 3, 30)}));
        QCOMPARE(stock::stockLevel(db, code, kWarehouse)->quantity, 13.0);
        for (ReportPath path : {ReportPath::MonthTotals, ReportPath::LedgerScan}) {
            const StockReportRow row = *rowOf(stockInOutReport(db, from, to, path), code, kWarehouse);
            // For the old period, tomorrow's 3 units must not shift the figures: 10 at the start,
            // and 8 worth 80 at the end.
            QCOMPARE(row.openingQuantity(), 10.0);
            QCOMPARE(row.closingQuantity(), 8.0);
            QCOMPARE(row.closingAmount(), Money::fromYuan(80));
            // Ending today, the note of tomorrow is not in the closing stock.
            QCOMPARE(rowOf(stockInOutReport(db, from, kToday, path), code, kWarehouse)->closingQuantity(), 10.0);
        }
    }

    void endBeforeStartIsRefused()
    {
        testsupport::TestDatabase t;
        // refusal returns the message the call was refused with.
        QCOMPARE(testsupport::refusal([&] { stockInOutReport(t.db(), kToday, kToday.addDays(-1)); }),
                 QStringLiteral("结束时间不能早于开始时间,请重新输入!"));
    }

    void monthTotalsEqualTheLedgerScan()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // 360 notes over three years in two warehouses.
        seedHistory(db, 360);
        QCOMPARE(store::ledgerMonthTotalsMismatches(db), qint64(0));
        // Listed by warehouse, each warehouse's rows together and its goods in order, whichever
        // way the backend read them; every stock row once.
        const StockReport listed = stockInOutReport(db, kToday.addYears(-1), kToday);
        // One report row per stock row.
        QCOMPARE(qint64(listed.rows.size()), db.scalar(QStringLiteral("SELECT COUNT(*) FROM 物品库存表")).toLongLong());
        QSet<QString> warehousesSeen;
        for (size_t i = 0; i < listed.rows.size(); ++i) {
            const StockReportRow &r = listed.rows[i];
            // A warehouse that opens a new block must not have appeared before, so each
            // warehouse's rows are contiguous.
            if (i == 0 || r.warehouse != listed.rows[i - 1].warehouse) {
                QVERIFY2(!warehousesSeen.contains(r.warehouse), qPrintable(r.warehouse));
                warehousesSeen.insert(r.warehouse);
            } else {
                // Within a block, goods codes strictly increase.
                QVERIFY(listed.rows[i - 1].code < r.code);
            }
        }
        QVERIFY(warehousesSeen.size() >= 2);
        for (const NamedPeriod &p : periods())
            compareReports(stockInOutReport(db, p.from, p.to, ReportPath::MonthTotals),
                           stockInOutReport(db, p.from, p.to, ReportPath::LedgerScan), p.name);

        // One more note, dated two years back into months already recorded.
        const QString code = db.scalar(QStringLiteral("SELECT MIN(物品编号) FROM 物品库存表")).toString();
        // The lowest goods code held anywhere is booked into the branch two years back, where
        // month totals already exist: 7.125 units worth 98.7654.
        stock::applyStockNote(db, dated(Movement::In, kBranch, kToday.addYears(-2), QStringLiteral("外购入库"),
                                        {{code, 7.125, Money::fromUnits(987654), {}, {}}}, QStringLiteral("000000009999")));
        compareWithTheLedgerScan(db);
    }

    void classifiedSummaryFromTheTotalsEqualsTheLedgerScan()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedHistory(db, 360);
        compareWithTheLedgerScan(db);
        store::ResultModel year;
        loadClassifiedSummary(db, year, kToday.addYears(-1), kToday);
        // With six goods, the last year's summary is expected to hold at least six rows.
        QVERIFY(year.rowCount() >= 6);

        // Notes saved into months already recorded: back-dated, on the first and last day of
        // a period's month, a kind without a column (a loss), a goods new to the warehouse;
        // then that goods again years later (the years between carry its totals) and before
        // its first year (the years up to its first start from the note), on a year's first
        // and last day.
        const QString code = db.scalar(QStringLiteral("SELECT MIN(物品编号) FROM 物品库存表")).toString();
        // The first day of the month a year ago, the month the periods centre on.
        const QDate monthStart(kToday.addYears(-1).year(), kToday.addYears(-1).month(), 1);
        // A goods with no stock row anywhere yet.
        const QString fresh = addOilGoods(db, QStringLiteral("机油新"), QStringLiteral("BCN"));
        // Note numbers start at 000000009001, apart from seedHistory's 1 to 360.
        int number = 9000;
        // Each note moves 2.125 units worth 9.8765 into or out of the branch.
        for (auto [m, flag, date, goods] : {std::tuple{Movement::In, "调拨入库", kToday.addYears(-2), code},
                                            std::tuple{Movement::Out, "销售出库", monthStart, code},
                                            std::tuple{Movement::Out, "出库退回", monthStart.addMonths(1).addDays(-1), code},
                                            std::tuple{Movement::Loss, "", monthStart.addDays(3), code},
                                            std::tuple{Movement::In, "外购入库", monthStart.addDays(10), fresh},
                                            std::tuple{Movement::Out, "领用出库", QDate(kToday.year() + 1, 1, 1), fresh},
                                            std::tuple{Movement::In, "调拨入库", QDate(kToday.year() - 4, 12, 31), fresh}})
            stock::applyStockNote(db, dated(m, kBranch, date, QString::fromUtf8(flag),
                                            {{goods, 2.125, Money::fromUnits(98765), {}, {}}}, QString::number(++number).rightJustified(12, QLatin1Char('0'))));
        compareWithTheLedgerScan(db);
    }

    void upgradeFromSeventeenBuildsTheKindTotals()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedHistory(db, 120);
        // Puts the database on the version-17 schema, so the upgrade has to build the kind totals
        // from the ledger.
        testsupport::makeOlderSchema(db, 17);
        // upgradeSchema returns the steps it ran, and the kind totals step must be among them.
        QVERIFY(store::upgradeSchema(db).contains(QStringLiteral("业务流水分类月末累计、业务流水累计 表")));
        // Afterwards checkSchema must report nothing.
        QVERIFY(store::checkSchema(db).isEmpty());
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 业务流水累计")).toInt() > 0);
        QCOMPARE(store::ledgerKindTotalsMismatches(db), qint64(0));
        // Step 18 is run once more over the built tables, and every figure must still agree.
        testsupport::runUpgradeStepAgain(db, 18);   // safe to run twice
        compareWithTheLedgerScan(db);
    }

    void upgradeFromNineteenBuildsTheYearTotals()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedHistory(db, 120);
        testsupport::makeOlderSchema(db, 19);
        // From version 19, exactly these four steps run in this order; QCOMPARE on the lists
        // checks both.
        QCOMPARE(store::upgradeSchema(db), (QStringList{QStringLiteral("业务流水年末累计 表"), QStringLiteral("检索简拼表 后片三元组 (SQLite)"),
                                                 QStringLiteral("检索简拼表 三元组按种类分段 (SQLite)"), QStringLiteral("检索短片 函数 (PostgreSQL)")}));
        QVERIFY(store::checkSchema(db).isEmpty());
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 业务流水年末累计")).toInt() > 0);
        QCOMPARE(store::ledgerYearTotalsMismatches(db), qint64(0));
        // Step 20 is run once more, and the year totals must still agree.
        testsupport::runUpgradeStepAgain(db, 20);   // safe to run twice
        compareWithTheLedgerScan(db);
    }

    void aDepartmentRenameKeepsEveryPeriodsFigures()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedHistory(db, 120);
        // The head office's new name.
        const QString renamed = QStringLiteral("骏程总店");
        std::vector<StockReport> before;
        // Reports of every period on both paths, taken before the rename, with the old warehouse
        // name already replaced so they can be compared afterwards.
        for (const NamedPeriod &p : periods())
            for (ReportPath path : {ReportPath::MonthTotals, ReportPath::LedgerScan})
                before.push_back(withWarehouseNamed(stockInOutReport(db, p.from, p.to, path), kWarehouse, renamed));
        const auto headOffice = admin::departmentByCode(db, store::kHeadOfficeCode);
        QVERIFY(headOffice);
        admin::Department d = *headOffice;
        d.name = renamed;
        admin::updateDepartment(db, d, QStringLiteral("管理员"));
        // After the rename, no ledger row or month total keeps the old name, while ledger rows
        // carry the new one: the rename rewrites the history.
        QCOMPARE(count(db, QStringLiteral("业务流水"), QStringLiteral("部门名称 = '%1'").arg(kWarehouse)), 0);
        QCOMPARE(count(db, QStringLiteral("业务流水月末累计"), QStringLiteral("仓库 = '%1'").arg(kWarehouse)), 0);
        QVERIFY(count(db, QStringLiteral("业务流水"), QStringLiteral("部门名称 = '%1'").arg(renamed)) > 0);
        QCOMPARE(store::ledgerMonthTotalsMismatches(db), qint64(0));
        QCOMPARE(store::ledgerKindTotalsMismatches(db), qint64(0));
        QCOMPARE(store::ledgerYearTotalsMismatches(db), qint64(0));
        size_t i = 0;
        // Renaming to the same name only re-sorts the rows.
        for (const NamedPeriod &p : periods())
            for (ReportPath path : {ReportPath::MonthTotals, ReportPath::LedgerScan})
                compareReports(before[i++], withWarehouseNamed(stockInOutReport(db, p.from, p.to, path), renamed, renamed), p.name);
        // A department cannot take a name that still has movement history (a deleted branch's).
        d.name = kBranch;
        // The branch loses its warehouse and stock rows but keeps its ledger rows, so its name is
        // still refused.
        db.execWrite(QStringLiteral("DELETE FROM 仓库信息表 WHERE 仓库名称 = ?"), {kBranch});
        db.execWrite(QStringLiteral("DELETE FROM 物品库存表 WHERE 仓库 = ?"), {kBranch});
        QCOMPARE(testsupport::refusal([&] { admin::updateDepartment(db, d, QStringLiteral("管理员")); }),
                 QStringLiteral("已有名为\"%1\"的仓库或库存,部门不能改用这个名称!").arg(kBranch));
    }

    void upgradeBuildsTheMonthTotalsAndRemovesMarkers()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedHistory(db, 60);
        // As an older database: no month totals, and the markers an older report left.
        db.exec(QStringLiteral("DROP TABLE 业务流水月末累计"));
        // One marker row per stock row, holding only goods, name, warehouse and date, with
        // quantities left NULL.
        db.execWrite(QStringLiteral("INSERT INTO 业务流水 (物品编号, 物品名称, 部门名称, 发生时间) SELECT 物品编号, 物品名称, 仓库, ? FROM 物品库存表"),
                     {kToday});
        {
            store::Transaction tx(db);
            // Stored version 4, so upgradeSchema runs the month-totals step.
            store::setStoredSchemaVersion(db, 4);
            tx.commit();
        }
        QVERIFY(store::upgradeSchema(db).contains(QStringLiteral("业务流水月末累计 表")));
        QVERIFY(store::checkSchema(db).isEmpty());
        // The markers are gone: no ledger row lacks its in quantity.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 业务流水 WHERE 入库数量 IS NULL")).toInt(), 0);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 业务流水月末累计")).toInt() > 0);
        QCOMPARE(store::ledgerMonthTotalsMismatches(db), qint64(0));
        // Step 5 is run once more, and the totals must still match.
        testsupport::runUpgradeStepAgain(db, 5);   // safe to run twice
        QCOMPARE(store::ledgerMonthTotalsMismatches(db), qint64(0));
        for (const NamedPeriod &p : periods())
            compareReports(stockInOutReport(db, p.from, p.to, ReportPath::MonthTotals),
                           stockInOutReport(db, p.from, p.to, ReportPath::LedgerScan), p.name);
    }

    void twoWorkstationsEachKeepTheirOwnFigures()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QDate from = kToday.addDays(-20), to = kToday.addDays(-5);
        const QString code = seedWorkedExample(db, from, to);
        // A second connection to the same database, standing for another workstation.
        const auto other = t.connect();
        const StockReport mine = stockInOutReport(db, from, to);
        // The other workstation runs another period in between.
        const StockReport theirs = stockInOutReport(*other, to.addDays(1), kToday);
        const StockReport mineAgain = stockInOutReport(db, from, to);
        // The other run in between must not change this connection's figures.
        compareReports(mine, mineAgain, "mine");
        QCOMPARE(rowOf(mine, code, kWarehouse)->closingQuantity(), 8.0);
        QCOMPARE(rowOf(theirs, code, kWarehouse)->openingQuantity(), 8.0);
        QCOMPARE(rowOf(theirs, code, kWarehouse)->closingQuantity(), 10.0);
        // What prints is this run's result.
        const QStringList printed = stockReportPages(mine, QStringLiteral("总部")).texts();
        QVERIFY(printed.contains(QStringLiteral("8.000")));
        QVERIFY(printed.contains(QStringLiteral("80.00")));
        QVERIFY(stockReportPages(theirs, QStringLiteral("总部")).texts().contains(QStringLiteral("10.000")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 业务流水 WHERE 入库数量 IS NULL OR 出库数量 IS NULL")).toInt(), 0);
        // The report leaves no rows in 月报临时表.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 月报临时表")).toInt(), 0);
    }

    void saleReturnLandsInItsOwnColumns()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        const QDate day = kToday.addDays(-3);
        // All on one day: in 10 for 100, a sale of 3, a return of 2 and a gain of 1.
        stock::applyStockNote(db, dated(Movement::In, kWarehouse, day, QStringLiteral("外购入库"), {line(code, 10, 100)}));
        stock::applyStockNote(db, dated(Movement::Out, kWarehouse, day, QStringLiteral("销售出库"), {line(code, 3, 45)}));
        // The return is entered as -2 and -30; the summary is expected to cost it at the average
        // of 10, giving -20.
        stock::applyStockNote(db, dated(Movement::Out, kWarehouse, day, QStringLiteral("出库退回"), {line(code, -2, -30)}));
        stock::applyStockNote(db, dated(Movement::Gain, kWarehouse, day, {}, {line(code, 1, 10)}));
        store::ResultModel model;
        loadClassifiedSummary(db, model, kToday.addDays(-30), kToday);
        // One goods in one warehouse gives one row.
        QCOMPARE(model.rowCount(), 1);
        const auto value = [&](const char *field) { return model.value(0, QString::fromUtf8(field)); };
        QCOMPARE(value("退出出库量").toDouble(), -2.0);
        QCOMPARE(value("退出出库金额").value<Money>(), Money::fromYuan(-20));   // held as exact Money   // leaves at the average cost of 10
        QCOMPARE(value("销售出库量").toDouble(), 3.0);
        QCOMPARE(value("外购入库量").toDouble(), 10.0);
        QCOMPARE(value("领用出库量").toDouble(), 0.0);
        QCOMPARE(value("物品数量").toDouble(), 10.0);   // today's stock: 10 − 3 + 2 + 1
        // The report puts the return among the period's out figures, negative.
        const StockReportRow row = *rowOf(stockInOutReport(db, kToday.addDays(-30), kToday), code, kWarehouse);
        // The sale of 3 and the return of -2 together make 1 out in the period.
        QCOMPARE(row.period.outQuantity, 1.0);
    }

    void printedPages()
    {
        // A report built by hand, with no database.
        StockReport r;
        r.from = QDate(2024, 3, 1);
        r.to = QDate(2024, 3, 31);
        for (int i = 0; i < 60; ++i) {
            StockReportRow row;
            row.code = QStringLiteral("10100%1").arg(i, 2, 10, QLatin1Char('0'));
            row.name = QStringLiteral("机油%1").arg(i);
            row.unit = QStringLiteral("桶");
            row.warehouse = QStringLiteral("总部");
            // Each row has 1234.5 units today worth 1234.5678 (the printed 1,234.57 shows Money
            // units of a ten-thousandth), and 2 units in for 20 during the period.
            row.currentQuantity = 1234.5;
            row.currentAmount = Money::fromUnits(12345678);
            row.period.inQuantity = 2;
            row.period.inAmount = Money::fromYuan(20);
            r.rows.push_back(row);
        }
        // 芙蓉店 is the department name printed in the header.
        const print::PageModel model = stockReportPages(r, QStringLiteral("芙蓉店"));
        QVERIFY(model.page.isLandscape());
        // 60 rows do not fit on one landscape page.
        QVERIFY(model.pageCount() >= 2);
        const QStringList first = model.pages[0].texts();
        // The opening is today's figures less the period's in: 1234.5 − 2 = 1,232.500 and
        // 1234.5678 − 20 = 1,214.57. With nothing after the period, the closing equals today's:
        // 1,234.500 and 1,234.57.
        for (const QString &text : {QStringLiteral("物品出入库报表"), QStringLiteral("日期"), QStringLiteral("2024-03-01"),
                                    QStringLiteral("至"), QStringLiteral("2024-03-31"), QStringLiteral("部门名称："),
                                    QStringLiteral("芙蓉店"), QStringLiteral("物品编号"), QStringLiteral("期初库存数量"),
                                    QStringLiteral("期末库存金额"), QStringLiteral("1010000"), QStringLiteral("1,232.500"),
                                    QStringLiteral("1,214.57"), QStringLiteral("1,234.500"), QStringLiteral("1,234.57"),
                                    QStringLiteral("【第1页】")})
            QVERIFY2(first.contains(text), qPrintable(text));
        const QStringList last = model.pages.back().texts();
        // The total line prints without thousands separators.
        QVERIFY(last.contains(QStringLiteral("总计")));
        QVERIFY(last.contains(QStringLiteral("72874.07")));   // 60 × 1,214.5678
        // 60 × 20 in during the period.
        QVERIFY(last.contains(QStringLiteral("1200.00")));
        // 60 × 1,234.5678 = 74,074.068, rounded to 74074.07.
        QVERIFY(last.contains(QStringLiteral("74074.07")));
        QVERIFY(last.contains(QStringLiteral("【第%1页】").arg(model.pageCount())));
    }
};

JC_TEST_MAIN(TestStockReport)
#include "tst_stockreport.moc"
