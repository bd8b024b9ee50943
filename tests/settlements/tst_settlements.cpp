/*
 * Tests the settlement logic without the form: reserving and releasing numbers, copying a repair
 * order into a settlement, labour-rate rounding, and what saveSettlement writes. That covers the
 * settlement tables, the cash book, the consumption table, the customer record and the journal.
 * Each test builds a fresh test database, saves orders and settlements through the settlement
 * fixture, and checks the rows a save leaves, including that a refused or failing save leaves
 * none. Saves in modification must replace rows rather than add them, and a settlement already
 * collected keeps its receipt whatever the modification asks for.
 */
#include "customers/customerrecords.h"
#include "print/layouts/settlement.h"
#include "tests/settlements/settlementfixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>

using namespace workshop;
using namespace settletest;
using store::Money;

class SettlementsTest : public QObject {
    Q_OBJECT
private slots:
    void newReservesTheNumberAndLeavingRemovesIt()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // beginSettlement reserves the next number as a header row under the department, which
        // loadSettlement then finds.
        const QString first = beginSettlement(db, kDept);
        QCOMPARE(first, QStringLiteral("000000000001"));
        QCOMPARE(loadSettlement(db, first)->department, kDept);
        // abandonSettlement removes the reserved header.
        abandonSettlement(db, first);
        QVERIFY(!loadSettlement(db, first));
        // The last number stays counted after the abandon, so the next begin gives 000000000002
        // instead of reusing the first.
        QCOMPARE(lastSettlementNumber(db), QStringLiteral("00000001"));
        QCOMPARE(beginSettlement(db, kDept), QStringLiteral("000000000002"));
        // A department that does not exist is refused with WorkshopError.
        QVERIFY_THROWS_EXCEPTION(WorkshopError, beginSettlement(db, QStringLiteral("没有的部门")));
    }

    void loadingARepairOrderCopiesItAndItsLines()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString order = savedOrder(db);
        Settlement s;
        s.number = beginSettlement(db, kDept);
        // Completion is set before the fill to show that the fill does not overwrite it.
        s.completed = QDate(2024, 6, 1);
        fillFromRepairOrder(s, repairOrderToSettle(db, order, s.number));
        QCOMPARE(s.repairOrder, order);
        QCOMPARE(s.plate, QStringLiteral("粤A12345"));
        QCOMPARE(s.owner, QStringLiteral("顺达物流"));
        QCOMPARE(s.technician, QStringLiteral("王强"));
        QCOMPARE(s.surchargeRate, 10.0);
        // The reception date is taken from the repair order.
        QCOMPARE(s.received, QDate(2024, 5, 6));
        QCOMPARE(s.completed, QDate(2024, 6, 1));      // kept
        QCOMPARE(s.lines.size(), 2);
        // The labour line keeps its fee of 100 and has no labour rate, so applyLabourRate would
        // leave that fee alone.
        QCOMPARE(s.lines[0].labourFee, std::optional<double>(100));
        QVERIFY(!s.lines[0].labourRate);
    }

    void alreadySettledAndUnknownOrdersAreRefused()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString order = savedOrder(db);
        Settlement first = settlementOf(db, order);
        saveSettlement(db, first, newMode());

        // A second reserved settlement asks for the same order.
        const QString second = beginSettlement(db, kDept);
        try {
            repairOrderToSettle(db, order, second);
            QFAIL("an order with a settlement was handed out again");
        } catch (const AlreadySettled &e) {
            // The exception carries the number of the settlement that holds the order, the message
            // shown to the user, and the message box caption.
            QCOMPARE(e.settlement(), first.number);
            QCOMPARE(e.message(), QStringLiteral("该托修单号已经进行结算过。结算单编号： ") + first.number);
            QCOMPARE(AlreadySettled::caption(), QStringLiteral("提示信息"));
        }
        // Its own settlement may load it again.
        QCOMPARE(repairOrderToSettle(db, order, first.number).number, order);
        try {
            repairOrderToSettle(db, QStringLiteral("000000009999"), second);
            QFAIL("an unknown order was handed out");
        } catch (const WorkshopError &e) {
            // An unknown order raises a plain WorkshopError that names the box to return focus to.
            QCOMPARE(e.message(), QStringLiteral("没有找到该编号的托修单，请查正后再录入。"));
            QCOMPARE(e.box(), QStringLiteral("对应托修单号"));
        }
    }

    void labourRateRule_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("fee");
        // The fee is rate × hours rounded to the cent, with a tie going to the even cent: 0.125
        // gives 0.12, 0.135 gives 0.14, and 123.45 × 6.5 = 802.425 gives 802.42. 2.675 counts as
        // the decimal it is written as, so it gives 2.68 although a double holds slightly less.
        // Anything above a half rounds up, and ties below zero also go to the even cent.
        QTest::newRow("2.5 x 3") << 2.5 << 3.0 << 7.50;
        QTest::newRow("half cent down to even") << 0.125 << 1.0 << 0.12;
        QTest::newRow("half cent up to even") << 0.135 << 1.0 << 0.14;
        QTest::newRow("2.675 as written") << 2.675 << 1.0 << 2.68;
        QTest::newRow("above a half") << 1.126 << 1.0 << 1.13;
        QTest::newRow("negative tie") << -0.125 << 1.0 << -0.12;
        QTest::newRow("large") << 123.45 << 6.5 << 802.42;   // 802.425 -> even
    }
    void labourRateRule()
    {
        QFETCH(double, rate);
        QFETCH(double, hours);
        QFETCH(double, fee);
        QCOMPARE(labourFeeFor(rate, hours), fee);
    }

    void handEnteredFeeStaysUntilRateOrHoursChange()
    {
        NoteLine l;
        l.labourFee = 50;
        l.hours = 3;
        applyLabourRate(l);                       // no rate: the fee stays
        QCOMPARE(*l.labourFee, 50.0);
        l.labourRate = 2.5;
        // Once a rate exists, the fee is recomputed from it: 2.5 × 3 = 7.50 replaces the
        // hand-entered 50.
        applyLabourRate(l);
        QCOMPARE(*l.labourFee, 7.5);
    }

    void cashSettlementWritesPaidRowsAndFinishesTheOrder()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString order = savedOrder(db, 100, 50, 10);
        const Settlement s = settlementOf(db, order, PaymentKind::Cash);
        const SettlementSaveResult r = saveSettlement(db, s, newMode());
        // 100 of labour plus 50 of material at a surcharge rate of 10 makes 155; the material cost
        // is the 30 passed to savedOrder.
        QCOMPARE(r.totals.total, Money::fromYuan(155));
        QCOMPARE(r.materialCost, Money::fromYuan(30));

        // The cash row splits labour 100 from material 55 (50 plus the surcharge of 5); the charge
        // day and the receipt day are both newMode's save day.
        const auto cash = cashBookRow(db, s.number);
        QVERIFY(cash);
        QCOMPARE(Money::fromVariant(cash->value("服务收费金额")), Money::fromYuan(100));
        QCOMPARE(Money::fromVariant(cash->value("材料成本金额")), Money::fromYuan(30));
        QCOMPARE(Money::fromVariant(cash->value("材料收费金额")), Money::fromYuan(55));
        QCOMPARE(Money::fromVariant(cash->value("总收费金额")), Money::fromYuan(155));
        QCOMPARE(store::toBool(cash->value("收费标志")), true);
        QCOMPARE(cash->value("收款方式").toString(), QStringLiteral("现金"));
        QCOMPARE(store::toDate(cash->value("收费时间")), QDate(2024, 5, 10));
        QCOMPARE(store::toDate(cash->value("收款时间")), QDate(2024, 5, 10));
        QCOMPARE(cash->value("收费人").toString(), QStringLiteral("小李"));
        QCOMPARE(cash->value("部门名称").toString(), kDept);
        // A cash save finishes the repair order.
        QVERIFY(finished(db, order));

        const Settlement saved = *loadSettlement(db, s.number);
        QVERIFY(saved.paid);
        QCOMPARE(saved.settlementType, QStringLiteral("现金"));
        QCOMPARE(saved.paidOn, QDate(2024, 5, 10));
        QCOMPARE(saved.status, QStringLiteral("已结算"));
        QCOMPARE(saved.storedTotal, Money::fromYuan(155));
        // maker is the operator who saved, taken from newMode's default context.
        QCOMPARE(saved.maker, clerk().name);
        QCOMPARE(saved.repairOrder, order);
        QCOMPARE(saved.lines.size(), 2);

        // The consumption row records the repair under the settlement's owner and technician, with
        // the total.
        const auto consumption = db.one(QStringLiteral("SELECT * FROM 客户消费表 WHERE 单据编号 = ?"), {s.number});
        QVERIFY(consumption);
        QCOMPARE(consumption->value("消费类型").toString(), QStringLiteral("汽车维修"));
        QCOMPARE(consumption->value("客户姓名").toString(), QStringLiteral("顺达物流"));
        QCOMPARE(consumption->value("服务员工").toString(), QStringLiteral("王强"));
        QCOMPARE(Money::fromVariant(consumption->value("收费金额")), Money::fromYuan(155));
        // The last journal entry names the new settlement.
        QCOMPARE(journal(db).last(), QStringLiteral("新增结算单:") + s.number);
    }

    void onAccountSettlementLeavesEverythingOpen()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString order = savedOrder(db);
        // The order is marked finished before the on-account save, to show that the save clears
        // the mark again.
        db.execWrite(QStringLiteral("UPDATE 托修单主表 SET 完成标志 = 1 WHERE 托修单编号 = ?"), {order});
        const Settlement s = settlementOf(db, order, PaymentKind::OnAccount);
        saveSettlement(db, s, newMode());
        const auto cash = cashBookRow(db, s.number);
        QCOMPARE(store::toBool(cash->value("收费标志")), false);
        QCOMPARE(cash->value("收款方式").toString(), QStringLiteral("记帐"));
        // No receipt day until the money comes in.
        QVERIFY(cash->value("收款时间").isNull());
        const Settlement saved = *loadSettlement(db, s.number);
        QVERIFY(!saved.paid);
        QCOMPARE(saved.settlementType, QStringLiteral("记帐"));
        QCOMPARE(saved.payment, PaymentKind::OnAccount);
        // paidOn stays invalid for an on-account settlement.
        QVERIFY(!saved.paidOn.isValid());
        QVERIFY(!finished(db, order));
    }

    void savingTwiceInModificationLeavesOneRowOfEach()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString order = savedOrder(db);
        Settlement s = settlementOf(db, order);
        saveSettlement(db, s, newMode());
        // Each round reloads the settlement, adds a 20 labour line, and flips the payment: on
        // account first, then cash.
        for (int round = 0; round < 2; ++round) {
            Settlement again = *loadSettlement(db, s.number);
            again.lines.append(labourLine(QStringLiteral("洗车"), 20));
            again.payment = round == 0 ? PaymentKind::OnAccount : PaymentKind::Cash;
            saveSettlement(db, again, modifyMode());
        }
        // There is still one cash book row and one consumption row. The lines are replaced by the
        // 4 of the last save, and the total is 155 + 20 + 20 = 195.
        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("单据编号 = ?"), {s.number}), 1);
        QCOMPARE(count(db, QStringLiteral("客户消费表"), QStringLiteral("单据编号 = ?"), {s.number}), 1);
        QCOMPARE(count(db, QStringLiteral("结算单子表"), QStringLiteral("结算单编号 = ?"), {s.number}), 4);
        QCOMPARE(Money::fromVariant(cashBookRow(db, s.number)->value("总收费金额")), Money::fromYuan(195));
        // The last round was cash, so the order is finished.
        QVERIFY(finished(db, order));
        QCOMPARE(journal(db).last(), QStringLiteral("修改结算单:") + s.number);
    }

    void paidSettlementsAreModifiedByManagersOnly()
    {
        Settlement s;
        // An unpaid settlement may be modified by a clerk. Once it is paid, a clerk is refused,
        // while a manager and an operator whose category is 管理员 are allowed.
        QVERIFY(mayModify(s, clerk()));
        s.paid = true;
        QVERIFY(!mayModify(s, clerk()));
        QVERIFY(mayModify(s, manager()));
        shell::OperatorContext admin = clerk();
        admin.category = QStringLiteral("管理员");
        QVERIFY(mayModify(s, admin));
    }

    void zeroMaterialCostGivesZero()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // A material cost of 0, and further down a labour line with no cost at all.
        const QString order = savedOrder(db, 100, 50, 0, QStringLiteral("粤A12345"), 0);
        Settlement s = settlementOf(db, order);
        s.lines.append(labourLine(QStringLiteral("洗车"), 20));     // no cost at all
        saveSettlement(db, s, newMode());
        const QVariant cost = cashBookRow(db, s.number)->value("材料成本金额");
        // The cost column is written as zero, not left null.
        QVERIFY(!cost.isNull());
        QCOMPARE(Money::fromVariant(cost), Money());
    }

    void checksAtTheSave_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<int>("completionDays");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QString>("repairOrder");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("box");
        // A plate consisting only of a space counts as empty.
        QTest::newRow("empty plate") << " " << 4 << true << "loaded" << "请输入车牌号码,以便以后进行查询与分析!" << "车牌号码";
        // Completion one day before reception.
        QTest::newRow("completion before reception") << "粤A1" << -1 << true << "loaded"
                                                     << "完工时间不正确,接车时间不能大于完工时间" << "完工时间";
        // A single empty line counts as no lines, and this error names no box.
        QTest::newRow("no lines") << "粤A1" << 4 << false << "loaded" << "请双击表格选择维修项目和材料,再进行保存!" << "";
        // An order number consisting only of a space counts as none.
        QTest::newRow("empty repair order") << "粤A1" << 4 << true << " "
                                            << "请输入对应托修单号,然后再进行保存!" << "对应托修单号";
        QTest::newRow("unknown repair order") << "粤A1" << 4 << true << "000000009999"
                                              << "没有找到该编号的托修单，请查正后再录入。" << "对应托修单号";
    }
    void checksAtTheSave()
    {
        QFETCH(QString, plate);
        QFETCH(int, completionDays);
        QFETCH(bool, withLines);
        QFETCH(QString, repairOrder);
        QFETCH(QString, message);
        QFETCH(QString, box);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        Settlement s = settlementOf(db, savedOrder(db));
        // loaded keeps the order number the fill set; any other value replaces it.
        if (repairOrder != QStringLiteral("loaded"))
            s.repairOrder = repairOrder;
        s.plate = plate;
        // completionDays counts from the reception date, so 4 is valid and -1 is not.
        s.completed = s.received.addDays(completionDays);
        if (!withLines)
            s.lines = {NoteLine{}};
        try {
            saveSettlement(db, s, newMode());
            QFAIL("the settlement was saved");
        } catch (const WorkshopError &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.box(), box);
        }
        // A refused save leaves no cash book row for the reserved number.
        QVERIFY(!cashBookRow(db, s.number));
    }

    // A repair order number typed without Enter is checked at the save as well: it
    // can neither settle an order twice nor bill one that does not exist.
    void orderNumberTypedWithoutEnterIsCheckedAtTheSave()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString order = savedOrder(db);
        const Settlement first = settlementOf(db, order, PaymentKind::OnAccount);
        saveSettlement(db, first, newMode());

        // twice is a valid settlement of a second order, whose order number is then replaced the
        // way a retyped box would replace it.
        Settlement twice = settlementOf(db, savedOrder(db, 10, 10, 0, QStringLiteral("粤B1")));
        twice.repairOrder = order;                   // retyped after the load, no Enter
        QVERIFY_THROWS_EXCEPTION(AlreadySettled, saveSettlement(db, twice, newMode()));
        Settlement unknown = twice;
        unknown.repairOrder = QStringLiteral("000000009999");
        // An unknown number and an empty number are both refused as well.
        QVERIFY_THROWS_EXCEPTION(WorkshopError, saveSettlement(db, unknown, newMode()));
        unknown.repairOrder.clear();
        QVERIFY_THROWS_EXCEPTION(WorkshopError, saveSettlement(db, unknown, newMode()));

        QVERIFY(!finished(db, order));               // the refused cash save left it alone
        QVERIFY(!cashBookRow(db, twice.number));
        // No lines were written for twice, and the first order still has only its one settlement
        // header.
        QCOMPARE(count(db, QStringLiteral("结算单子表"), QStringLiteral("结算单编号 = ?"), {twice.number}), 0);
        QCOMPARE(count(db, QStringLiteral("结算单主表"), QStringLiteral("托修单编号 = ?"), {order}), 1);
    }

    void aFailureHalfwayWritesNothing()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString order = savedOrder(db);
        Settlement s = settlementOf(db, order);
        s.clerk = QStringLiteral("Alexander Smith");   // fits 结算员, not the cash book's 收费人
        // The save fails on the clerk's length, with a message naming a limit of 12 bytes.
        try {
            saveSettlement(db, s, newMode());
            QFAIL("the settlement was saved");
        } catch (const WorkshopError &e) {
            QCOMPARE(e.message(), QStringLiteral("结算员最长12个字节(6个汉字),请重新输入!"));
        }
        // Nothing of the failed save remains. The order is not finished, and no cash book, line or
        // consumption rows exist. The reserved header is still as begun, with no plate, and no
        // new-settlement entry was journaled.
        QVERIFY(!finished(db, order));
        QVERIFY(!cashBookRow(db, s.number));
        QCOMPARE(count(db, QStringLiteral("结算单子表")), 0);
        QCOMPARE(count(db, QStringLiteral("客户消费表")), 0);
        QVERIFY(loadSettlement(db, s.number)->plate.isEmpty());
        QVERIFY(!journal(db).last().startsWith(QStringLiteral("新增结算单")));
        // Once the fault is put right the same save goes through.
        s.clerk = QStringLiteral("小李");
        saveSettlement(db, s, newMode());
        QVERIFY(cashBookRow(db, s.number));
    }

    void customerRecordIsCreatedOrRefreshedWithItsName()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        Settlement s = settlementOf(db, savedOrder(db));
        // All customer records are deleted, so the first save has to create one.
        db.execWrite(QStringLiteral("DELETE FROM 客户信息表"));
        s.owner = QStringLiteral("陈大文");
        // customerCreated reports that the save inserted the record.
        QVERIFY(saveSettlement(db, s, newMode()).customerCreated);
        QCOMPARE(customers::findByPlate(db, s.plate)->owner, QStringLiteral("陈大文"));
        s.owner = QStringLiteral("陈小文");
        s.mileage = 91000;
        // The modification finds the existing record by plate and updates it, so customerCreated
        // is false.
        QVERIFY(!saveSettlement(db, s, modifyMode()).customerCreated);
        const auto v = customers::findByPlate(db, s.plate);
        QCOMPARE(v->owner, QStringLiteral("陈小文"));   // unlike a repair order, the name too
        QCOMPARE(v->mileage, 91000);
        // One record only: the second save did not add another.
        QCOMPARE(count(db, QStringLiteral("客户信息表")), 1);
    }

    // The header's total is the total as shown, to the cent, and the cash book's total is
    // the same amount, so the receipt of an on-account settlement finds its cash-book row
    // by amount and a query's footer is the sum of the totals it lists.
    void headerTotalIsTheCashBookTotal_data()
    {
        // The surcharge rate of 10 applies to the material: 10 + 33.33 + 3.333 = 46.663 shows
        // 46.66, 10 + 0.05 + 0.005 = 10.055 shows 10.06, and 100 + 55 gives 155.00.
        QTest::addColumn<double>("labour");
        QTest::addColumn<double>("material");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a fraction of a cent below half") << 10.0 << 33.33 << "46.66";     // 46.663
        QTest::newRow("half a cent") << 10.0 << 0.05 << "10.06";                           // 10.055
        QTest::newRow("whole cents") << 100.0 << 50.0 << "155.00";
    }
    void headerTotalIsTheCashBookTotal()
    {
        QFETCH(double, labour);
        QFETCH(double, material);
        QFETCH(QString, shown);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        Settlement s = settlementOf(db, savedOrder(db, labour, material, 10), PaymentKind::OnAccount);
        const SettlementSaveResult r = saveSettlement(db, s, newMode());
        // The result's total, as a string, is the amount shown, and that same cent amount is
        // stored in the header, the cash book row and the consumption row.
        QCOMPARE(r.totals.total.toString2(), shown);
        const Money total = Money::parse(shown);
        QCOMPARE(loadSettlement(db, s.number)->storedTotal, total);
        QCOMPARE(Money::fromVariant(cashBookRow(db, s.number)->value("总收费金额")), total);
        QCOMPARE(Money::fromVariant(db.scalar(QStringLiteral("SELECT 收费金额 FROM 客户消费表 WHERE 单据编号 = ?"), {s.number})),
                 total);
    }

    // A collected settlement modified afterwards keeps its receipt: the day it was received
    // may be closed already. Only its amounts and lines change, whatever payment the form
    // shows and even when the receipt came in after the form loaded it.
    void modifyingACollectedSettlementKeepsItsReceipt_data()
    {
        QTest::addColumn<int>("payment");
        QTest::addColumn<bool>("loadedBeforeTheReceipt");
        QTest::newRow("opened as cash") << int(PaymentKind::Cash) << false;
        QTest::newRow("on account chosen") << int(PaymentKind::OnAccount) << false;
        QTest::newRow("collected meanwhile") << int(PaymentKind::OnAccount) << true;
    }
    void modifyingACollectedSettlementKeepsItsReceipt()
    {
        QFETCH(int, payment);
        QFETCH(bool, loadedBeforeTheReceipt);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString order = savedOrder(db, 100, 50, 10);
        const Settlement s = settlementOf(db, order, PaymentKind::OnAccount);
        saveSettlement(db, s, newMode());
        const QDate receipt(2024, 5, 20);
        Settlement again = *loadSettlement(db, s.number);
        // Either the settlement is reloaded after the receipt, so it knows it is collected, or the
        // copy loaded before the receipt is saved as it stands.
        if (!loadedBeforeTheReceipt) {
            collect(db, s, receipt);
            again = *loadSettlement(db, s.number);
            // collected() reports the receipt once collect has run.
            QVERIFY(again.collected());
        } else {
            collect(db, s, receipt);
        }
        again.lines.append(labourLine(QStringLiteral("洗车"), 20));
        again.completed = QDate(2024, 5, 11);
        // The payment comes from the data row: cash in the first row, on account in the other two.
        again.payment = PaymentKind(payment);
        saveSettlement(db, again, modifyMode());

        const Settlement saved = *loadSettlement(db, s.number);
        // Whatever payment was asked for, the receipt stays: type 已付款, paid, and the original
        // receipt day.
        QCOMPARE(saved.settlementType, QStringLiteral("已付款"));
        QVERIFY(saved.paid);
        QCOMPARE(saved.paidOn, receipt);
        // 155 plus 20 for the added line, together with the new completion day and three lines.
        QCOMPARE(saved.storedTotal, Money::fromYuan(175));
        QCOMPARE(saved.completed, QDate(2024, 5, 11));
        QCOMPARE(saved.lines.size(), 3);
        QVERIFY(finished(db, order));
        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("单据编号 = ?"), {s.number}), 1);
        const auto cash = cashBookRow(db, s.number);
        QVERIFY(store::toBool(cash->value("收费标志")));
        QCOMPARE(store::toDate(cash->value("收款时间")), receipt);
        QCOMPARE(cash->value("收款方式").toString(), QStringLiteral("记帐"));    // a receipt never changes it
        QCOMPARE(Money::fromVariant(cash->value("总收费金额")), Money::fromYuan(175));
        // The labour charge becomes 100 + 20 = 120.
        QCOMPARE(Money::fromVariant(cash->value("服务收费金额")), Money::fromYuan(120));
        QCOMPARE(journal(db).last(), QStringLiteral("修改结算单:") + s.number);
    }

    void printDataCarriesHeaderDepartmentLinesAndTotals()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // A department phone is set so that the print data can be seen to carry it.
        db.execWrite(QStringLiteral("UPDATE 部门信息 SET 部门电话 = '020-1234' WHERE 部门编号 = '0000'"));
        Settlement s = settlementOf(db, savedOrder(db, 100, 50, 10));
        saveSettlement(db, s, newMode());
        const SettlementPrintData d = settlementPrintData(db, s.number, kDept);
        QVERIFY(d.found);
        QCOMPARE(d.values.value("结算单编号").toString(), s.number);
        QCOMPARE(d.values.value("部门名称").toString(), kDept);
        QCOMPARE(d.values.value("部门电话").toString(), QStringLiteral("020-1234"));
        // The printed material total is 55: 50 of material plus the 5 of surcharge.
        QCOMPARE(Money::fromVariant(d.values.value("材料金额合计")), Money::fromYuan(55));
        QCOMPARE(d.lines.size(), 2);
        // An unknown number gives found false rather than an exception.
        QVERIFY(!settlementPrintData(db, QStringLiteral("nothing"), kDept).found);
    }
};

JC_TEST_MAIN(SettlementsTest)
#include "tst_settlements.moc"
