#pragma once
// Service due by mileage, kept per plate (车辆保养估算): the 接车里程 read at each repair
// order of a plate gives the vehicle's average daily mileage; with the shop's service
// interval that estimates the date and the reading at which the next service falls due.
// The reminder lists read the table's index on (保养间隔里程, 预计保养日期) instead of
// every repair order of every customer.
//
// Every write of a repair order's plate, date or reading refreshes the plates it touches in
// the same transaction (refreshServiceEstimates); rebuildServiceEstimates() makes the table
// from all orders (the schema upgrade, the bench's loader, a changed interval). The rows
// all hold one interval: the one the lists were last asked for.

#include "store/db.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

namespace store {

inline const QString kServiceEstimates = QStringLiteral("车辆保养估算");
// The plates of the estimates with no customer record of exactly that plate (a customer
// deleted, a plate written in other letter case on the order): kept by the writers of the
// estimates here and by those of the customers through their search keys
// (store/searchkeys.h), in the same transaction.
inline const QString kEstimatesWithoutCustomer = QStringLiteral("车辆保养估算无客户");

// The interval when no workstation has set one.
constexpr int kDefaultServiceIntervalKm = 5000;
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

// The interval the rows were computed for; the default while the table is empty.
int storedServiceInterval(Db &db);

// Recomputes the rows of the plates (empty ones skipped) from their repair orders, with the
// stored interval, inside the caller's transaction.
void refreshServiceEstimates(Db &db, const QStringList &plates);

// Empties the table and fills it from every repair order with the interval, reading the
// orders a bounded number at a time (whole plates per read).
void rebuildServiceEstimates(Db &db, int intervalKm, int ordersPerRead = 20000);

// Rebuilds the table when it holds another interval than this one (a workstation whose
// setting differs); otherwise nothing.
void useServiceInterval(Db &db, int intervalKm);

// Brings kEstimatesWithoutCustomer in step for the plates (after an estimate or a customer
// of theirs was written), or for every plate (rebuildEstimatesWithoutCustomer). Each plate
// is locked as its estimate's refresh locks it; lockPlates false: the caller holds the
// customers' plate locks already, which every estimate refresh of those plates waits for too
// (an import of thousands of plates, more than the server's lock table would hold).
void refreshEstimatesWithoutCustomer(Db &db, const QStringList &plates, bool lockPlates = true);
// (On an older database without the table, being upgraded, nothing.)
void rebuildEstimatesWithoutCustomer(Db &db);

// The plates whose row differs from what their orders give with the stored interval (a row
// missing, extra or with other figures): 0 when the table is in step.
qint64 serviceEstimateMismatches(Db &db);

} // namespace store
