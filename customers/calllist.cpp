#include "customers/calllist.h"
#include "customers/customerservice.h"
#include "customers/mileagereminders.h"

#include <QSqlQuery>
#include <algorithm>

namespace customers {

namespace {
const QString kByMileage = QStringLiteral("按里程保养到期");
}

QList<CallListEntry> callList(store::Db &db, const QDate &from, const QDate &to, int intervalKm)
{
    QList<CallListEntry> entries;
    for (const ReminderKindInfo &k : reminderKinds()) {
        QSqlQuery q = db.exec(QStringLiteral("SELECT 客户姓名, 车牌号码, 联系电话, 手机号码, %1 FROM 客户信息表 "
                                             "WHERE %1 >= ? AND %1 < ?").arg(k.column),
                              {from, to.addDays(1)});
        while (q.next())
            entries << CallListEntry{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(),  k.radio,              store::toDate(q.value(4)), 0};
    }
    for (const MileageDue &d : mileageDue(db, intervalKm, from, to))
        entries << CallListEntry{d.name, d.plate, d.phone, d.mobile, kByMileage, d.estimate.dueDate, d.estimate.dueKm};
    std::stable_sort(entries.begin(), entries.end(), [](const CallListEntry &a, const CallListEntry &b) {
        if (a.when != b.when)
            return a.when < b.when;
        return a.plate < b.plate;
    });
    return entries;
}

QStringList callListTitles()
{
    return {QStringLiteral("客户姓名"), QStringLiteral("车牌号码"), QStringLiteral("联系电话"), QStringLiteral("手机号码"),
            QStringLiteral("到期事项"), QStringLiteral("到期日期"), QStringLiteral("到期里程")};
}

QList<QStringList> callListRows(const QList<CallListEntry> &entries)
{
    QList<QStringList> rows;
    for (const CallListEntry &e : entries)
        rows << QStringList{e.name, e.plate, e.phone, e.mobile, e.due, e.when.toString(QStringLiteral("yyyy-MM-dd")),
                            e.dueKm > 0 ? QString::number(e.dueKm) : QString()};
    return rows;
}

} // namespace customers
