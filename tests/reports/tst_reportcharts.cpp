// The charts beside the report grids show the grids' own figures: every ranked bar is the
// sum of the grid rows it names, the month bars add up to the grid's total (month by month
// where the grid has the date), the stock report's months to its in and out totals, and the
// today page's stacks to the closings of their days and months.

#include "print/forms/chartview.h"
#include "reports/forms/todaypage.h"
#include "reports/monthreceipts.h"
#include "reports/reportcharts.h"
#include "reports/stockreport.h"
#include "store/querymodel.h"
#include "tests/fees/feesfixture.h"
#include "tests/reports/reportsfixture.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"

#include <QApplication>
#include <QTabWidget>
#include <QtTest>
#include <functional>

using namespace reports;
using store::Money;

using GridOf = std::function<store::ListQuery(store::Db &)>;
using ChartsOf = std::function<QList<print::Chart>(store::Db &)>;
Q_DECLARE_METATYPE(GridOf)
Q_DECLARE_METATYPE(ChartsOf)

namespace {

// The period is the first quarter; the seeded dates fall inside it, on its bounds or one day
// outside.
const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 3, 31);
const Period kPeriod{kFrom, kTo};
const QString kHq = QStringLiteral("总部");
const QString kBranch = QStringLiteral("一分店");

// Notes over three months and beyond them; twelve suppliers so that "其他" sums two.
void seedNotes(store::Db &db)
{
    using namespace reportstest;
    // Note i is dated kFrom + 7i days (Jan 8 to Mar 26) and totals 10i + 5.25: oil of 10i + 0.25
    // plus two filters worth 5. The number is padded to two digits so all twelve keep the same
    // length.
    for (int i = 1; i <= 12; ++i)
        stockInNote(db, QStringLiteral("0000000001%1").arg(i, 2, 10, QLatin1Char('0')), kFrom.addDays(i * 7),
                    QStringLiteral("外购入库"), QStringLiteral("供应商%1").arg(i), kHq,
                    {{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 1, 10.0 * i + 0.25},
                     {QStringLiteral("1010002"), QStringLiteral("机滤"), 2, 5}});
    // Dated one day past kTo, so its 999 appears in a figure only if the period's end is not
    // honoured.
    stockInNote(db, QStringLiteral("000000000201"), kTo.addDays(1), QStringLiteral("外购入库"), QStringLiteral("供应商1"), kHq,
                {{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 1, 999}});
    // A return with negative quantity and amount; the 外购入库 filter used by the chart rows leaves it
    // out.
    stockInNote(db, QStringLiteral("000000000202"), kFrom.addDays(3), QStringLiteral("入库退出"), QStringLiteral("供应商2"), kHq,
                {{QStringLiteral("1010001"), QStringLiteral("美孚机油"), -1, -10}});
    const Line one{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 1, 10};
    // Two identical lines of 10 from the branch into HQ on Feb 10, giving two transfer-in rows
    // that total 20.
    stockInNote(db, QStringLiteral("000000000203"), kFrom.addDays(40), QStringLiteral("调拨入库"), kBranch, kHq, {one, one});
    stockOutNote(db, QStringLiteral("000000000001"), kFrom.addDays(5), QStringLiteral("销售出库"), QStringLiteral("客户甲"), kHq, true,
                 {{QStringLiteral("1010001"), QStringLiteral("美孚机油"), 1, 15}});
    // Unpaid sale on Mar 12, so the stock-out figures include a note whose paid flag is 0.
    stockOutNote(db, QStringLiteral("000000000002"), kFrom.addDays(70), QStringLiteral("销售出库"), QStringLiteral("客户乙"), kHq, false,
                 {{QStringLiteral("1010002"), QStringLiteral("机滤"), 2, 30.5}});
    // Transfer out from HQ to the branch on Jan 21, matching the transferOut filter below.
    stockOutNote(db, QStringLiteral("000000000003"), kFrom.addDays(20), QStringLiteral("调拨出库"), kBranch, kHq, true,
                 {{QStringLiteral("1010002"), QStringLiteral("机滤"), 1, 5}});
    // Dated on the period's first and last days, with the third one day past it.
    serviceNote(db, QStringLiteral("000000000001"), kFrom, 25);
    serviceNote(db, QStringLiteral("000000000002"), kTo, 35);
    serviceNote(db, QStringLiteral("000000000003"), kTo.addDays(1), 99);
    // Settlements on Jan 11 and Feb 20, so two of the three months have a settlement.
    settlement(db, QStringLiteral("000000000001"), kFrom.addDays(10), 120.5);
    settlement(db, QStringLiteral("000000000002"), kFrom.addDays(50), 80);
    repairOrder(db, QStringLiteral("000000000001"), kFrom.addDays(2), {{QStringLiteral("发动机保养"), 120}, {QStringLiteral("换机油"), 30}});
    // The -20 labour line checks that negative amounts still add into both the bars and the grid
    // total.
    repairOrder(db, QStringLiteral("000000000002"), kFrom.addDays(45), {{QStringLiteral("发动机保养"), 100}, {QStringLiteral("四轮定位"), -20}});
}

// A grid's rows keyed by header text, plus the sum of its amount column.
struct GridRows {
    QList<QVariantMap> rows;
    Money total;
};

// Runs the report's query in a QueryModel and calls fetchAll before reading rowCount. Each row
// becomes a map from header text to cell, and that row's amount column is added into total through
// Money::fromVariant.
GridRows gridRows(store::Db &db, const store::ListQuery &q, const QString &amount)
{
    store::QueryModel model(db);
    model.run(q.sql, q.params);
    model.fetchAll();
    GridRows out;
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantMap m;
        for (int c = 0; c < model.columnCount(); ++c)
            m.insert(model.headerData(c, Qt::Horizontal).toString(), model.data(model.index(row, c)));
        out.total += Money::fromVariant(m.value(amount));
        out.rows << m;
    }
    return out;
}

// Reads one bar as Money so that comparisons use Money's equality rather than raw doubles.
Money bar(const print::Chart &c, int category, int series = 0)
{
    return Money::fromDouble(c.value(series, category));
}

// Sums every category of one series, 其他 and blank categories included.
Money barsTotal(const print::Chart &c, int series = 0)
{
    Money sum;
    for (int i = 0; i < c.categories.size(); ++i)
        sum += bar(c, i, series);
    return sum;
}

} // namespace

class TestReportCharts : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a report's grid query with its charts and names the grid columns the ranked
    // charts group by, in chart order. It also names the amount column and the date column, if
    // any.
    void chartsShowTheFiguresOfTheirGrid_data()
    {
        QTest::addColumn<GridOf>("grid");
        QTest::addColumn<ChartsOf>("charts");
        QTest::addColumn<QStringList>("ranked");       // the grid columns of the ranked charts
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("date");             // empty: the grid has no date column
        const QString in = QStringLiteral("外购入库"), out = QStringLiteral("销售出库");
        // The branch and HQ fill opposite places in the two filters, matching the transfer notes
        // seeded in each direction.
        const TransferFilter transferIn{kPeriod, kBranch, kHq}, transferOut{kPeriod, kHq, kBranch};
        const RepairFilter repair{kFrom, kTo, {}};
        // The in/out rows give no date column, so their month chart is checked only against the
        // grid's total.
        QTest::newRow("入库单统计") << GridOf([=](store::Db &) { return stockInStatistics(kPeriod, in, {}); })
                               << ChartsOf([=](store::Db &db) { return stockInCharts(db, kPeriod, in, {}); })
                               << QStringList{QStringLiteral("交货单位"), QStringLiteral("物品名称")}
                               << QStringLiteral("入库金额合计") << QString();
        QTest::newRow("出库单统计") << GridOf([=](store::Db &) { return stockOutStatistics(kPeriod, out, {}); })
                               << ChartsOf([=](store::Db &db) { return stockOutCharts(db, kPeriod, out, {}); })
                               << QStringList{QStringLiteral("领料部门"), QStringLiteral("物品名称")}
                               << QStringLiteral("出库金额合计") << QString();
        QTest::newRow("服务汇总") << GridOf([](store::Db &) { return serviceNoteStatistics(kPeriod); })
                              << ChartsOf([](store::Db &db) { return serviceNoteCharts(db, kPeriod); })
                              << QStringList{QStringLiteral("车牌号码")} << QStringLiteral("收费金额") << QStringLiteral("服务时间");
        QTest::newRow("结算单汇总") << GridOf([](store::Db &) { return settlementStatistics(kPeriod); })
                               << ChartsOf([](store::Db &db) { return settlementCharts(db, kPeriod); })
                               << QStringList{QStringLiteral("托修单位")} << QStringLiteral("整单金额合计") << QStringLiteral("完工时间");
        QTest::newRow("调拨入库") << GridOf([=](store::Db &) { return transferInStatistics(transferIn); })
                              << ChartsOf([=](store::Db &db) { return transferInCharts(db, transferIn); })
                              << QStringList{QStringLiteral("物品名称")} << QStringLiteral("金额合计") << QStringLiteral("入库日期");
        QTest::newRow("调拨出库") << GridOf([=](store::Db &) { return transferOutStatistics(transferOut); })
                              << ChartsOf([=](store::Db &db) { return transferOutCharts(db, transferOut); })
                              << QStringList{QStringLiteral("物品名称")} << QStringLiteral("金额合计") << QStringLiteral("出库日期");
        // The repair grid query takes the database, unlike the others, so the lambda passes db
        // through.
        QTest::newRow("维修业务统计") << GridOf([=](store::Db &db) { return repairStatistics(db, repair); })
                                << ChartsOf([=](store::Db &db) { return repairCharts(db, repair); })
                                << QStringList{QStringLiteral("维修项目"), QStringLiteral("托修单位")}
                                << QStringLiteral("工时费") << QStringLiteral("接车时间");
    }
    void chartsShowTheFiguresOfTheirGrid()
    {
        QFETCH(GridOf, grid);
        QFETCH(ChartsOf, charts);
        QFETCH(QStringList, ranked);
        QFETCH(QString, amount);
        QFETCH(QString, date);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedNotes(db);
        // Grid and charts are read from the same seeded database, so any difference comes from the
        // two code paths.
        const GridRows g = gridRows(db, grid(db), amount);
        QVERIFY(!g.rows.isEmpty());
        const QList<print::Chart> shown = charts(db);
        // One chart per ranked column, followed by the month chart last.
        QCOMPARE(shown.size(), ranked.size() + 1);
        for (int r = 0; r < ranked.size(); ++r) {
            const print::Chart &c = shown[r];
            // At most eleven bars: ten ranked categories and 其他.
            QVERIFY(c.categories.size() <= 11);
            // Matching the grid total shows that no row is dropped, including those folded into
            // 其他.
            QCOMPARE(barsTotal(c), g.total);
            for (int i = 0; i < c.categories.size(); ++i) {
                // 其他 adds up several labels, so it has no single row group to compare with; the
                // total check above covers it.
                if (c.categories[i] == print::otherCategory())
                    continue;
                // The blank category stands for rows with an empty value, and grid values are
                // trimmed first, so a value of only spaces also lands there.
                const QString label = c.categories[i] == print::blankCategory() ? QString() : c.categories[i];
                Money expected;
                for (const QVariantMap &row : g.rows)
                    if (row.value(ranked[r]).toString().trimmed() == label)
                        expected += Money::fromVariant(row.value(amount));
                QVERIFY2(bar(c, i) == expected, qPrintable(c.categories[i] + QLatin1Char(' ') + bar(c, i).toDecimalString()));
            }
        }
        const print::Chart &months = shown.back();
        // The months are exactly those of the period, with no month added for the note dated one
        // day past kTo.
        QCOMPARE(months.categories, (QStringList{QStringLiteral("2026-01"), QStringLiteral("2026-02"), QStringLiteral("2026-03")}));
        QCOMPARE(barsTotal(months), g.total);
        if (date.isEmpty())
            return;
        for (int i = 0; i < months.categories.size(); ++i) {
            Money expected;
            for (const QVariantMap &row : g.rows)
                if (row.value(date).toDate().toString(QStringLiteral("yyyy-MM")) == months.categories[i])
                    expected += Money::fromVariant(row.value(amount));
            QCOMPARE(bar(months, i), expected);
        }
    }

    // Twelve suppliers: the ten largest by amount, the last two summed as 其他.
    void stockInTopTenSumsTheRest()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedNotes(db);
        // front() is the supplier chart, the first ranked column of the stock-in row.
        const print::Chart c = stockInCharts(db, kPeriod, QStringLiteral("外购入库"), {}).front();
        QCOMPARE(c.categories.size(), 11);
        // Supplier 12 leads with 10·12 + 0.25 + 5 = 125.25, the largest of the twelve totals.
        QCOMPARE(c.categories.front(), QStringLiteral("供应商12"));
        QCOMPARE(bar(c, 0), Money::parse(QStringLiteral("125.25")));      // 120.25 of oil, 5 of filters
        QCOMPARE(c.categories.back(), print::otherCategory());
        QCOMPARE(bar(c, 10), Money::parse(QStringLiteral("40.50")));      // 供应商1 and 2: 15.25 + 25.25
    }

    void stockReportMonthsAddUpToItsTotals()
    {
        using namespace stocktest;
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        const auto note = [&](stock::Movement m, const QDate &d, const QString &flag, double q, double amount, const QString &number) {
            stock::StockNote n = stocktest::note(m, kWarehouse, {line(code, q, amount)}, flag);
            n.date = d;
            n.number = number;
            stock::applyStockNote(db, n);
        };
        // Dated before kFrom, so it stays out of the in amount and of every month bar.
        note(stock::Movement::In, kFrom.addDays(-5), QStringLiteral("外购入库"), 10, 100, QStringLiteral("000000000001"));
        note(stock::Movement::In, kFrom.addDays(3), QStringLiteral("外购入库"), 4, 40.5, QStringLiteral("000000000002"));
        // An out movement on Feb 5 with a note amount of 0; the report's out amount is still
        // required to be above zero, so it is not taken from this amount.
        note(stock::Movement::Out, kFrom.addDays(35), QStringLiteral("领用出库"), 3, 0, QStringLiteral("000000000003"));
        note(stock::Movement::In, kTo, QStringLiteral("外购入库"), 2, 21, QStringLiteral("000000000004"));
        // One day past kTo, so its 22 must not appear in March's bar.
        note(stock::Movement::In, kTo.addDays(1), QStringLiteral("外购入库"), 2, 22, QStringLiteral("000000000005"));
        const StockReport report = stockInOutReport(db, kFrom, kTo);
        const QList<print::Chart> charts = stockReportCharts(db, kFrom, kTo);
        QCOMPARE(charts.size(), 1);
        const print::Chart &c = charts.front();
        // Series 0 holds the in amounts and series 1 the out amounts.
        QCOMPARE(c.series.size(), size_t(2));
        QCOMPARE(barsTotal(c, 0), report.inAmount);
        QCOMPARE(barsTotal(c, 1), report.outAmount);
        QCOMPARE(bar(c, 0, 0), Money::parse(QStringLiteral("40.5")));
        // Nothing came in during February, so the in bar there is zero.
        QCOMPARE(bar(c, 1, 0), Money());
        QCOMPARE(bar(c, 2, 0), Money::fromYuan(21));
        QVERIFY(report.outAmount > Money());
        // The only out movement is on Feb 5, so February's out bar carries the whole out amount.
        QCOMPARE(bar(c, 1, 1), report.outAmount);
    }

    // Each day's stack is that day's closing (收费日报表), each month's the month's (收费月报表).
    void todayStacksAreTheClosingsOfTheirSpans()
    {
        using namespace feestest;
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // The charts are drawn as of Mar 15, so later days and months have no figures.
        const QDate day(2026, 3, 15);
        addCashRow(db, QStringLiteral("R1"), workshop::kBusinessRepair, day, Money::fromYuan(100), kDept, day);
        addCashRow(db, QStringLiteral("R2"), workshop::kBusinessService, day, Money::parse(QStringLiteral("30.5")), kDept, day);
        // Received on Mar 2 of the same month, so it shows on day 2 and in March's month bar.
        addCashRow(db, QStringLiteral("R3"), workshop::kBusinessRepair, QDate(2026, 3, 2), Money::fromYuan(60), kDept, QDate(2026, 3, 2));
        addCashRow(db, QStringLiteral("R4"), workshop::kBusinessRepair, day, Money::fromYuan(999), kDept);                    // not received
        addCashRow(db, QStringLiteral("R5"), workshop::kBusinessRepair, day, Money::fromYuan(500), kDept, day.addDays(1));   // tomorrow
        // Apr 30, 2025 lies in the first of the twelve months ending in March 2026, while R7 on
        // Mar 31, 2025 falls just before that window.
        addCashRow(db, QStringLiteral("R6"), workshop::kBusinessSale, QDate(2025, 4, 30), Money::fromYuan(40), kDept, QDate(2025, 4, 30));
        addCashRow(db, QStringLiteral("R7"), workshop::kBusinessSale, QDate(2025, 3, 31), Money::fromYuan(70), kDept, QDate(2025, 3, 31));
        const QList<print::Chart> charts = todayCharts(db, day);
        QCOMPARE(charts.size(), 2);
        const print::Chart &days = charts[0];
        QCOMPARE(days.categories.size(), 31);
        QCOMPARE(days.kind, print::ChartKind::StackedBars);
        // Collects a category's non-zero series as business → amount, leaving zeros out so the map
        // can equal closingOf, which drops zero totals.
        const auto stackOf = [](const print::Chart &c, int category) {
            QMap<QString, Money> out;
            for (int s = 0; s < int(c.series.size()); ++s)
                if (c.value(s, category) != 0)
                    out.insert(c.series[s].name, Money::fromDouble(c.value(s, category)));
            return out;
        };
        const auto closingOf = [](const QList<workshop::ClosingRow> &rows) {
            QMap<QString, Money> out;
            for (const workshop::ClosingRow &r : rows)
                if (!r.total.isZero())
                    out.insert(r.business, r.total);
            return out;
        };
        for (int d = 1; d <= 31; ++d) {
            const QDate on(2026, 3, d);
            // Days after Mar 15 must be empty, so R5, received on the 16th, is never drawn.
            const QMap<QString, Money> closing = on <= day ? closingOf(workshop::dailyClosing(db, on)) : QMap<QString, Money>();
            QCOMPARE(stackOf(days, d - 1), closing);
        }
        // Index 14 is Mar 15: only R1's 100 counts, since R4 has no received date and R5 is
        // received the next day.
        QCOMPARE(stackOf(days, 14).value(workshop::kBusinessRepair), Money::fromYuan(100));
        const print::Chart &months = charts[1];
        QCOMPARE(months.categories.front(), QStringLiteral("2025-04"));
        QCOMPARE(months.categories.back(), QStringLiteral("2026-03"));
        for (int m = 0; m < 12; ++m) {
            const QDate first = QDate(2025, 4, 1).addMonths(m);
            // The last month is cut at the chosen day, so March 2026 is compared with the closing
            // for Mar 1–15.
            const QDate last = std::min(first.addMonths(1).addDays(-1), day);
            QCOMPARE(stackOf(months, m), closingOf(workshop::periodClosing(db, first, last)));
        }
        QCOMPARE(stackOf(months, 0).value(workshop::kBusinessSale), Money::fromYuan(40));
    }

    // The page's chart tab reads the figures each time it is brought to front.
    void todayPageChartReadsWhenShown()
    {
        using namespace feestest;
        testsupport::ui::FormFixture f;
        const QDate today = QDate::currentDate();
        addCashRow(f.db(), QStringLiteral("R1"), workshop::kBusinessRepair, today, Money::fromYuan(88), kDept, today);
        auto *form = f.show(new reports::TTodayForm(f.owner()));
        auto *chart = form->findChild<print::ChartView *>();
        auto *tabs = form->findChild<QTabWidget *>(QStringLiteral("chartTabs"));
        QVERIFY(chart && tabs);
        QVERIFY(chart->charts().isEmpty());         // not read while the cars are in front
        // Reads the repair series at today's index, or 0 when the day chart has no repair series.
        const auto todaysRepairs = [&] {
            const print::Chart &days = chart->charts().at(0);
            for (int s = 0; s < int(days.series.size()); ++s)
                if (days.series[s].name == workshop::kBusinessRepair)
                    return days.value(s, today.day() - 1);
            return 0.0;
        };
        // Bringing the chart tab to front is what makes the view read its figures.
        tabs->setCurrentWidget(chart);
        QCOMPARE(todaysRepairs(), 88.0);
        // Added after the first read, so the chart only shows it after a fresh read.
        addCashRow(f.db(), QStringLiteral("R2"), workshop::kBusinessRepair, today, Money::fromYuan(12), kDept, today);
        tabs->setCurrentIndex(0);
        // Switching away and back rereads: 88 + 12 = 100.
        tabs->setCurrentWidget(chart);
        QCOMPARE(todaysRepairs(), 100.0);
        form->close();
    }

    void emptyResultsGiveEmptyCharts()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // Nothing is seeded, so every chart's bars add up to zero.
        for (const print::Chart &c : settlementCharts(db, kPeriod))
            QCOMPARE(barsTotal(c), Money());
        QVERIFY(settlementCharts(db, kPeriod).front().isEmpty());
        QVERIFY(todayCharts(db, QDate(2026, 3, 15)).front().isEmpty());
    }
};

JC_TEST_MAIN(TestReportCharts)
#include "tst_reportcharts.moc"
