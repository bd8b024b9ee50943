/*
 * Tests the repair-order workflow against a fresh test database per case, and through the order
 * form for two cases. The database cases follow the same call order: beginRepairOrder reserves a
 * number and an empty header row, saveRepairOrder fills it in, and loadRepairOrder or direct
 * queries read it back. Save failures arrive as WorkshopError, which carries a message and the
 * name of the box to blame. Each case checks that a refused save leaves no lines, customers or
 * journal entries behind.
 */
#include "customers/customerrecords.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"
#include "tests/workshop/workshopfixture.h"
#include "workshop/forms/repairorderform.h"
#include "workshop/repairorders.h"
#include "workshop/workshoperror.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace workshop;
using namespace workshoptest;
using store::Money;
namespace ui = testsupport::ui;

// Each slot builds its own TestDatabase or FormFixture, so order numbers restart at 1 and no slot
// depends on another's data.
class RepairOrdersTest : public QObject {
    Q_OBJECT
private slots:
    // The order number is twelve digits while the counter stores eight, so the first reservation
    // yields 000000000001 with counter 00000001.
    void newReservesTheNumberAndTheHeaderRow()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString first = beginRepairOrder(db, kDept);
        QCOMPARE(first, QStringLiteral("000000000001"));
        QCOMPARE(lastRepairOrderNumber(db), QStringLiteral("00000001"));
        const auto header = loadRepairOrder(db, first);
        QVERIFY(header);
        QCOMPARE(header->department, kDept);
        QVERIFY(header->plate.isEmpty());
        // A department that does not exist is refused before the counter moves, so the counter
        // still reads 00000001 afterwards.
        QVERIFY_THROWS_EXCEPTION(WorkshopError, beginRepairOrder(db, QStringLiteral("没有的部门")));
        QCOMPARE(lastRepairOrderNumber(db), QStringLiteral("00000001"));
    }

    // Abandoning deletes the reserved header row but does not give the number back, so the next
    // reservation gets 000000000002.
    void leavingAnUnsavedOrderRemovesItButKeepsTheCounter()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString no = beginRepairOrder(db, kDept);
        abandonRepairOrder(db, no);
        QCOMPARE(count(db, QStringLiteral("托修单主表")), 0);
        QCOMPARE(lastRepairOrderNumber(db), QStringLiteral("00000001"));
        QCOMPARE(beginRepairOrder(db, kDept), QStringLiteral("000000000002"));
    }

    // The first save for an unknown plate builds the customer row from the order, and a later save
    // for the same plate updates that row instead of adding one.
    void unknownPlateCreatesOneCustomerKnownPlateRefreshesIt()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        QVERIFY(!customers::findByPlate(db, QStringLiteral("粤A12345")));
        const QString no = beginRepairOrder(db, kDept);
        SaveOptions opt = orderNewMode();
        opt.nextServiceDate = QDate(2024, 8, 6);
        const SaveResult r = saveRepairOrder(db, sampleOrder(no), opt);
        QVERIFY(r.customerCreated);
        QCOMPARE(count(db, QStringLiteral("客户信息表")), 1);
        const auto row = db.one(QStringLiteral("SELECT 客户姓名, 单位, 建档部门, 建档时间, 换机油时间, 里程数, 车架码 "
                                               "FROM 客户信息表 WHERE 车牌号码 = ?"), {QStringLiteral("粤A12345")});
        // The order's owner fills both the customer name and the company column of the new record.
        QCOMPARE(row->value(0).toString(), QStringLiteral("顺达物流"));
        QCOMPARE(row->value(1).toString(), QStringLiteral("顺达物流"));
        QCOMPARE(row->value(2).toString(), kDept);
        QCOMPARE(store::toDate(row->value(3)), QDate(2024, 5, 6));
        QCOMPARE(store::toDate(row->value(4)), QDate(2024, 8, 6));
        QCOMPARE(row->value(5).toInt(), 86420);

        // The next order of the same car refreshes the record; the owner's name stays.
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 客户姓名 = '陈大文' WHERE 车牌号码 = '粤A12345'"));
        // This order changes the owner, mileage and mobile so the test can see which customer
        // fields follow the order.
        RepairOrder again = sampleOrder(beginRepairOrder(db, kDept));
        again.owner = QStringLiteral("顺达物流二部");
        again.mileage = 90000;
        again.mobile = QStringLiteral("13900139000");
        QVERIFY(!saveRepairOrder(db, again, orderNewMode()).customerCreated);
        QCOMPARE(count(db, QStringLiteral("客户信息表")), 1);
        const auto v = customers::findByPlate(db, QStringLiteral("粤A12345"));
        // The name set directly in the database survives, while the company takes the order's new
        // owner text.
        QCOMPARE(v->owner, QStringLiteral("陈大文"));
        QCOMPARE(v->company, QStringLiteral("顺达物流二部"));
        QCOMPARE(v->mileage, 90000);
        QCOMPARE(v->mobile, QStringLiteral("13900139000"));
        // Without a next-service date the due date is left alone.
        QCOMPARE(store::toDate(db.scalar(QStringLiteral("SELECT 换机油时间 FROM 客户信息表"))), QDate(2024, 8, 6));
    }

    // A record stored with the plate in small letters (older data) is the plate's: the
    // order refreshes it and sets its due date, no second record.
    void aPlateStoredInAnotherCaseIsTheSameCustomer()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // The plate is seeded in lower case while the order uses upper case, so the lookup must
        // match regardless of case.
        db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名) VALUES ('粤a12345', '陈大文')"));
        SaveOptions opt = orderNewMode();
        opt.nextServiceDate = QDate(2024, 8, 6);
        QVERIFY(!saveRepairOrder(db, sampleOrder(beginRepairOrder(db, kDept)), opt).customerCreated);
        QCOMPARE(count(db, QStringLiteral("客户信息表")), 1);
        // The stored plate keeps its original lower case, which shows the existing row was updated
        // in place.
        QCOMPARE(customers::findByPlate(db, QStringLiteral("粤A12345"))->plate, QStringLiteral("粤a12345"));
        QCOMPARE(customers::findByPlate(db, QStringLiteral("粤A12345"))->mileage, 86420);
        QCOMPARE(store::toDate(db.scalar(QStringLiteral("SELECT 换机油时间 FROM 客户信息表"))), QDate(2024, 8, 6));
    }

    // Empty message and box mean the row's save must succeed; otherwise the save must fail with
    // exactly that message and box.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("completionDays");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QString>("overfilled");   // a text given more than its column holds
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // A plate made only of a space counts as empty.
        QTest::newRow("empty plate") << " " << 0 << true << "" << "请输入车牌号码,以便以后进行查询与分析!" << "车牌号码";
        QTest::newRow("completion before reception") << "粤A1" << -1 << true << "" << "完工时间不正确,接车时间不能大于完工时间"
                                                     << "预计完工时间";
        QTest::newRow("no lines") << "粤A1" << 3 << false << "" << "请双击表格选择维修项目和材料,再进行保存!" << "";
        // Completion on the day of reception passes, so only a strictly earlier completion is
        // refused.
        QTest::newRow("same day is fine") << "粤A1" << 0 << true << "" << "" << "";
        QTest::newRow("80 characters of 车型") << "粤A1" << 3 << true << "车型" << "车型最长50个字节(25个汉字),请重新输入!"
                                            << "车型";
        // Each Chinese character counts as two bytes here, so 26 characters make 52 bytes, over
        // the 50-byte limit.
        QTest::newRow("26 Chinese characters of 车主") << "粤A1" << 3 << true << "车主"
                                                   << "车主最长50个字节(25个汉字),请重新输入!" << "车主";
    }
    // Both paths are checked: a success must persist the expected completion, and a failure must
    // leave the reserved header blank with nothing else written.
    void saveChecks()
    {
        QFETCH(QString, plate);
        QFETCH(int, completionDays);
        QFETCH(bool, withLines);
        QFETCH(QString, overfilled);
        QFETCH(QString, message);
        QFETCH(QString, box);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        RepairOrder o = sampleOrder(beginRepairOrder(db, kDept), plate);
        // A negative day count puts the expected completion before reception.
        o.expectedCompletion = o.received.addDays(completionDays);
        if (!withLines)
            o.lines = {NoteLine{}};     // a blank line counts as none
        if (overfilled == QStringLiteral("车型"))
            o.model = QString(80, QLatin1Char('X'));
        else if (overfilled == QStringLiteral("车主"))
            o.owner = QString(26, QChar(0x987A));   // fits the server's 50 characters, not 50 bytes
        try {
            saveRepairOrder(db, o, orderNewMode());
            QVERIFY2(message.isEmpty(), "the order was saved");
            QCOMPARE(loadRepairOrder(db, o.number)->expectedCompletion, o.received.addDays(completionDays));
        } catch (const WorkshopError &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.box(), box);
            // The reserved header row still exists after the refusal, but with no plate filled in.
            QVERIFY(loadRepairOrder(db, o.number)->plate.isEmpty());
            QCOMPARE(count(db, QStringLiteral("托修单子表")), 0);
            QCOMPARE(count(db, QStringLiteral("客户信息表")), 0);
            QVERIFY(journal(db).isEmpty());
        }
    }

    // Typed or pasted, 80 characters in 车型 (50 bytes) leave 50 in the box, and the
    // order saves with them.
    void modelBoxTakesWhatItsColumnHolds()
    {
        ui::FormFixture f;
        // The form starts with no order, and clicking 新增 reserves one before any box is edited.
        auto *form = f.show(new TEnterProduNoteForm(f.owner()));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        auto *model = qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("车型")));
        QVERIFY(model);
        // 80 ASCII characters at one byte each are cut to the 50-byte width as they are typed.
        ui::type(model, QString(80, QLatin1Char('X')));
        QCOMPARE(model->text(), QString(50, QLatin1Char('X')));
        model->selectAll();
        // Pasting goes through the same limit: 80 Chinese characters at two bytes each leave 25,
        // which is 50 bytes.
        model->insert(QString(80, QChar(0x8F66)));     // pasted over the selection
        QCOMPARE(model->text(), QString(25, QChar(0x8F66)));

        auto *plate = qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("车牌号码")));
        ui::type(plate, QStringLiteral("粤A12345"));
        // Leaving the plate box is what triggers the customer lookup; the fax case relies on it to
        // fill its boxes.
        ui::leave(plate);
        // A save needs at least one non-blank line, so one labour line is handed to the form
        // directly.
        form->receiveLine(labourLine(QStringLiteral("洗车"), 20));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY2(form->isSaved(), qPrintable(f.messages().lastText()));
        // The shortened model is written both to the order header and to the new customer record.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 车型 FROM 托修单主表")).toString(), QString(25, QChar(0x8F66)));
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 车型 FROM 客户信息表")).toString(), QString(25, QChar(0x8F66)));
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    // The customer's 传真 (20 bytes) is wider than the order's (12): the box shows it whole,
    // the save refuses it by name with the box in focus, and goes through once shortened.
    void storedTextTooWideForTheOrderIsRefusedByName()
    {
        ui::FormFixture f;
        const QString fax = QStringLiteral("020-12345678-1234567");
        // The seeded fax is 20 characters, which fits the customer column but not the order's 12
        // bytes.
        f.db().execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 传真) VALUES (?, ?)"), {QStringLiteral("粤A12345"), fax});
        auto *form = f.show(new TEnterProduNoteForm(f.owner()));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        auto *plate = qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("车牌号码")));
        ui::type(plate, QStringLiteral("粤A12345"));
        ui::leave(plate);
        auto *faxBox = qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("传真")));
        // Text loaded from the customer is shown untruncated; the width is enforced only on typing
        // and on saving.
        QCOMPARE(faxBox->text(), fax);
        form->receiveLine(labourLine(QStringLiteral("洗车"), 20));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("传真最长12个字节(6个汉字),请重新输入!"));
        QVERIFY(!form->isSaved());
        // Focus moves to the offending box so the user can correct it directly.
        QVERIFY(faxBox->hasFocus());
        QVERIFY(journal(f.db()).isEmpty());
        // Of the 14 characters typed, only the first 12 are kept.
        ui::type(faxBox, QStringLiteral("020-12345678-1"));     // typing stops at the width
        QCOMPARE(faxBox->text(), QStringLiteral("020-12345678"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(form->isSaved());
        // The shortened fax is also written back to the customer record, replacing the
        // 20-character one.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 传真 FROM 客户信息表")).toString(), QStringLiteral("020-12345678"));
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    // Of the four lines given, the empty NoteLine is dropped, and the other three come back in
    // their original order.
    void linesOfEveryKindAreStoredBlankOnesDropped()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        RepairOrder o = sampleOrder(beginRepairOrder(db, kDept));
        NoteLine both = materialLine(QStringLiteral("刹车片"), 210, 1, 150);
        both.item = QStringLiteral("更换刹车片");
        both.hours = 1.5;
        both.labourFee = 80;
        both.remark = QStringLiteral("原厂");
        o.lines = {materialLine(QStringLiteral("机油滤清器"), 45, 1, 30), NoteLine{}, labourLine(QStringLiteral("四轮定位"), 120),
                   both};
        QCOMPARE(saveRepairOrder(db, o, orderNewMode()).linesStored, 3);
        const QList<NoteLine> lines = repairOrderLines(db, o.number);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].goodsName, QStringLiteral("机油滤清器"));
        QVERIFY(lines[0].item.isEmpty());
        QCOMPARE(lines[1].item, QStringLiteral("四轮定位"));
        // A labour-only line reads back with a quantity of 0, not an empty optional.
        QCOMPARE(lines[1].quantity, std::optional<double>(0));
        QCOMPARE(lines[2].hours, std::optional<double>(1.5));
        QCOMPARE(lines[2].unitCost, std::optional<double>(150));
        QCOMPARE(lines[2].remark, QStringLiteral("原厂"));
        const auto stored = db.one(QStringLiteral("SELECT 材料总成本, 材料金额合计 FROM 托修单子表 WHERE 维修项目 = ?"),
                                   {QStringLiteral("更换刹车片")});
        // At quantity 1, the line's stored cost total and amount total equal its unit cost of 150
        // and price of 210.
        QCOMPARE(stored->value(0).toDouble(), 150.0);
        QCOMPARE(stored->value(1).toDouble(), 210.0);
    }

    // This case needs no database, because totals are computed from the in-memory order alone.
    void totalsWithASurcharge()
    {
        RepairOrder o;
        o.surchargeRate = 10;
        o.lines = {labourLine(QStringLiteral("保养"), 50), materialLine(QStringLiteral("机油"), 80, 2),
                   materialLine(QStringLiteral("机滤"), 40, 1)};
        const NoteTotals t = o.totals();
        QCOMPARE(t.labour.toString2(), QStringLiteral("50.00"));
        // Material is 80×2 + 40×1 = 200.
        QCOMPARE(t.material.toString2(), QStringLiteral("200.00"));
        // The 10% surcharge applies to material only: 10% of 200 is 20, not the 25 that labour
        // plus material would give.
        QCOMPARE(t.surcharge.toString2(), QStringLiteral("20.00"));
        // The total is 50 labour + 200 material + 20 surcharge = 270.
        QCOMPARE(t.total.toString2(), QStringLiteral("270.00"));
        QCOMPARE(t.materialWithSurcharge().toString2(), QStringLiteral("220.00"));
        // An empty rate string parses as 0, while a malformed one reports failure through ok.
        QCOMPARE(parseRate(QString()), 0.0);
        bool ok = true;
        parseRate(QStringLiteral("1.2.3"), &ok);
        QVERIFY(!ok);
    }

    // A save in modify mode keeps the status flags as they stand in the database and replaces all
    // of the order's lines.
    void modificationKeepsTheFlagsAndReplacesTheLines()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        RepairOrder o = sampleOrder(beginRepairOrder(db, kDept));
        saveRepairOrder(db, o, orderNewMode());
        const auto flags0 = db.one(QStringLiteral("SELECT 审核标志, 取车标志, 完成标志, 付款标志 FROM 托修单主表"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(flags0->value(i).toInt(), 0);
        // The flags are set with a direct update so that the modify save can be seen to preserve
        // them.
        db.execWrite(QStringLiteral("UPDATE 托修单主表 SET 完成标志 = 1, 付款标志 = 1"));

        RepairOrder loaded = *loadRepairOrder(db, o.number);
        QVERIFY(loaded.finished && loaded.paid && !loaded.audited);
        // With the order finished and paid, a clerk may not modify it but a manager may.
        QVERIFY(!mayModify(loaded, clerk()));
        QVERIFY(mayModify(loaded, manager()));
        // sampleOrder supplies two lines.
        QCOMPARE(loaded.lines.size(), 2);
        loaded.lines = {labourLine(QStringLiteral("洗车"), 20)};
        loaded.status = QStringLiteral("维修完成");
        saveRepairOrder(db, loaded, orderModifyMode());

        const RepairOrder after = *loadRepairOrder(db, o.number);
        QVERIFY(after.finished && after.paid && !after.audited && !after.collected);
        QCOMPARE(after.status, QStringLiteral("维修完成"));
        // After the modify save, the clerk column holds the manager's name.
        QCOMPARE(after.clerk, manager().name);
        QCOMPARE(after.lines.size(), 1);
        QCOMPARE(after.lines[0].item, QStringLiteral("洗车"));
        QCOMPARE(count(db, QStringLiteral("托修单子表")), 1);
        // The journal records one entry per save, each with the order number: the new save first,
        // then the modification.
        QCOMPARE(journal(db), (QStringList{QStringLiteral("新增托修单:") + o.number, QStringLiteral("修改托修单:") + o.number}));
    }

    void headerRoundTrips()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        RepairOrder o = sampleOrder(beginRepairOrder(db, kDept));
        o.surchargeRate = 12.5;
        o.remark = QStringLiteral("旧件交客户");
        o.technician = QStringLiteral("王强");
        o.inspector = QStringLiteral("赵刚");
        o.customerSignature = QStringLiteral("陈");
        saveRepairOrder(db, o, orderNewMode());
        RepairOrder back = *loadRepairOrder(db, o.number);
        QCOMPARE(back.department, kDept);
        // Department and clerk come from the reservation and the saving user, not from the sample
        // order.
        QCOMPARE(back.clerk, clerk().name);
        back.department.clear();
        back.clerk.clear();
        back.lines.clear();
        o.lines.clear();
        QCOMPARE(back.received, o.received);
        QCOMPARE(back.surchargeRate, 12.5);
        QCOMPARE(back.owner, o.owner);
        QCOMPARE(back.inspection, o.inspection);
        QCOMPARE(back.customerSignature, o.customerSignature);
        QCOMPARE(back.mileage, o.mileage);
        // The header also stores the order number in 实际单号.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 实际单号 FROM 托修单主表")).toString(), o.number);
    }

    void aFailingSaveWritesNothing()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        RepairOrder o = sampleOrder(beginRepairOrder(db, kDept));
        // The text is 101 ASCII characters, which is 101 bytes, one more than 维修项目 holds.
        o.lines.append(labourLine(QString(101, QLatin1Char('x')), 1));   // wider than 维修项目 holds
        try {
            saveRepairOrder(db, o, orderNewMode());   // refused after the header is written
            QFAIL("the order was saved");
        } catch (const WorkshopError &e) {
            QCOMPARE(e.message(), QStringLiteral("维修项目最长100个字节(50个汉字),请重新输入!"));
            QCOMPARE(e.box(), QStringLiteral("维修项目"));
        }
        // The header is already written when the line is refused, yet nothing remains, so the save
        // must roll back as a whole.
        QCOMPARE(count(db, QStringLiteral("托修单子表")), 0);
        QCOMPARE(count(db, QStringLiteral("客户信息表")), 0);
        QVERIFY(journal(db).isEmpty());
        QVERIFY(loadRepairOrder(db, o.number)->plate.isEmpty());
        // The same order saves once the line is mended.
        o.lines.removeLast();
        // Once the bad line is removed, the same order saves under the same number with the two
        // sample lines, so the failed attempt left nothing that blocks it.
        QCOMPARE(saveRepairOrder(db, o, orderNewMode()).linesStored, 2);
    }

    // A save in new mode writes the header again even after the reserved row was deleted, whereas
    // a save in modify mode of a number never reserved is refused.
    void aSavedOrderKeepsItsNumberWhenItsReservedRowVanished()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        RepairOrder o = sampleOrder(beginRepairOrder(db, kDept));
        abandonRepairOrder(db, o.number);
        saveRepairOrder(db, o, orderNewMode());
        QCOMPARE(loadRepairOrder(db, o.number)->plate, o.plate);
        QVERIFY_THROWS_EXCEPTION(WorkshopError, saveRepairOrder(db, sampleOrder(QStringLiteral("000099999999")), orderModifyMode()));
    }
};

// The test class is declared with Q_OBJECT in this .cpp, so the moc output included below must
// follow it.
JC_TEST_MAIN(RepairOrdersTest)
#include "tst_repairorders.moc"
