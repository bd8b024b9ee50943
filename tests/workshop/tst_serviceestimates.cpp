// The service estimates kept per plate against the plain computation from every repair
// order: through the order saves (back-dated, edited, mistyped readings), the rebuild, the
// upgrade that makes the table and a workstation with another interval.

#include "customers/mileagereminders.h"
#include "store/schema.h"
#include "store/serviceestimates.h"
#include "store/upgrade.h"
#include "tests/support/olderschema.h"
#include "tests/support/testdb.h"
#include "tests/workshop/workshopfixture.h"
#include "workshop/repairorders.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using namespace workshop;
using namespace workshoptest;

namespace {

const QDate kFirstDay(2024, 1, 1);

// Runs steps on repair orders named by a letter, through the program's saves:
//   "new A 粤A10001 30 11500"   a new order: plate, day after kFirstDay, reading
//   "edit A plate 粤A10002" / "edit A day 60" / "edit A km 0"   a modification
//   "abandon"                   a reserved order left unsaved
//   "interval 7500"             a list asked for with another interval
void runSteps(store::Db &db, const QStringList &steps)
{
    QMap<QString, QString> numbers;
    for (const QString &step : steps) {
        const QStringList w = step.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("new")) {
            RepairOrder o = sampleOrder(beginRepairOrder(db, kDept), w[2]);
            o.received = o.expectedCompletion = kFirstDay.addDays(w[3].toInt());
            o.mileage = w[4].toInt();
            saveRepairOrder(db, o, orderNewMode());
            numbers[w[1]] = o.number;
        } else if (w[0] == QLatin1String("edit")) {
            RepairOrder o = *loadRepairOrder(db, numbers.value(w[1]));
            if (w[2] == QLatin1String("plate"))
                o.plate = w[3];
            else if (w[2] == QLatin1String("day"))
                o.received = o.expectedCompletion = kFirstDay.addDays(w[3].toInt());
            else
                o.mileage = w[3].toInt();
            saveRepairOrder(db, o, orderModifyMode());
        } else if (w[0] == QLatin1String("abandon")) {
            abandonRepairOrder(db, beginRepairOrder(db, kDept));
        } else {
            store::useServiceInterval(db, w[1].toInt());
        }
    }
}

// The kept rows as "plate due-day due-km interval", by plate.
QStringList keptRows(store::Db &db)
{
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 车牌号码, 预计保养日期, 预计保养里程, 保养间隔里程 FROM 车辆保养估算 ORDER BY 车牌号码"));
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.value(0).toString())
                    .arg(kFirstDay.daysTo(store::toDate(q.value(1))))
                    .arg(q.value(2).toInt())
                    .arg(q.value(3).toInt());
    return rows;
}

} // namespace

class ServiceEstimatesTest : public QObject {
    Q_OBJECT
private slots:
    void keptBySaves_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rows");
        const QString p1 = QStringLiteral("粤A10001"), p2 = QStringLiteral("粤A10002");
        const auto order = [](const QString &tag, const QString &plate, int day, int km) {
            return QStringLiteral("new %1 %2 %3 %4").arg(tag, plate).arg(day).arg(km);
        };
        // 1,500 km in 30 days: 50 km a day, the 5,000 km take 100 days.
        const QStringList fifty{QStringLiteral("粤A10001 130 16500 5000")};
        QTest::newRow("in date order") << QStringList{order("A", p1, 0, 10000), order("B", p1, 30, 11500)} << fifty;
        QTest::newRow("back-dated") << QStringList{order("B", p1, 30, 11500), order("A", p1, 0, 10000)} << fifty;
        QTest::newRow("one order only") << QStringList{order("A", p1, 0, 10000)} << QStringList();
        QTest::newRow("mistyped lower reading")
            << QStringList{order("A", p1, 0, 10000), order("B", p1, 10, 900), order("C", p1, 30, 11500)} << fifty;
        QTest::newRow("mistyped reading corrected")
            << QStringList{order("A", p1, 0, 10000), order("B", p1, 30, 9000), QStringLiteral("edit B km 11500")} << fifty;
        QTest::newRow("reading cleared")
            << QStringList{order("A", p1, 0, 10000), order("B", p1, 30, 11500), order("C", p1, 50, 12500),
                           QStringLiteral("edit C km 0")}
            << fifty;
        // 1,500 km in 60 days: 25 a day, 200 days.
        QTest::newRow("date moved")
            << QStringList{order("A", p1, 0, 10000), order("B", p1, 30, 11500), QStringLiteral("edit B day 60")}
            << QStringList{QStringLiteral("粤A10001 260 16500 5000")};
        // The second order moves to the other car: 6,500 km in 30 days there, 24 days on.
        QTest::newRow("plate changed")
            << QStringList{order("A", p1, 0, 10000), order("B", p1, 30, 11500), order("C", p2, 0, 5000),
                           QStringLiteral("edit B plate ") + p2}
            << QStringList{QStringLiteral("粤A10002 54 16500 5000")};
        QTest::newRow("abandoned order")
            << QStringList{order("A", p1, 0, 10000), order("B", p1, 30, 11500), QStringLiteral("abandon")} << fifty;
        // Saves after a list asked for 7,500 km keep to it: 150 days at 50 km.
        QTest::newRow("other interval")
            << QStringList{order("X", p2, 0, 20000), order("Y", p2, 10, 21000), QStringLiteral("interval 7500"),
                           order("A", p1, 0, 10000), order("B", p1, 30, 11500)}
            << QStringList{QStringLiteral("粤A10001 180 19000 7500"), QStringLiteral("粤A10002 85 28500 7500")};
    }

    void keptBySaves()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rows);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        runSteps(db, steps);
        QCOMPARE(keptRows(db), rows);
        QCOMPARE(store::serviceEstimateMismatches(db), qint64(0));
        // Rebuilt from all orders, reading one and then two plates' orders at a time: the same.
        for (const int ordersPerRead : {1, 2}) {
            store::rebuildServiceEstimates(db, store::storedServiceInterval(db), ordersPerRead);
            QCOMPARE(keptRows(db), rows);
        }
    }

    // A row changed behind the program's back is found.
    void mismatchesAreFound()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        runSteps(db, {QStringLiteral("new A 粤A10001 0 10000"), QStringLiteral("new B 粤A10001 30 11500"),
                      QStringLiteral("new C 粤A10002 0 10000"), QStringLiteral("new D 粤A10002 20 11000")});
        db.execWrite(QStringLiteral("UPDATE 车辆保养估算 SET 预计保养里程 = 1 WHERE 车牌号码 = '粤A10001'"));
        QCOMPARE(store::serviceEstimateMismatches(db), qint64(1));
        db.execWrite(QStringLiteral("DELETE FROM 车辆保养估算 WHERE 车牌号码 = '粤A10002'"));
        QCOMPARE(store::serviceEstimateMismatches(db), qint64(2));
    }

    // A workstation set to another interval rebuilds the estimates once, then reads them.
    void listOfAnotherInterval()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        runSteps(db, {QStringLiteral("new A 粤A10001 0 10000"), QStringLiteral("new B 粤A10001 30 11500")});
        const QList<customers::MileageDue> due = customers::mileageDue(db, 7500, {}, {});
        QCOMPARE(due.size(), 1);
        QCOMPARE(due[0].estimate.dueDate, kFirstDay.addDays(180));
        QCOMPARE(due[0].estimate.dueKm, 19000);
        QCOMPARE(due[0].estimate.lastKm, 11500);
        QCOMPARE(keptRows(db), QStringList{QStringLiteral("粤A10001 180 19000 7500")});
        QCOMPARE(customers::mileageDue(db, 5000, kFirstDay.addDays(130), kFirstDay.addDays(130)).size(), 1);
        QCOMPARE(store::storedServiceInterval(db), 5000);
    }

    // A database of the version before the table opens with it built from its orders.
    void upgradeBuildsTheEstimates()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        runSteps(db, {QStringLiteral("new A 粤A10001 0 10000"), QStringLiteral("new B 粤A10001 30 11500"),
                      QStringLiteral("new C 粤A10002 0 10000")});
        testsupport::makeOlderSchema(db, 6);   // step 7 adds the table
        QVERIFY(!store::databaseTables(db).contains(store::kServiceEstimates));
        QVERIFY(store::checkSchema(db, store::SchemaAge::CurrentOrOlder).isEmpty());
        QVERIFY(store::upgradeSchema(db).contains(QStringLiteral("车辆保养估算 表")));
        QVERIFY(store::checkSchema(db).isEmpty());
        QCOMPARE(keptRows(db), QStringList{QStringLiteral("粤A10001 130 16500 5000")});
        QCOMPARE(store::serviceEstimateMismatches(db), qint64(0));
    }
};

JC_TEST_MAIN(ServiceEstimatesTest)
#include "tst_serviceestimates.moc"
