/*
 * Tests the customer service against a fresh test database per test: adding and modifying records,
 * refused saves that write nothing, plate lookup without case and the index behind it, the search
 * keys kept by every writer of a customer's name, list search, delete rights, the customer query
 * pages and due reminders. The helpers insert rows with plain SQL so a test can set up data
 * without the service, read the first column of a list query as plates, and test a column for
 * NULL. Every save uses the fixed kToday so stamped dates compare exactly.
 */
#include "customers/customerservice.h"
#include "customers/cards/cardservice.h"
#include "customers/customerrecords.h"
#include "store/blankdb.h"
#include "store/ruleerror.h"
#include "store/schema.h"
#include "store/upgrade.h"

#include "tests/support/fixtures.h"
#include "tests/support/searchkeycheck.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>

using namespace customers;
using testsupport::count;
using testsupport::refusal;

namespace {

const QDate kToday(2026, 5, 20);

// A minimal record for add and modify: plate, name, model and mileage "1200"; every date is left
// invalid.
CustomerRecord record(const QString &plate)
{
    CustomerRecord r;
    r.plate = plate;
    r.name = QStringLiteral("张三");
    r.model = QStringLiteral("桑塔纳");
    r.mileage = QStringLiteral("1200");
    return r;
}

// Inserts a customer row with plain SQL, bypassing addCustomer, so no journal entry and no search
// key is made; the department is 'A'. When a column is named, a second UPDATE sets it to due: the
// column name is placed in the SQL text by arg, while the date and plate are bound.
void insertRow(store::Db &db, const QString &plate, const QString &name, const QString &model,
               const QString &column = {}, const QDate &due = {})
{
    db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名, 车型, 建档部门) VALUES (?,?,?,?)"),
                 {plate, name, model, QStringLiteral("A")});
    if (!column.isEmpty())
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET %1 = ? WHERE 车牌号码 = ?").arg(column), {due, plate});
}

// Runs a ListQuery and collects column 0 of each row in order, which is the plate for every query
// used here.
QStringList plates(store::Db &db, const store::ListQuery &q)
{
    QSqlQuery rows = db.exec(q.sql, q.params);
    QStringList out;
    while (rows.next())
        out << rows.value(0).toString();
    return out;
}

// Used to check that a date not given is stored as SQL NULL rather than as some placeholder date.
bool isNullColumn(store::Db &db, const QString &plate, const QString &column)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM 客户信息表 WHERE 车牌号码 = ?").arg(column), {plate}).isNull();
}

} // namespace

class CustomerServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Only the annual check is given, so the six other date columns must stay NULL; the cleared
    // mileage stores 0, and the creation date, head office department and a journal line naming
    // the plate are stamped.
    void addStoresOnlyGivenDates()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        CustomerRecord r = record(QStringLiteral("粤B12345"));
        r.annualCheck = QDate(2026, 9, 1);
        r.mileage.clear();
        addCustomer(db, r, testsupport::clerk(), kToday);
        QCOMPARE(store::toDate(db.scalar(QStringLiteral("SELECT 年审时间 FROM 客户信息表"))), QDate(2026, 9, 1));
        for (const char *c : {"购保险时间", "换机油时间", "打腊时间", "封釉时间", "二保时间", "冼车卡时间"})
            QVERIFY2(isNullColumn(db, r.plate, QString::fromUtf8(c)), c);
        QCOMPARE(store::toDate(db.scalar(QStringLiteral("SELECT 建档时间 FROM 客户信息表"))), kToday);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 建档部门 FROM 客户信息表")).toString(), store::kHeadOfficeName);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 里程数 FROM 客户信息表")).toInt(), 0);
        QCOMPARE(testsupport::journalText(db), QStringLiteral("建立客户档案,车牌号码:粤B12345"));
    }

    // The quarter check is stored in 打腊时间, as the reminders case below also uses; clearing it in a
    // modify sets the column back to NULL, and the creation date moves from 2020-01-01 to the
    // modify day.
    void modifyClearsDateAndRestamps()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        CustomerRecord r = record(QStringLiteral("粤B1"));
        r.quarterCheck = QDate(2026, 8, 1);
        addCustomer(db, r, testsupport::clerk(), QDate(2020, 1, 1));
        r.quarterCheck = QDate();
        r.name = QStringLiteral("李四");
        modifyCustomer(db, r, testsupport::clerk(), kToday);
        QVERIFY(isNullColumn(db, r.plate, QStringLiteral("打腊时间")));
        QCOMPARE(store::toDate(db.scalar(QStringLiteral("SELECT 建档时间 FROM 客户信息表"))), kToday);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 客户姓名 FROM 客户信息表")).toString(), QStringLiteral("李四"));
        QCOMPARE(testsupport::journalText(db), QStringLiteral("修改客户信息,车牌号码:粤B1"));
    }

    // Each refused save writes nothing: no row and no journal entry.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("mileage");
        QTest::addColumn<QString>("storedMeanwhile");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QString>("message");
        // Both 1.5 and a lone "-" are refused as not whole numbers.
        QTest::newRow("里程数 1.5") << "粤B2" << "1.5" << "" << false << "里程数必须是整数,请重新输入!";
        QTest::newRow("里程数 -") << "粤B2" << "-" << "" << false << "里程数必须是整数,请重新输入!";
        QTest::newRow("empty plate") << "" << "0" << "" << false << "请输入车牌号码,这是必填项,谢谢合作!";
        // The clashing plate is written through a second connection before the add, so the add
        // meets a plate it never loaded itself; the lower-case 粤b2 still clashes with 粤B2.
        QTest::newRow("plate stored meanwhile") << "粤B2" << "0" << "粤B2" << false
                                                << "该车牌号码的车辆已存在,可修改其信息再保存!";
        QTest::newRow("plate stored meanwhile, other case") << "粤b2" << "0" << "粤B2" << false
                                                            << "该车牌号码的车辆已存在,可修改其信息再保存!";
        // The modified plate was never inserted here, so the modify finds no row and is refused as
        // deleted by another user.
        QTest::newRow("modified row deleted meanwhile") << "粤B2" << "0" << "" << true
                                                        << "该客户信息已被其他用户删除,修改没有保存!";
    }
    void refusedSaves()
    {
        QFETCH(QString, plate);
        QFETCH(QString, mileage);
        QFETCH(QString, storedMeanwhile);
        QFETCH(bool, modify);
        QFETCH(QString, message);
        testsupport::TestDatabase t;
        auto &db = t.db();
        if (!storedMeanwhile.isEmpty()) {
            // t.connect() opens a second connection to the same database; its row is visible to
            // db.
            auto other = t.connect();
            insertRow(*other, storedMeanwhile, QStringLiteral("别人"), QStringLiteral("捷达"));
        }
        const int before = count(db, QStringLiteral("客户信息表"));
        CustomerRecord r = record(plate);
        r.mileage = mileage;
        QCOMPARE(refusal([&] {
                     if (modify)
                         modifyCustomer(db, r, testsupport::clerk(), kToday);
                     else
                         addCustomer(db, r, testsupport::clerk(), kToday);
                 }),
                 message);
        QCOMPARE(count(db, QStringLiteral("客户信息表")), before);
        QCOMPARE(count(db, QStringLiteral("操作流水表")), 0);
        // The other connection's row keeps its name, so the refused add did not overwrite it.
        if (!storedMeanwhile.isEmpty())
            QCOMPARE(db.scalar(QStringLiteral("SELECT 客户姓名 FROM 客户信息表")).toString(), QStringLiteral("别人"));
    }

    void lookupIgnoresCase()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        insertRow(db, QStringLiteral("粤b777"), QStringLiteral("王五"), QStringLiteral("捷达"));
        // A plate typed in upper case finds the one stored in lower case; the mileage left NULL by
        // the plain insert reads as "0" and the missing oil-change date as invalid, while the
        // prefix 粤B77 finds nothing.
        const auto found = customerByPlate(db, QStringLiteral("粤B777"));
        QVERIFY(found);
        QCOMPARE(found->plate, QStringLiteral("粤b777"));
        QCOMPARE(found->mileage, QStringLiteral("0"));
        QVERIFY(!found->oilChange.isValid());
        QVERIFY(!customerByPlate(db, QStringLiteral("粤B77")));
        // Two stored plates that differ only in case (older data): each stored key loads its
        // own record.
        insertRow(db, QStringLiteral("粤B777"), QStringLiteral("赵六"), QStringLiteral("宝来"));
        QCOMPARE(customerByPlate(db, QStringLiteral("粤b777"))->name, QStringLiteral("王五"));
        QCOMPARE(customerByPlate(db, QStringLiteral("粤B777"))->name, QStringLiteral("赵六"));
        // storedPlate gives the plate as spelled in the table, not as typed.
        QCOMPARE(storedPlate(db, QStringLiteral("粤b777")), std::optional<QString>(QStringLiteral("粤b777")));
    }

    // A plate compared without case still finds its row through an index, also on a
    // database made before that index existed and upgraded since.
    void plateLookupUsesAnIndex()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        // EXPLAIN QUERY PLAN is SQLite's, so other databases skip this test.
        if (!db.isSqlite())
            QSKIP("the query plan is read on SQLite");
        // Dropping the index and setting the stored schema version back to 2 makes the database
        // look older; upgradeSchema must then create the index again.
        db.exec(QStringLiteral("DROP INDEX ix_客户信息表_10"));
        {
            store::Transaction tx(db);
            store::setStoredSchemaVersion(db, 2);
            tx.commit();
        }
        store::upgradeSchema(db);
        QSqlQuery plan = db.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM 客户信息表 WHERE upper(车牌号码) = upper(?)"),
                                 {QStringLiteral("粤B1")});
        QString detail;
        while (plan.next())
            detail += plan.value(3).toString();
        QVERIFY2(detail.contains(QStringLiteral("USING INDEX ix_客户信息表_10")), qPrintable(detail));
    }

    // Every service that writes a customer's name keeps its pinyin key in the same save: the
    // entry form, the list's cells, a repair order and a settlement, a card opening, a delete.
    // After each, the keys agree with the rows and the list finds by the initials.
    void everyNameWriterKeepsTheSearchKey()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        const QString plate = QStringLiteral("湘A10001");
        // found runs the list query for typed text and returns its plates; step runs one write,
        // then requires no search-key faults and that the given initials find exactly this plate,
        // labelling any failure with what.
        const auto found = [&](const QString &text) { return plates(db, customerTyped(db, text)); };
        const auto step = [&](const char *what, const std::function<void()> &write, const QString &initials) {
            write();
            QVERIFY2(testsupport::searchKeyFaults(db).isEmpty(), what);
            QVERIFY2(found(initials) == QStringList{plate}, what);
        };
        CustomerRecord r = record(plate);
        r.name = QStringLiteral("王建军");
        r.phone = QStringLiteral("13912345678");
        step("entry, new", [&] { addCustomer(db, r, testsupport::manager(), kToday); }, QStringLiteral("wjj"));
        r.name = QStringLiteral("李明");
        step("entry, changed", [&] { modifyCustomer(db, r, testsupport::manager(), kToday); }, QStringLiteral("lm"));
        step("list cell", [&] { updateCustomerCells(db, plate, {{QStringLiteral("客户姓名"), QStringLiteral("赵六")}}); },
             QStringLiteral("zl"));
        VehicleOwner v;
        v.plate = plate.toLower();   // found without case, written by the stored plate
        v.owner = QStringLiteral("孙七");
        v.phone = QStringLiteral("0731-88885678");   // a note writes the phone: its search text follows
        // The repair order leaves the name alone, which is why the list-cell initials still find
        // the plate below, and writes the phone, whose digits then find it.
        step("repair order leaves the name, writes the phone", [&] {
            store::Transaction tx(db);
            createOrRefreshFromNote(db, v, NoteKind::RepairOrder, store::kHeadOfficeName, kToday);
            tx.commit();
        }, QStringLiteral("88885678"));
        QCOMPARE(found(QStringLiteral("zl")), QStringList{plate});
        // The settlement writes the owner's name, so its initials now find the plate.
        step("settlement", [&] {
            store::Transaction tx(db);
            createOrRefreshFromNote(db, v, NoteKind::Settlement, store::kHeadOfficeName, kToday);
            tx.commit();
        }, QStringLiteral("sq"));
        CardOpening c;
        c.department = store::kHeadOfficeName;
        c.number = QStringLiteral("K0001");
        c.kind = kCountCard;
        c.plate = plate;
        c.typeName = QStringLiteral("洗车卡");
        c.uses = QStringLiteral("10");
        c.price = QStringLiteral("100");
        c.payment = QStringLiteral("现金");
        c.customer = QStringLiteral("周八");
        c.phone = v.phone;
        step("card opening", [&] { openCard(db, c, testsupport::manager(), kToday); }, QStringLiteral("zb"));
        // The last four digits of the phone written by the note find the plate as well.
        QCOMPARE(found(QStringLiteral("5678")), QStringList{plate});   // the phone's last four
        // Deleting the customer removes its search key too, leaving the key table empty.
        deleteCustomer(db, plate, testsupport::manager());
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(count(db, QStringLiteral("检索简拼表")), 0);
        // A new plate from a card opening and from a repair order gets its key as well.
        c.number = QStringLiteral("K0002");
        c.plate = QStringLiteral("湘B20002");
        openCard(db, c, testsupport::manager(), kToday);
        v.plate = QStringLiteral("湘C30003");
        {
            store::Transaction tx(db);
            createOrRefreshFromNote(db, v, NoteKind::RepairOrder, store::kHeadOfficeName, kToday);
            tx.commit();
        }
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(found(QStringLiteral("sq")), QStringList{QStringLiteral("湘C30003")});
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Three rows, and 粤A200's department is set to '0'. "a2" matches a plate without case; "5"
        // matches no name or plate, only the models of 粤A100 and 粤A300; "50%" matches only 粤A300,
        // so the percent sign is matched as a character and not as a wildcard, which would also
        // match the other model's 5000.
        QTest::newRow("name first") << "张" << QStringList{"粤A100"};
        QTest::newRow("plate without case") << "a2" << QStringList{"粤A200"};
        QTest::newRow("falls back to model") << "5" << QStringList{"粤A100", "粤A300"};
        QTest::newRow("percent is literal") << "50%" << QStringList{"粤A300"};
        QTest::newRow("nothing found") << "无此车" << QStringList{};
        // With no text all rows are listed, 粤A200 first, ahead of the two rows in department 'A'.
        QTest::newRow("empty lists all by department") << "" << QStringList{"粤A200", "粤A100", "粤A300"};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        testsupport::TestDatabase t;
        auto &db = t.db();
        insertRow(db, QStringLiteral("粤A100"), QStringLiteral("张三"), QStringLiteral("桑塔纳5000"));
        insertRow(db, QStringLiteral("粤A200"), QStringLiteral("李四"), QStringLiteral("捷达"));
        insertRow(db, QStringLiteral("粤A300"), QStringLiteral("王五"), QStringLiteral("50%型"));
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 建档部门 = '0' WHERE 车牌号码 = ?"), {QStringLiteral("粤A200")});
        QCOMPARE(plates(db, customerSearch(db, text)), expected);
    }

    void deleteRights()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        insertRow(db, QStringLiteral("粤C1"), QStringLiteral("张三"), QStringLiteral("捷达"));
        // A clerk is refused and nothing is written, neither row nor journal; a manager deletes
        // the row and the journal records the plate.
        QCOMPARE(refusal([&] { deleteCustomer(db, QStringLiteral("粤C1"), testsupport::clerk()); }),
                 QStringLiteral("只有经理或管理员才能删除该客户信息!"));
        QCOMPARE(count(db, QStringLiteral("客户信息表")), 1);
        QCOMPARE(count(db, QStringLiteral("操作流水表")), 0);
        deleteCustomer(db, QStringLiteral("粤C1"), testsupport::manager());
        QCOMPARE(count(db, QStringLiteral("客户信息表")), 0);
        QCOMPARE(testsupport::journalText(db), QStringLiteral("删除客户信息:粤C1"));
    }

    // Each page finds the rows the test made; outside the dates only the repair lines and
    // the purchases drop; a plate with nothing gives six empty pages.
    void customerQueryPages_data()
    {
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fromOffset");   // days from the note date
        QTest::addColumn<QList<int>>("rows");  // record, then the six pages
        // rows holds the record count, then the six pages. Notes are dated day and the range runs
        // to day+30; from day-1 every page finds its row, from day+1 the second and fourth pages
        // drop to 0. By name the fourth page is empty while the others still find their rows.
        QTest::newRow("plate, other case") << int(CustomerQueryBy::Plate) << "粤Q1" << -1 << QList<int>{1, 1, 1, 1, 1, 1, 1};
        QTest::newRow("plate, outside the dates") << int(CustomerQueryBy::Plate) << "粤Q1" << 1
                                                  << QList<int>{1, 1, 0, 1, 0, 1, 1};
        QTest::newRow("name reaches service notes by plate") << int(CustomerQueryBy::Name) << "赵六" << 0
                                                             << QList<int>{1, 1, 1, 1, 0, 1, 1};
        QTest::newRow("plate with nothing") << int(CustomerQueryBy::Plate) << "粤Q9" << -1
                                            << QList<int>{0, 0, 0, 0, 0, 0, 0};
    }
    void customerQueryPages()
    {
        QFETCH(int, by);
        QFETCH(QString, text);
        QFETCH(int, fromOffset);
        QFETCH(QList<int>, rows);
        testsupport::TestDatabase t;
        auto &db = t.db();
        const QDate day(2026, 3, 10);
        // Every note row below is written for the lower-case 粤q1 on day, so each query typed as
        // 粤Q1 also tests the lookup without case.
        insertRow(db, QStringLiteral("粤q1"), QStringLiteral("赵六"), QStringLiteral("车"));
        db.execWrite(QStringLiteral("INSERT INTO 托修单主表 (托修单编号, 车牌号码, 托修单位, 接车时间) VALUES ('T1', '粤q1', '赵六', ?)"), {day});
        db.execWrite(QStringLiteral("INSERT INTO 托修单子表 (托修单编号, 维修项目, 工时费) VALUES ('T1', '换机油', 20)"));
        db.execWrite(QStringLiteral("INSERT INTO 结算单主表 (结算单编号, 托修单编号, 车牌号码, 托修单位, 完工时间) VALUES ('J1', 'T1', '粤q1', '赵六', ?)"), {day});
        // A sale names the plate as the receiving party.
        db.execWrite(QStringLiteral("INSERT INTO 出库单主表 (出库单编号, 出库日期, 领料部门) VALUES ('C1', ?, '粤q1')"), {day});
        db.execWrite(QStringLiteral("INSERT INTO 出库单子表 (出库单编号, 物品名称, 物品数量, 金额合计) VALUES ('C1', '机油', 1, 50)"));
        db.execWrite(QStringLiteral("INSERT INTO 美容单主表 (美容单编号, 车牌号码, 服务时间) VALUES ('M1', '粤q1', ?)"), {day});
        db.execWrite(QStringLiteral("INSERT INTO 洗车卡信息表 (洗车卡号, 车牌号码, 客户名称, 开卡日期) VALUES ('K1', '粤q1', '赵六', ?)"), {day});
        const CustomerQuery q = customerQuery(db, CustomerQueryBy(by), text, day.addDays(fromOffset), day.addDays(30));
        QList<int> found{int(plates(db, q.record).size())};
        for (const store::ListQuery &page : q.pages)
            found << int(plates(db, page).size());
        QCOMPARE(found, rows);
    }

    void reminders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QList<int>>("offsets");   // days from today of the rows 粤R0, 粤R1, ...
        QTest::addColumn<QStringList>("expected");
        // Each offset gives a plate 粤R0, 粤R1, ... with the column set to kToday plus that many
        // days: an oil change 7 days ahead is due and 8 is not, an annual check 730 days past is
        // still listed, after the one 3 days ahead, a member card is due today but not tomorrow,
        // and a quarter check is due 10 days ahead but not 16.
        QTest::newRow("保养 +7 listed, +8 not") << int(ReminderKind::OilChange) << "换机油时间" << QList<int>{7, 8}
                                                << QStringList{"粤R0"};
        QTest::newRow("年审 two years back last") << int(ReminderKind::AnnualCheck) << "年审时间"
                                                  << QList<int>{-730, 3} << QStringList{"粤R1", "粤R0"};
        QTest::newRow("会员卡 today listed, tomorrow not") << int(ReminderKind::MemberCard) << "冼车卡时间"
                                                           << QList<int>{0, 1} << QStringList{"粤R0"};
        QTest::newRow("季审 uses 打腊时间") << int(ReminderKind::QuarterCheck) << "打腊时间" << QList<int>{10, 16}
                                             << QStringList{"粤R0"};
    }
    void reminders()
    {
        QFETCH(int, kind);
        QFETCH(QString, column);
        QFETCH(QList<int>, offsets);
        QFETCH(QStringList, expected);
        testsupport::TestDatabase t;
        auto &db = t.db();
        for (int i = 0; i < offsets.size(); ++i)
            insertRow(db, QStringLiteral("粤R%1").arg(i), QStringLiteral("客户"), QStringLiteral("车"), column,
                      kToday.addDays(offsets[i]));
        // 粤R9 has no date at all and must never be listed.
        insertRow(db, QStringLiteral("粤R9"), QStringLiteral("无日期"), QStringLiteral("车"));
        // A record added through the entry form with the date left empty is never due either.
        addCustomer(db, record(QStringLiteral("粤R8")), testsupport::clerk(), kToday);
        QCOMPARE(plates(db, dueReminderQuery(db, ReminderKind(kind), kToday)), expected);
    }
};

JC_TEST_MAIN(CustomerServiceTest)
#include "tst_customerservice.moc"
