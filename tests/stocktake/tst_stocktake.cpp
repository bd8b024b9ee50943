// Gain/loss notes and the count sheet at the service level: stock and ledger after a
// save, the all-or-nothing save, note numbers between workstations, the picker's checks,
// the printed note and the count sheet.

#include "print/layouts/checknote.h"
#include "print/layouts/countsheet.h"
#include "stock/stocktake/stocktakeservice.h"
#include "store/ledgertotals.h"
#include "store/rowinsert.h"
#include "store/ruleerror.h"
#include "tests/stocktake/stocktakefixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <QThread>

using namespace stock;
using namespace stocktaketest;
using store::Money;
using stocktest::lastLedgerRow;

namespace {

// Reads the note's saved gain/loss state from its header row. The tests treat an empty result as
// "not saved", which covers both an unsaved header and a header that no longer exists.
QString headerState(store::Db &db, const QString &number)
{
    return db.scalar(QStringLiteral("SELECT 盘损状态 FROM 盘盈损单主表 WHERE 盘点单编号 = ?"), {number}).toString();
}

} // namespace

// Qt Test runs each private slot as one test. A slot named with the suffix _data feeds rows to the
// slot of the same name, and each of those rows gets a fresh TestDatabase.
class StockTakeTest : public QObject {
    Q_OBJECT
private slots:
    // One goods booked on a note: the stock row and the ledger row after the save.
    void savedNoteMovesStock_data()
    {
        QTest::addColumn<bool>("gain");
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("qtyAfter");
        QTest::addColumn<QString>("totalAfter");
        QTest::addColumn<double>("averageAfter");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("journal");
        // Gain of 2 at 4.00 onto 10 held at 45.00: the quantity becomes 12, the total 45 + 8 = 53,
        // and the average 53 / 12 = 4.416667.
        QTest::newRow("gain 2 at 4.00 on 10 worth 45.00") << true << true << 4.0 << 2.0 << 12.0 << "53.0000" << 4.416667
                                                         << "盘盈入库" << "增加盘盈单  000000000001";
        // Loss of all 10 at 4.50: the quantity and total drop to 0, while the average stays at 45
        // / 10 = 4.5 rather than being reset.
        QTest::newRow("loss of all 10 keeps the average") << false << true << 4.5 << 10.0 << 0.0 << "0.0000" << 4.5
                                                          << "盘损出库" << "增加盘损单 000000000001";
    }
    void savedNoteMovesStock()
    {
        QFETCH(bool, gain);
        QFETCH(bool, hasRow);
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(double, qtyAfter);
        QFETCH(QString, totalAfter);
        QFETCH(double, averageAfter);
        QFETCH(QString, business);
        QFETCH(QString, journal);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        if (hasRow)
            stockRow(db, oil, 10, 45.00);
        // In an empty database the first note begun gets the twelve-digit number ending in 1.
        const QString number = beginCheckNote(db);
        QCOMPARE(number, QStringLiteral("000000000001"));
        addCheckLine(db, number, checkLine(db, oil, price, quantity));
        saveCheckNote(db, checkHeader(number, gain ? CheckKind::Gain : CheckKind::Loss), kOperator);

        // `exists` tells a goods with no stock row apart from one whose row holds zero, so
        // quantities are checked only when a row is expected.
        const Level after = level(db, oil);
        QCOMPARE(after.exists, hasRow);
        if (hasRow) {
            QCOMPARE(after.quantity, qtyAfter);
            QCOMPARE(after.total.toDecimalString(), totalAfter);
            QCOMPARE(after.average, averageAfter);
        }
        const QSqlRecord ledger = lastLedgerRow(db, oil);
        // One goods on one note gives exactly one ledger row. Its business name and statistics
        // flag both carry the gain or loss label.
        QCOMPARE(count(db, QStringLiteral("业务流水")), 1);
        QCOMPARE(ledger.value(QStringLiteral("业务名称")).toString(), business);
        QCOMPARE(ledger.value(QStringLiteral("统计标志")).toString(), business);
        QCOMPARE(ledger.value(QStringLiteral("单据编号")).toString(), number);
        QCOMPARE(ledger.value(QStringLiteral("当时库存")).toDouble(), qtyAfter);
        QCOMPARE(ledger.value(gain ? QStringLiteral("入库数量") : QStringLiteral("出库数量")).toDouble(), quantity);
        // The ledger amount is price times quantity, compared as Money so that rounding follows
        // Money rather than raw doubles: 4.00 × 2 = 8.00 for the gain, 4.50 × 10 = 45.00 for the
        // loss.
        QCOMPARE(Money::fromVariant(ledger.value(gain ? QStringLiteral("入库金额") : QStringLiteral("出库金额"))),
                 Money::fromDouble(price * quantity));
        QCOMPARE(ledger.value(QStringLiteral("经办人")).toString(), QStringLiteral("李四"));
        QCOMPARE(store::toDate(ledger.value(QStringLiteral("发生时间"))), QDate(2024, 6, 30));

        // After the save the header holds the warehouse, the gain/loss state, the paper number
        // PD-7 and the maker passed to saveCheckNote.
        const auto head = db.one(QStringLiteral("SELECT 仓库, 盘损状态, 实际单号, 制单人 FROM 盘盈损单主表 WHERE 盘点单编号 = ?"),
                                 {number});
        QCOMPARE(head->value(0).toString(), kWarehouse);
        QCOMPARE(head->value(1).toString(), gain ? QStringLiteral("盘盈") : QStringLiteral("盘损"));
        QCOMPARE(head->value(2).toString(), QStringLiteral("PD-7"));
        QCOMPARE(head->value(3).toString(), kOperator);
        QCOMPARE(testsupport::journalText(db), journal);
    }

    // A gain whose second goods has no stock row in the warehouse: nothing changes, the
    // first goods and the header included, and the note can be saved once corrected.
    void gainOfGoodsWithoutRowChangesNothing()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        const QString filter = stocktest::addOilGoods(db, QStringLiteral("机油滤芯"));
        stockRow(db, oil, 10, 45.00);
        const QString number = beginCheckNote(db);
        addCheckLine(db, number, checkLine(db, oil, 4.0, 2));
        addCheckLine(db, number, checkLine(db, filter, 3.0, 1));
        // Journal rows are counted before the refused save, so the test can prove that the refusal
        // adds no journal entry.
        const int journal = count(db, QStringLiteral("操作流水表"));
        // A non-empty refusal text means the save stopped on a rule. The oil line comes first and
        // would have been valid, yet its stock, the header state and the journal must all stay
        // untouched.
        QVERIFY(!testsupport::refusal([&] { saveCheckNote(db, checkHeader(number, CheckKind::Gain), kOperator); }).isEmpty());
        QCOMPARE(level(db, oil).quantity, 10.0);
        QCOMPARE(level(db, oil).total, Money::fromYuan(45));
        QVERIFY(!level(db, filter).exists);
        QCOMPARE(count(db, QStringLiteral("业务流水")), 0);
        QVERIFY(headerState(db, number).isEmpty());
        QCOMPARE(checkLineCount(db, number), 2);
        QCOMPARE(count(db, QStringLiteral("操作流水表")), journal);

        // Deleting the second line (the filter, which has no stock row) leaves only the oil. The
        // retried save books 10 + 2 = 12.
        deleteCheckLine(db, number, checkLines(db, number).at(1).id);
        saveCheckNote(db, checkHeader(number, CheckKind::Gain), kOperator);
        QCOMPARE(level(db, oil).quantity, 12.0);
    }

    // A loss takes no more than the warehouse holds (the goods named, nothing written), the
    // stock read at the save: another workstation's loss saved meanwhile counts.
    void aLossBeyondTheStockIsRefused()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        const QString filter = stocktest::addOilGoods(db, QStringLiteral("机油滤芯"));
        stockRow(db, oil, 10, 45.00);
        const QString number = beginCheckNote(db);
        addCheckLine(db, number, checkLine(db, oil, 4.5, 7));
        // A second connection to the same database stands in for another workstation. Its loss is
        // committed before this note is saved.
        const std::unique_ptr<store::Db> other = t.connect();
        const QString theirs = beginCheckNote(*other);
        addCheckLine(*other, theirs, checkLine(*other, oil, 4.5, 4));
        // The other workstation's loss of 4 leaves 10 − 4 = 6. This note's loss of 7 is therefore
        // checked against 6, not against the 10 present when its line was added.
        saveCheckNote(*other, checkHeader(theirs, CheckKind::Loss), kOperator);
        const int ledger = count(db, QStringLiteral("业务流水"));
        QCOMPARE(testsupport::refusal([&] { saveCheckNote(db, checkHeader(number, CheckKind::Loss), kOperator); }),
                 QStringLiteral("物品\"美孚机油\"(%1)库存不足够盘亏: 库存数量6,本单盘亏7,请修改盘亏数量!").arg(oil));
        QCOMPARE(level(db, oil).quantity, 6.0);
        QCOMPARE(count(db, QStringLiteral("业务流水")), ledger);
        QVERIFY(headerState(db, number).isEmpty());
        // A goods without a stock row has none to lose.
        const QString lost = beginCheckNote(db);
        addCheckLine(db, lost, checkLine(db, filter, 3.0, 1));
        QCOMPARE(testsupport::refusal([&] { saveCheckNote(db, checkHeader(lost, CheckKind::Loss), kOperator); }),
                 QStringLiteral("物品\"机油滤芯\"(%1)库存不足够盘亏: 库存数量0,本单盘亏1,请修改盘亏数量!").arg(filter));
        QCOMPARE(count(db, QStringLiteral("业务流水")), ledger);
        // The whole stock may go; a gain is not bounded.
        db.execWrite(QStringLiteral("UPDATE 盘盈损单子表 SET 物品数量 = 6, 金额合计 = 27 WHERE 盘点单编号 = ?"), {number});
        saveCheckNote(db, checkHeader(number, CheckKind::Loss), kOperator);
        QCOMPARE(level(db, oil).quantity, 0.0);
        const QString gain = beginCheckNote(db);
        // A gain of 20 onto zero stock has no upper bound and leaves 20.
        addCheckLine(db, gain, checkLine(db, oil, 4.5, 20));
        saveCheckNote(db, checkHeader(gain, CheckKind::Gain), kOperator);
        QCOMPARE(level(db, oil).quantity, 20.0);
    }

    // Notes of more goods than one statement takes, each goods on two lines (as an older
    // program wrote them) under a name with quotes, braces and a backslash: stock rows, ledger
    // and month totals agree after a gain and a loss, and a loss of more than the last goods
    // holds refuses the whole note.
    void bigNotesKeepStockLedgerAndMonthTotalsInStep()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // 5003 goods get codes G00000 to G05002, zero-padded to five digits. Their names hold a
        // double quote, braces, a comma, a backslash and an apostrophe, so names must survive
        // quoting in bulk statements.
        constexpr int kGoods = 5003;
        const auto code = [](int i) { return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')); };
        const auto name = [](int i) { return QStringLiteral("机油\"%1\"{,}\\'").arg(i); };
        QList<QVariantList> goods;
        QList<NewStockRow> rows;
        for (int i = 0; i < kGoods; ++i) {
            goods.append({code(i), name(i), QStringLiteral("桶")});
            // Goods i starts at 10 + i % 5 units worth 45 + i yuan, with the average derived from
            // the two.
            const double quantity = 10 + i % 5;
            rows.append({code(i), {quantity, Money::fromYuan(45 + i), averageCost(Money::fromYuan(45 + i), quantity)}});
        }
        store::insertRows(db, QStringLiteral("物品信息表"), {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("物品单位")},
                          goods);
        createStockRows(db, kWarehouse, rows, kOperator);
        // A note's lines: per goods the quantities `first` and `second(i)`, at 4.50.
        const auto noteOf = [&](CheckKind kind, QDate date, double first, const std::function<double(int)> &second) {
            const QString number = beginCheckNote(db);
            QList<QVariantList> lines;
            for (int i = 0; i < kGoods; ++i)
                for (const double q : {first, second(i)})
                    lines.append({number, code(i), name(i), QStringLiteral("桶"), 4.5, q, Money::fromDouble(4.5 * q).toVariant()});
            store::insertRows(db, QStringLiteral("盘盈损单子表"),
                              {QStringLiteral("盘点单编号"), QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("物品单位"),
                               QStringLiteral("物品单价"), QStringLiteral("物品数量"), QStringLiteral("金额合计")},
                              lines);
            CheckHeader h = checkHeader(number, kind);
            h.date = date;
            return h;
        };
        // The gain adds 1 + 2 = 3 units per goods, at 4.50 each, which is 13.50.
        saveCheckNote(db, noteOf(CheckKind::Gain, QDate(2024, 5, 31), 1, [](int) { return 2.0; }), kOperator);
        // The loss takes 1 + (1 + i % 2) = 2 + i % 2 units per goods, so odd goods lose 3 and even
        // goods lose 2.
        const CheckHeader loss = noteOf(CheckKind::Loss, QDate(2024, 6, 30), 1, [](int i) { return 1.0 + i % 2; });
        saveCheckNote(db, loss, kOperator);

        // Expected stock after both notes: 10 + i % 5 + 3 − (2 + i % 2). For the last goods, i =
        // 5002, that is 11 + 2 − 0 = 13.
        const auto stockNow = [](int i) { return 11.0 + i % 5 - i % 2; };
        QSqlQuery stock = db.exec(QStringLiteral("SELECT 物品编号, 物品数量, 总成本 FROM 物品库存表 WHERE 仓库 = ? ORDER BY 物品编号"), {kWarehouse});
        int i = 0;
        for (; stock.next(); ++i) {
            QCOMPARE(stock.value(0).toString(), code(i));
            QCOMPARE(stock.value(1).toDouble(), stockNow(i));
            // Expected total: 45 + i + 13.50 − 4.50 × (2 + i % 2). Goods 0 ends at 45 + 13.50 −
            // 9.00 = 49.50.
            QCOMPARE(Money::fromVariant(stock.value(2)), Money::fromYuan(45 + i) + Money::fromDouble(13.5) - Money::fromDouble(4.5 * (2 + i % 2)));
        }
        QCOMPARE(i, kGoods);
        // One ledger row a goods and note, holding the stock row as the note left it.
        QCOMPARE(count(db, QStringLiteral("业务流水")), 2 * kGoods);
        // Every ledger row of the loss note must match its stock row after the save, in quantity,
        // cost and goods name. The join count must therefore equal the number of goods.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 业务流水 l JOIN 物品库存表 s ON s.物品编号 = l.物品编号 AND s.仓库 = l.部门名称 "
                                          "WHERE l.单据编号 = ? AND l.当时库存 = s.物品数量 AND l.当时库存金额 = s.总成本 AND l.物品名称 = s.物品名称"),
                           {loss.number}).toInt(), kGoods);
        // The last goods is even (5002), so its ledger row shows 2 + 0 = 2 units out.
        QCOMPARE(lastLedgerRow(db, code(kGoods - 1)).value(QStringLiteral("出库数量")).toDouble(), 2.0 + (kGoods - 1) % 2);
        // The ledger and the monthly totals must agree with no mismatching rows, even though the
        // gain and the loss fall in different months.
        QCOMPARE(store::ledgerMonthTotalsMismatches(db), qint64(0));
        QCOMPARE(testsupport::journalText(db), QStringLiteral("增加盘损单 %1").arg(loss.number));

        // The last goods short by a little: nothing moves, no ledger row, no month total.
        const int ledger = count(db, QStringLiteral("业务流水")), journal = count(db, QStringLiteral("操作流水表"));
        // Every goods gets 1 + 0 units except the last, which gets 1 + (13 − 1 + 0.001) = 13.001,
        // just above its 13. The refusal must name that goods and print both numbers exactly.
        const CheckHeader tooMuch = noteOf(CheckKind::Loss, QDate(2024, 6, 30), 1, [&](int i) {
            return i == kGoods - 1 ? stockNow(i) - 1 + 0.001 : 0.0;
        });
        QCOMPARE(testsupport::refusal([&] { saveCheckNote(db, tooMuch, kOperator); }),
                 QStringLiteral("物品\"%1\"(%2)库存不足够盘亏: 库存数量13,本单盘亏13.001,请修改盘亏数量!").arg(name(kGoods - 1), code(kGoods - 1)));
        QCOMPARE(count(db, QStringLiteral("业务流水")), ledger);
        QCOMPARE(count(db, QStringLiteral("操作流水表")), journal);
        // Goods 0 was valid on the refused note, yet its stock is unchanged, so the refusal covers
        // the whole note.
        QCOMPARE(level(db, code(0)).quantity, stockNow(0));
        QCOMPARE(store::ledgerMonthTotalsMismatches(db), qint64(0));
        QVERIFY(headerState(db, tooMuch.number).isEmpty());
    }

    // Lines of one goods are summed; a zero line is dropped; negatives never reach the stock.
    void linesAreCheckedAndSummed()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        stockRow(db, oil, 10, 45.00);
        const QString number = beginCheckNote(db);
        // The first line for oil is accepted. A second line for the same goods, or one with a
        // negative quantity, is refused when it is added.
        addCheckLine(db, number, checkLine(db, oil, 4.5, 1));
        QCOMPARE(testsupport::refusal([&] { addCheckLine(db, number, checkLine(db, oil, 4.5, 2)); }), QStringLiteral("该物品已经在本单中加入过,不应重复输入!请直接修改!"));
        QCOMPARE(testsupport::refusal([&] { addCheckLine(db, number, checkLine(db, oil, 4.5, -2)); }),
                 QStringLiteral("物品数量不能为负数，盘盈或盘亏请选择类型后输入正数！"));
        // A negative written by an older program is refused at the save, nothing moved.
        db.execWrite(QStringLiteral("UPDATE 盘盈损单子表 SET 物品数量 = -3 WHERE 盘点单编号 = ?"), {number});
        QCOMPARE(testsupport::refusal([&] { saveCheckNote(db, checkHeader(number, CheckKind::Loss), kOperator); }),
                 QStringLiteral("物品数量不能为负数，盘盈或盘亏请选择类型后输入正数！"));
        QCOMPARE(level(db, oil).quantity, 10.0);
        // With its only line at zero, the note has no goods left once zero lines are dropped, so
        // the save refuses it as empty.
        db.execWrite(QStringLiteral("UPDATE 盘盈损单子表 SET 物品数量 = 0 WHERE 盘点单编号 = ?"), {number});
        QCOMPARE(testsupport::refusal([&] { saveCheckNote(db, checkHeader(number, CheckKind::Loss), kOperator); }), QStringLiteral("你还没有输入出库物品,没有物品单据是无效的!"));
        // The third argument is the warehouse, and all blanks count as empty. That message wins
        // even though the lines are still zero, so the warehouse is checked before the lines.
        QCOMPARE(testsupport::refusal([&] { saveCheckNote(db, checkHeader(number, CheckKind::Loss, QStringLiteral("  ")), kOperator); }),
                 QStringLiteral("请选择盘点仓库，该项不能为空！"));
    }

    void firstNumberAndTwoWorkstations()
    {
        testsupport::TestDatabase t;
        store::Db &a = t.db();
        const QString oil = stocktest::addOilGoods(a);
        stockRow(a, oil, 10, 45.00);
        std::unique_ptr<store::Db> b = t.connect();

        // Numbers come from a sequence shared across connections in the order the notes are begun:
        // A gets 1 and B gets 2.
        const QString noteA = beginCheckNote(a);
        const QString noteB = beginCheckNote(*b);
        QCOMPARE(noteA, QStringLiteral("000000000001"));
        QCOMPARE(noteB, QStringLiteral("000000000002"));
        addCheckLine(a, noteA, checkLine(a, oil, 4.5, 1));
        addCheckLine(*b, noteB, checkLine(*b, oil, 4.5, 2));

        // B saves while A's note is open: A's header and lines stay, and A saves whole.
        saveCheckNote(*b, checkHeader(noteB, CheckKind::Loss), kOperator);
        QVERIFY(checkNoteExists(a, noteA));
        QCOMPARE(checkLineCount(a, noteA), 1);
        saveCheckNote(a, checkHeader(noteA, CheckKind::Loss), kOperator);
        QCOMPARE(headerState(a, noteA), QStringLiteral("盘损"));
        QCOMPARE(level(a, oil).quantity, 7.0);
        // A note already saved cannot be saved again.
        QCOMPARE(testsupport::refusal([&] { saveCheckNote(a, checkHeader(noteA, CheckKind::Loss), kOperator); }),
                 QStringLiteral("该盘点单已经保存,不能重复保存!"));

        // "退出" leaves neither header nor line; a saved note is never abandoned.
        const QString noteC = beginCheckNote(a);
        QCOMPARE(noteC, QStringLiteral("000000000003"));
        addCheckLine(a, noteC, checkLine(a, oil, 4.5, 1));
        abandonCheckNote(a, noteC);
        QVERIFY(!checkNoteExists(a, noteC));
        QCOMPARE(checkLineCount(a, noteC), 0);
        // Abandoning a saved note removes nothing: its line stays, and deleting that line is
        // refused.
        abandonCheckNote(a, noteA);
        QCOMPARE(checkLineCount(a, noteA), 1);
        QCOMPARE(testsupport::refusal([&] { deleteCheckLine(a, noteA, checkLines(a, noteA).at(0).id); }), QStringLiteral("该单已经保存,不能在这种状态下进行删除!"));
    }

    // Workstations beginning notes at the same moment each get numbers of their own.
    void concurrentBeginsGetDistinctNumbers()
    {
        testsupport::TestDatabase t;
        // Each thread opens its own Db from these settings, so no connection is shared across
        // threads.
        const store::ConnectionSettings settings = t.settings();
        // Each thread writes only its own slot. The slots are read only after both threads have
        // been waited for.
        QStringList taken[2];
        QString failure[2];
        QThread *threads[2];
        for (int i = 0; i < 2; ++i) {
            // The thread captures i by value and everything else by reference.
            threads[i] = QThread::create([&, i] {
                try {
                    store::Db own(settings);
                    for (int n = 0; n < 8; ++n)
                        taken[i] << beginCheckNote(own);
                } catch (const std::exception &e) {
                    failure[i] = QString::fromUtf8(e.what());
                }
            });
            threads[i]->start();
        }
        for (QThread *thread : threads) {
            // Each thread gets up to 120000 ms (two minutes) before the test fails, and is deleted
            // once it has finished.
            QVERIFY(thread->wait(120000));
            delete thread;
        }
        QCOMPARE(failure[0], QString());
        QCOMPARE(failure[1], QString());
        const QStringList all = taken[0] + taken[1];
        // The two threads take 2 × 8 = 16 numbers. A set of size 16 proves there are no
        // duplicates, and the header table must hold 16 rows.
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 16);
        QCOMPARE(count(t.db(), QStringLiteral("盘盈损单主表")), 16);
    }

    void pickerEntryComparesValues_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("refusal");
        // Entries arrive as text and are compared by value, so "0", "0.000" and an empty field all
        // count as a zero quantity.
        QTest::newRow("quantity 0") << "4.5" << "0" << QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！");
        QTest::newRow("quantity 0.000") << "4.5" << "0.000" << QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！");
        QTest::newRow("quantity empty") << "4.5" << "" << QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！");
        QTest::newRow("quantity -2") << "4.5" << "-2" << QStringLiteral("物品数量不能为负数，盘盈或盘亏请选择类型后输入正数！");
        QTest::newRow("price 0") << "0" << "2" << QStringLiteral("平均成本不能为0！");
        QTest::newRow("price empty") << "" << "2" << QStringLiteral("平均成本不能为0！");
        QTest::newRow("price -1") << "-1" << "2" << QStringLiteral("平均成本不能为负数！");
        // A positive price and quantity give an empty refusal text.
        QTest::newRow("accepted") << "45.416667" << "2" << QString();
    }
    void pickerEntryComparesValues()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, refusal);
        QCOMPARE(testsupport::refusal([&] { checkCheckPickerEntry(QStringLiteral("1010001"), price, quantity); }), refusal);
        // With no goods code, the goods message wins for every row, so the code is checked before
        // the price and the quantity.
        QCOMPARE(testsupport::refusal([&] { checkCheckPickerEntry(QString(), price, quantity); }), QStringLiteral("请先选择一种物品然后输入单价与数量，再进行保存！"));
    }

    void warehouseFixedOnceLinesArePicked()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        const QString number = beginCheckNote(db);
        // The warehouse may change while the note has no lines, but not once a line is picked.
        QCOMPARE(testsupport::refusal([&] { checkWarehouseChange(db, number); }), QString());
        addCheckLine(db, number, checkLine(db, oil, 4.0, 1));
        QCOMPARE(testsupport::refusal([&] { checkWarehouseChange(db, number); }), QStringLiteral("本单已经选择了盘点物品,不能再更换盘点仓库!请删除全部物品后再更换仓库。"));
    }

    // Only a saved note prints; its page has the header, lines, sums and the capital amount.
    void printedNote()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        const QString filter = stocktest::addOilGoods(db, QStringLiteral("机油滤芯"));
        stockRow(db, oil, 10, 45.00);
        stockRow(db, filter, 5, 15.00);
        // An empty note number yields no print data.
        QVERIFY(!checkNoteForPrint(db, QString()));
        const QString number = beginCheckNote(db);
        addCheckLine(db, number, checkLine(db, oil, 4.5, 2));
        addCheckLine(db, number, checkLine(db, filter, 3.0, 1.5));
        QVERIFY(!checkNoteForPrint(db, number));   // not saved yet
        saveCheckNote(db, checkHeader(number, CheckKind::Loss), kOperator);

        const std::optional<CheckPrintData> data = checkNoteForPrint(db, number);
        QVERIFY(data);
        // Total 4.50 × 2 + 3.00 × 1.5 = 9.00 + 4.50 = 13.50, printed in capitals as 壹拾叁元伍角整. The
        // quantity sum 2 + 1.5 appears as 3.500.
        QCOMPARE(data->total, Money::fromDouble(13.5));
        const print::PageModel pages = print::TPrintForm4::build(data->header, data->lines);
        QCOMPARE(pages.pageCount(), 1);
        const QStringList texts = pages.pages.at(0).texts();
        // The expected texts fix the formats: prices to four decimals, quantities to three and
        // amounts to two.
        for (const QString &expected : {QStringLiteral("盘盈损单"), number, QStringLiteral("2024-06-30"), kWarehouse,
                                        QStringLiteral("半年盘点"), QStringLiteral("盘损"), QStringLiteral("美孚机油"),
                                        QStringLiteral("4.5000"), QStringLiteral("2.000"), QStringLiteral("9.00"),
                                        QStringLiteral("3.500"), QStringLiteral("13.50"), QStringLiteral("壹拾叁元伍角整"),
                                        kOperator, QStringLiteral("李四")})
            QVERIFY2(texts.contains(expected), qPrintable(expected + QStringLiteral(" missing: ") + texts.join('|')));
    }

    // The four selections of the count sheet, and its printed page with the blank columns.
    void countSheetSelections_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("rows");
        // The "all" row counts four stock rows: oil in the main warehouse, oil and the filter in
        // the branch, and oil in 二号库. The branch alone has 2. The category " 滤芯 " matches once its
        // blanks are trimmed, giving 1.
        QTest::newRow("all") << "" << "" << 4;
        QTest::newRow("warehouse") << kBranch << "" << 2;
        QTest::newRow("category") << "" << " 滤芯 " << 1;
        QTest::newRow("both") << kWarehouse << "机油" << 1;
    }
    void countSheetSelections()
    {
        QFETCH(QString, warehouse);
        QFETCH(QString, category);
        QFETCH(int, rows);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        addCategory(db, QStringLiteral("滤芯"), kOperator);
        const QString filter = addGoods(db, stocktest::goods(QStringLiteral("空气滤芯"), QStringLiteral("滤芯")),
                                        std::nullopt, kOperator);
        stocktest::addWarehouse(db, QStringLiteral("0001"), kBranch);
        stockRow(db, oil, 10, 45.00);
        stockRow(db, oil, 3, 12.00, kBranch);
        stockRow(db, filter, 5, 15.00, kBranch);
        // A zero-quantity row still counts in the "all" selection.
        stockRow(db, oil, 0, 0, QStringLiteral("二号库"));
        const QList<QVariantMap> found = countSheetRows(db, countSheetQuery(warehouse, category));
        QCOMPARE(found.size(), rows);

        // The sheet's header map carries only the print time. Its page must show that time, the
        // blank count and difference columns, and a page number.
        const print::PageModel pages = print::TPrintForm3::build({{QStringLiteral("打印时间"), QStringLiteral("2024-06-30 09:15:00")}},
                                                                 found);
        // The count sheet prints in landscape.
        QVERIFY(pages.page.isLandscape());
        const QStringList texts = pages.pages.at(0).texts();
        for (const QString &expected : {QStringLiteral("仓库盘点单"), QStringLiteral("2024-06-30 09:15:00"),
                                        QStringLiteral("实盘数量"), QStringLiteral("差额"), QStringLiteral("第 1 页")})
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        // In the main warehouse, oil's average cost of 45 / 10 prints with six decimals.
        if (warehouse == kWarehouse)
            QVERIFY(texts.contains(QStringLiteral("4.500000")));
    }
};

JC_TEST_MAIN(StockTakeTest)
#include "tst_stocktake.moc"
