// The due-reminder counts the today page reads from the day counts of the customers' dates,
// against the reminder lists they stand for, after every way the dates are written.
#include "admin/init/initservice.h"
#include "customers/cards/cardservice.h"
#include "customers/customerimport.h"
#include "customers/customerrecords.h"
#include "customers/customerservice.h"
#include "store/blankdb.h"
#include "store/reminderdays.h"
#include "store/schema.h"
#include "store/upgrade.h"

#include "tests/support/fixtures.h"
#include "tests/support/olderschema.h"
#include "tests/support/sheetcells.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>
#include <functional>

using namespace customers;

namespace {

// Every date written and every day queried is an offset from this fixed day, so results do not
// depend on the clock.
const QDate kToday(2026, 6, 15);

// The operator the clearing step runs as, built from the store's super-user code and name and the
// head office.
const store::OperatorContext kSuperUser{store::kSuperUserCode, store::kSuperUserName, QStringLiteral("管理员"),
                                        store::kHeadOfficeName, {}};

// A record with its six dates at these days from today (none: the box left empty).
CustomerRecord dated(const QString &plate, const QList<std::optional<int>> &days)
{
    CustomerRecord r;
    r.plate = plate;
    r.name = QStringLiteral("李四");
    // The order of this array is the order of days; a shorter list leaves the later dates empty,
    // so dated(p, {}) has none, and {-30} sets only annualCheck, to 2026-05-16.
    QDate *dates[] = {&r.annualCheck, &r.insuranceDue, &r.oilChange, &r.quarterCheck, &r.secondService, &r.otherReminder};
    for (int i = 0; i < days.size(); ++i)
        if (days[i])
            *dates[i] = kToday.addDays(*days[i]);
    return r;
}

// A time card opened and starting today that ends endsIn days later; endsIn 0 ends today.
CardOpening timeCard(const QString &number, const QString &plate, int endsIn)
{
    CardOpening c;
    c.department = store::kHeadOfficeName;
    c.openedOn = kToday;
    c.number = number;
    c.kind = kTimeCard;
    c.plate = plate;
    c.typeName = QStringLiteral("洗车年卡");
    c.price = QStringLiteral("300");
    c.payment = QStringLiteral("现金");
    c.start = kToday;
    c.end = kToday.addDays(endsIn);
    c.customer = QStringLiteral("王五");
    c.phone = QStringLiteral("13800000000");
    return c;
}

// Imported customers, their 年审时间 and 换机油时间 at these days from today.
void importCustomers(store::Db &db, const QList<std::pair<QString, int>> &plates)
{
    using namespace importtest;
    // The title row goes in as sheet row 1, ahead of the customers.
    QList<WorkbookCell> titles;
    for (const QString &t : customerImportTitles())
        titles.append(text(t));
    QList<WorkbookRow> sheet{{1, titles}};
    for (const auto &[plate, days] : plates) {
        QList<WorkbookCell> cells(ImportColumnCount);
        cells[ImportPlate] = text(plate);
        cells[ImportOwner] = text(QStringLiteral("赵六"));
        // Each plate gets one date on each side of today: days -3 gives annual check 2026-06-12
        // and oil change 2026-06-18.
        cells[ImportAnnualCheck] = text(kToday.addDays(days).toString(Qt::ISODate));
        cells[ImportOilChange] = text(kToday.addDays(-days).toString(Qt::ISODate));
        // Row numbers carry on after the title row, giving 2, 3, 4 for three plates.
        sheet.append({int(sheet.size()) + 1, cells});
    }
    const CustomerImportPreview p = previewCustomerImport(db, sheet);
    // The save returns how many customers it stored, which must be every plate given.
    QCOMPARE(saveCustomerImport(db, p.rows, QStringLiteral("小李"), kToday), int(plates.size()));
}

int listed(store::Db &db, ReminderKind kind, const QDate &day)
{
    // The list query is run and its rows walked one by one to get the number of customers listed.
    const store::ListQuery q = dueReminderQuery(db, kind, day);
    QSqlQuery rows = db.exec(q.sql, q.params);
    int n = 0;
    while (rows.next())
        ++n;
    return n;
}

int counted(store::Db &db, ReminderKind kind, const QDate &day)
{
    // The count query is read as a single scalar, which is the figure set against the list.
    const store::ListQuery q = dueReminderCountQuery(kind, day);
    return db.scalar(q.sql, q.params).toInt();
}

// Every kind's count against its list, on days before, among and after the dates written;
// gives how many rows the lists held in all, so a history that lists nothing shows.
int compareEveryKind(store::Db &db, const QString &after)
{
    int rows = 0;
    // The dates written lie between 365 days back and 300 ahead, so -400 and 400 fall outside all
    // of them and the rest land among them.
    for (int offset : {-400, -31, -1, 0, 6, 7, 30, 400}) {
        const QDate day = kToday.addDays(offset);
        for (const ReminderKindInfo &k : reminderKinds()) {
            const int inList = listed(db, k.kind, day);
            const int inCount = counted(db, k.kind, day);
            // A mismatch is recorded with its step, kind and day, and the loop goes on to the
            // remaining kinds and days.
            if (inList != inCount)
                QTest::qFail(qPrintable(QStringLiteral("after %1: %2 on %3 lists %4, counts %5")
                                            .arg(after, k.radio, day.toString(Qt::ISODate))
                                            .arg(inList)
                                            .arg(inCount)),
                             __FILE__, __LINE__);
            rows += inList;
        }
    }
    return rows;
}

// A shop's customers through every writer of their dates.
const struct Step {
    // Names the step in failure messages and in the QVERIFY2 text.
    const char *what;
    // Applies the step's writes to the database handed in.
    std::function<void(store::Db &)> write;
} kHistory[] = {
    {"customers entered", [](store::Db &db) {
         // The six values set annual check, insurance, oil change, quarter check, second service
         // and other reminder in that order.
         addCustomer(db, dated(QStringLiteral("湘A10001"), {-30, 3, 10, -1, 20, 0}), testsupport::clerk(), kToday);
         addCustomer(db, dated(QStringLiteral("湘A10002"), {-30, {}, 6, 15, {}, 3}), testsupport::clerk(), kToday);
         addCustomer(db, dated(QStringLiteral("湘A10003"), {-365, -365, {}, {}, -2, -2}), testsupport::clerk(), kToday);
         addCustomer(db, dated(QStringLiteral("湘A10004"), {}), testsupport::clerk(), kToday);
     }},
    {"dates changed and cleared in the entry form", [](store::Db &db) {
         // A modify replaces all six dates: annual check moves from -30 to +300 and insurance is
         // cleared.
         modifyCustomer(db, dated(QStringLiteral("湘A10001"), {300, {}, 8, -1, 20, 0}), testsupport::clerk(), kToday);
         // A customer with no dates gets all six on today, on the edge of any day-based window.
         modifyCustomer(db, dated(QStringLiteral("湘A10004"), {0, 0, 0, 0, 0, 0}), testsupport::clerk(), kToday);
     }},
    {"cells edited in the customer list", [](store::Db &db) {
         // Cells are edited by column title; an empty string clears a date, and a non-date column
         // is changed alongside.
         updateCustomerCells(db, QStringLiteral("湘A10002"),
                             {{QStringLiteral("年审时间"), kToday.addDays(-5)}, {QStringLiteral("打腊时间"), QString()},
                              {QStringLiteral("客户姓名"), QStringLiteral("李四娘")}});
         // An edit touching no date column must leave every count as it was.
         updateCustomerCells(db, QStringLiteral("湘A10003"), {{QStringLiteral("联系电话"), QStringLiteral("555")}});
     }},
    {"time cards opened for a customer on file and a new plate", [](store::Db &db) {
         addCardType(db, {QStringLiteral("洗车年卡"), {}}, QStringLiteral("小李"));
         // The plate is in other letters than the customer on file; K2 and K3 open two cards on
         // one new plate.
         openCard(db, timeCard(QStringLiteral("K1"), QStringLiteral("湘a10001"), 30), testsupport::clerk(), kToday);
         openCard(db, timeCard(QStringLiteral("K2"), QStringLiteral("湘A20001"), 0), testsupport::clerk(), kToday);
         openCard(db, timeCard(QStringLiteral("K3"), QStringLiteral("湘A20001"), 7), testsupport::clerk(), kToday);
     }},
    {"next services set by settlements", [](store::Db &db) {
         // Both next-service writes share one transaction and take effect together on commit; the
         // second names its plate in lower case.
         store::Transaction tx(db);
         setNextServiceDate(db, QStringLiteral("湘A10003"), kToday.addDays(5));
         setNextServiceDate(db, QStringLiteral("湘a10002"), kToday.addDays(-40));
         tx.commit();
     }},
    {"customers imported", [](store::Db &db) {
         // Each import writes one date in the past and one in the future.
         importCustomers(db, {{QStringLiteral("湘A30001"), -3}, {QStringLiteral("湘A30002"), 3}, {QStringLiteral("湘A30003"), 3}});
     }},
    {"customers deleted", [](store::Db &db) {
         // One deleted customer was entered by hand, the other imported; their dates must leave
         // every count.
         deleteCustomer(db, QStringLiteral("湘A10001"), testsupport::manager());
         deleteCustomer(db, QStringLiteral("湘A30002"), testsupport::manager());
     }},
};

// Runs every step with no checks in between, for a database whose counts come later.
void writeHistory(store::Db &db)
{
    for (const Step &s : kHistory)
        s.write(db);
}

} // namespace

class ReminderDaysTest : public QObject {
    Q_OBJECT
private slots:
    void countsFollowEveryWriterOfTheDates()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // After each step, counts must equal the lists and the check must find nothing; a sum
        // above zero shows the lists were not empty.
        for (const Step &s : kHistory) {
            s.write(db);
            QVERIFY2(compareEveryKind(db, QLatin1String(s.what)) > 0, s.what);
            QCOMPARE(store::reminderDaysMismatches(db), qint64(0));
        }
        // Customers cleared by 系统初始化: nothing is counted any more.
        admin::clearData(db, {admin::ClearGroup::Customers}, t.tempPath(QStringLiteral("备份")), kSuperUser);
        QCOMPARE(compareEveryKind(db, QStringLiteral("clearing")), 0);
        // 400 days ahead lies past every date written, including the one at +300.
        QCOMPARE(counted(db, ReminderKind::AnnualCheck, kToday.addDays(400)), 0);
    }

    void anOlderDatabaseGetsItsCountsByTheUpgrade()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        writeHistory(db);
        // The database is taken back to schema 15; the upgrade must then report exactly these
        // steps in this order, starting with the reminder-day table built from the customers
        // already on file.
        testsupport::makeOlderSchema(db, 15);
        QCOMPARE(store::upgradeSchema(db), (QStringList{QStringLiteral("客户提醒日累计 表"), QStringLiteral("检索简拼表 长、调 按常用读音"),
                                                     QStringLiteral("业务流水分类月末累计、业务流水累计 表"),
                                                 QStringLiteral("检索简拼表 后片索引 (PostgreSQL)"),
                                                 QStringLiteral("业务流水年末累计 表"),
                                                 QStringLiteral("检索简拼表 后片三元组 (SQLite)"),
                                                 QStringLiteral("检索简拼表 三元组按种类分段 (SQLite)"), QStringLiteral("检索短片 函数 (PostgreSQL)")}));
        // An empty result from the check means the schema now matches the current one.
        QVERIFY(store::checkSchema(db).isEmpty());
        QVERIFY(compareEveryKind(db, QStringLiteral("the upgrade")) > 0);
        // A second run must not add to counts already there, which the mismatch check below shows.
        testsupport::runUpgradeStepAgain(db, 16);   // safe to run twice
        QCOMPARE(store::reminderDaysMismatches(db), qint64(0));
        // The row total is ignored here; only a mismatch fails.
        compareEveryKind(db, QStringLiteral("the upgrade run again"));
    }

    void theCheckFindsCountsOutOfStep()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addCustomer(db, dated(QStringLiteral("湘A10001"), {-30}), testsupport::clerk(), kToday);
        QCOMPARE(store::reminderDaysMismatches(db), qint64(0));
        // A direct UPDATE changes the date from -30 to -29 without going through the customer
        // service, so the day counts keep the old date.
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 年审时间 = ?"), {kToday.addDays(-29)});
        QCOMPARE(store::reminderDaysMismatches(db), qint64(2));   // the old date's count and the new one's
        // Rebuilding recomputes the counts from the customers' dates as they stand now.
        store::rebuildReminderDays(db);
        QCOMPARE(store::reminderDaysMismatches(db), qint64(0));
    }
};

JC_TEST_MAIN(ReminderDaysTest)
#include "tst_reminderdays.moc"
