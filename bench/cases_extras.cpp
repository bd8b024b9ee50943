// The service due by mileage and the call list: both read the estimates kept per plate,
// an index range of due dates, so they do not grow with the years the shop has kept.

#include "bench/cases.h"
#include "customers/calllist.h"
#include "customers/customerservice.h"
#include "customers/mileagereminders.h"
#include "store/querymodel.h"

namespace bench {

namespace {

constexpr int kIntervalKm = 5000;

void readStatement(store::Db &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery &q = db.prepared(sql);
    db.run(q, params);
    readAll(q);
    q.finish();
}

// The floor of the reminder list: its first screen, by hand.
void floorReminders(store::Db &db, const QDate &until)
{
    readStatement(db, QStringLiteral("SELECT c.车牌号码, c.客户姓名, e.预计保养日期, e.预计保养里程 "
                                     "FROM 车辆保养估算 e JOIN 客户信息表 c ON c.车牌号码 = e.车牌号码 "
                                     "WHERE e.保养间隔里程 = ? AND e.预计保养日期 <= ? "
                                     "ORDER BY e.预计保养日期 DESC, e.车牌号码 LIMIT 255"),
                  {kIntervalKm, until});
}

// The floor of the call list: each date kind's range and the estimates' range, by hand.
void floorCallList(store::Db &db, const QDate &first, const QDate &last)
{
    for (const customers::ReminderKindInfo &k : customers::reminderKinds())
        readStatement(db, QStringLiteral("SELECT 客户姓名, 车牌号码, 联系电话, 手机号码, %1 FROM 客户信息表 WHERE %1 >= ? AND %1 < ?").arg(k.column),
                      {first, last.addDays(1)});
    readStatement(db, QStringLiteral("SELECT c.客户姓名, c.车牌号码, c.联系电话, c.手机号码, e.预计保养日期, e.预计保养里程 "
                                     "FROM 车辆保养估算 e JOIN 客户信息表 c ON c.车牌号码 = e.车牌号码 "
                                     "WHERE e.保养间隔里程 = ? AND e.预计保养日期 >= ? AND e.预计保养日期 <= ?"),
                  {kIntervalKm, first, last});
}

Case queryCase(const QString &name, const QString &label, int reps, std::function<void()> program, std::function<void()> floor,
               const QString &note)
{
    Case c;
    c.name = name;
    c.label = label;
    c.kind = CaseKind::Query;
    c.reps = reps;
    c.program.run = std::move(program);
    c.floor.run = std::move(floor);
    c.note = note;
    return c;
}

} // namespace

std::vector<Case> extrasCases(BenchEnv &env)
{
    store::Db &db = env.db;
    const QDate today = env.monthLast;
    const QDate monthFirst(today.year(), today.month(), 1);
    return {queryCase(
                QStringLiteral("mileage_due"), QStringLiteral("按里程保养到期 list (first screen)"), env.reps,
                [&db, today] {
                    // What the form's grid does: the first screen (it has no footer to count).
                    const store::ListQuery q = customers::mileageDueReminderQuery(db, kIntervalKm, today);
                    store::QueryModel model(db);
                    model.run(q.sql, q.params);
                },
                [&db, today] { floorReminders(db, today.addDays(customers::kMileageLookAheadDays)); },
                QStringLiteral("floor: the first 255 rows of the due-date range, by hand")),
            queryCase(
                QStringLiteral("call_list_month"), QStringLiteral("call list of a month (7 date kinds + mileage)"), env.reps / 2,
                [&db, today, monthFirst] { customers::callList(db, monthFirst, today, kIntervalKm); },
                [&db, today, monthFirst] { floorCallList(db, monthFirst, today); },
                QStringLiteral("floor: each date kind's range and the due-date range, read by hand"))};
}

} // namespace bench
