#include "store/serviceestimates.h"
#include "store/rowinsert.h"
#include "store/schema.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>

namespace store {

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

namespace {

const QStringList kColumns = {QStringLiteral("车牌号码"),     QStringLiteral("日均里程"),     QStringLiteral("最近接车时间"),
                              QStringLiteral("最近接车里程"), QStringLiteral("保养间隔里程"), QStringLiteral("预计保养日期"),
                              QStringLiteral("预计保养里程")};

// The readings of the orders in the condition, in the order they were taken (as the
// estimate walks them); orders without a reading or a date tell nothing.
const QString kReadingsSql = QStringLiteral("SELECT 车牌号码, 接车时间, 接车里程 FROM 托修单主表 WHERE %1 AND 接车里程 > 0 "
                                            "AND 接车时间 IS NOT NULL ORDER BY 车牌号码, 接车时间, 托修单编号");

using PlateReadings = std::function<void(const QString &plate, const QList<MileageReading> &readings)>;

// Hands the readings of each plate the query returns (ordered by plate) to `take`.
void groupByPlate(QSqlQuery &q, const PlateReadings &take)
{
    QString plate;
    QList<MileageReading> readings;
    while (q.next()) {
        const QString p = q.value(0).toString();
        if (p != plate && !readings.isEmpty()) {
            take(plate, readings);
            readings.clear();
        }
        plate = p;
        readings << MileageReading{toDate(q.value(1)), q.value(2).toInt()};
    }
    if (!readings.isEmpty())
        take(plate, readings);
}

// Every plate's readings, in plate order, some thousands of orders per statement: a range
// of whole plates ends at the plate `ordersPerRead` orders further on. `afterRead` runs
// when a statement's rows are all taken (the connection is free for writing then).
void forEachPlate(Db &db, int ordersPerRead, const PlateReadings &take, const std::function<void()> &afterRead = {})
{
    QString after = QStringLiteral("");   // every plate is above the empty text (not NULL: it would match none)
    for (;;) {
        const QVariant last = db.scalar(QStringLiteral("SELECT 车牌号码 FROM 托修单主表 WHERE 车牌号码 > ? "
                                                       "ORDER BY 车牌号码 LIMIT 1 OFFSET ?"),
                                        {after, qMax(0, ordersPerRead - 1)});
        QSqlQuery q = last.isValid()
            ? db.exec(kReadingsSql.arg(QStringLiteral("车牌号码 > ? AND 车牌号码 <= ?")), {after, last})
            : db.exec(kReadingsSql.arg(QStringLiteral("车牌号码 > ?")), {after});
        groupByPlate(q, take);
        q.finish();
        if (afterRead)
            afterRead();
        if (!last.isValid())
            return;
        after = last.toString();
    }
}

QVariantList rowOf(const QString &plate, const ServiceEstimate &e, int intervalKm)
{
    return {plate, e.kmPerDay, e.lastDate, e.lastKm, intervalKm, e.dueDate, e.dueKm};
}

// The plates, each once, in one order (two writers naming the same two plates lock them
// alike), each locked against another writer of its estimate until the commit; with the
// "车牌号码 IN (...)" condition naming them.
QStringList lockedPlates(Db &db, const QStringList &plates, QString *in, bool lock = true)
{
    QStringList distinct;
    for (const QString &p : plates)
        if (!p.isEmpty())
            distinct << p;
    distinct.sort();
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (lock)
        for (const QString &p : distinct)
            db.lockKey(kServiceEstimates + QLatin1Char(':') + p);
    *in = QStringLiteral("车牌号码 IN (%1)").arg(QStringList(distinct.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    return distinct;
}

// The estimates of the plates `where` picks that have no customer of their plate.
QString withoutCustomerSql(const QString &where)
{
    return QStringLiteral("INSERT INTO %1 (车牌号码) SELECT e.车牌号码 FROM %2 e WHERE %3 AND NOT EXISTS "
                          "(SELECT 1 FROM 客户信息表 c WHERE c.车牌号码 = e.车牌号码)")
        .arg(kEstimatesWithoutCustomer, kServiceEstimates, where);
}

// PostgreSQL: a rebuild holds the table to itself, and a refresh waits for a rebuild to
// end before it reads the interval (the two lock modes conflict, refreshes do not).
void lockTable(Db &db, const char *mode)
{
    if (!db.isSqlite())
        db.execLater(QStringLiteral("LOCK TABLE %1 IN %2 MODE").arg(kServiceEstimates, QString::fromLatin1(mode)));
}

} // namespace

int storedServiceInterval(Db &db)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT MIN(保养间隔里程) FROM %1").arg(kServiceEstimates));
    return v.isNull() ? kDefaultServiceIntervalKm : v.toInt();
}

void refreshServiceEstimates(Db &db, const QStringList &plates)
{
    if (std::all_of(plates.begin(), plates.end(), [](const QString &p) { return p.isEmpty(); }))
        return;
    // Two saves of the same plate queue here, so the second reads the first one's order.
    Transaction tx(db);
    lockTable(db, "ROW EXCLUSIVE");
    QString in;
    const QStringList distinct = lockedPlates(db, plates, &in);
    const int interval = storedServiceInterval(db);
    const QVariantList params(distinct.begin(), distinct.end());
    db.execLater(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kServiceEstimates, in), params);
    QList<QVariantList> rows;
    QSqlQuery q = db.exec(kReadingsSql.arg(in), params);
    groupByPlate(q, [&](const QString &plate, const QList<MileageReading> &readings) {
        if (const auto e = estimateService(readings, interval))
            rows << rowOf(plate, *e, interval);
    });
    q.finish();
    insertRows(db, kServiceEstimates, kColumns, rows);
    refreshEstimatesWithoutCustomer(db, distinct);
    tx.commit();
}

void refreshEstimatesWithoutCustomer(Db &db, const QStringList &plates, bool lockPlates)
{
    // An import's thousands of plates go a few hundred per statement.
    constexpr qsizetype kPerStatement = 500;
    for (qsizetype at = 0; at < plates.size(); at += kPerStatement) {
        QString in;
        const QStringList distinct = lockedPlates(db, plates.mid(at, kPerStatement), &in, lockPlates);
        if (distinct.isEmpty())
            continue;
        const QVariantList params(distinct.begin(), distinct.end());
        db.execLater(QStringLiteral("DELETE FROM %1 WHERE %2").arg(kEstimatesWithoutCustomer, in), params);
        db.execLater(withoutCustomerSql(QStringLiteral("e.") + in), params);
    }
}

void rebuildEstimatesWithoutCustomer(Db &db)
{
    // The upgrade steps before the table's (7: the estimates, 11: the customers' keys) come
    // here on an older database; the table's own step makes it afterwards.
    if (!databaseTables(db).contains(kEstimatesWithoutCustomer))
        return;
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM %1").arg(kEstimatesWithoutCustomer));
    db.exec(withoutCustomerSql(QStringLiteral("1 = 1")));
    tx.commit();
}

void rebuildServiceEstimates(Db &db, int intervalKm, int ordersPerRead)
{
    Transaction tx(db);
    lockTable(db, "EXCLUSIVE");
    db.exec(QStringLiteral("DELETE FROM %1").arg(kServiceEstimates));
    QList<QVariantList> rows;
    // Whole statements' worth between the reads, the rest at the end: the statements keep
    // a few sizes, so their prepared forms are reused.
    const int perStatement = rowsPerStatement(db, int(kColumns.size()));
    forEachPlate(
        db, ordersPerRead,
        [&](const QString &plate, const QList<MileageReading> &readings) {
            if (const auto e = estimateService(readings, intervalKm))
                rows << rowOf(plate, *e, intervalKm);
        },
        [&] {
            const qsizetype whole = rows.size() - rows.size() % perStatement;
            insertRows(db, kServiceEstimates, kColumns, rows.first(whole));
            rows.remove(0, whole);
        });
    insertRows(db, kServiceEstimates, kColumns, rows);
    rebuildEstimatesWithoutCustomer(db);
    tx.commit();
}

void useServiceInterval(Db &db, int intervalKm)
{
    const auto inStep = [&] {
        const std::optional<QSqlRecord> r =
            db.one(QStringLiteral("SELECT (SELECT MIN(保养间隔里程) FROM %1), (SELECT MAX(保养间隔里程) FROM %1)")
                      .arg(kServiceEstimates));
        const QVariant low = r->value(0);
        return low.isNull() || (low.toInt() == intervalKm && r->value(1).toInt() == intervalKm);
    };
    if (inStep())
        return;
    Transaction tx(db);
    lockTable(db, "EXCLUSIVE");
    // Another workstation with this setting may have rebuilt it while this one waited.
    if (!inStep())
        rebuildServiceEstimates(db, intervalKm);
    tx.commit();
}

qint64 serviceEstimateMismatches(Db &db)
{
    const int interval = storedServiceInterval(db);
    QHash<QString, QVariantList> expected;
    forEachPlate(db, 20000, [&](const QString &plate, const QList<MileageReading> &readings) {
        if (const auto e = estimateService(readings, interval))
            expected.insert(plate, rowOf(plate, *e, interval));
    });
    qint64 mismatches = 0;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(kColumns.join(QStringLiteral(", ")), kServiceEstimates));
    while (q.next()) {
        const QVariantList want = expected.take(q.value(0).toString());
        const bool same = !want.isEmpty() && std::abs(q.value(1).toDouble() - want[1].toDouble()) < 1e-9
                          && toDate(q.value(2)) == want[2].toDate() && q.value(3).toInt() == want[3].toInt()
                          && q.value(4).toInt() == want[4].toInt() && toDate(q.value(5)) == want[5].toDate()
                          && q.value(6).toInt() == want[6].toInt();
        if (!same)
            ++mismatches;
    }
    // And the plates without a customer: those and no others.
    const QString without = QStringLiteral("SELECT e.车牌号码 FROM %1 e WHERE NOT EXISTS "
                                           "(SELECT 1 FROM 客户信息表 c WHERE c.车牌号码 = e.车牌号码)").arg(kServiceEstimates);
    mismatches += db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) x WHERE NOT EXISTS (SELECT 1 FROM %2 o WHERE o.车牌号码 = x.车牌号码)")
                                .arg(without, kEstimatesWithoutCustomer)).toLongLong();
    mismatches += db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 o WHERE o.车牌号码 NOT IN (%2)").arg(kEstimatesWithoutCustomer, without))
                      .toLongLong();
    return mismatches + expected.size();
}

} // namespace store
