#pragma once
// Service due by mileage: the reminder list and the call list's part, read from the
// estimates kept per plate (store/serviceestimates.h) for the workstation's interval.

#include "store/db.h"
#include "store/listquery.h"
#include "store/serviceestimates.h"

#include <QDate>
#include <QList>

namespace customers {

// How far ahead the list looks, as the date-kind 保养到期 does.
constexpr int kMileageLookAheadDays = 7;

// A customer whose next service falls due by mileage.
struct MileageDue {
    QString plate, name, phone, contact, mobile, model, company, department;
    store::ServiceEstimate estimate;
};

// Both lists first bring the estimates to the interval (a rebuild when another workstation
// left them for another one), then read the index range of the due dates.

// Every customer record whose estimated due date is in [from, to] (either may be null:
// open), the latest due date first, then by plate.
QList<MileageDue> mileageDue(store::Db &db, int intervalKm, const QDate &from, const QDate &to);

// The reminder list for the grid: due on or before today + the look-ahead, overdue ones
// included, latest first; the columns 车牌号码, 客户姓名, 联系电话, 联系人, 手机号码, 车型, 单位,
// 预计保养日期, 预计保养里程, 建档部门.
store::ListQuery mileageDueReminderQuery(store::Db &db, int intervalKm, const QDate &today);

// The number of that list's rows, in one column 客户数, without reading the customers: the
// estimates due (an index range) less those of plates without a customer.
store::ListQuery mileageDueCountQuery(store::Db &db, int intervalKm, const QDate &today);

} // namespace customers
