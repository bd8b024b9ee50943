/*
 * Tests the stock-in note from start to end. beginStockInNote reserves a number and writes a
 * header row, and lines are added by picking, by barcode or by copying a transfer's stock-out
 * lines, then changed or deleted. saveStockInNote checks the note, moves the stock, writes one
 * ledger row per goods, fills in the header and logs the operation. Each test uses its own
 * TestDatabase, and the concurrency tests give each QThread its own store::Db built from the
 * test's connection settings. expectRefusal matches the exact RuleError message of a refused step,
 * and breakLedger forces a database error at the ledger so the rollback of a failed save can be
 * seen.
 */
#include "print/layouts/stockin.h"
#include "stock/stockin/stockinservice.h"
#include "stock/warehouse/warehouseservice.h"
#include "store/ruleerror.h"
#include "tests/stockin/stockinfixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QThread>

using namespace stock;
using namespace stockintest;
using store::Money;
using stocktest::lastLedgerRow;

namespace {

// Passes only if the action throws store::RuleError with exactly this message. Any other exception
// type propagates, and no exception at all fails the test.
void expectRefusal(const std::function<void()> &action, const QString &message)
{
    try {
        action();
    } catch (const store::RuleError &e) {
        QCOMPARE(e.message(), message);
        return;
    }
    QFAIL(qPrintable(QStringLiteral("not refused: ") + message));
}

// Makes every insert into the movement ledger fail, as a lost connection would midway.
void breakLedger(store::Db &db, bool broken)
{
    // SQLite can raise inside the trigger body itself. PostgreSQL needs a plpgsql trigger
    // function, created before the trigger that calls it and dropped after it. Each call with true
    // must be matched by one with false, or the trigger stays for the rest of the test.
    if (db.isSqlite()) {
        db.exec(broken ? QStringLiteral("CREATE TRIGGER ledger_fails BEFORE INSERT ON 业务流水 "
                                        "BEGIN SELECT RAISE(ABORT, 'forced ledger failure'); END")
                       : QStringLiteral("DROP TRIGGER ledger_fails"));
    } else if (broken) {
        db.exec(QStringLiteral("CREATE FUNCTION ledger_fails() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'forced ledger failure'; END $$ LANGUAGE plpgsql"));
        db.exec(QStringLiteral("CREATE TRIGGER ledger_fails BEFORE INSERT ON 业务流水 FOR EACH ROW EXECUTE FUNCTION ledger_fails()"));
    } else {
        db.exec(QStringLiteral("DROP TRIGGER ledger_fails ON 业务流水"));
        db.exec(QStringLiteral("DROP FUNCTION ledger_fails()"));
    }
}

} // namespace

class StockInTest : public QObject {
    Q_OBJECT
private slots:
    void firstWarehouseIsTheSmallestCode()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        db.execWrite(QStringLiteral("INSERT INTO 仓库信息表 (仓库编号, 仓库名称) VALUES ('0002', '城西分店')"));
        db.execWrite(QStringLiteral("INSERT INTO 仓库信息表 (仓库编号, 仓库名称) VALUES ('0001', '城东分店')"));
        // The head-office warehouse has the smallest code, 0000, so it stays first after 0002 and
        // 0001 are added; warehouses() lists all three in code order.
        QCOMPARE(firstWarehouse(db)->name, kHeadWarehouse);
        QCOMPARE(warehouses(db).size(), 3);
        QCOMPARE(warehouses(db).at(1).name, QStringLiteral("城东分店"));
        db.execWrite(QStringLiteral("DELETE FROM 仓库信息表 WHERE 仓库编号 = '0000'"));
        QCOMPARE(firstWarehouse(db)->name, QStringLiteral("城东分店"));
        db.execWrite(QStringLiteral("DELETE FROM 仓库信息表"));
        // With no warehouses left, firstWarehouse returns an empty result.
        QVERIFY(!firstWarehouse(db));
    }

    // Picked once and scanned once: one stock update with the summed values, one ledger
    // row; the first receipt creates the stock row.
    void pickedAndScannedGoodsMoveOnce()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addGoods(db, QStringLiteral("美孚机油"), QStringLiteral("6901234"));
        const QString number = beginStockInNote(db);
        // Begin already writes the header row, so the number is taken before any line exists.
        QCOMPARE(number, QStringLiteral("000000000001"));
        QCOMPARE(count(db, QStringLiteral("入库单主表"), QStringLiteral("入库单编号 = ?"), {number}), 1);

        addPickedLine(db, number, kPurchaseIn, picked(db, code, 4.5, 3));
        // Picking the same goods twice in one note is refused; the first line must be changed
        // instead.
        expectRefusal([&] { addPickedLine(db, number, kPurchaseIn, picked(db, code, 4.5, 1)); }, QStringLiteral("该物品已经在本单中加入过,不应重复输入!请直接修改!"));
        // The barcode is matched after trimming and adds one unit at the goods' reference price of
        // 4.00. An unknown barcode adds nothing and returns an empty result.
        const auto scanned = addLineByBarcode(db, number, kPurchaseIn, QStringLiteral(" 6901234 "));
        QVERIFY(scanned);
        QCOMPARE(scanned->quantity, 1.0);
        QVERIFY(!addLineByBarcode(db, number, kPurchaseIn, QStringLiteral("000")));
        QCOMPARE(stockInLines(db, number).size(), 2);
        // Lines alone do not touch the stock; only the save does.
        QVERIFY(!level(db, code).exists);

        const auto moved = saveStockInNote(db, header(number), kOperator);
        // Two lines of one goods make one movement: 3 × 4.50 + 1 × 4.00 = 17.50 over 4 units,
        // average 4.375.
        QCOMPARE(moved.size(), size_t(1));
        QVERIFY(moved[0].rowCreated);
        const Level after = level(db, code);
        QCOMPARE(after.quantity, 4.0);
        QCOMPARE(after.total, Money::fromDouble(17.5));     // 3 × 4.50 + 1 × 4.00
        QCOMPARE(after.average, 4.375);

        QCOMPARE(count(db, QStringLiteral("业务流水"), QStringLiteral("单据编号 = ?"), {number}), 1);
        const QSqlRecord l = lastLedgerRow(db, code);
        QCOMPARE(l.value("入库数量").toDouble(), 4.0);
        QCOMPARE(Money::fromVariant(l.value("入库金额")), Money::fromDouble(17.5));
        QCOMPARE(l.value("统计标志").toString(), kPurchaseIn);
        QCOMPARE(l.value("经办人").toString(), QStringLiteral("张三"));
        QCOMPARE(l.value("部门名称").toString(), kHeadWarehouse);
        QCOMPARE(store::toDate(l.value("发生时间")), QDate(2024, 5, 20));

        const auto head = db.one(QStringLiteral("SELECT * FROM 入库单主表 WHERE 入库单编号 = ?"), {number});
        QCOMPARE(head->value("交货单位").toString(), QStringLiteral("华通配件"));
        // The header's paper number is stored trimmed, from " CG-001 ".
        QCOMPARE(head->value("实际单号").toString(), QStringLiteral("CG-001"));
        QCOMPARE(head->value("制单人").toString(), kOperator);
        QCOMPARE(head->value("入库类型").toString(), kPurchaseIn);
        QCOMPARE(store::toDate(head->value("入库日期")), QDate(2024, 5, 20));
        QCOMPARE(count(db, QStringLiteral("操作流水表"), QStringLiteral("业务内容 = ?"),
                       {QStringLiteral("新增物品入库单 000000000001")}), 1);
    }

    // 10 at 5.00 onto 10 valued 40.00, then a return of 2 at 5.00 and one scanned at 4.00.
    void averageCostOfReceiptsAndReturns()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addGoods(db, QStringLiteral("美孚机油"), QStringLiteral("6901234"));
        // enterStockInNote enters a whole note in one call with an empty number in the header; the
        // test only reads the stock afterwards.
        enterStockInNote(db, header({}), {picked(db, code, 4, 10)}, kOperator);
        QCOMPARE(level(db, code).total, Money::fromYuan(40));

        enterStockInNote(db, header({}), {picked(db, code, 5, 10)}, kOperator);
        Level l = level(db, code);
        QCOMPARE(l.quantity, 20.0);
        QCOMPARE(l.total, Money::fromYuan(90));
        QCOMPARE(l.average, 4.5);

        const QString ret = beginStockInNote(db);
        // A return-out note needs negative quantities: a positive 2 is refused, while −2 at 5.00
        // gives −10.00.
        expectRefusal([&] { addPickedLine(db, ret, kReturnOut, picked(db, code, 5, 2)); }, QStringLiteral("物品入库退出,要录入负数进行冲减入库量!"));
        addPickedLine(db, ret, kReturnOut, picked(db, code, 5, -2));
        // In a return-out note, a scanned barcode adds −1 unit at −4.00.
        const auto scanned = addLineByBarcode(db, ret, kReturnOut, QStringLiteral("6901234"));
        QCOMPARE(scanned->quantity, -1.0);
        QCOMPARE(scanned->amount, Money::fromYuan(-4));
        const QList<StockInLine> lines = stockInLines(db, ret);
        QCOMPARE(lines.at(0).amount, Money::fromYuan(-10));
        // The return takes 3 units and 14.00 out: 20 − 3 = 17 units, 90 − 14 = 76.00, average 76 /
        // 17 = 4.470588. The ledger records it as an inbound quantity of −3.
        saveStockInNote(db, header(ret, kReturnOut), kOperator);
        l = level(db, code);
        QCOMPARE(l.quantity, 17.0);
        QCOMPARE(l.total, Money::fromYuan(76));
        QCOMPARE(l.average, 4.470588);
        const QSqlRecord ledger = lastLedgerRow(db, code);
        QCOMPARE(ledger.value("入库数量").toDouble(), -3.0);
        QCOMPARE(ledger.value("统计标志").toString(), kReturnOut);
    }

    // A return to the supplier takes back no more than the warehouse holds, checked at the
    // save against the stock of the moment (another workstation took some meanwhile).
    void aReturnBeyondTheStockIsRefused()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addGoods(db, QStringLiteral("美孚机油"));
        const QString filter = addGoods(db, QStringLiteral("机油滤芯"));
        enterStockInNote(db, header({}), {picked(db, code, 4, 10)}, kOperator);
        const QString ret = beginStockInNote(db);
        addPickedLine(db, ret, kReturnOut, picked(db, code, 4, -6));
        // other is a second connection standing for another workstation. The stock drops to 5 on
        // db after the line was entered, and the save on other must check against that 5, not the
        // 10 there earlier.
        const auto other = t.connect();
        db.execWrite(QStringLiteral("UPDATE 物品库存表 SET 物品数量 = 5, 总成本 = 20 WHERE 物品编号 = ?"), {code});
        const int ledger = count(db, QStringLiteral("业务流水"));
        expectRefusal([&] { saveStockInNote(*other, header(ret, kReturnOut), kOperator); },
                      QStringLiteral("物品\"美孚机油\"(%1)库存不足够退出: 库存数量5,本单退出6,请修改退出数量!").arg(code));
        // The refused save changes no stock, writes no ledger row and keeps the note's line.
        QCOMPARE(level(db, code).quantity, 5.0);
        QCOMPARE(count(db, QStringLiteral("业务流水")), ledger);
        QCOMPARE(lineCount(db, ret), 1);
        // Goods the warehouse does not hold at all.
        addPickedLine(db, ret, kReturnOut, picked(db, filter, 4, -1));
        db.execWrite(QStringLiteral("UPDATE 入库单子表 SET 物品数量 = -5, 金额合计 = -20 WHERE 入库单编号 = ? AND 物品编号 = ?"),
                     {ret, code});
        expectRefusal([&] { saveStockInNote(db, header(ret, kReturnOut), kOperator); },
                      QStringLiteral("物品\"机油滤芯\"(%1)库存不足够退出: 库存数量0,本单退出1,请修改退出数量!").arg(filter));
        QVERIFY(!level(db, filter).exists);
        // All of it goes back.
        db.execWrite(QStringLiteral("DELETE FROM 入库单子表 WHERE 入库单编号 = ? AND 物品编号 = ?"), {ret, filter});
        saveStockInNote(db, header(ret, kReturnOut), kOperator);
        QCOMPARE(level(db, code).quantity, 0.0);
    }

    void zeroQuantitiesNeverReachTheStock()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = addGoods(db, QStringLiteral("美孚机油"));
        const QString filter = addGoods(db, QStringLiteral("机油滤芯"));
        const QString number = beginStockInNote(db);
        // A zero quantity is already refused when the line is picked.
        expectRefusal([&] { addPickedLine(db, number, kPurchaseIn, picked(db, oil, 4, 0)); }, QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！"));

        // A zero line can still arrive (a transfer copy of one, a line changed by hand).
        const QString other = beginStockInNote(db);
        // Zero lines written straight into the table, one in this note and one in the other open
        // note.
        db.execWrite(QStringLiteral("INSERT INTO 入库单子表 (入库单编号, 物品编号, 物品数量, 金额合计) VALUES (?, ?, 0, 0)"),
                     {number, filter});
        db.execWrite(QStringLiteral("INSERT INTO 入库单子表 (入库单编号, 物品编号, 物品数量, 金额合计) VALUES (?, ?, 0, 0)"),
                     {other, filter});
        // A note whose only line is a zero line counts as having no lines.
        expectRefusal([&] { saveStockInNote(db, header(number), kOperator); }, QStringLiteral("你还没有输入入库物品,没有物品单据是无效的!"));

        addPickedLine(db, number, kPurchaseIn, picked(db, oil, 4, 2));
        saveStockInNote(db, header(number), kOperator);
        // At the save, this note's zero line is dropped without giving the filter a stock row or a
        // ledger row; the other note's zero line is left alone.
        QVERIFY(!level(db, filter).exists);
        QCOMPARE(count(db, QStringLiteral("业务流水"), QStringLiteral("物品编号 = ?"), {filter}), 0);
        QCOMPARE(lineCount(db, number), 1);
        // Another workstation's open note keeps its lines.
        QCOMPARE(lineCount(db, other), 1);
    }

    void savingChecksWarehouseAndLinesFirst()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addGoods(db, QStringLiteral("美孚机油"));
        const QString number = beginStockInNote(db);
        StockInHeader h = header(number);
        // A warehouse of only spaces counts as empty, and each refusal comes before any stock or
        // ledger write.
        h.warehouse = QStringLiteral("  ");
        addPickedLine(db, number, kPurchaseIn, picked(db, code, 4, 1));
        expectRefusal([&] { saveStockInNote(db, h, kOperator); }, QStringLiteral("请选择收料仓库，该项不能为空！"));
        const QString empty = beginStockInNote(db);
        expectRefusal([&] { saveStockInNote(db, header(empty), kOperator); }, QStringLiteral("你还没有输入入库物品,没有物品单据是无效的!"));
        QCOMPARE(count(db, QStringLiteral("业务流水")), 0);
        QVERIFY(!level(db, code).exists);
    }

    void abandoningLeavesNothingAndTheNextNoteTakesTheNextNumber()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addGoods(db, QStringLiteral("美孚机油"));
        const QString first = beginStockInNote(db);
        addPickedLine(db, first, kPurchaseIn, picked(db, code, 4, 1));
        // Abandoning deletes the header and the lines, but the next note gets 000000000002: the
        // abandoned number is not handed out again.
        abandonStockInNote(db, first);
        QCOMPARE(count(db, QStringLiteral("入库单主表")), 0);
        QCOMPARE(count(db, QStringLiteral("入库单子表")), 0);
        QCOMPARE(beginStockInNote(db), QStringLiteral("000000000002"));
    }

    void changingAndDeletingLines()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addGoods(db, QStringLiteral("美孚机油"));
        const QString number = beginStockInNote(db);
        addPickedLine(db, number, kPurchaseIn, picked(db, code, 4, 1));
        const StockInLine line = stockInLines(db, number).first();
        // changeLine runs the same checks as picking: a zero price, a zero quantity, and a
        // positive quantity in a return-out note are each refused.
        expectRefusal([&] { changeLine(db, number, kPurchaseIn, line.id, picked(db, code, 0, 3)); }, QStringLiteral("实际单价不能为0，请输入实际单价然后再保存！"));
        expectRefusal([&] { changeLine(db, number, kPurchaseIn, line.id, picked(db, code, 4, 0)); }, QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！"));
        expectRefusal([&] { changeLine(db, number, kReturnOut, line.id, picked(db, code, 4, 3)); }, QStringLiteral("物品入库退出,要录入负数进行冲减入库量!"));
        // The accepted change recomputes the amount: 3 × 4.25 = 12.75.
        changeLine(db, number, kPurchaseIn, line.id, picked(db, code, 4.25, 3));
        const StockInLine changed = stockInLines(db, number).first();
        QCOMPARE(changed.quantity, 3.0);
        QCOMPARE(changed.amount, Money::fromDouble(12.75));
        deleteLine(db, number, changed.id);
        QCOMPARE(lineCount(db, number), 0);
    }

    // A transfer-in takes the stock-out note's lines at the prices they left with.
    void transferCopiesTheStockOutLines()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = addGoods(db, QStringLiteral("美孚机油"));
        const QString filter = addGoods(db, QStringLiteral("机油滤芯"));
        // Note 7 gets a header with the fixture's default out-type 调拨出库. The line for 8 has no
        // header and does not belong to note 7.
        addStockOutNote(db, QStringLiteral("000000000007"));
        addStockOutLine(db, QStringLiteral("000000000007"), filter, 12.5, 2);
        addStockOutLine(db, QStringLiteral("000000000007"), oil, 4.123456, 3);
        addStockOutLine(db, QStringLiteral("000000000008"), oil, 9, 9);

        const QString number = beginStockInNote(db);
        addPickedLine(db, number, kTransferIn, picked(db, oil, 1, 1));
        // A stock-out number with no lines is refused, and the note's existing line is kept.
        expectRefusal([&] { copyTransferLines(db, number, QStringLiteral("000000000099")); }, QStringLiteral("该调拨出库单中设有物品信息,请输入其他的调拨出库单编号"));
        QCOMPARE(lineCount(db, number), 1);

        // The number is trimmed. The copy returns how many lines it copied and replaces the note's
        // earlier picked line, leaving 2 lines, not 3.
        QCOMPARE(copyTransferLines(db, number, QStringLiteral(" 000000000007 ")), 2);
        const QList<StockInLine> lines = stockInLines(db, number);
        QCOMPARE(lines.size(), 2);
        // Lines come back in goods-code order, and the oil goods was added first.
        QCOMPARE(lines[0].goodsCode, oil);      // in goods-code order
        QCOMPARE(lines[0].price, 4.123456);
        QCOMPARE(lines[0].quantity, 3.0);
        // 3 × 4.123456 = 12.370368, which is expected to equal Money::fromDouble(12.3704).
        QCOMPARE(lines[0].amount, Money::fromDouble(12.3704));
        QCOMPARE(lines[1].goodsCode, filter);
        QCOMPARE(lines[1].price, 12.5);
        QCOMPARE(lines[1].amount, Money::fromYuan(25));
        QCOMPARE(lines[1].name, QStringLiteral("机油滤芯"));

        StockInHeader h = header(number, kTransferIn);
        h.supplier = QStringLiteral("城东分店");
        h.actualNumber = QStringLiteral("000000000007");
        saveStockInNote(db, h, kOperator);
        // The filter's new row takes the price it left with, 12.5, as its average.
        QCOMPARE(level(db, filter).average, 12.5);
        QCOMPARE(lastLedgerRow(db, filter).value("统计标志").toString(), kTransferIn);
    }

    // One transfer is received once: only an "调拨出库" note, and only while no saved
    // stock-in note names it; the save checks again, as another note may have got there first.
    void aTransferIsReceivedOnce()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = addGoods(db, QStringLiteral("美孚机油"));
        const QString transfer = QStringLiteral("000000000007");
        addStockOutNote(db, transfer);
        addStockOutLine(db, transfer, oil, 4.5, 3);
        // Note 8 has a header of another out-type and note 9 has a line but no header. Both are
        // refused with the same message, and the note's existing line stays.
        addStockOutNote(db, QStringLiteral("000000000008"), QStringLiteral("领用出库"));
        addStockOutLine(db, QStringLiteral("000000000008"), oil, 4.5, 1);
        addStockOutLine(db, QStringLiteral("000000000009"), oil, 4.5, 1);     // lines without a header

        const QString first = beginStockInNote(db);
        addPickedLine(db, first, kTransferIn, picked(db, oil, 1, 1));
        for (const char *other : {"000000000008", "000000000009"}) {
            expectRefusal([&] { copyTransferLines(db, first, QLatin1String(other)); }, QStringLiteral("该出库单不是调拨出库单,请输入其他的调拨出库单编号"));
            QCOMPARE(stockInLines(db, first).first().quantity, 1.0);
        }

        // Two open notes may both copy it; the first saved receives it.
        const QString second = beginStockInNote(db);
        // Both open notes copy the transfer's one line, each replacing its own picked line; saving
        // the first moves the 3 units.
        QCOMPARE(copyTransferLines(db, first, transfer), 1);
        QCOMPARE(copyTransferLines(db, second, transfer), 1);
        StockInHeader h = header(first, kTransferIn);
        h.actualNumber = transfer;
        saveStockInNote(db, h, kOperator);
        QCOMPARE(level(db, oil).quantity, 3.0);

        const QString received = QStringLiteral("该调拨出库单已经由入库单000000000001入库,不能重复入库!");
        // transferAlreadyReceived builds the refusal message naming the note that received the
        // transfer.
        QCOMPARE(transferAlreadyReceived(first), received);
        h.number = second;
        // The padded paper number is still taken as the same transfer.
        h.actualNumber = QStringLiteral(" 000000000007");
        // The refused save closes its transaction, moves no stock, keeps the second note's line
        // and leaves its header's type unwritten.
        expectRefusal([&] { saveStockInNote(db, h, kOperator); }, received);
        QVERIFY(!db.inTransaction());
        QCOMPARE(level(db, oil).quantity, 3.0);
        QCOMPARE(lineCount(db, second), 1);
        QVERIFY(db.scalar(QStringLiteral("SELECT 入库类型 FROM 入库单主表 WHERE 入库单编号 = ?"), {second}).isNull());
        const QString third = beginStockInNote(db);
        // Once the transfer is received, copying it into a new note is refused too and copies
        // nothing.
        expectRefusal([&] { copyTransferLines(db, third, transfer); }, received);
        QCOMPARE(lineCount(db, third), 0);

        // Only transfer notes receive: a purchase's paper number may be anything.
        h = header(third);
        h.actualNumber = transfer;
        addPickedLine(db, third, kPurchaseIn, picked(db, oil, 4, 1));
        saveStockInNote(db, h, kOperator);
        QCOMPARE(level(db, oil).quantity, 4.0);
    }

    // Two workstations saving notes of the same transfer at once: one receives it.
    void concurrentSavesReceiveATransferOnce()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = addGoods(db, QStringLiteral("美孚机油"));
        const QString transfer = QStringLiteral("000000000007");
        addStockOutNote(db, transfer);
        addStockOutLine(db, transfer, oil, 4.5, 3);
        // Both notes copy the same transfer on the main connection before the threads start.
        QString notes[2];
        for (QString &n : notes) {
            n = beginStockInNote(db);
            copyTransferLines(db, n, transfer);
        }
        const store::ConnectionSettings settings = t.settings();
        QString outcome[2];
        QThread *threads[2];
        for (int i = 0; i < 2; ++i) {
            // Each thread opens its own connection from the settings and records either "saved" or
            // the message of the exception it caught.
            threads[i] = QThread::create([&, i] {
                try {
                    store::Db own(settings);
                    StockInHeader h = header(notes[i], kTransferIn);
                    h.actualNumber = transfer;
                    saveStockInNote(own, h, kOperator);
                    outcome[i] = QStringLiteral("saved");
                } catch (const store::RuleError &e) {
                    outcome[i] = e.message();
                } catch (const std::exception &e) {
                    outcome[i] = QString::fromUtf8(e.what());
                }
            });
            threads[i]->start();
        }
        for (QThread *thread : threads) {
            // Waits up to 120 seconds for each thread before the results are read.
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        // Whichever thread did not save must report the message naming the winner's note. The
        // stock holds only the 3 units of one receipt, and the ledger has a single row.
        const int winner = outcome[0] == QStringLiteral("saved") ? 0 : 1;
        QCOMPARE(outcome[winner], QStringLiteral("saved"));
        QCOMPARE(outcome[1 - winner], transferAlreadyReceived(notes[winner]));
        QCOMPARE(level(db, oil).quantity, 3.0);
        QCOMPARE(count(db, QStringLiteral("业务流水")), 1);
    }

    // A save that fails at the ledger leaves stock, ledger, header and lines as they were,
    // and the same note saves once the fault is gone.
    void aFailedSaveChangesNothing()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = addGoods(db, QStringLiteral("美孚机油"));
        const QString filter = addGoods(db, QStringLiteral("机油滤芯"));
        enterStockInNote(db, header({}), {picked(db, oil, 4, 10)}, kOperator);
        const int ledgerBefore = count(db, QStringLiteral("业务流水"));

        const QString number = beginStockInNote(db);
        addPickedLine(db, number, kPurchaseIn, picked(db, oil, 5, 10));
        addPickedLine(db, number, kPurchaseIn, picked(db, filter, 12, 2));
        // A zero line is added too, so the rollback must also bring back the line the save would
        // drop.
        db.execWrite(QStringLiteral("INSERT INTO 入库单子表 (入库单编号, 物品编号, 物品数量, 金额合计) VALUES (?, ?, 0, 0)"),
                     {number, filter});
        // With the ledger failing, the save throws store::DbError, not RuleError, and carries the
        // trigger's message.
        breakLedger(db, true);
        try {
            saveStockInNote(db, header(number), kOperator);
            QFAIL("the save did not fail");
        } catch (const store::DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("forced ledger failure")), qPrintable(e.message()));
        }
        // The trigger is dropped before the checks below, so the later save works.
        breakLedger(db, false);
        QVERIFY(!db.inTransaction());

        // Everything is as it was before the save: oil at 10 units and 40.00, no filter row, no
        // new ledger row, all 3 lines, the header's warehouse unwritten and no operation-log
        // entry.
        const Level l = level(db, oil);
        QCOMPARE(l.quantity, 10.0);
        QCOMPARE(l.total, Money::fromYuan(40));
        QCOMPARE(l.average, 4.0);
        QVERIFY(!level(db, filter).exists);
        QCOMPARE(count(db, QStringLiteral("业务流水")), ledgerBefore);
        QCOMPARE(lineCount(db, number), 3);
        QVERIFY(db.scalar(QStringLiteral("SELECT 收料仓库 FROM 入库单主表 WHERE 入库单编号 = ?"), {number}).isNull());
        QCOMPARE(count(db, QStringLiteral("操作流水表"), QStringLiteral("业务内容 = ?"),
                       {QStringLiteral("新增物品入库单 ") + number}), 0);

        // Once the fault is gone, the same note saves: oil reaches 10 + 10 = 20, the filter 2, and
        // the zero line is dropped, leaving 2 lines.
        saveStockInNote(db, header(number), kOperator);
        QCOMPARE(level(db, oil).quantity, 20.0);
        QCOMPARE(level(db, filter).quantity, 2.0);
        QCOMPARE(lineCount(db, number), 2);
    }

    // Two workstations beginning notes at the same moment get numbers of their own.
    void concurrentBeginsGetTheirOwnNumbers()
    {
        testsupport::TestDatabase t;
        const store::ConnectionSettings settings = t.settings();
        QStringList numbers[2];
        QString failures[2];
        QThread *threads[2];
        for (int i = 0; i < 2; ++i) {
            // Each thread begins 15 notes on its own connection; any exception is kept as text,
            // and both texts must be empty.
            threads[i] = QThread::create([&, i] {
                try {
                    store::Db db(settings);
                    for (int n = 0; n < 15; ++n)
                        numbers[i] << beginStockInNote(db);
                } catch (const std::exception &e) {
                    failures[i] = QString::fromUtf8(e.what());
                }
            });
            threads[i]->start();
        }
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        QCOMPARE(failures[0], QString());
        QCOMPARE(failures[1], QString());
        const QSet<QString> distinct(numbers[0].begin(), numbers[0].end());
        QSet<QString> all = distinct;
        all.unite(QSet<QString>(numbers[1].begin(), numbers[1].end()));
        // 30 distinct numbers across both threads and 30 header rows show that no number was
        // handed out twice.
        QCOMPARE(all.size(), 30);
        QCOMPARE(count(t.db(), QStringLiteral("入库单主表")), 30);
    }

    // The bench's whole-note save: 50 lines of 25 goods, one ledger row per goods.
    void aFiftyLineNoteWithoutWindows()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        QList<StockInLine> lines;
        // Goods g gets two lines, 1 unit at 2 + g and 2 units at 3 + g, making 50 lines over 25
        // goods. All lines are kept, while ledger rows and stock rows are one per goods.
        for (int g = 0; g < 25; ++g) {
            const QString code = addGoods(db, QStringLiteral("物品%1").arg(g));
            lines << picked(db, code, 2 + g, 1) << picked(db, code, 3 + g, 2);
        }
        const QString number = enterStockInNote(db, header({}), lines, kOperator);
        QCOMPARE(lineCount(db, number), 50);
        QCOMPARE(count(db, QStringLiteral("业务流水"), QStringLiteral("单据编号 = ?"), {number}), 25);
        QCOMPARE(count(db, QStringLiteral("物品库存表")), 25);
    }

    // The printed note's page model: header fields, one detail row per line, the sums and
    // the capital-numeral total.
    void printedNotePageModel()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = addGoods(db, QStringLiteral("美孚机油"));
        const QString filter = addGoods(db, QStringLiteral("机油滤芯"));
        // 5 × 10 = 50.00, 12.3 × 3 = 36.90 and 4.5 × 2 = 9.00, totalling 95.90.
        const QString number = enterStockInNote(db, header({}), {picked(db, oil, 5, 10), picked(db, filter, 12.3, 3),
                                                                  picked(db, oil, 4.5, 2)},
                                                kOperator);
        const auto data = stockInNoteForPrint(db, number);
        QVERIFY(data);
        QCOMPARE(data->total, Money::fromDouble(95.9));
        // An unknown note number gives an empty result.
        QVERIFY(!stockInNoteForPrint(db, QStringLiteral("999999999999")));

        const print::PageModel model = print::TPrintForm1::build(data->header, data->lines);
        QCOMPARE(model.pageCount(), 1);
        const print::Page &page = model.pages[0];
        const QStringList title = page.texts(print::BandKind::Title);
        for (const QString &text : {QStringLiteral("入库单"), QStringLiteral("编号："), number, QStringLiteral("交货单位："),
                                    QStringLiteral("华通配件"), QStringLiteral("入库日期："), QStringLiteral("2024-05-20"),
                                    QStringLiteral("入库仓库："), kHeadWarehouse, QStringLiteral("摘要："),
                                    QStringLiteral("五月进货"), QStringLiteral("入库类型："), kPurchaseIn})
            QVERIFY2(title.contains(text), qPrintable(text));
        QCOMPARE(page.texts(print::BandKind::ColumnHeader),
                 (QStringList{"物品编号", "物品名称", "物品规格", "单位", "单价(元)", "数量", "金额(元)"}));
        const QStringList detail = page.texts(print::BandKind::Detail);
        // Each line becomes a detail row of 7 texts, with price and amount to two places and
        // quantity to three; spec 4L and unit 桶 come from the goods added.
        QCOMPARE(detail.mid(0, 7), (QStringList{oil, "美孚机油", "4L", "桶", "5.00", "10.000", "50.00"}));
        QCOMPARE(detail.mid(7, 7), (QStringList{filter, "机油滤芯", "4L", "桶", "12.30", "3.000", "36.90"}));
        // The two oil lines stay separate rows in print: 3 rows × 7 = 21 texts.
        QCOMPARE(detail.size(), 21);
        const QStringList summary = page.texts(print::BandKind::Summary);
        // The summary carries the summed quantity 10 + 3 + 2 = 15.000, the total 95.90 and the
        // same total in capital numerals.
        for (const QString &text : {QStringLiteral("合  计："), QStringLiteral("15.000"), QStringLiteral("95.90"),
                                    QStringLiteral("人民币(大写):"), QStringLiteral("玖拾伍元玖角整"), QStringLiteral("制单人："),
                                    kOperator, QStringLiteral("收货人:"), QStringLiteral("张三"), QStringLiteral("审核人：")})
            QVERIFY2(summary.contains(text), qPrintable(text));
    }
};

JC_TEST_MAIN(StockInTest)
#include "tst_stockin.moc"
