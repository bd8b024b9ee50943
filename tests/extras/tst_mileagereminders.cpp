#include "customers/calllist.h"
#include "shell/core/csvtext.h"
#include "customers/mileagereminders.h"
#include "customers/customerservice.h"
#include "store/searchkeys.h"

#include "tests/extras/reminderfixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using namespace customers;
using namespace remindertest;

namespace {

using store::MileageReading;

const QDate kToday(2026, 5, 20);

// The list's rows as "plate name due-date due-km", in its order.
QStringList listed(store::Db &db, const store::ListQuery &list)
{
    QStringList out;
    QSqlQuery q = db.exec(list.sql, list.params);
    while (q.next())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(q.value(QStringLiteral("车牌号码")).toString(), q.value(QStringLiteral("客户姓名")).toString(),
                        store::toDate(q.value(QStringLiteral("预计保养日期"))).toString(Qt::ISODate),
                        q.value(QStringLiteral("预计保养里程")).toString());
    return out;
}

} // namespace

class MileageRemindersTest : public QObject {
    Q_OBJECT
private slots:
    void estimate_data()
    {
        QTest::addColumn<QList<MileageReading>>("readings");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("estimated");
        QTest::addColumn<QDate>("dueDate");
        QTest::addColumn<int>("dueKm");
        const QDate d(2026, 1, 1);
        // 1,500 km in 30 days: 50 km a day, 5,000 km take 100 days.
        QTest::newRow("two orders") << QList<MileageReading>{{d, 10000}, {d.addDays(30), 11500}} << 5000 << true
                                    << d.addDays(130) << 16500;
        QTest::newRow("other interval") << QList<MileageReading>{{d, 10000}, {d.addDays(30), 11500}} << 7500 << true
                                        << d.addDays(180) << 19000;
        // 1,000 km in 30 days: 3,000 km take 90 days; 1,000 km in 7 days, 5,000 km in 35.
        QTest::newRow("rounded up") << QList<MileageReading>{{d, 1000}, {d.addDays(7), 2000}} << 5000 << true
                                    << d.addDays(42) << 7000;
        QTest::newRow("one order only") << QList<MileageReading>{{d, 10000}} << 5000 << false << QDate() << 0;
        QTest::newRow("reading going backwards ignored")
            << QList<MileageReading>{{d, 10000}, {d.addDays(10), 900}, {d.addDays(30), 11500}} << 5000 << true
            << d.addDays(130) << 16500;
        QTest::newRow("only a backward reading besides") << QList<MileageReading>{{d, 10000}, {d.addDays(30), 9000}}
                                                         << 5000 << false << QDate() << 0;
        QTest::newRow("same day") << QList<MileageReading>{{d, 10000}, {d, 10100}} << 5000 << false << QDate() << 0;
        QTest::newRow("not driven") << QList<MileageReading>{{d, 10000}, {d.addDays(30), 10000}} << 5000 << false
                                    << QDate() << 0;
        // The oldest readings fall out of the average: a car driven little for years,
        // then 100 km a day over the last five orders.
        QList<MileageReading> changed{{d.addYears(-3), 1000}, {d.addYears(-2), 1100}};
        for (int i = 0; i < 6; ++i)
            changed << MileageReading{d.addDays(10 * i), 20000 + 1000 * i};
        QTest::newRow("latest readings") << changed << 5000 << true << d.addDays(100) << 30000;
    }

    void estimate()
    {
        QFETCH(QList<MileageReading>, readings);
        QFETCH(int, interval);
        QFETCH(bool, estimated);
        QFETCH(QDate, dueDate);
        QFETCH(int, dueKm);
        const auto e = store::estimateService(readings, interval);
        QCOMPARE(e.has_value(), estimated);
        if (e) {
            QCOMPARE(e->dueDate, dueDate);
            QCOMPARE(e->dueKm, dueKm);
        }
    }

    // The list from the repair orders: due within the look-ahead or overdue, latest first;
    // one order only and a due date further off are not listed.
    void reminderList()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addCustomer(db, QStringLiteral("粤B10001"), QStringLiteral("王五"));    // due in 5 days
        addReceivedOrder(db, QStringLiteral("T1"), QStringLiteral("粤B10001"), kToday.addDays(-125), 10000);
        addReceivedOrder(db, QStringLiteral("T2"), QStringLiteral("粤B10001"), kToday.addDays(-95), 11500);
        addCustomer(db, QStringLiteral("粤B10002"), QStringLiteral("赵六"));    // overdue by 30 days
        addReceivedOrder(db, QStringLiteral("T3"), QStringLiteral("粤B10002"), kToday.addDays(-80), 20000);
        addReceivedOrder(db, QStringLiteral("T4"), QStringLiteral("粤B10002"), kToday.addDays(-60), 24000);
        addReceivedOrder(db, QStringLiteral("T5"), QStringLiteral("粤B10002"), kToday.addDays(-55), 0);   // no reading
        addCustomer(db, QStringLiteral("粤B10003"), QStringLiteral("孙七"));    // one order only
        addReceivedOrder(db, QStringLiteral("T6"), QStringLiteral("粤B10003"), kToday.addDays(-300), 5000);
        addCustomer(db, QStringLiteral("粤B10004"), QStringLiteral("周八"));    // due in 70 days
        addReceivedOrder(db, QStringLiteral("T7"), QStringLiteral("粤B10004"), kToday.addDays(-60), 1000);
        addReceivedOrder(db, QStringLiteral("T8"), QStringLiteral("粤B10004"), kToday.addDays(-30), 2500);

        QCOMPARE(listed(db, mileageDueReminderQuery(db, 5000, kToday)),
                 (QStringList{QStringLiteral("粤B10001 王五 %1 16500").arg(kToday.addDays(5).toString(Qt::ISODate)),
                              QStringLiteral("粤B10002 赵六 %1 29000").arg(kToday.addDays(-35).toString(Qt::ISODate))}));
    }

    // The count the today page shows reads the estimates alone: it stays the list's row count
    // as customers come after their orders, go, or are filed under the plate in other letters.
    void theCountIsTheListsRows()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const auto counted = [&] {
            const store::ListQuery q = mileageDueCountQuery(db, 5000, kToday);
            return db.scalar(q.sql, q.params).toInt();
        };
        const auto checked = [&](int rows) {
            QCOMPARE(listed(db, mileageDueReminderQuery(db, 5000, kToday)).size(), rows);
            QCOMPARE(counted(), rows);
            QCOMPARE(store::serviceEstimateMismatches(db), qint64(0));
        };
        const QStringList plates{QStringLiteral("粤B20001"), QStringLiteral("粤B20002"), QStringLiteral("粤B20003")};
        for (int i = 0; i < plates.size(); ++i) {
            addReceivedOrder(db, QStringLiteral("T%1a").arg(i), plates[i], kToday.addDays(-125), 10000);
            addReceivedOrder(db, QStringLiteral("T%1b").arg(i), plates[i], kToday.addDays(-95), 11500);
        }
        checked(0);   // orders of cars with no customer record yet
        CustomerRecord r;
        r.name = QStringLiteral("王五");
        for (const QString &plate : {plates[0], plates[1]}) {
            r.plate = plate;
            customers::addCustomer(db, r, testsupport::manager(), kToday);
        }
        checked(2);
        r.plate = QStringLiteral("粤b20003");   // the same car, filed in other letters: not listed
        customers::addCustomer(db, r, testsupport::manager(), kToday);
        checked(2);
        customers::deleteCustomer(db, plates[0], testsupport::manager());
        checked(1);
        addReceivedOrder(db, QStringLiteral("T0c"), plates[0], kToday.addDays(-90), 11800);   // its estimate anew
        checked(1);
        store::rebuildServiceEstimates(db, 5000);
        checked(1);
        // Customers inserted in bulk (an import) announce themselves with their keys.
        db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名) VALUES (?, ?)"), {plates[2], QStringLiteral("王五")});
        store::addSearchKeys(db, store::SearchKind::Customer, {{plates[2], QStringLiteral("王五")}});
        checked(2);
    }

    // The call list of a period: every date kind and the mileage estimate, by date; kinds due
    // the same day keep the reminder form's order.
    void callListOfPeriod()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addCustomer(db, QStringLiteral("粤B10001"), QStringLiteral("王五"), QStringLiteral("13800000001"));
        addReceivedOrder(db, QStringLiteral("T1"), QStringLiteral("粤B10001"), kToday.addDays(-125), 10000);
        addReceivedOrder(db, QStringLiteral("T2"), QStringLiteral("粤B10001"), kToday.addDays(-95), 11500);
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 年审时间 = ? WHERE 车牌号码 = ?"),
                     {kToday.addDays(2), QStringLiteral("粤B10001")});
        addCustomer(db, QStringLiteral("粤B10002"), QStringLiteral("赵六"));
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 购保险时间 = ?, 换机油时间 = ? WHERE 车牌号码 = ?"),
                     {QDateTime(kToday.addDays(10), QTime(18, 0)), kToday.addDays(10), QStringLiteral("粤B10002")});

        const QList<CallListEntry> list = callList(db, kToday, kToday.addDays(10), 5000);
        QStringList got;
        for (const CallListEntry &e : list)
            got << QStringLiteral("%1 %2 %3 %4 %5").arg(e.plate, e.due, e.when.toString(Qt::ISODate), e.mobile).arg(e.dueKm);
        QCOMPARE(got, (QStringList{QStringLiteral("粤B10001 年审到期 2026-05-22 13800000001 0"),
                                   QStringLiteral("粤B10001 按里程保养到期 2026-05-25 13800000001 16500"),
                                   QStringLiteral("粤B10002 保险到期 2026-05-30  0"),
                                   QStringLiteral("粤B10002 保养到期 2026-05-30  0")}));
    }

    // The CSV a phone or SMS service imports: BOM, CRLF, RFC 4180 quoting, UTF-8 Chinese.
    void csv()
    {
        const QByteArray bytes = shell::csvBytes({QStringLiteral("客户姓名"), QStringLiteral("手机号码")},
                                          {{QStringLiteral("王五"), QStringLiteral("13800000001")},
                                           {QStringLiteral("李,四"), QStringLiteral("说\"好\"")},
                                           {QStringLiteral("两\n行"), QString()}});
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF") + QStringLiteral("客户姓名,手机号码\r\n"
                                                                   "王五,13800000001\r\n"
                                                                   "\"李,四\",\"说\"\"好\"\"\"\r\n"
                                                                   "\"两\n行\",\r\n").toUtf8());
    }

    // A field a spreadsheet would take for a formula is kept text by a leading apostrophe.
    void csvFieldsAreNoFormulas_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("written");
        QTest::newRow("equals") << QStringLiteral("=HYPERLINK(\"http://x\",\"点\")") << QStringLiteral("\"'=HYPERLINK(\"\"http://x\"\",\"\"点\"\")\"");
        QTest::newRow("plus") << QStringLiteral("+8613800000001") << QStringLiteral("'+8613800000001");
        QTest::newRow("minus") << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
        QTest::newRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("\"'\r=1\"");
        QTest::newRow("negative figure") << QStringLiteral("-1,234.50") << QStringLiteral("\"-1,234.50\"");
        QTest::newRow("negative whole") << QStringLiteral("-12") << QStringLiteral("-12");
        QTest::newRow("minus then text") << QStringLiteral("-1x") << QStringLiteral("'-1x");
        QTest::newRow("inside") << QStringLiteral("王=五") << QStringLiteral("王=五");
        QTest::newRow("empty") << QString() << QString();
    }
    void csvFieldsAreNoFormulas()
    {
        QFETCH(QString, field);
        QFETCH(QString, written);
        QCOMPARE(shell::csvBytes({QStringLiteral("客户姓名")}, {{field}}),
                 QByteArray("\xEF\xBB\xBF") + QStringLiteral("客户姓名\r\n%1\r\n").arg(written).toUtf8());
    }
};

JC_TEST_MAIN(MileageRemindersTest)
#include "tst_mileagereminders.moc"
