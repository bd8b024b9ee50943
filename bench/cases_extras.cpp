// The service due by mileage and the call list: both read the readings of every repair
// order of the data set, so they grow with the years the shop has kept.

#include "bench/cases.h"
#include "customers/calllist.h"
#include "customers/mileagereminders.h"

namespace bench {

namespace {

// The floor: the readings alone, in the order the estimate walks them.
void floorReadings(store::Db &db)
{
    QSqlQuery &q = db.prepared(QStringLiteral("SELECT 车牌号码, 接车时间, 接车里程 FROM 托修单主表 WHERE 接车里程 > ? "
                                              "ORDER BY 车牌号码, 接车时间, 托修单编号"));
    db.run(q, {0});
    readAll(q);
    q.finish();
}

Case readingsCase(const QString &name, const QString &label, int reps, std::function<void()> program, store::Db &db)
{
    Case c;
    c.name = name;
    c.label = label;
    c.kind = CaseKind::Query;
    c.reps = reps;
    c.program.run = std::move(program);
    c.floor.run = [&db] { floorReadings(db); };
    c.note = QStringLiteral("floor: the readings of every repair order, read in plate and date order");
    return c;
}

} // namespace

std::vector<Case> extrasCases(BenchEnv &env)
{
    store::Db &db = env.db;
    const QDate today = env.monthLast;
    const int reps = qMax(1, env.reps / 20);
    return {readingsCase(QStringLiteral("mileage_due"), QStringLiteral("按里程保养到期 list (every plate estimated)"), reps,
                         [&db, today] { customers::mileageDueReminders(db, 5000, today); }, db),
            readingsCase(QStringLiteral("call_list_month"), QStringLiteral("call list of a month (7 date kinds + mileage)"), reps,
                         [&db, today] {
                             customers::callList(db, QDate(today.year(), today.month(), 1), today, 5000);
                         },
                         db)};
}

} // namespace bench
