// Reports: "汇总" of the note statistics, the repair statistics and the classified summary
// for a month and a year; the stock in/out report for a month one and nine years back
// beside the plain ledger scan; its printed pages for every stock row.

#include "bench/cases.h"
#include "print/pagemodel.h"
#include "reports/notestatistics.h"
#include "reports/repairstatistics.h"
#include "reports/stockreport.h"
#include "reports/stockreportprint.h"
#include "reports/todaybusiness.h"
#include "store/blankdb.h"
#include "store/querymodel.h"
#include "store/resultmodel.h"

#include <memory>

namespace bench {

namespace {

// By hand: the first 255 rows and one aggregate over the same statement.
void floorGrid(store::Db &db, const store::ListQuery &q, const QStringList &sums)
{
    // 255 rows stand for the grid's first screen.
    QSqlQuery rows = db.exec(q.sql + QStringLiteral(" LIMIT 255"), q.params);
    readAll(rows);
    QString agg = QStringLiteral("SELECT COUNT(*)");
    for (const QString &s : sums)
        agg += QStringLiteral(", SUM(%1)").arg(s);
    // Strips the trailing ORDER BY, e.g. "SELECT … ORDER BY 日期" becomes "SELECT …", so it can be
    // wrapped as a subquery.
    QString inner = q.sql;
    inner.truncate(inner.lastIndexOf(QStringLiteral(" ORDER BY ")));
    // With sums {"金额合计"} this runs "SELECT COUNT(*), SUM(金额合计) FROM (…) t" with the same
    // parameters.
    QSqlQuery total = db.exec(agg + QStringLiteral(" FROM (") + inner + QStringLiteral(") t"), q.params);
    readAll(total);
}

using Statement = GridStatement;

// Six statements for the period, each paired with the columns its footer sums; the transfers are
// between the head office and the branch.
std::vector<Statement> noteStatistics(const reports::Period &p, const QString &branch)
{
    using namespace reports;
    const TransferFilter inOut{p, store::kHeadOfficeName, branch};
    return {{stockInStatistics(p, QStringLiteral("外购入库"), {}), {QStringLiteral("入库金额合计")}},
            {stockOutStatistics(p, QStringLiteral("销售出库"), {}), {QStringLiteral("出库量合计"), QStringLiteral("出库金额合计")}},
            {serviceNoteStatistics(p), {QStringLiteral("收费金额")}},
            {settlementStatistics(p), {QStringLiteral("整单金额合计")}},
            {transferInStatistics(inOut), {QStringLiteral("金额合计")}},
            {transferOutStatistics(inOut), {QStringLiteral("金额合计")}}};
}

// make runs once when the case is built; the statements are shared by the timed run and the floor.
Case gridCase(const QString &name, const QString &label, int reps, std::function<std::vector<Statement>()> make, BenchEnv &env)
{
    Case c;
    c.name = name;
    c.label = label;
    c.kind = CaseKind::Query;
    c.reps = reps;
    auto statements = std::make_shared<std::vector<Statement>>(make());
    c.program.run = [&env, statements] { showGrids(env.db, *statements); };
    c.floor.run = [&env, statements] {
        for (const Statement &s : *statements)
            floorGrid(env.db, s.q, s.sums);
    };
    return c;
}

// The program's default path against the ledger scan for the same dates, six repetitions each.
Case stockReportCase(const QString &name, const QString &label, QDate from, QDate to, BenchEnv &env)
{
    Case c;
    c.name = name;
    c.label = label;
    c.kind = CaseKind::Query;
    c.reps = 6;
    c.note = QStringLiteral("floor: the plain scan, every ledger row from the start date on");
    c.program.run = [&env, from, to] { (void)reports::stockInOutReport(env.db, from, to); };
    c.floor.run = [&env, from, to] { (void)reports::stockInOutReport(env.db, from, to, reports::ReportPath::LedgerScan); };
    return c;
}

} // namespace

std::vector<Case> reportCases(BenchEnv &env)
{
    using namespace reports;
    const QDate last = env.monthLast;
    const Period month{env.monthFirst, last};
    // A year ending on the last day, both ends included.
    const Period year{last.addYears(-1).addDays(1), last};
    const QString branch = env.branchName;
    std::vector<Case> cases;
    cases.push_back(gridCase(QStringLiteral("count_note_month"), QStringLiteral("单据统计 汇总, 1 month"), 20,
                             [=] { return noteStatistics(month, branch); }, env));
    cases.push_back(gridCase(QStringLiteral("count_note_year"), QStringLiteral("单据统计 汇总, 1 year"), 6,
                             [=] { return noteStatistics(year, branch); }, env));
    cases.push_back(gridCase(QStringLiteral("count_repair_month"), QStringLiteral("维修业务统计 汇总, 1 month"), 20,
                             [&env, month] {
                                 return std::vector<Statement>{{repairStatistics(env.db, {month.from, month.to, {}}), {QStringLiteral("工时费")}}};
                             }, env));
    cases.push_back(gridCase(QStringLiteral("count_repair_year"), QStringLiteral("维修业务统计 汇总, 1 year"), 6,
                             [&env, year] {
                                 return std::vector<Statement>{{repairStatistics(env.db, {year.from, year.to, {}}), {QStringLiteral("工时费")}}};
                             }, env));
    // The program reads the summary whole once from the running totals (footers sum the
    // loaded rows); the floor is a grid's way over the plain grouping of the period's ledger
    // rows, the first screen and an aggregate.
    for (auto [name, label, p] : {std::tuple{"sort_report_month", "分类汇总报表 汇总, 1 month", month},
                                  std::tuple{"sort_report_year", "分类汇总报表 汇总, 1 year", year}}) {
        // The floor comes from the statement of the ledger-scan path; the program run is then
        // replaced by the load from running totals.
        Case c = gridCase(QString::fromUtf8(name), QString::fromUtf8(label), 6, [&env, p] {
            return std::vector<Statement>{{classifiedSummary(env.db, p.from, p.to, ReportPath::LedgerScan),
                                           {QStringLiteral("外购入库金额"), QStringLiteral("总成本")}}};
        }, env);
        c.program.run = [&env, p] {
            store::ResultModel model;
            loadClassifiedSummary(env.db, model, p.from, p.to);
        };
        cases.push_back(c);
    }

    // First day of the same month one year earlier; the report ends on that month's last day.
    const QDate oneBack = QDate(last.year() - 1, last.month(), 1);
    cases.push_back(stockReportCase(QStringLiteral("stock_report_month_1y"), QStringLiteral("出入库报表, a month 1 year back"),
                                    oneBack, oneBack.addMonths(1).addDays(-1), env));
    const QDate nineBack = QDate(last.year() - 9, last.month(), 1);
    // The nine-years case exists only if that month still lies within the data set's span.
    if (nineBack >= env.data.lastDay.addYears(-env.data.years))
        cases.push_back(stockReportCase(QStringLiteral("stock_report_month_9y"), QStringLiteral("出入库报表, a month 9 years back"),
                                        nineBack, nineBack.addMonths(1).addDays(-1), env));
    cases.push_back(stockReportCase(QStringLiteral("stock_report_year"), QStringLiteral("出入库报表, the last year"),
                                    year.from, year.to, env));

    // The printed report of every stock row, laid out from a result already made.
    Case print;
    print.name = QStringLiteral("stock_report_print");
    print.label = QStringLiteral("出入库报表 printed pages, every stock row");
    print.kind = CaseKind::Query;
    print.reps = 3;
    auto result = std::make_shared<StockReport>();
    // The report is made once, untimed, and reused by every repetition.
    print.program.prepare = [&env, result, oneBack] {
        if (result->rows.empty())
            *result = stockInOutReport(env.db, oneBack, oneBack.addMonths(1).addDays(-1));
    };
    // Asking for the page count makes the layout happen; the count itself is discarded.
    print.program.run = [result] { (void)stockReportPages(*result, store::kHeadOfficeName).pageCount(); };
    print.note = QStringLiteral("no floor: the page layout alone");
    cases.push_back(print);

    // The today page: opened (every figure), and kept live after a save that wrote the cash
    // book (only the parts reading it), beside the whole page as its floor.
    constexpr int kIntervalKm = 5000;
    Case todayOpen;
    todayOpen.name = QStringLiteral("today_page_open");
    todayOpen.label = QStringLiteral("今日营业 page, every figure");
    todayOpen.kind = CaseKind::Query;
    todayOpen.reps = 20;
    todayOpen.program.run = [&env, last] { (void)todayFigures(env.db, last, kIntervalKm); };
    todayOpen.note = QStringLiteral("no floor: three statements, each a form's own (closings, pending counts, cars in the shop)");
    cases.push_back(todayOpen);
    Case todayLive;
    todayLive.name = QStringLiteral("today_page_refresh_cash");
    todayLive.label = QStringLiteral("今日营业 kept live after a cash-book save");
    todayLive.kind = CaseKind::Query;
    todayLive.reps = 20;
    auto figures = std::make_shared<TodayFigures>();
    // An invalid day marks figures not yet read; they are read once, untimed.
    todayLive.program.prepare = [&env, figures, last] {
        if (!figures->day.isValid())
            *figures = todayFigures(env.db, last, kIntervalKm);
    };
    // Only the parts reading 现金帐表 are refreshed in the already-read figures.
    todayLive.program.run = [&env, figures, last] {
        (void)refreshTodayFigures(env.db, *figures, last, kIntervalKm, {QStringLiteral("现金帐表")});
    };
    // The whole page read again, as when it opens.
    todayLive.floor.run = [&env, last] { (void)todayFigures(env.db, last, kIntervalKm); };
    todayLive.note = QStringLiteral("floor: the whole page read again");
    cases.push_back(todayLive);
    return cases;
}

} // namespace bench
