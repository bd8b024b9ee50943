#include "customers/mileagereminders.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace customers {

std::optional<ServiceEstimate> estimateService(const QList<MileageReading> &readings, int intervalKm)
{
    QList<MileageReading> kept;
    for (const MileageReading &r : readings) {
        if (!r.date.isValid() || r.km <= 0)
            continue;
        if (!kept.isEmpty() && (r.km < kept.last().km || r.date < kept.last().date))
            continue;
        kept << r;
    }
    if (kept.size() > kReadingsAveraged)
        kept = kept.mid(kept.size() - kReadingsAveraged);
    if (kept.size() < 2 || intervalKm <= 0)
        return std::nullopt;
    const MileageReading &first = kept.first();
    const MileageReading &last = kept.last();
    const qint64 days = first.date.daysTo(last.date);
    const int distance = last.km - first.km;
    if (days <= 0 || distance <= 0)
        return std::nullopt;
    ServiceEstimate e;
    e.kmPerDay = double(distance) / double(days);
    e.lastDate = last.date;
    e.lastKm = last.km;
    e.dueKm = last.km + intervalKm;
    // Whole days, rounded up: the service is due on the day the interval is reached.
    e.dueDate = last.date.addDays(qint64(std::ceil(intervalKm / e.kmPerDay - 1e-9)));
    return e;
}

QList<MileageDue> mileageDue(store::Db &db, int intervalKm, const QDate &from, const QDate &to)
{
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT c.车牌号码, c.客户姓名, c.联系电话, c.联系人, c.手机号码, c.车型, c.单位, c.建档部门, "
        "o.接车时间, o.接车里程 FROM 客户信息表 c JOIN 托修单主表 o ON o.车牌号码 = c.车牌号码 "
        "WHERE o.接车里程 > ? ORDER BY c.车牌号码, o.接车时间, o.托修单编号"), {0});
    QList<MileageDue> due;
    MileageDue current;
    QList<MileageReading> readings;
    const auto finish = [&] {
        if (readings.isEmpty())
            return;
        if (const auto e = estimateService(readings, intervalKm)) {
            if ((from.isNull() || e->dueDate >= from) && (to.isNull() || e->dueDate <= to)) {
                current.estimate = *e;
                due << current;
            }
        }
        readings.clear();
    };
    while (q.next()) {
        const QString plate = q.value(0).toString();
        if (readings.isEmpty() || plate != current.plate) {
            finish();
            current = MileageDue{};
            current.plate = plate;
            current.name = q.value(1).toString();
            current.phone = q.value(2).toString();
            current.contact = q.value(3).toString();
            current.mobile = q.value(4).toString();
            current.model = q.value(5).toString();
            current.company = q.value(6).toString();
            current.department = q.value(7).toString();
        }
        readings << MileageReading{store::toDate(q.value(8)), q.value(9).toInt()};
    }
    finish();
    std::stable_sort(due.begin(), due.end(), [](const MileageDue &a, const MileageDue &b) {
        return a.estimate.dueDate != b.estimate.dueDate ? a.estimate.dueDate > b.estimate.dueDate : a.plate < b.plate;
    });
    return due;
}

QList<MileageDue> mileageDueReminders(store::Db &db, int intervalKm, const QDate &today)
{
    return mileageDue(db, intervalKm, {}, today.addDays(kMileageLookAheadDays));
}

} // namespace customers
