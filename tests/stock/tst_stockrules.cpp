/*
 * Tests applyStockNote and its helpers on a fresh test database per test: how each movement kind
 * changes a warehouse's stock row (quantity, total cost, average cost) and what ledger row it
 * writes to 业务流水. A test sets a row to known values with setLevel and applies a note built by the
 * fixture's note() and line(). It then reads the row back with stockLevel and the newest ledger
 * row with ledgerRow. Other tests cover rows created from the goods record, averages kept per
 * warehouse, summing lines of one goods, all-or-nothing failure, notes larger than one statement,
 * and notes run inside a caller's transaction.
 */
#include "store/ruleerror.h"
#include "store/rowinsert.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>

using namespace stock;
using namespace stocktest;
using store::Money;

// Registers Movement with Qt's meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(stock::Movement)

namespace {
// Puts the stock row of a goods in the head-office warehouse at known values.
void setLevel(store::Db &db, const QString &code, double quantity, double total, double average)
{
    // Creates the row first when it is missing, so the UPDATE below has a row to change; the
    // values given then overwrite whatever creation wrote.
    if (!stockLevel(db, code, kWarehouse))
        createStockRow(db, code, kWarehouse, {}, QStringLiteral("管理员"));
    // The total cost goes through Money, as the other amounts do; quantity and average are written
    // as plain doubles.
    db.execWrite(QStringLiteral("UPDATE 物品库存表 SET 物品数量 = ?, 总成本 = ?, 平均成本 = ? WHERE 物品编号 = ? AND 仓库 = ?"),
                 {quantity, Money::fromDouble(total).toVariant(), average, code, kWarehouse});
}

QSqlRecord ledgerRow(store::Db &db, const QString &code)
{
    // Ordering by 自动编号 descending makes one() return the goods' most recent ledger row. With no
    // ledger row an empty QSqlRecord comes back, whose values read as invalid.
    const auto r = db.one(QStringLiteral("SELECT * FROM 业务流水 WHERE 物品编号 = ? ORDER BY 自动编号 DESC"), {code});
    return r ? *r : QSqlRecord();
}
} // namespace

class StockRulesTest : public QObject {
    Q_OBJECT
private slots:
    void firstStockInCreatesTheRowFromTheGoodsRecord()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        // First receipt of a goods with no stock row: 4 units for 10.00 create the row, and the
        // result is flagged rowCreated.
        const auto moved = applyStockNote(db, note(Movement::In, kWarehouse, {line(code, 4, 10)}));
        QCOMPARE(moved.size(), size_t(1));
        QVERIFY(moved[0].rowCreated);

        const auto row = db.one(QStringLiteral("SELECT * FROM 物品库存表 WHERE 物品编号 = ? AND 仓库 = ?"), {code, kWarehouse});
        QVERIFY(row);
        QCOMPARE(row->value("物品数量").toDouble(), 4.0);
        QCOMPARE(Money::fromVariant(row->value("总成本")), Money::fromDouble(10));
        // The average is total over quantity: 10 / 4 = 2.5.
        QCOMPARE(row->value("平均成本").toDouble(), 2.5);
        // Name, type, suggested price and maximum limit are expected to be copied from the goods
        // record that addOilGoods wrote.
        QCOMPARE(row->value("物品名称").toString(), QStringLiteral("美孚机油"));
        QCOMPARE(row->value("物品类型").toString(), QStringLiteral("机油"));
        QCOMPARE(Money::fromVariant(row->value("建议销售价")), Money::fromYuan(6));
        QCOMPARE(row->value("最高库存限额").toDouble(), 1000.0);
        QCOMPARE(row->value("最后修改人").toString(), QStringLiteral("管理员"));

        const QSqlRecord l = ledgerRow(db, code);
        QCOMPARE(l.value("单据编号").toString(), QStringLiteral("000000000001"));
        QCOMPARE(l.value("业务名称").toString(), QStringLiteral("物品入库"));
        QCOMPARE(l.value("统计标志").toString(), QStringLiteral("外购入库"));
        QCOMPARE(store::toDate(l.value("发生时间")), QDate(2024, 3, 15));
        QCOMPARE(l.value("部门名称").toString(), kWarehouse);
        QCOMPARE(l.value("物品单位").toString(), QStringLiteral("桶"));
        // The ledger row records 4 in for 10.00, a stock of 4 afterwards, and a unit price of 2.5
        // equal to the new average.
        QCOMPARE(l.value("入库数量").toDouble(), 4.0);
        QCOMPARE(Money::fromVariant(l.value("入库金额")), Money::fromDouble(10));
        QCOMPARE(l.value("出库数量").toDouble(), 0.0);
        QCOMPARE(l.value("当时库存").toDouble(), 4.0);
        QCOMPARE(Money::fromVariant(l.value("单价")), Money::fromDouble(2.5));
        QCOMPARE(l.value("经办人").toString(), QStringLiteral("张三"));
    }

    // One goods, a stock row of known values, one movement.
    void movementsOnAStockRow_data()
    {
        QTest::addColumn<Movement>("movement");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("average");
        QTest::addColumn<double>("moveQuantity");
        QTest::addColumn<double>("moveAmount");
        QTest::addColumn<double>("afterQuantity");
        QTest::addColumn<double>("afterTotal");
        QTest::addColumn<double>("afterAverage");
        QTest::addColumn<double>("ledgerAmount");
        // Receipts add quantity and amount: 10 + 10 = 20 units, 40 + 50 = 90.00, average 90 / 20 =
        // 4.5. The ledger carries the note's 50.00.
        QTest::newRow("in 10 at 5.00 onto 10 valued 40") << Movement::In << 10.0 << 40.0 << 4.0 << 10.0 << 50.0
                                                         << 20.0 << 90.0 << 4.5 << 50.0;
        // A gain is valued at the note's amount, as a receipt is: 10 + 2 = 12 units, 45 + 8 =
        // 53.00, average 53 / 12 = 4.416667 to six places.
        QTest::newRow("gain 2 at 4.00 onto 10 valued 45") << Movement::Gain << 10.0 << 45.0 << 4.5 << 2.0 << 8.0
                                                          << 12.0 << 53.0 << 4.416667 << 8.0;
        // A negative receipt of all 10 units at −40.00 leaves 0 units and 45 − 40 = 5.00. The
        // average stays at 4.5 rather than being worked out from a zero quantity.
        QTest::newRow("return of everything keeps the average") << Movement::In << 10.0 << 45.0 << 4.5 << -10.0 << -40.0
                                                                << 0.0 << 5.0 << 4.5 << -40.0;
        // A loss of all 10 units valued 40.00 gives the same result: 0 units, 5.00 left, average
        // kept.
        QTest::newRow("loss emptying the row keeps the average") << Movement::Loss << 10.0 << 45.0 << 4.5 << 10.0 << 40.0
                                                                 << 0.0 << 5.0 << 4.5 << 40.0;
        // A loss takes the note's amount, 20.00, not 4 × 4.5 = 18.00. That leaves 6 units and
        // 25.00, average 25 / 6 = 4.166667.
        QTest::newRow("loss at the note's amount") << Movement::Loss << 10.0 << 45.0 << 4.5 << 4.0 << 20.0
                                                   << 6.0 << 25.0 << 4.166667 << 20.0;
        // A stock-out ignores the note's 99.00 and leaves at the average: 5 × 4.5 = 22.50 goes
        // out, so 15 units and 90 − 22.5 = 67.50 remain, average unchanged.
        QTest::newRow("out at average cost, average unchanged") << Movement::Out << 20.0 << 90.0 << 4.5 << 5.0 << 99.0
                                                                << 15.0 << 67.5 << 4.5 << 22.5;
        // Taking 3 of 2 units is not refused at this level: the row goes to −1 units and 9 − 3 ×
        // 4.5 = −4.50, and the ledger shows 13.50.
        QTest::newRow("out below zero is allowed") << Movement::Out << 2.0 << 9.0 << 4.5 << 3.0 << 0.0
                                                   << -1.0 << -4.5 << 4.5 << 13.5;
    }
    void movementsOnAStockRow()
    {
        QFETCH(Movement, movement);
        QFETCH(double, quantity);
        QFETCH(double, total);
        QFETCH(double, average);
        QFETCH(double, moveQuantity);
        QFETCH(double, moveAmount);
        QFETCH(double, afterQuantity);
        QFETCH(double, afterTotal);
        QFETCH(double, afterAverage);
        QFETCH(double, ledgerAmount);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        setLevel(db, code, quantity, total, average);

        const auto moved = applyStockNote(db, note(movement, kWarehouse, {line(code, moveQuantity, moveAmount)}));
        const auto level = stockLevel(db, code, kWarehouse);
        QVERIFY(level);
        QCOMPARE(level->quantity, afterQuantity);
        QCOMPARE(level->totalCost, Money::fromDouble(afterTotal));
        QCOMPARE(level->averageCost, afterAverage);
        // The after-state in the returned movement must agree with what was written to the row.
        QCOMPARE(moved[0].after.averageCost, afterAverage);

        const QSqlRecord l = ledgerRow(db, code);
        // In and Gain write to the inbound ledger columns, Out and Loss to the outbound ones; the
        // other side must read zero.
        const bool in = movement == Movement::In || movement == Movement::Gain;
        QCOMPARE(l.value(in ? "入库数量" : "出库数量").toDouble(), moveQuantity);
        QCOMPARE(Money::fromVariant(l.value(in ? "入库金额" : "出库金额")), Money::fromDouble(ledgerAmount));
        QCOMPARE(l.value(in ? "出库数量" : "入库数量").toDouble(), 0.0);
        QCOMPARE(l.value("当时库存").toDouble(), afterQuantity);
        QCOMPARE(Money::fromVariant(l.value("当时库存金额")), Money::fromDouble(afterTotal));
        QCOMPARE(l.value("业务名称").toString(), businessName(movement));
    }

    void twoWarehousesKeepTheirOwnAverages()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        addWarehouse(db, QStringLiteral("0001"), kBranch);
        // Each warehouse keeps its own row. The head office averages 40 / 10 = 4, the branch (60 +
        // 80) / 20 = 7, and the goods ends up with two stock rows.
        applyStockNote(db, note(Movement::In, kWarehouse, {line(code, 10, 40)}));
        applyStockNote(db, note(Movement::In, kBranch, {line(code, 10, 60)}));
        applyStockNote(db, note(Movement::In, kBranch, {line(code, 10, 80)}));
        QCOMPARE(stockLevel(db, code, kWarehouse)->averageCost, 4.0);
        QCOMPARE(stockLevel(db, code, kBranch)->averageCost, 7.0);
        QCOMPARE(stockLevel(db, code, kBranch)->quantity, 20.0);
        QCOMPARE(count(db, QStringLiteral("物品库存表"), QStringLiteral("物品编号 = ?"), {code}), 2);
    }

    void linesOfOneGoodsAreSummedIntoOneLedgerRow()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        const QString other = addOilGoods(db, QStringLiteral("壳牌机油"));
        // Three lines of one goods (2 for 10.00, 3 for 20.00, 0 for 0.00) and one line of another
        // give two movements. The summed 5 units for 30.00 give one ledger row and an average of
        // 6.
        const auto moved = applyStockNote(db, note(Movement::In, kWarehouse,
                                                   {line(code, 2, 10), line(other, 1, 3), line(code, 3, 20),
                                                    line(code, 0, 0)}));
        QCOMPARE(moved.size(), size_t(2));
        QCOMPARE(moved[0].goodsCode, code);
        QCOMPARE(count(db, QStringLiteral("业务流水"), QStringLiteral("物品编号 = ?"), {code}), 1);
        const QSqlRecord l = ledgerRow(db, code);
        QCOMPARE(l.value("入库数量").toDouble(), 5.0);
        QCOMPARE(Money::fromVariant(l.value("入库金额")), Money::fromYuan(30));
        QCOMPARE(stockLevel(db, code, kWarehouse)->averageCost, 6.0);
    }

    void aFailureInsideANoteLeavesEveryStockRowAsItWas_data()
    {
        QTest::addColumn<Movement>("movement");
        QTest::newRow("stock-in of a goods not in the catalogue") << Movement::In;
        QTest::newRow("gain of a goods without stock row") << Movement::Gain;
    }
    void aFailureInsideANoteLeavesEveryStockRowAsItWas()
    {
        QFETCH(Movement, movement);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        const QString second = addOilGoods(db, QStringLiteral("壳牌机油"));
        setLevel(db, code, 10, 40, 4);
        // The second line is the one that fails: for In it is a code absent from the catalogue,
        // for Gain a catalogue goods with no stock row. The first line, valid on its own, must not
        // be left applied.
        const QString failing = movement == Movement::In ? QStringLiteral("9999999") : second;
        QVERIFY_THROWS_EXCEPTION(store::RuleError,
                                 applyStockNote(db, note(movement, kWarehouse, {line(code, 5, 25), line(failing, 1, 1)})));
        const auto level = stockLevel(db, code, kWarehouse);
        QCOMPARE(level->quantity, 10.0);
        QCOMPARE(level->totalCost, Money::fromYuan(40));
        // Nothing of the note remains: the first goods keeps 10 units at 40.00, no ledger row is
        // written, no row is made for the failing code, and no transaction is left open.
        QCOMPARE(count(db, QStringLiteral("业务流水")), 0);
        QVERIFY(!stockLevel(db, failing, kWarehouse));
        QVERIFY(!db.inTransaction());
    }

    void aNewRowWithZeroSummedQuantityTakesTheReferencePurchasePrice()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);   // 参考进货价 4.00
        // The two lines sum to 0 units and 12 − 10 = 2.00. With no quantity to divide by, the new
        // row takes the goods' reference purchase price of 4.00 as its average.
        applyStockNote(db, note(Movement::In, kWarehouse, {line(code, 2, 12), line(code, -2, -10)}));
        const auto level = stockLevel(db, code, kWarehouse);
        QVERIFY(level);
        QCOMPARE(level->quantity, 0.0);
        QCOMPARE(level->totalCost, Money::fromYuan(2));
        QCOMPARE(level->averageCost, 4.0);
    }

    void outAndLossWithoutStockRowMoveNothingButAreRecorded()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        // Out and Loss of a goods with no stock row do not create one, and each result is flagged
        // rowMissing. Both still write a ledger row, with the unit taken from the goods.
        const auto out = applyStockNote(db, note(Movement::Out, kWarehouse, {line(code, 1, 6)}, QStringLiteral("销售出库")));
        QVERIFY(out[0].rowMissing);
        const auto loss = applyStockNote(db, note(Movement::Loss, kWarehouse, {line(code, 1, 4)}));
        QVERIFY(loss[0].rowMissing);
        QVERIFY(!stockLevel(db, code, kWarehouse));
        QCOMPARE(count(db, QStringLiteral("业务流水"), QStringLiteral("物品编号 = ?"), {code}), 2);
        QCOMPARE(ledgerRow(db, code).value("物品单位").toString(), QStringLiteral("桶"));
        // The newest ledger row is the loss's, flagged 盘损出库.
        QCOMPARE(ledgerRow(db, code).value("统计标志").toString(), QStringLiteral("盘损出库"));
    }

    // A note of more goods than one statement writes (the stock rows are read, checked and
    // written in chunks): every row and its ledger row right, in the last chunk too, and a
    // shortage there refuses the whole note.
    void aNoteOfMoreGoodsThanOneStatementTakes()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // Codes run from G00000 to G01233. Goods i receives 3 + i % 7 units for 10 + i twice, so
        // it holds 2 × (3 + i % 7) units valued 2 × (10 + i). The sale later takes 2 + i % 7,
        // which is always less.
        constexpr int kGoods = 1234;
        QList<QVariantList> goods;
        std::vector<MovementLine> in, out;
        for (int i = 0; i < kGoods; ++i) {
            const QString code = QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
            goods.append({code, QStringLiteral("物品%1").arg(i), QStringLiteral("个"), Money::fromYuan(2).toVariant()});
            in.push_back(line(code, 3 + i % 7, 10 + i));
            out.push_back(line(code, 2 + i % 7, 0));
        }
        store::insertRows(db, QStringLiteral("物品信息表"),
                          {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("物品单位"), QStringLiteral("参考进货价")},
                          goods);
        // The first note creates every row; the second, under another number, updates those
        // existing rows.
        applyStockNote(db, note(Movement::In, kWarehouse, in));   // makes the rows
        StockNote second = note(Movement::In, kWarehouse, in);
        second.number = QStringLiteral("000000000002");
        applyStockNote(db, second);                                  // writes them

        const QString last = QStringLiteral("G%1").arg(kGoods - 1, 5, 10, QLatin1Char('0'));
        std::vector<MovementLine> tooMuch = out;
        // Only the last goods is over-asked, so the shortage has to be found in the final group of
        // rows read.
        tooMuch.back().quantity = 1000;
        StockNote loss = note(Movement::Loss, kWarehouse, tooMuch);
        loss.number = QStringLiteral("000000000003");
        try {
            requireStockOnHand(db, kWarehouse, loss.lines, 1, QStringLiteral("盘亏"), QStringLiteral("盘点物品"));
            QFAIL("a loss of more than the stock was taken");
        } catch (const store::RuleError &e) {
            // For the last goods 1233 % 7 = 1, so the message reports a stock of 2 × (3 + 1) = 8.
            QVERIFY2(e.message().contains(QStringLiteral("(%1)库存不足够盘亏: 库存数量%2").arg(last).arg(2 * (3 + (kGoods - 1) % 7))),
                     qPrintable(e.message()));
        }
        // The sale's real quantities are within stock, so this check must pass without throwing.
        requireStockOnHand(db, kWarehouse, out, 1, QStringLiteral("出库"), QStringLiteral("出库物品"));

        StockNote sale = note(Movement::Out, kWarehouse, out, QStringLiteral("销售出库"));
        sale.number = QStringLiteral("000000000004");
        const auto moved = applyStockNote(db, sale);
        QCOMPARE(int(moved.size()), kGoods);
        // The checked goods are the first, the last and those around 499. For i = 0 the row holds
        // 6 units for 20.00 (average 3.333333), and the sale of 2 leaves 4 units and 20 minus 2 ×
        // the average.
        for (int i : {0, 498, 499, 500, kGoods - 1}) {
            const QString code = QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
            const Level l = level(db, code);
            const double average = averageCost(Money::fromDouble(2.0 * (10 + i)), 2.0 * (3 + i % 7));
            QCOMPARE(l.quantity, 2.0 * (3 + i % 7) - (2 + i % 7));
            QCOMPARE(l.average, average);
            QCOMPARE(l.total, Money::fromDouble(2.0 * (10 + i)) - Money::fromDouble((2 + i % 7) * average));
            const QSqlRecord r = lastLedgerRow(db, code);
            QCOMPARE(r.value(QStringLiteral("当时库存")).toDouble(), l.quantity);
            QCOMPARE(Money::fromVariant(r.value(QStringLiteral("当时库存金额"))), l.total);
            QCOMPARE(r.value(QStringLiteral("物品单位")).toString(), QStringLiteral("个"));
            // The test expects moved in the same order as the sale's lines.
            QCOMPARE(moved[size_t(i)].after.quantity, l.quantity);
        }
    }

    void aNoteInTheCallersTransactionRollsBackWithIt()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        {
            // The note runs inside the caller's transaction, and leaving the scope without a
            // commit must roll back the stock row and ledger row it wrote. So applyStockNote must
            // not commit on its own here.
            store::Transaction tx(db);
            applyStockNote(db, note(Movement::In, kWarehouse, {line(code, 1, 4)}));
            // the caller's save fails after the movement: no commit
        }
        QVERIFY(!stockLevel(db, code, kWarehouse));
        QCOMPARE(count(db, QStringLiteral("业务流水")), 0);
    }
};

JC_TEST_MAIN(StockRulesTest)
#include "tst_stockrules.moc"
