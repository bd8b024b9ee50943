#pragma once
// Customers and the repair orders that carry their odometer readings, for the reminder tests.

#include "store/db.h"
#include "store/serviceestimates.h"

#include <QDateTime>

namespace remindertest {

// A customer filed by department "A".
inline void addCustomer(store::Db &db, const QString &plate, const QString &name, const QString &mobile = {})
{
    db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名, 手机号码, 建档部门) VALUES (?,?,?,?)"),
                 {plate, name, mobile, QStringLiteral("A")});
}

// A repair order that received the car on the day with the odometer at km (0: no reading),
// with the plate's service estimate refreshed as the order's save does.
inline void addReceivedOrder(store::Db &db, const QString &number, const QString &plate, const QDate &day, int km)
{
    store::Transaction tx(db);
    db.execWrite(QStringLiteral("INSERT INTO 托修单主表 (托修单编号, 车牌号码, 接车时间, 接车里程) VALUES (?,?,?,?)"),
                 {number, plate, QDateTime(day, QTime(9, 30)), km});
    store::refreshServiceEstimates(db, {plate});
    tx.commit();
}

} // namespace remindertest
