// The fee query, the closings and the pending charges: opening the pending-charges list
// (its four unfiltered statements, each with its first screen and footer), collecting an
// on-account settlement, the fee query for a day and a month in each of its searches, the
// daily closing, and period closings over a month and a year, with and without a branch.

#include "bench/cases.h"
#include "store/journal.h"
#include "store/querymodel.h"
#include "workshop/fees/feequery.h"
#include "workshop/fees/receivables.h"

#include <memory>

namespace bench {

namespace {

// The columns that every fee-query floor reads, kept in one place so each floor selects the same
// list.
const QString kFeeColumns = QStringLiteral("单据编号, 业务名称, 收费时间, 服务收费金额, 材料成本金额, 材料收费金额, 总收费金额, 收费人, "
                                           "收费标志, 收款时间, 部门名称");

// The floor of a list: its first screen (LIMIT 255) and COUNT/SUM over the same rows. The
// unpaid notes are few: their floor reads them all (with a LIMIT, SQLite walks the key in
// order over every note instead of taking the partial index).
void floorList(store::Db &db, const QString &select, const QString &fromWhere, const QString &order, const QString &sums,
               const QVariantList &params, bool firstScreen = true)
{
    // With firstScreen false no LIMIT is added, so the whole list is read in order. Otherwise the
    // text ends, for example, "ORDER BY 业务名称, 单据编号 LIMIT 255".
    QSqlQuery &rows = db.prepared(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3%4")
                                      .arg(select, fromWhere, order, firstScreen ? QStringLiteral(" LIMIT 255") : QString()));
    db.run(rows, params);
    readAll(rows);
    rows.finish();
    // COUNT(*) always comes first, followed by the given sums. The same fromWhere and params as
    // the row statement make the footer cover exactly the listed rows.
    QSqlQuery &totals = db.prepared(QStringLiteral("SELECT COUNT(*), %1 FROM %2").arg(sums, fromWhere));
    db.run(totals, params);
    readAll(totals);
    totals.finish();
}

// One list for each kind of unpaid note. Each condition pairs 付款标志 = 0 with a non-null column,
// none takes parameters, and all are read in full.
void floorPendingLists(store::Db &db)
{
    floorList(db, QStringLiteral("结算单编号, 完工时间, 车牌号码, 托修单位, 联系人, 整单金额合计, 服务部门, 实际单号, 托修单编号"),
              QStringLiteral("结算单主表 WHERE 付款标志 = 0 AND 整单金额合计 IS NOT NULL"), QStringLiteral("结算单编号"),
              QStringLiteral("SUM(整单金额合计)"), {}, false);
    // A stock-out note's amount is the sum of its detail rows, read through a correlated subquery.
    // The footer wraps that same subquery in SUM, so the total equals the sum of the listed
    // amounts.
    floorList(db, QStringLiteral("h.出库单编号, h.出库日期, h.实际单号, h.领料部门, h.出料仓库, "
                                 "(SELECT SUM(d.金额合计) FROM 出库单子表 d WHERE d.出库单编号 = h.出库单编号)"),
              QStringLiteral("出库单主表 h WHERE h.付款标志 = 0 AND h.出库类型 IS NOT NULL"), QStringLiteral("h.出库单编号"),
              QStringLiteral("SUM((SELECT SUM(d.金额合计) FROM 出库单子表 d WHERE d.出库单编号 = h.出库单编号))"), {}, false);
    floorList(db, QStringLiteral("美容单编号, 服务时间, 车牌号码, 类型, 收费金额, 洗车员, 服务部门, 实际单号"),
              QStringLiteral("美容单主表 WHERE 付款标志 = 0 AND 类型 IS NOT NULL"),
              QStringLiteral("美容单编号"), QStringLiteral("SUM(收费金额)"), {}, false);
    floorList(db, QStringLiteral("流水号, 洗车卡号, 车牌号码, 开卡部门, 开卡日期, 开卡金额, 备注, 客户名称"),
              QStringLiteral("洗车卡信息表 WHERE 付款标志 = 0 AND 开卡金额 IS NOT NULL"), QStringLiteral("洗车卡号, 流水号"),
              QStringLiteral("SUM(开卡金额)"), {}, false);
}

// An on-account settlement of the bench's branch, as its save leaves it (untimed).
struct Collection {
    // The Collection holds the Db by reference and must not outlive it.
    store::Db &db;
    store::OperatorContext who;
    // Running counter for the note numbers. prepare() increments it before each use, so a seed of
    // 12 makes the first notes Z00000000013 and Y00000000013.
    qint64 next = 0;
    workshop::Receivable receivable;
    QString order;

    // The operator is filled in by the caller after construction.
    explicit Collection(store::Db &d) : db(d) {}
    void prepare()
    {
        // The counter is zero-padded to 11 digits, and the same digits serve the settlement (Z)
        // and its order (Y).
        const QString n = QStringLiteral("%1").arg(++next, 11, 10, QLatin1Char('0'));
        const QString settlement = QStringLiteral("Z") + n;
        order = QStringLiteral("Y") + n;
        // Each prepare is dated by the clock's current day, not by the bench month.
        const QDate today = QDate::currentDate();
        const store::Money total = store::Money::fromUnits(1234500);
        // The repair order is written unfinished (完成标志 0), so collecting the note can finish it.
        db.execWrite(QStringLiteral("INSERT INTO 托修单主表 (托修单编号, 服务部门, 接车时间, 车牌号码, 完成标志) VALUES (?, ?, ?, '湘A00001', 0)"),
                     {order, who.department, today});
        // The settlement is on account ('记帐'), unpaid, and uses its own number as 实际单号. The same
        // total is written here and in the cash book below.
        db.execWrite(QStringLiteral("INSERT INTO 结算单主表 (结算单编号, 服务部门, 托修单编号, 实际单号, 完工时间, 车牌号码, 整单金额合计, "
                                    "车辆状态, 结算类型, 付款标志) VALUES (?, ?, ?, ?, ?, '湘A00001', ?, '已结算', '记帐', 0)"),
                     {settlement, who.department, order, settlement, today, total.toVariant()});
        // The cash-book row is uncollected (收费标志 0), with the total as both the service amount and
        // the overall amount and the material amounts at 0.
        db.execWrite(QStringLiteral("INSERT INTO 现金帐表 (单据编号, 部门名称, 业务名称, 收费时间, 服务收费金额, 材料成本金额, 材料收费金额, "
                                    "总收费金额, 收费人, 收费标志, 收款方式) VALUES (?, ?, '汽车维修', ?, ?, 0, 0, ?, ?, 0, '记帐')"),
                     {settlement, who.department, today, total.toVariant(), total.toVariant(), who.name});
        // The receivable carries the same number, date, plate, department and total as the rows
        // just written.
        receivable = {workshop::ReceivableKind::Settlement, settlement, today, settlement, QStringLiteral("湘A00001"),
                      who.department, total, 0};
    }
    // The floor makes the same changes by hand in one transaction. The flag conditions in the
    // WHERE clauses mean that a second run on the same note would change nothing, which is why
    // prepare writes a fresh note before each run.
    void floor()
    {
        const QDate today = QDate::currentDate();
        store::Transaction tx(db);
        QSqlQuery &head = db.prepared(QStringLiteral("UPDATE 结算单主表 SET 付款标志 = 1, 付款时间 = ?, 结算类型 = '已付款' "
                                                     "WHERE 结算单编号 = ? AND 付款标志 = 0"));
        db.run(head, {today, receivable.number});
        QSqlQuery &cash = db.prepared(QStringLiteral("UPDATE 现金帐表 SET 收费标志 = 1, 收款时间 = ? WHERE 单据编号 = ? "
                                                     "AND 业务名称 = '汽车维修' AND 收费标志 = 0"));
        db.run(cash, {today, receivable.number});
        // Finishes the repair order saved by prepare().
        QSqlQuery &finish = db.prepared(QStringLiteral("UPDATE 托修单主表 SET 完成标志 = 1 WHERE 托修单编号 = ?"));
        db.run(finish, {order});
        store::writeJournal(db, QStringLiteral("录入应收款,对应单据:") + receivable.number, who.name);
        tx.commit();
    }
};

// key names the case, and byReceipt filters by receipt date instead of charge date.
struct FeeSearchCase {
    const char *key;
    workshop::FeeSearch search;
    bool byReceipt;
};

// Returns the FROM and WHERE text and replaces *params with its values. For example, department
// and business gives "现金帐表 WHERE 收费时间 >= ? AND 收费时间 <= ? AND 部门名称 = ? AND 业务名称 <like> ?" with
// {from, to, branch, "%美容%"}.
QString feeFloorWhere(store::Db &db, const workshop::FeeFilter &f, QVariantList *params)
{
    using workshop::FeeSearch;
    const QString date = f.byReceiptDate ? QStringLiteral("收款时间") : QStringLiteral("收费时间");
    // A search by number ignores the dates and matches the single document.
    if (f.search == FeeSearch::ByNumber) {
        *params = {f.condition};
        return QStringLiteral("现金帐表 WHERE 单据编号 = ?");
    }
    *params = {f.from, f.to};
    // Both ends of the date range are inclusive.
    QString where = QStringLiteral("现金帐表 WHERE %1 >= ? AND %1 <= ?").arg(date);
    if (f.search == FeeSearch::ByDepartment || f.search == FeeSearch::ByDepartmentAndBusiness) {
        where += QStringLiteral(" AND 部门名称 = ?");
        *params << f.condition;
    }
    if (f.search == FeeSearch::ByBusiness || f.search == FeeSearch::ByDepartmentAndBusiness) {
        where += QStringLiteral(" AND 业务名称 %1 ?").arg(db.likeOperator());
        *params << QStringLiteral("%") + (f.search == FeeSearch::ByBusiness ? f.condition : f.business) + QStringLiteral("%");
    }
    return where;
}

// Sums each business's collected rows (收费标志 = 1) by receipt date. A day matches one date, and a
// period takes an inclusive range. Callers bind the date or dates first, then the branch.
QString closingFloorSql(bool branch, bool day)
{
    return QStringLiteral("SELECT 业务名称, SUM(服务收费金额), SUM(材料成本金额), SUM(材料收费金额), SUM(总收费金额) FROM 现金帐表 "
                          "WHERE %1%2 AND 收费标志 = 1 GROUP BY 业务名称")
        .arg(day ? QStringLiteral("收款时间 = ?") : QStringLiteral("收款时间 >= ? AND 收款时间 <= ?"),
             branch ? QStringLiteral(" AND 部门名称 = ?") : QString());
}

} // namespace

std::vector<Case> feesCases(BenchEnv &env)
{
    store::Db &db = env.db;
    std::vector<Case> cases;
    {
        Case c;
        c.name = QStringLiteral("pending_open");
        c.label = QStringLiteral("pending charges list opens (4 lists)");
        c.kind = CaseKind::Query;
        c.reps = env.reps;
        c.note = QStringLiteral("timed: every unpaid note of the four kinds, first screen and footer sum of each tab");
        // One statement for each receivable kind, with the kind's amount field as its footer sum,
        // all shown together.
        c.program.run = [&db] {
            std::vector<GridStatement> lists;
            for (workshop::ReceivableKind kind : workshop::kReceivableKinds)
                lists.push_back({workshop::pendingQuery(db, kind), {workshop::amountField(kind)}});
            showGrids(db, lists);
        };
        c.floor.run = [&db] { floorPendingLists(db); };
        cases.push_back(c);
    }
    {
        // Shared by the prepare and run lambdas of both program and floor, so they all count from
        // one counter and never reuse a number.
        auto col = std::make_shared<Collection>(db);
        col->who = {env.operatorCode, env.operatorName, QStringLiteral("经理"), env.branchName, QStringLiteral("湘A")};
        // The counter is seeded with the number of existing Z settlements.
        col->next = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 结算单主表 WHERE 结算单编号 LIKE 'Z%'")).toLongLong();
        Case c;
        c.name = QStringLiteral("collect_settlement");
        c.label = QStringLiteral("collect an on-account settlement");
        c.kind = CaseKind::Save;
        c.reps = env.reps;
        c.note = QStringLiteral("the settlement, its order and cash-book row written untimed; timed: header, cash book, order, journal");
        // prepare() writes a fresh unpaid note outside the timing, and run collects it.
        c.program.prepare = [col] { col->prepare(); };
        c.program.run = [col] {
            workshop::collectReceivable(col->db, col->receivable, col->receivable.due, QDate::currentDate(), col->who);
        };
        c.floor.prepare = [col] { col->prepare(); };
        c.floor.run = [col] { col->floor(); };
        cases.push_back(c);
    }

    // The lowest document number charged on the month's last day, used by the search by number.
    const QString number = db.scalar(QStringLiteral("SELECT 单据编号 FROM 现金帐表 WHERE 收费时间 = ? ORDER BY 单据编号 LIMIT 1"),
                                      {env.monthLast}).toString();
    const FeeSearchCase searches[] = {
        {"all", workshop::FeeSearch::None, false},
        {"receipt", workshop::FeeSearch::None, true},
        {"number", workshop::FeeSearch::ByNumber, false},
        {"dept", workshop::FeeSearch::ByDepartment, false},
        {"business", workshop::FeeSearch::ByBusiness, false},
        {"dept_business", workshop::FeeSearch::ByDepartmentAndBusiness, false},
    };
    for (const bool month : {false, true}) {
        for (const FeeSearchCase &s : searches) {
            // The search by number runs only as a day case.
            if (s.search == workshop::FeeSearch::ByNumber && month)
                continue;   // the number search has no dates
            workshop::FeeFilter f;
            // For a day case, from and to are both the month's last day.
            f.from = month ? env.monthFirst : env.monthLast;
            f.to = env.monthLast;
            f.search = s.search;
            f.byReceiptDate = s.byReceipt;
            // The search by number takes the number above, the business search takes "维修", the
            // unfiltered searches take nothing, and the department searches take the branch name.
            f.condition = s.search == workshop::FeeSearch::ByNumber     ? number
                          : s.search == workshop::FeeSearch::ByBusiness ? QStringLiteral("维修")
                          : s.search == workshop::FeeSearch::None       ? QString()
                                                                        : env.branchName;
            // Only the combined department-and-business search reads this field.
            f.business = QStringLiteral("美容");
            Case c;
            c.name = QStringLiteral("fee_query_%1_%2").arg(month ? QStringLiteral("month") : QStringLiteral("day"),
                                                             QString::fromUtf8(s.key));
            c.label = QStringLiteral("fee query, 1 %1, %2").arg(month ? QStringLiteral("month") : QStringLiteral("day"),
                                                               QString::fromUtf8(s.key));
            c.kind = CaseKind::Query;
            c.reps = env.reps;
            // The footer sums the four amount columns.
            c.program.run = [&db, f] {
                const auto q = workshop::feeQuery(db, f);
                showGrids(db, {{*q, {QStringLiteral("服务收费金额"), QStringLiteral("材料成本金额"), QStringLiteral("材料收费金额"),
                                     QStringLiteral("总收费金额")}}});
            };
            c.floor.run = [&db, f] {
                QVariantList params;
                // The floor rebuilds its WHERE text from the same filter the program uses.
                const QString where = feeFloorWhere(db, f, &params);
                floorList(db, kFeeColumns, where, QStringLiteral("业务名称, 单据编号"),
                          QStringLiteral("SUM(服务收费金额), SUM(材料成本金额), SUM(材料收费金额), SUM(总收费金额)"), params);
            };
            cases.push_back(c);
        }
    }

    {
        // A click on the amount's title of a month's fee list: the list is read again by one
        // statement sorted by the column (the footer's figures stay), against reading it again
        // in its own order.
        workshop::FeeFilter f;
        f.from = env.monthFirst;
        f.to = env.monthLast;
        // The statement is built once, outside the timing.
        const store::ListQuery q = *workshop::feeQuery(db, f);
        // Two separate models, so the sorted case and the unsorted case each start from a freshly
        // run list set up by their own prepare.
        auto sorted = std::make_shared<store::QueryModel>(db);
        auto unsorted = std::make_shared<store::QueryModel>(db);
        Case c;
        c.name = QStringLiteral("fee_query_month_sort");
        c.label = QStringLiteral("fee query, 1 month, sorted by amount");
        c.kind = CaseKind::Query;
        c.reps = env.reps;
        c.note = QStringLiteral("timed: the shown list sorted by 服务收费金额 descending, its first screen; "
                                "floor: the same list read again in its own order");
        c.program.prepare = [sorted, q] { sorted->run(q.sql, q.params); };
        c.program.run = [sorted] {
            // Sorts by 服务收费金额 with the descending flag set, as the case's note states.
            sorted->sortBy({QStringLiteral("服务收费金额"), true});
            (void)sorted->rowCount();
        };
        c.floor.prepare = [unsorted, q] { unsorted->run(q.sql, q.params); };
        c.floor.run = [unsorted] {
            // Reads the same list again in its own order.
            unsorted->refresh();
            (void)unsorted->rowCount();
        };
        cases.push_back(c);
    }

    // days 1 means the last day alone, 0 means the calendar month, and 365 means the year ending
    // on the last day.
    struct Closing { const char *key; int days; bool branch; };
    for (const Closing &k : {Closing{"day", 1, false}, Closing{"month", 0, false}, Closing{"month_branch", 0, true},
                             Closing{"year", 365, false}, Closing{"year_branch", 365, true}}) {
        const QDate to = env.monthLast;
        // For a year, to.addDays(-364) starts the range so that it spans 365 days inclusive.
        const QDate from = k.days == 1 ? to : k.days == 0 ? env.monthFirst : to.addDays(-k.days + 1);
        const QString branch = k.branch ? env.branchName : QString();
        Case c;
        c.name = QStringLiteral("closing_%1").arg(QString::fromUtf8(k.key));
        c.label = QStringLiteral("closing, %1").arg(QString(QString::fromUtf8(k.key)).replace(QLatin1Char('_'), QLatin1Char(' ')));
        c.kind = CaseKind::Query;
        // A year runs a tenth of the repetitions, but never fewer than 10.
        c.reps = k.days == 365 ? std::max(10, env.reps / 10) : env.reps;
        c.note = k.days == 365 ? QStringLiteral("target: under 2 s (a month: under 1 s)") : QString();
        const bool day = k.days == 1;
        c.program.run = [&db, from, to, branch, day] {
            // The daily closing takes no branch.
            if (day)
                workshop::dailyClosing(db, to);
            else
                workshop::periodClosing(db, from, to, branch);
        };
        c.floor.run = [&db, from, to, branch, day] {
            // An empty branch leaves out the department condition and its parameter.
            QSqlQuery &q = db.prepared(closingFloorSql(!branch.isEmpty(), day));
            QVariantList params = day ? QVariantList{to} : QVariantList{from, to};
            if (!branch.isEmpty())
                params << branch;
            db.run(q, params);
            readAll(q);
            q.finish();
        };
        cases.push_back(c);
    }
    return cases;
}

} // namespace bench
