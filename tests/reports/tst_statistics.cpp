// Note statistics and repair statistics: the statements the tabs and the grid run.

#include "reports/notestatistics.h"
#include "reports/repairstatistics.h"
#include "store/querymodel.h"
#include "tests/reports/reportsfixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QtTest>
#include <functional>

using namespace reports;
using namespace reportstest;

// Checks the statements behind the note statistics tabs and the repair statistics, each against a
// fresh test database seeded for that test. The helper run executes a store::ListQuery through
// store::QueryModel and fetches every row. It returns the footer's row count and the sum of one
// field, plus each row as a map keyed by column caption. Most tests seed notes or repair orders,
// build a query, pass it through run, and compare counts and Money sums. Data-driven tests carry
// the query builder and a seeding lambda as std::function values, so both types are declared as
// metatypes for QFETCH. Further tests run several tabs at once through QueryModel::runTogether and
// expect each model to match a lone run, and they check that footers count and sum lines the grid
// has not fetched yet.
Q_DECLARE_METATYPE(std::function<store::ListQuery()>)
using SeedNote = std::function<void(store::Db &, const QString &, const QString &, const std::vector<reportstest::Line> &)>;
Q_DECLARE_METATYPE(SeedNote)

namespace {

// Every seeded date is an offset from this one value, taken once at start-up, so the expected rows
// do not depend on the calendar day of the run.
const QDate kToday = QDate::currentDate();
// Both ends count: the expectations below take notes dated today-30 and today, and leave out
// today-31 and today+1. For example, the service notes of 35 and 25 make 60, while the 99 one day
// earlier is excluded.
const Period kLast30{kToday.addDays(-30), kToday};
// A counterpart name with an apostrophe and non-ASCII text; filtering stock-in by it is expected
// to find only the note dated today, amount 30.
const QString kQuoted = QStringLiteral("O'Brien汽配");

// What run reports: rows and sum come from the model's footer totals, and all holds every fetched
// row.
struct Result {
    int rows = 0;
    store::Money sum;
    QList<QVariantMap> all;
};

// Runs q's SQL and parameters, pulls every row into the model, then reads the totals for sumField
// alone and copies each row into a map from header caption to value. If two columns share a
// caption, the later one's value wins in the map. The row count is the footer's, not rowCount(),
// so callers can compare the two.
Result run(store::Db &db, const store::ListQuery &q, const QString &sumField)
{
    store::QueryModel model(db);
    model.run(q.sql, q.params);
    // Without this the model may hold only its first screen of rows, as the last test shows on
    // SQLite, and all would come up short.
    model.fetchAll();
    Result r;
    const auto totals = model.totals({sumField});
    r.rows = int(totals.rows);
    // Only one field was asked for, so its sum is at index 0; QList::value gives a default
    // QVariant if the list is empty.
    r.sum = store::Money::fromVariant(totals.sums.value(0));
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantMap m;
        // Columns are keyed by their header text, so later checks look fields up by caption, such
        // as 物品编号.
        for (int c = 0; c < model.columnCount(); ++c)
            m.insert(model.headerData(c, Qt::Horizontal).toString(), model.data(model.index(row, c)));
        r.all << m;
    }
    return r;
}

// A month of notes around the 30 days before today.
void seedNotes(store::Db &db)
{
    // The transfer filters in the tests spell these two names out literally, so they must stay
    // equal to these strings.
    const QString hq = QStringLiteral("总部");
    const QString branch = QStringLiteral("一分店");
    // Line fields, as the expected sums bear out: goods code, name, quantity, amount. This line is
    // 2 units for 20.
    const Line oil{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 2, 20};
    // Dated five days back, inside the period. With the filter line it gives two of the three 外购入库
    // rows, 20 + 5 towards the expected 55.
    stockInNote(db, QStringLiteral("000000000001"), kToday.addDays(-5), QStringLiteral("外购入库"), QStringLiteral("长沙汽配"), hq,
                {oil, {QStringLiteral("1010002"), QStringLiteral("机滤"), 1, 5}});
    // On the end date, from a supplier whose name holds a quote.
    stockInNote(db, QStringLiteral("000000000002"), kToday, QStringLiteral("外购入库"), kQuoted, hq,
                {{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 3, 30}});
    // One day before the period's start: expected to stay out of every tab.
    stockInNote(db, QStringLiteral("000000000003"), kToday.addDays(-31), QStringLiteral("外购入库"), QStringLiteral("长沙汽配"), hq, {oil});
    // A return with negative quantity and amount; its tab alone is expected to sum to -10.
    stockInNote(db, QStringLiteral("000000000004"), kToday.addDays(-3), QStringLiteral("入库退出"), QStringLiteral("长沙汽配"), hq,
                {{QStringLiteral("1010001"), QStringLiteral("美孚机油"), -1, -10}});
    // A goods scanned twice on one transfer note: two equal lines.
    const Line one{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 1, 10};
    // From branch to head office: the transfer-in tab expects two rows of 10 each, 20 in all, not
    // one merged row.
    stockInNote(db, QStringLiteral("000000000005"), kToday.addDays(-2), QStringLiteral("调拨入库"), branch, hq, {one, one});
    // This sale and the next differ only in the boolean and the amount. The tab is expected to
    // list them as two rows, 15 + 30 = 45, one with 付款标志 1 and one with 0.
    stockOutNote(db, QStringLiteral("000000000001"), kToday.addDays(-1), QStringLiteral("销售出库"), QStringLiteral("客户甲"), hq, true,
                 {{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 1, 15}});
    stockOutNote(db, QStringLiteral("000000000002"), kToday.addDays(-1), QStringLiteral("销售出库"), QStringLiteral("客户甲"), hq, false,
                 {{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 2, 30}});
    const Line filter{QStringLiteral("1010002"), QStringLiteral("机滤"), 1, 5};
    // Two equal 5-yuan filter lines to the branch: two rows, 10 in all, on the transfer-out tab.
    stockOutNote(db, QStringLiteral("000000000003"), kToday.addDays(-2), QStringLiteral("调拨出库"), branch, hq, true, {filter, filter});
    // Service notes dated today and today-30 fall inside the period (25 + 35 = 60); the one at
    // today-31 with 99 does not.
    serviceNote(db, QStringLiteral("000000000001"), kToday, 25);
    serviceNote(db, QStringLiteral("000000000002"), kToday.addDays(-30), 35);
    serviceNote(db, QStringLiteral("000000000003"), kToday.addDays(-31), 99);
    // Only the settlement ten days back counts (120.5); the one dated tomorrow is after the
    // period.
    settlement(db, QStringLiteral("000000000001"), kToday.addDays(-10), 120.5);
    settlement(db, QStringLiteral("000000000002"), kToday.addDays(1), 80);
}

} // namespace

class TestStatistics : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a query builder, the footer field to sum, and the expected footer count and
    // sum. The builder is a lambda, so the query is built inside the test function after seeding.
    // The sum is a double that the test turns into Money.
    void noteTabs_data()
    {
        using Make = std::function<store::ListQuery()>;
        QTest::addColumn<Make>("query");
        QTest::addColumn<QString>("sumField");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("sum");
        // The in filter names the branch first and head office second; the out filter swaps them,
        // matching the counterpart and warehouse seedNotes gives each transfer.
        const TransferFilter in{kLast30, QStringLiteral("一分店"), QStringLiteral("总部")};
        const TransferFilter out{kLast30, QStringLiteral("总部"), QStringLiteral("一分店")};
        // The defaults: 30 days, every counterpart. Goods 1010001 of two suppliers are two rows.
        QTest::newRow("stock-in, 外购入库, every supplier")
            << Make([] { return stockInStatistics(kLast30, QStringLiteral("外购入库"), {}); })
            << QStringLiteral("入库金额合计") << 3 << 55.0;
        // Only note 000000000002 (3 units, 30) is from this supplier, and it lies on the period's
        // last day.
        QTest::newRow("note on the end date, supplier with a quote")
            << Make([] { return stockInStatistics(kLast30, QStringLiteral("外购入库"), kQuoted); })
            << QStringLiteral("入库金额合计") << 1 << 30.0;
        QTest::newRow("入库退出 sums negative")
            << Make([] { return stockInStatistics(kLast30, QStringLiteral("入库退出"), {}); })
            << QStringLiteral("入库金额合计") << 1 << -10.0;
        // Both sales go to 客户甲 with the same goods; only the differing boolean passed to
        // stockOutNote can keep them in two rows.
        QTest::newRow("paid and unpaid sales of one goods: two rows")
            << Make([] { return stockOutStatistics(kLast30, QStringLiteral("销售出库"), QStringLiteral("客户甲")); })
            << QStringLiteral("出库金额合计") << 2 << 45.0;
        // Both period ends are included here: 35 at today-30 plus 25 today.
        QTest::newRow("service notes of the period, both ends")
            << Make([] { return serviceNoteStatistics(kLast30); }) << QStringLiteral("收费金额") << 2 << 60.0;
        QTest::newRow("settlements by completion date")
            << Make([] { return settlementStatistics(kLast30); }) << QStringLiteral("整单金额合计") << 1 << 120.5;
        // The two identical lines of note 000000000005 stay two rows and both count: 10 + 10.
        QTest::newRow("transfer in: two equal lines, two rows, full sum")
            << Make([in] { return transferInStatistics(in); }) << QStringLiteral("金额合计") << 2 << 20.0;
        QTest::newRow("transfer out: two equal lines, two rows, full sum")
            << Make([out] { return transferOutStatistics(out); }) << QStringLiteral("金额合计") << 2 << 10.0;
    }

    // Each data row gets its own database, so the seeds of one row never reach another.
    void noteTabs()
    {
        QFETCH(std::function<store::ListQuery()>, query);
        QFETCH(QString, sumField);
        QFETCH(int, rows);
        QFETCH(double, sum);
        testsupport::TestDatabase t;
        seedNotes(t.db());
        // The builder runs only now, after seeding; run then reads its result in full.
        const Result r = run(t.db(), query(), sumField);
        QCOMPARE(r.rows, rows);
        // Compared as Money, so 120.5 must come out exact, not within a tolerance.
        QCOMPARE(r.sum, store::Money::fromDouble(sum));
    }

    // More groups than the grid's first screen, each summed from lines of two notes far apart:
    // read page by page, every group comes once, whole, in goods then counterpart order.
    void groupedTabsListEveryGroupOnceAcrossPages_data()
    {
        using Make = std::function<store::ListQuery()>;
        QTest::addColumn<SeedNote>("seed");
        QTest::addColumn<Make>("query");
        QTest::addColumn<QString>("counterpartField");
        QTest::addColumn<QString>("quantityField");
        QTest::addColumn<QString>("amountField");
        // Each row seeds through one note kind and reads back through that kind's tab. It names
        // the counterpart, quantity and amount captions, which differ between the stock-in and
        // stock-out tabs.
        QTest::newRow("stock-in")
            << SeedNote([](store::Db &db, const QString &number, const QString &who, const std::vector<Line> &lines) {
                   // All notes share a date three days back, well inside the 30-day period, so
                   // only the grouping decides the rows.
                   stockInNote(db, number, kToday.addDays(-3), QStringLiteral("外购入库"), who, QStringLiteral("总部"), lines);
               })
            << Make([] { return stockInStatistics(kLast30, QStringLiteral("外购入库"), {}); })
            << QStringLiteral("交货单位") << QStringLiteral("入库量合计") << QStringLiteral("入库金额合计");
        QTest::newRow("stock-out")
            << SeedNote([](store::Db &db, const QString &number, const QString &who, const std::vector<Line> &lines) {
                   // The paid flag is true for every note, so it cannot split a group here.
                   stockOutNote(db, number, kToday.addDays(-3), QStringLiteral("销售出库"), who, QStringLiteral("总部"), true, lines);
               })
            << Make([] { return stockOutStatistics(kLast30, QStringLiteral("销售出库"), {}); })
            << QStringLiteral("领料部门") << QStringLiteral("出库量合计") << QStringLiteral("出库金额合计");
    }

    void groupedTabsListEveryGroupOnceAcrossPages()
    {
        QFETCH(SeedNote, seed);
        QFETCH(std::function<store::ListQuery()>, query);
        QFETCH(QString, counterpartField);
        QFETCH(QString, quantityField);
        QFETCH(QString, amountField);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // 150 goods times two counterparts gives the 300 groups every check below expects.
        const int goods = 150;
        const QStringList counterparts{QStringLiteral("汽配A"), QStringLiteral("汽配B")};   // in every collation's order
        // The four notes of 150 lines go in one transaction, committed before the query runs.
        db.begin();
        int number = 0;
        for (int pass = 1; pass <= 2; ++pass)   // the second pass's notes add to the first's groups
            for (const QString &who : counterparts) {
                std::vector<Line> lines;
                // Lines go in from the highest code down, so an ascending result must come from
                // the query's ordering, not from insertion order. Pass 1 adds quantity 1 and
                // amount 10, and pass 2 adds quantity 2 and amount 20, so every group sums to 3
                // and 30.
                for (int g = goods - 1; g >= 0; --g)
                    lines.push_back({QString::number(1010001 + g), QStringLiteral("机油%1").arg(g), double(pass), 10.0 * pass});
                // The counter gives the four notes distinct numbers, zero-padded to 12 digits:
                // 000000000001 to 000000000004.
                seed(db, QStringLiteral("%1").arg(++number, 12, 10, QLatin1Char('0')), who, lines);
            }
        db.commit();
        const Result r = run(db, query(), amountField);
        QCOMPARE(r.rows, goods * 2);
        QCOMPARE(r.all.size(), goods * 2);
        // 300 groups of 30 each: 9,000 yuan.
        QCOMPARE(r.sum, store::Money::fromYuan(30 * goods * 2));
        for (int i = 0; i < r.all.size(); ++i) {
            const QVariantMap &row = r.all[i];
            // Row i holds goods i/2 and counterpart i%2: rows 0 and 1 are 1010001 with 汽配A, then
            // with 汽配B.
            QCOMPARE(row.value(QStringLiteral("物品编号")).toString(), QString::number(1010001 + i / 2));
            QCOMPARE(row.value(counterpartField).toString(), counterparts[i % 2]);
            // Each group is whole: both passes' lines sum into it, 1 + 2 and 10 + 20.
            QCOMPARE(row.value(quantityField).toDouble(), 3.0);
            QCOMPARE(store::Money::fromVariant(row.value(amountField)), store::Money::fromYuan(30));
        }
    }

    // Sums the quantity column this time: 1 for the paid sale plus 2 for the unpaid one gives 3,
    // compared through Money.
    void paidAndUnpaidSalesKeepTheirFlag()
    {
        testsupport::TestDatabase t;
        seedNotes(t.db());
        const Result r = run(t.db(), stockOutStatistics(kLast30, QStringLiteral("销售出库"), {}), QStringLiteral("出库量合计"));
        QCOMPARE(r.all.size(), 2);
        QSet<int> flags;
        for (const QVariantMap &row : r.all) {
            QCOMPARE(row.value(QStringLiteral("领料部门")).toString(), QStringLiteral("客户甲"));
            flags.insert(row.value(QStringLiteral("付款标志")).toInt());
        }
        // Both flag values appear, one per row, so the flag is part of the grouping.
        QCOMPARE(flags, (QSet<int>{0, 1}));
        QCOMPARE(r.sum, store::Money::fromYuan(3));
    }

    // A transfer filter is ready only when both names are filled; a name of spaces counts as
    // empty.
    void transferTabNeedsBothBoxes()
    {
        QVERIFY(!(TransferFilter{kLast30, QStringLiteral("一分店"), {}}).ready());
        QVERIFY(!(TransferFilter{kLast30, QStringLiteral("  "), QStringLiteral("总部")}).ready());
        QVERIFY((TransferFilter{kLast30, QStringLiteral("一分店"), QStringLiteral("总部")}).ready());
    }

    // The note flag decides which list the counterpart chooser offers. Returns go with purchases
    // and sales to suppliers; transfers and 领用出库 go to departments.
    void typeSwitchesTheChooser()
    {
        QCOMPARE(stockInCounterparts(QStringLiteral("外购入库")), CounterpartList::Suppliers);
        QCOMPARE(stockInCounterparts(QStringLiteral("入库退出")), CounterpartList::Suppliers);
        QCOMPARE(stockInCounterparts(QStringLiteral("调拨入库")), CounterpartList::Departments);
        QCOMPARE(stockOutCounterparts(QStringLiteral("销售出库")), CounterpartList::Suppliers);
        QCOMPARE(stockOutCounterparts(QStringLiteral("出库退回")), CounterpartList::Suppliers);
        QCOMPARE(stockOutCounterparts(QStringLiteral("领用出库")), CounterpartList::Departments);
        QCOMPARE(stockOutCounterparts(QStringLiteral("调拨出库")), CounterpartList::Departments);
    }

    // Three lines of one order come back as three rows, not one row per order. An empty item
    // filter keeps them all, and 工时费 sums 100 + 20 + 30 = 150.
    void threeLineOrderGivesThreeRows()
    {
        testsupport::TestDatabase t;
        repairOrder(t.db(), QStringLiteral("000000000001"), kToday.addDays(-2),
                    {{QStringLiteral("发动机保养"), 100}, {QStringLiteral("换机油"), 20}, {QStringLiteral("保养"), 30}});
        // repairStatistics takes the database besides the filter of start date, end date and item
        // text.
        const Result r = run(t.db(), repairStatistics(t.db(), {kLast30.from, kLast30.to, {}}), QStringLiteral("工时费"));
        QCOMPARE(r.rows, 3);
        QCOMPARE(r.sum, store::Money::fromYuan(150));
    }

    void itemFilter_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("found");
        // A substring match: both lines containing 保养 are found, in the order they were entered.
        QTest::newRow("contains") << QStringLiteral("保养") << QStringList{QStringLiteral("发动机保养"), QStringLiteral("保养")};
        // If % acted as a LIKE wildcard, 换轮胎500 would match too; only the line holding the literal
        // text is expected.
        QTest::newRow("percent is a plain character") << QStringLiteral("50%") << QStringList{QStringLiteral("打折50%")};
        // If _ matched any one character, AXB would be found; nothing is expected.
        QTest::newRow("underscore too") << QStringLiteral("A_B") << QStringList{};
        // An empty item applies no filter: all five lines, in entry order.
        QTest::newRow("empty: every line") << QString() << QStringList{QStringLiteral("发动机保养"), QStringLiteral("保养"),
                                                                        QStringLiteral("换轮胎500"), QStringLiteral("打折50%"),
                                                                        QStringLiteral("AXB")};
    }

    void itemFilter()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, found);
        testsupport::TestDatabase t;
        repairOrder(t.db(), QStringLiteral("000000000001"), kToday.addDays(-2),
                    {{QStringLiteral("发动机保养"), 100}, {QStringLiteral("保养"), 30}, {QStringLiteral("换轮胎500"), 40},
                     {QStringLiteral("打折50%"), 5}, {QStringLiteral("AXB"), 1}});
        const Result r = run(t.db(), repairStatistics(t.db(), {kLast30.from, kLast30.to, item}), QStringLiteral("工时费"));
        QStringList items;
        for (const QVariantMap &row : r.all)
            items << row.value(QStringLiteral("维修项目")).toString();
        // Compared as ordered lists, so the rows' order matters as well as their set.
        QCOMPARE(items, found);
    }

    // Orders dated today-31 and today+1 are outside the period, and those at today-30 and today
    // are inside: two rows, 20 + 40 = 60.
    void ordersOutsideTheDatesAreLeftOut()
    {
        testsupport::TestDatabase t;
        repairOrder(t.db(), QStringLiteral("000000000001"), kToday.addDays(-31), {{QStringLiteral("保养"), 10}});
        repairOrder(t.db(), QStringLiteral("000000000002"), kToday.addDays(-30), {{QStringLiteral("保养"), 20}});
        repairOrder(t.db(), QStringLiteral("000000000003"), kToday, {{QStringLiteral("保养"), 40}});
        repairOrder(t.db(), QStringLiteral("000000000004"), kToday.addDays(1), {{QStringLiteral("保养"), 80}});
        // The early order was settled inside the period: still left out.
        settlement(t.db(), QStringLiteral("000000000001"), kToday.addDays(-1), 10);
        // Ties the only settlement to the order dated today-31. That order is still expected to
        // stay out, so the period goes by the order's date, not its settlement's.
        t.db().execWrite(QStringLiteral("UPDATE 结算单主表 SET 托修单编号 = '000000000001'"));
        const Result r = run(t.db(), repairStatistics(t.db(), {kLast30.from, kLast30.to, {}}), QStringLiteral("工时费"));
        QCOMPARE(r.rows, 2);
        QCOMPARE(r.sum, store::Money::fromYuan(60));
    }

    // 汇总 runs the tabs together (one round trip on a shared server): every tab shows the
    // rows and footer it shows when run alone.
    void theTabsRunTogetherShowWhatEachShowsAlone()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedNotes(db);
        const TransferFilter in{kLast30, QStringLiteral("一分店"), QStringLiteral("总部")};
        const TransferFilter out{kLast30, QStringLiteral("总部"), QStringLiteral("一分店")};
        // Each tab carries its query, the footer fields asked for, and the figures noteTabs
        // expects for it; only the first field's sum is checked.
        const struct {
            store::ListQuery q;
            QStringList sums;
            int rows;
            double sum;
        } tabs[] = {{stockInStatistics(kLast30, QStringLiteral("外购入库"), {}), {QStringLiteral("入库金额合计")}, 3, 55},
                    {stockOutStatistics(kLast30, QStringLiteral("销售出库"), {}), {QStringLiteral("出库金额合计"), QStringLiteral("出库量合计")}, 2, 45},
                    {serviceNoteStatistics(kLast30), {QStringLiteral("收费金额")}, 2, 60},
                    {settlementStatistics(kLast30), {QStringLiteral("整单金额合计")}, 1, 120.5},
                    {transferInStatistics(in), {QStringLiteral("金额合计")}, 2, 20},
                    {transferOutStatistics(out), {QStringLiteral("金额合计")}, 2, 10}};
        std::vector<std::unique_ptr<store::QueryModel>> models;
        std::vector<store::QueryModel::Run> runs;
        for (const auto &tab : tabs) {
            models.push_back(std::make_unique<store::QueryModel>(db));
            // A Run pairs a model with its SQL, parameters and footer fields. The models are owned
            // by the vector above, so they outlive runTogether.
            runs.push_back({models.back().get(), tab.q.sql, tab.q.params, tab.sums});
        }
        // Runs all six statements together, filling each model and its totals.
        store::QueryModel::runTogether(runs);
        for (size_t i = 0; i < runs.size(); ++i) {
            const auto totals = models[i]->totals(tabs[i].sums);
            QCOMPARE(totals.rows, qint64(tabs[i].rows));
            QCOMPARE(store::Money::fromVariant(totals.sums.value(0)), store::Money::fromDouble(tabs[i].sum));
            // The same query on its own model gives the reference figures and rows.
            const Result alone = run(db, tabs[i].q, tabs[i].sums.first());
            // The lone run's footer count must equal the rows the shared run loaded, so these
            // small tabs arrive whole.
            QCOMPARE(models[i]->rowCount(), alone.rows);
            // Each cell of the shared model is looked up in the lone run's row by its column
            // caption.
            for (int row = 0; row < alone.rows; ++row)
                for (int c = 0; c < models[i]->columnCount(); ++c)
                    QCOMPARE(models[i]->data(models[i]->index(row, c)),
                             alone.all[row].value(models[i]->headerData(c, Qt::Horizontal).toString()));
        }
    }

    // A grouped tab's footer sums its lines, not its groups: the same figures, alone or run
    // with the other tabs, over amounts that do not add up in binary; its rows stay uncounted
    // there and are counted when asked for alone (an export's progress).
    void groupedTabsFootersSumTheirLines()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedNotes(db);
        db.begin();
        // 40 notes of 7 lines each. Codes come from a set of 11, so the 7 lines of one note land
        // in 7 different groups, and each group gathers lines of many notes.
        for (int n = 0; n < 40; ++n) {
            std::vector<Line> lines;
            // Quantities like 0.1 and amounts like 0.31 have no exact binary form. For example, n
            // = 0, g = 1 gives goods 1020002, quantity 0.2, amount 1.0; n = 1, g = 0 gives
            // 1020004, quantity 0.1, amount 0.31.
            for (int g = 0; g < 7; ++g)
                lines.push_back({QString::number(1020001 + (n * 3 + g) % 11), QStringLiteral("配件%1").arg(g), 0.1 * (g + 1), 0.3 + 0.7 * g + 0.01 * n});
            const QString number = QStringLiteral("%1").arg(100 + n, 12, 10, QLatin1Char('0'));
            // Every third note (n = 0, 3, 6 …) comes from the quoted supplier, the rest from 长沙汽配.
            const QString who = n % 3 ? QStringLiteral("长沙汽配") : kQuoted;
            // Dates run from 0 to 28 days back, all inside the period; every fifth note is a 入库退出
            // instead of a purchase.
            stockInNote(db, number, kToday.addDays(-(n % 29)), n % 5 ? QStringLiteral("外购入库") : QStringLiteral("入库退出"), who,
                        QStringLiteral("总部"), lines);
            // The same lines leave as a sale under the same number, paid on odd n.
            stockOutNote(db, number, kToday.addDays(-(n % 29)), QStringLiteral("销售出库"), who, QStringLiteral("总部"), n % 2 == 1, lines);
        }
        db.commit();
        const QStringList inSums{QStringLiteral("入库金额合计"), QStringLiteral("入库量合计")};
        const QStringList outSums{QStringLiteral("出库量合计"), QStringLiteral("出库金额合计")};
        const std::pair<store::ListQuery, QStringList> tabs[] = {
            {stockInStatistics(kLast30, QStringLiteral("外购入库"), {}), inSums},
            {stockInStatistics(kLast30, QStringLiteral("外购入库"), kQuoted), inSums},
            {stockInStatistics(kLast30, QStringLiteral("入库退出"), {}), inSums},
            {stockOutStatistics(kLast30, QStringLiteral("销售出库"), {}), outSums},
            {stockOutStatistics(kLast30, QStringLiteral("销售出库"), QStringLiteral("长沙汽配")), outSums}};
        std::vector<std::unique_ptr<store::QueryModel>> together;
        std::vector<store::QueryModel::Run> runs;
        for (const auto &[q, sums] : tabs) {
            // Each grouped tab must supply its separate sums statement for the footer.
            QVERIFY(!q.sumsSql.isEmpty());
            together.push_back(std::make_unique<store::QueryModel>(db));
            runs.push_back({together.back().get(), q.sql, q.params, sums, q.sumsSql});
        }
        store::QueryModel::runTogether(runs);
        for (size_t i = 0; i < std::size(tabs); ++i) {
            const auto &[q, sums] = tabs[i];
            // grouped runs only the grouped SQL, so its totals over the group rows are the
            // reference; alone adds the footer fields and the sums statement.
            store::QueryModel grouped(db), alone(db);
            grouped.run(q.sql, q.params);
            const auto expected = grouped.totals(sums);
            QVERIFY(expected.rows > 0);
            alone.run(q.sql, q.params, sums, q.sumsSql);
            for (store::QueryModel *m : {&alone, together[i].get()}) {
                const auto got = m->totals(sums);
                // With a sums statement, the footer leaves the row count at -1.
                QCOMPARE(got.rows, qint64(-1));
                QCOMPARE(store::Money::fromVariant(got.sums.value(0)), store::Money::fromVariant(expected.sums.value(0)));
                // Quantities are compared to three decimals, after scaling by 1000 and rounding,
                // since sums of many tenths need not agree bit for bit.
                QCOMPARE(qRound64(got.sums.value(1).toDouble() * 1000), qRound64(expected.sums.value(1).toDouble() * 1000));
                // Asked with no fields, totals counts the rows, and the count must match the
                // grouped reference.
                QCOMPARE(m->totals({}).rows, expected.rows);
            }
        }
    }

    void footerSumsEveryLineWhileTheGridHoldsItsFirstScreen()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        db.begin();
        // 100 orders of 10 lines each, 1000 rows of 1.25, 1,250 yuan in all, dated over the last
        // 20 days.
        for (int i = 0; i < 100; ++i) {
            std::vector<RepairLine> lines;
            for (int j = 0; j < 10; ++j)
                lines.push_back({QStringLiteral("项目%1").arg(j), 1.25});
            repairOrder(db, QStringLiteral("%1").arg(i + 1, 12, 10, QLatin1Char('0')), kToday.addDays(-(i % 20)), lines);
        }
        db.commit();
        const store::ListQuery q = repairStatistics(db, {kLast30.from, kLast30.to, {}});
        store::QueryModel model(db);
        model.run(q.sql, q.params);
        // On SQLite the grid has loaded only part of the 1000 rows after run.
        if (db.isSqlite())   // the PostgreSQL driver reads a result whole
            QVERIFY(model.rowCount() < 1000);
        const auto totals = model.totals({QStringLiteral("工时费")});
        // The footer still counts and sums every line, not just the loaded ones.
        QCOMPARE(totals.rows, qint64(1000));
        QCOMPARE(store::Money::fromVariant(totals.sums.value(0)), store::Money::fromYuan(1250));
    }
};

JC_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
