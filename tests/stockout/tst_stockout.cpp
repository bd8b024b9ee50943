#include "print/capitalamount.h"
#include "stock/stockin/stockinservice.h"
#include "stock/stockout/stockoutpages.h"
#include "stock/stockout/stockoutservice.h"
#include "store/displayformat.h"
#include "store/upgrade.h"
#include "tests/stockout/stockoutfixture.h"
#include "tests/support/failingtable.h"
#include "tests/support/testdb.h"

#include <QTest>
#include <memory>

using namespace stock;
using namespace stockouttest;
using store::Money;
using testsupport::refusal;

namespace {

Money money(store::Db &db, const QString &sql, const QVariantList &params)
{
    return Money::fromVariant(db.scalar(sql, params));
}

// Every row count a stock-out save touches, and the stock of the goods: equal before and
// after a refused or failed save.
QList<QVariant> snapshot(store::Db &db, const QString &number, const QStringList &codes)
{
    QList<QVariant> s;
    for (const QString &table : {QStringLiteral("业务流水"), QStringLiteral("现金帐表"), QStringLiteral("客户消费表"),
                                 QStringLiteral("操作流水表")})
        s << count(db, table);
    s << count(db, QStringLiteral("出库单子表"), QStringLiteral("出库单编号 = ?"), {number});
    s << db.scalar(QStringLiteral("SELECT 出库类型 FROM 出库单主表 WHERE 出库单编号 = ?"), {number});
    for (const QString &code : codes) {
        const Level l = level(db, code);
        s << l.quantity << l.total.toVariant() << l.average;
        s << db.scalar(QStringLiteral("SELECT 参考进货价 FROM 物品信息表 WHERE 物品编号 = ?"), {code});
    }
    return s;
}

} // namespace

class StockOutTest : public QObject {
    Q_OBJECT
private slots:
    // 5 of 20 worth 90.00 sold at 8.00: the stock leaves at its average, the customer pays
    // the note's price.
    void saleLeavesAtAverageCost()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = stockedGoods(db, QStringLiteral("美孚机油"), 20, 90);
        const QString number = beginStockOutNote(db);
        QCOMPARE(number, QStringLiteral("000000000001"));
        addPickedOutLine(db, number, kOutSale, outLine(db, code, 8, 5));
        const auto moved = saveStockOutNote(db, outHeader(number, kOutSale), kOperator);
        QCOMPARE(moved.size(), size_t(1));

        const Level after = level(db, code);
        QCOMPARE(after.quantity, 15.0);
        QCOMPARE(after.total, Money::fromDouble(67.5));
        QCOMPARE(after.average, 4.5);
        const auto ledger = db.one(QStringLiteral("SELECT * FROM 业务流水 WHERE 单据编号 = ?"), {number});
        QCOMPARE(Money::fromVariant(ledger->value("出库金额")), Money::fromDouble(22.5));
        QCOMPARE(ledger->value("出库数量").toDouble(), 5.0);
        QCOMPARE(ledger->value("统计标志").toString(), kOutSale);
        QCOMPARE(ledger->value("经办人").toString(), QStringLiteral("张三"));
        const auto cash = db.one(QStringLiteral("SELECT * FROM 现金帐表 WHERE 单据编号 = ?"), {number});
        QCOMPARE(Money::fromVariant(cash->value("材料成本金额")), Money::fromDouble(22.5));
        QCOMPARE(Money::fromVariant(cash->value("材料收费金额")), Money::fromDouble(40));
        QCOMPARE(Money::fromVariant(cash->value("总收费金额")), Money::fromDouble(40));
        QCOMPARE(Money::fromVariant(cash->value("服务收费金额")), Money());
        QCOMPARE(cash->value("收费人").toString(), QStringLiteral("李四"));
        QCOMPARE(cash->value("部门名称").toString(), kHead);
        const auto head = db.one(QStringLiteral("SELECT * FROM 出库单主表 WHERE 出库单编号 = ?"), {number});
        QCOMPARE(head->value("领料部门").toString(), QStringLiteral("粤A12345"));
        QCOMPARE(head->value("实际单号").toString(), QStringLiteral("CK-7"));
        QCOMPARE(head->value("制单人").toString(), kOperator);
        QCOMPARE(head->value("业务员").toString(), QStringLiteral("李四"));
        QCOMPARE(store::toDate(head->value("出库日期")), QDate(2024, 6, 3));
        QCOMPARE(testsupport::journalText(db), QStringLiteral("新增出库单 000000000001"));
    }

    // Each out-type over three goods: which money rows it writes, with which sign and
    // flag, and what the header and the goods' purchase price end as.
    void outTypesWriteTheirMoneyRows_data()
    {
        QTest::addColumn<QString>("outType");
        QTest::addColumn<bool>("paidBox");
        QTest::addColumn<QString>("business");      // cash book; empty: no cash-book rows
        QTest::addColumn<bool>("received");
        QTest::addColumn<int>("consumptionRows");
        QTest::addColumn<int>("sign");              // of the quantities and charges
        QTest::addColumn<bool>("purchasePriceIsAverage");
        QTest::newRow("sale, paid") << kOutSale << true << kCashBookSale << true << 3 << 1 << false;
        QTest::newRow("sale, unpaid") << kOutSale << false << kCashBookSale << false << 3 << 1 << false;
        QTest::newRow("return") << kOutReturn << false << kCashBookSale << true << 3 << -1 << false;
        QTest::newRow("internal use") << kOutUse << false << kCashBookUse << true << 0 << 1 << false;
        QTest::newRow("transfer") << kOutTransfer << false << QString() << true << 0 << 1 << true;
    }
    void outTypesWriteTheirMoneyRows()
    {
        QFETCH(QString, outType);
        QFETCH(bool, paidBox);
        QFETCH(QString, business);
        QFETCH(bool, received);
        QFETCH(int, consumptionRows);
        QFETCH(int, sign);
        QFETCH(bool, purchasePriceIsAverage);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // Averages 4.5, 2.25 and 1.125; sale price 8.00.
        const QStringList codes = {stockedGoods(db, QStringLiteral("机油甲"), 20, 90),
                                   stockedGoods(db, QStringLiteral("机油乙"), 20, 45),
                                   stockedGoods(db, QStringLiteral("机油丙"), 8, 9)};
        const QString number = beginStockOutNote(db);
        for (const QString &code : codes) {
            const double cost = level(db, code).average;
            addPickedOutLine(db, number, outType, outLine(db, code, isSaleType(outType) ? 8 : cost, sign * 2));
        }
        saveStockOutNote(db, outHeader(number, outType, paidBox), kOperator);

        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("单据编号 = ?"), {number}),
                 business.isEmpty() ? 0 : 3);
        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("业务名称 = ?"), {business}), business.isEmpty() ? 0 : 3);
        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("收费标志 = ?"), {received ? 1 : 0}),
                 business.isEmpty() ? 0 : 3);
        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("收款时间 IS NOT NULL")),
                 received && !business.isEmpty() ? 3 : 0);
        QCOMPARE(count(db, QStringLiteral("客户消费表"), QStringLiteral("单据编号 = ? AND 消费类型 = ? AND 车牌号码 = ?"),
                       {number, kCashBookSale, QStringLiteral("粤A12345")}),
                 consumptionRows);
        QCOMPARE(money(db, QStringLiteral("SELECT SUM(收费金额) FROM 客户消费表 WHERE 单据编号 = ?"), {number}),
                 Money::fromDouble(consumptionRows ? sign * 48 : 0));
        if (!business.isEmpty()) {
            // Cost at the averages: 2 × (4.5 + 2.25 + 1.125).
            QCOMPARE(money(db, QStringLiteral("SELECT SUM(材料成本金额) FROM 现金帐表 WHERE 单据编号 = ?"), {number}),
                     Money::fromDouble(sign * 15.75));
            QCOMPARE(money(db, QStringLiteral("SELECT SUM(总收费金额) FROM 现金帐表 WHERE 单据编号 = ?"), {number}),
                     Money::fromDouble(isSaleType(outType) ? sign * 48 : 0));
        }
        const auto head = db.one(QStringLiteral("SELECT 付款标志, 付款时间 FROM 出库单主表 WHERE 出库单编号 = ?"), {number});
        const bool headerPaid = outType != kOutSale || paidBox;
        QCOMPARE(head->value(0).toBool(), headerPaid);
        QCOMPARE(store::toDate(head->value(1)), headerPaid ? QDate(2024, 6, 3) : QDate());
        QCOMPARE(level(db, codes[0]).quantity, 20.0 - sign * 2);
        QCOMPARE(count(db, QStringLiteral("业务流水"), QStringLiteral("单据编号 = ? AND 统计标志 = ?"), {number, outType}), 3);
        const Money purchase = money(db, QStringLiteral("SELECT 参考进货价 FROM 物品信息表 WHERE 物品编号 = ?"), {codes[2]});
        QCOMPARE(purchase, purchasePriceIsAverage ? Money::fromDouble(1.125) : Money::fromYuan(4));
    }

    // The picker bounds a typed quantity by the stock and keeps a return's sign; a scanned
    // line passes it by, and the save then refuses the sum, writing nothing.
    void stockOnHandBoundsWhatLeaves()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = stockedGoods(db, QStringLiteral("美孚机油"), 20, 90, kHead, QStringLiteral("690123"));
        QCOMPARE(refusal([] { checkPickedQuantity(stockOutPicking(kOutSale), 20.5, 20); }), QStringLiteral("库存不足够出库，请重输入！"));
        QCOMPARE(refusal([] { checkPickedQuantity(stockOutPicking(kOutSale), 20, 20); }), QString());
        QCOMPARE(refusal([] { checkPickedQuantity(stockOutPicking(kOutReturn), 1, 20); }), QStringLiteral("物品出库退回,要录入负数进行冲减出库量!"));
        QCOMPARE(refusal([] { checkPickedQuantity(stockOutPicking(kOutReturn), -3, 20); }), QString());

        const QString number = beginStockOutNote(db);
        addPickedOutLine(db, number, kOutUse, outLine(db, code, 4.5, 20));
        QCOMPARE(refusal([&] { addPickedOutLine(db, number, kOutUse, outLine(db, code, 4.5, 1)); }), QStringLiteral("该物品已经在本单中加入过,不应重复输入!请直接修改!"));
        const auto scanned = addOutLineByBarcode(db, number, kHead, kOutUse, QStringLiteral(" 690123 "));
        QVERIFY(scanned);
        QCOMPARE(scanned->price, 4.5);
        QCOMPARE(stockOutLineCount(db, number), 2);
        const auto before = snapshot(db, number, {code});
        QCOMPARE(refusal([&] { saveStockOutNote(db, outHeader(number, kOutUse), kOperator); }),
                 QStringLiteral("物品\"美孚机油\"(%1)库存不足够出库: 库存数量20,本单出库21,请修改出库数量!").arg(code));
        QCOMPARE(snapshot(db, number, {code}), before);

        // A return scans at minus the sale price and needs no stock.
        const QString back = beginStockOutNote(db);
        const auto returned = addOutLineByBarcode(db, back, kHead, kOutReturn, QStringLiteral("690123"));
        QCOMPARE(returned->quantity, -1.0);
        QCOMPARE(returned->amount, Money::fromYuan(-6));
        QCOMPARE(refusal([&] { addPickedOutLine(db, back, kOutReturn, outLine(db, code, 6, -2)); }), QStringLiteral("该物品已经在本单中加入过,不应重复输入!请直接修改!"));
        saveStockOutNote(db, outHeader(back, kOutReturn), kOperator);
        QCOMPARE(level(db, code).quantity, 21.0);
        QVERIFY(!addOutLineByBarcode(db, back, QStringLiteral("一分店"), kOutSale, QStringLiteral("690123")));
    }

    // Another workstation's sale, saved between the picking and this save, takes the stock
    // this note counted on: the later save is refused.
    void stockTakenMeanwhileRefusesTheSave()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = stockedGoods(db, QStringLiteral("美孚机油"), 20, 90);
        const QString mine = beginStockOutNote(db);
        addPickedOutLine(db, mine, kOutSale, outLine(db, code, 8, 15));
        const std::unique_ptr<store::Db> other = t.connect();
        const QString theirs = beginStockOutNote(*other);
        addPickedOutLine(*other, theirs, kOutTransfer, outLine(*other, code, 4.5, 15));
        saveStockOutNote(*other, outHeader(theirs, kOutTransfer), kOperator);
        QCOMPARE(refusal([&] { saveStockOutNote(db, outHeader(mine, kOutSale), kOperator); }),
                 QStringLiteral("物品\"美孚机油\"(%1)库存不足够出库: 库存数量5,本单出库15,请修改出库数量!").arg(code));
        QCOMPARE(level(db, code).quantity, 5.0);
        QCOMPARE(count(db, QStringLiteral("现金帐表")), 0);
    }

    // The picker's "保存" and the line rules, each with its text.
    void pickerEntryRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("changing");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no goods") << QString() << QStringLiteral("6") << QStringLiteral("1") << false << QStringLiteral("请先选择一种物品然后输入单价与数量，再进行保存！");
        QTest::newRow("price empty") << QStringLiteral("1010001") << QString() << QStringLiteral("1") << false << QStringLiteral("物品单价不能为0, 请输入物品的单价！");
        QTest::newRow("price 0.00") << QStringLiteral("1010001") << QStringLiteral("0.00") << QStringLiteral("1") << false
                                    << QStringLiteral("物品单价不能为0, 请输入物品的单价！");
        QTest::newRow("changed price 0") << QStringLiteral("1010001") << QStringLiteral("0") << QStringLiteral("1") << true
                                         << QStringLiteral("实际单价不能为0，请输入实际单价然后再保存！");
        QTest::newRow("quantity 0.00") << QStringLiteral("1010001") << QStringLiteral("6") << QStringLiteral("0.00") << false
                                       << QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！");
        QTest::newRow("accepted") << QStringLiteral("1010001") << QStringLiteral("6") << QStringLiteral("-1") << true << QString();
    }
    void pickerEntryRefusals()
    {
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(bool, changing);
        QFETCH(QString, refusal);
        QCOMPARE(testsupport::refusal([&] { checkOutPickerEntry(code, price, quantity, changing); }), refusal);
    }

    // A changed line keeps its note's rules and gets its amount again.
    void changedLineKeepsTheRules()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = stockedGoods(db, QStringLiteral("美孚机油"), 20, 90);
        const QString number = beginStockOutNote(db);
        addPickedOutLine(db, number, kOutReturn, outLine(db, code, 6, -2));
        const qint64 id = stockOutLines(db, number).first().id;
        QCOMPARE(refusal([&] { changeOutLine(db, number, kOutReturn, id, outLine(db, code, 6, 3)); }), QStringLiteral("物品出库退回,要录入负数进行冲减出库量!"));
        QCOMPARE(refusal([&] { changeOutLine(db, number, kOutReturn, id, outLine(db, code, 0, -3)); }), QStringLiteral("实际单价不能为0，请输入实际单价然后再保存！"));
        StockOutLine changed = outLine(db, code, 5.5, -3);
        changed.amount = Money();
        changeOutLine(db, number, kOutReturn, id, changed);
        QCOMPARE(stockOutLines(db, number).first().amount, Money::fromDouble(-16.5));
    }

    // A statement failing midway leaves every table as it was; the note saves afterwards,
    // and another note's open zero-quantity line is not this save's to remove.
    void failedSaveLeavesNothing()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString a = stockedGoods(db, QStringLiteral("机油甲"), 20, 90);
        const QString b = stockedGoods(db, QStringLiteral("机油乙"), 10, 30);
        const QString other = beginStockOutNote(db);
        db.execWrite(QStringLiteral("INSERT INTO 出库单子表 (出库单编号, 物品编号, 物品单价, 物品数量, 金额合计) VALUES (?,?,?,?,?)"),
                     {other, a, 4.5, 0, 0});
        const QString number = beginStockOutNote(db);
        addPickedOutLine(db, number, kOutSale, outLine(db, a, 8, 5));
        addPickedOutLine(db, number, kOutSale, outLine(db, b, 6, 1));
        db.execWrite(QStringLiteral("INSERT INTO 出库单子表 (出库单编号, 物品编号, 物品单价, 物品数量, 金额合计) VALUES (?,?,?,?,?)"),
                     {number, b, 6, 0, 0});
        const auto before = snapshot(db, number, {a, b});
        {
            testsupport::FailingTable broken(db, QStringLiteral("客户消费表"), testsupport::FailingTable::Insert);
            QVERIFY_THROWS_EXCEPTION(store::DbError, saveStockOutNote(db, outHeader(number, kOutSale, false), kOperator));
        }
        QCOMPARE(snapshot(db, number, {a, b}), before);
        saveStockOutNote(db, outHeader(number, kOutSale, false), kOperator);
        QCOMPARE(level(db, a).quantity, 15.0);
        QCOMPARE(count(db, QStringLiteral("出库单子表"), QStringLiteral("出库单编号 = ?"), {number}), 2);
        QCOMPARE(count(db, QStringLiteral("出库单子表"), QStringLiteral("出库单编号 = ?"), {other}), 1);
        QCOMPARE(count(db, QStringLiteral("客户消费表"), QStringLiteral("单据编号 = ?"), {number}), 2);
    }

    // A receiver of 50 bytes fits every column it goes to; a longer one, or no warehouse, is refused.
    void receiverWidthIsTheBoxes()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = stockedGoods(db, QStringLiteral("美孚机油"), 20, 90);
        const QString number = beginStockOutNote(db);
        addPickedOutLine(db, number, kOutSale, outLine(db, code, 8, 1));
        StockOutHeader h = outHeader(number, kOutSale);
        h.receiver = QString(26, QChar(0x534E));    // 52 bytes
        try {
            saveStockOutNote(db, h, kOperator);
            QFAIL("a receiver of 52 bytes was saved");
        } catch (const store::RuleError &e) {
            QCOMPARE(e.field(), QStringLiteral("收货单位"));
        }
        h.receiver = QString(25, QChar(0x534E));
        h.warehouse = QStringLiteral(" ");
        QCOMPARE(refusal([&] { saveStockOutNote(db, h, kOperator); }), QStringLiteral("请选择出库仓库，该项不能为空！"));
        h.warehouse = kHead;
        saveStockOutNote(db, h, kOperator);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 车牌号码 FROM 客户消费表 WHERE 单据编号 = ?"), {number}).toString(), h.receiver);
    }

    // The saved note's type chooses the layout; an unpaid sale carries the mark.
    void printedLayouts_data()
    {
        QTest::addColumn<QString>("outType");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("amounts");
        QTest::addColumn<bool>("unpaidMark");
        QTest::newRow("unpaid sale") << kOutSale << false << true << true;
        QTest::newRow("paid sale") << kOutSale << true << true << false;
        QTest::newRow("return") << kOutReturn << true << true << false;
        QTest::newRow("internal use") << kOutUse << true << false << false;
        QTest::newRow("transfer") << kOutTransfer << true << false << false;
    }
    void printedLayouts()
    {
        QFETCH(QString, outType);
        QFETCH(bool, paid);
        QFETCH(bool, amounts);
        QFETCH(bool, unpaidMark);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = stockedGoods(db, QStringLiteral("美孚机油"), 20, 90);
        const QString number = beginStockOutNote(db);
        QVERIFY(!stockOutNotePages(db, number));   // an open note prints nothing
        const int sign = outType == kOutReturn ? -1 : 1;
        const double price = isSaleType(outType) ? 12.5 : 4.5;
        addPickedOutLine(db, number, outType, outLine(db, code, price, sign * 3));
        saveStockOutNote(db, outHeader(number, outType, paid), kOperator);

        const QStringList texts = stockOutNotePages(db, number)->texts();
        QVERIFY(texts.contains(QStringLiteral("出库单")));
        QVERIFY(texts.contains(QStringLiteral("粤A12345")));
        QVERIFY(texts.contains(outType));
        QVERIFY(texts.contains(sign > 0 ? QStringLiteral("3.000") : QStringLiteral("-3.000")));
        QCOMPARE(texts.contains(QStringLiteral("（未付款）")), unpaidMark);
        const QString amount = store::formatNumber(sign * 3 * price, QStringLiteral("##0.00"));
        QCOMPARE(texts.contains(amount), amounts);
        QCOMPARE(texts.contains(print::capitalAmount(Money::fromDouble(sign * 3 * price))), amounts);
        QVERIFY(texts.contains(QStringLiteral("人民币(大写):")));
        if (outType == kOutSale)
            QVERIFY(texts.contains(QStringLiteral("叁拾柒元伍角整")));
    }

    // A transfer out is received by the other warehouse's transfer-in at the issuing average.
    void transferArrivesAtIssuingAverage()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        stocktest::addWarehouse(db, QStringLiteral("0001"), stocktest::kBranch);
        const QString code = stockedGoods(db, QStringLiteral("美孚机油"), 20, 90);
        const QString out = beginStockOutNote(db);
        addPickedOutLine(db, out, kOutTransfer, outLine(db, code, 4.5, 4));
        StockOutHeader h = outHeader(out, kOutTransfer);
        h.receiver = stocktest::kBranch;
        saveStockOutNote(db, h, kOperator);

        const QString in = beginStockInNote(db);
        QCOMPARE(copyTransferLines(db, in, out), 1);
        StockInHeader ih;
        ih.number = in;
        ih.date = QDate(2024, 6, 4);
        ih.supplier = kHead;
        ih.warehouse = stocktest::kBranch;
        ih.inType = kTransferIn;
        ih.actualNumber = out;
        saveStockInNote(db, ih, kOperator);
        const Level branch = level(db, code, stocktest::kBranch);
        QCOMPARE(branch.quantity, 4.0);
        QCOMPARE(branch.average, 4.5);
        QCOMPARE(branch.total, Money::fromDouble(18));
        QCOMPARE(level(db, code).total, Money::fromDouble(72));
    }

    // An older database gets the wider consumption plate and the 实际单号 index.
    void upgradeStepIsRepeatable()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const auto &steps = store::upgradeSteps();
        const auto step = std::find_if(steps.begin(), steps.end(), [](const store::UpgradeStep &s) {
            return QString::fromUtf8(s.description).contains(QStringLiteral("出库单主表.实际单号"));
        });
        QVERIFY(step != steps.end());
        step->apply(db);
        step->apply(db);
        db.execWrite(QStringLiteral("INSERT INTO 客户消费表 (车牌号码, 收费金额) VALUES (?, 0)"), {QString(50, QChar('A'))});
        QCOMPARE(count(db, QStringLiteral("客户消费表")), 1);
    }
};

JC_TEST_MAIN(StockOutTest)
#include "tst_stockout.moc"
