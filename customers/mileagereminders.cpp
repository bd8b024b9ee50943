/*
 * Builds the SQL for customers whose service falls due by mileage, joining the per-plate estimates
 * to 客户信息表. Each public function first calls useServiceInterval for intervalKm and then builds on
 * dueQuery, which adds only the date bounds that are given. mileageDue runs the statement and maps
 * its columns, while the other two return statements for the caller to run.
 */
#include "customers/mileagereminders.h"

#include <QSqlQuery>

namespace customers {

namespace {

// The customers of the estimates for the interval with a due date in [from, to].
store::ListQuery dueQuery(const QString &columns, int intervalKm, const QDate &from, const QDate &to)
{
    // The parameters start with intervalKm and each bound appends in the order its placeholder is
    // added, so they always line up.
    store::ListQuery q{QStringLiteral("SELECT %1 FROM %2 e JOIN 客户信息表 c ON c.车牌号码 = e.车牌号码 "
                                      "WHERE e.保养间隔里程 = ?").arg(columns, store::kServiceEstimates),
                       {intervalKm}};
    if (!from.isNull()) {
        q.sql += QStringLiteral(" AND e.预计保养日期 >= ?");
        q.params << from;
    }
    if (!to.isNull()) {
        q.sql += QStringLiteral(" AND e.预计保养日期 <= ?");
        q.params << to;
    }
    q.sql += QStringLiteral(" ORDER BY e.预计保养日期 DESC, e.车牌号码");
    return q;
}

} // namespace

QList<MileageDue> mileageDue(store::Db &db, int intervalKm, const QDate &from, const QDate &to)
{
    store::useServiceInterval(db, intervalKm);
    const store::ListQuery due = dueQuery(
        QStringLiteral("c.车牌号码, c.客户姓名, c.联系电话, c.联系人, c.手机号码, c.车型, c.单位, c.建档部门, "
                       "e.日均里程, e.最近接车时间, e.最近接车里程, e.预计保养日期, e.预计保养里程"),
        intervalKm, from, to);
    QSqlQuery q = db.exec(due.sql, due.params);
    QList<MileageDue> list;
    while (q.next()) {
        // Column positions follow the select list above; the estimate starts empty and is filled
        // from columns 8 to 12.
        MileageDue d{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(), {}};
        d.estimate.kmPerDay = q.value(8).toDouble();
        d.estimate.lastDate = store::toDate(q.value(9));
        d.estimate.lastKm = q.value(10).toInt();
        d.estimate.dueDate = store::toDate(q.value(11));
        d.estimate.dueKm = q.value(12).toInt();
        list << d;
    }
    return list;
}

store::ListQuery mileageDueReminderQuery(store::Db &db, int intervalKm, const QDate &today)
{
    store::useServiceInterval(db, intervalKm);
    return dueQuery(QStringLiteral("c.车牌号码, c.客户姓名, c.联系电话, c.联系人, c.手机号码, c.车型, c.单位, "
                                   "e.预计保养日期, e.预计保养里程, c.建档部门"),
                    intervalKm, {}, today.addDays(kMileageLookAheadDays));
}

store::ListQuery mileageDueCountQuery(store::Db &db, int intervalKm, const QDate &today)
{
    store::useServiceInterval(db, intervalKm);
    const QDate to = today.addDays(kMileageLookAheadDays);
    // The count is the due estimates minus the due estimates whose plate is in
    // kEstimatesWithoutCustomer, for example 40 − 3 = 37; the interval and the date are bound once
    // for each subquery.
    return {QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 e WHERE e.保养间隔里程 = ? AND e.预计保养日期 <= ?) - "
                           "(SELECT COUNT(*) FROM %2 o JOIN %1 e ON e.车牌号码 = o.车牌号码 "
                           "WHERE e.保养间隔里程 = ? AND e.预计保养日期 <= ?) AS 客户数")
                .arg(store::kServiceEstimates, store::kEstimatesWithoutCustomer),
            {intervalKm, to, intervalKm, to}};
}

} // namespace customers
