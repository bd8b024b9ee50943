#pragma once
// Service due by mileage: the 接车里程 read at each repair order of a plate gives the
// vehicle's average daily mileage; with the shop's service interval that estimates the
// date and the reading at which the next service falls due.

#include "store/db.h"

#include <QDate>
#include <QList>
#include <optional>

namespace customers {

// How far ahead the list looks, as the date-kind 保养到期 does.
constexpr int kMileageLookAheadDays = 7;
// How many of the latest readings the average is taken over.
constexpr int kReadingsAveraged = 6;

struct MileageReading {
    QDate date;
    int km = 0;
};

struct ServiceEstimate {
    double kmPerDay = 0;
    QDate lastDate;         // the latest reading, the service the next one counts from
    int lastKm = 0;
    QDate dueDate;
    int dueKm = 0;
};

// The estimate from a plate's readings in the order they were taken. A reading below the
// one before it (a mistyped or reset odometer) is left out. None without two readings on
// different days with the distance growing: one order alone tells no daily mileage.
std::optional<ServiceEstimate> estimateService(const QList<MileageReading> &readings, int intervalKm);

// A customer whose next service falls due by mileage.
struct MileageDue {
    QString plate, name, phone, contact, mobile, model, company, department;
    ServiceEstimate estimate;
};

// Every customer record whose estimated due date is in [from, to] (either may be null:
// open), the latest due date first, then by plate.
QList<MileageDue> mileageDue(store::Db &db, int intervalKm, const QDate &from, const QDate &to);

// The reminder list: due on or before today + the look-ahead, overdue ones included.
QList<MileageDue> mileageDueReminders(store::Db &db, int intervalKm, const QDate &today);

} // namespace customers
