// What the three stock notes (stock-in, stock-out, gain/loss) share: a save that finds its
// note's header row gone writes the header whole, with the lines kept and the stock moved.

#include "stock/stockin/stockinservice.h"
#include "stock/stockout/stockoutservice.h"
#include "stock/stocktake/stocktakeservice.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/testdb.h"

#include <QTest>

using namespace stock;
using namespace stocktest;

namespace {

// One row of the data-driven test: the header table and number column to delete from, how to open
// a note with one line, and how to save it. stockAfter is the warehouse quantity expected after
// the save; the test puts 10 units in beforehand.
struct NoteCase {
    QString header;             // the header table
    QString key;                // its number column
    std::function<QString(store::Db &)> begin;                      // the number, one line written
    std::function<void(store::Db &, const QString &)> save;
    double stockAfter;          // the warehouse's quantity after the save (10 before)
};

QList<NoteCase> noteCases()
{
    // Each case's single line is for the goods with the smallest code in the catalogue, here the
    // one goods the test adds. lineForGoods gets price 4 and quantity 2, so stock-in and gain end
    // at 10 + 2 = 12 and stock-out at 10 − 2 = 8.
    const auto oneLine = [](store::Db &db) {
        return lineForGoods(*goodsByCode(db, db.scalar(QStringLiteral("SELECT MIN(物品编号) FROM 物品信息表")).toString()),
                            4, 2);
    };
    return {
        {QStringLiteral("入库单主表"), QStringLiteral("入库单编号"),
         [=](store::Db &db) {
             const QString n = beginStockInNote(db);
             addPickedLine(db, n, kPurchaseIn, oneLine(db));
             return n;
         },
         [](store::Db &db, const QString &n) {
             StockInHeader h;
             h.number = n;
             h.warehouse = kWarehouse;
             h.supplier = QStringLiteral("美孚供应商");
             saveStockInNote(db, h, QStringLiteral("管理员"));
         },
         12},
        {QStringLiteral("出库单主表"), QStringLiteral("出库单编号"),
         [=](store::Db &db) {
             const QString n = beginStockOutNote(db);
             addPickedOutLine(db, n, kOutUse, oneLine(db));
             return n;
         },
         [](store::Db &db, const QString &n) {
             StockOutHeader h;
             h.number = n;
             h.warehouse = kWarehouse;
             h.outType = kOutUse;
             h.receiver = QStringLiteral("维修车间");
             saveStockOutNote(db, h, QStringLiteral("管理员"));
         },
         8},
        {QStringLiteral("盘盈损单主表"), QStringLiteral("盘点单编号"),
         [=](store::Db &db) {
             const QString n = beginCheckNote(db);
             addCheckLine(db, n, oneLine(db));
             return n;
         },
         [](store::Db &db, const QString &n) {
             CheckHeader h;
             h.number = n;
             h.warehouse = kWarehouse;
             h.kind = CheckKind::Gain;
             saveCheckNote(db, h, QStringLiteral("管理员"));
         },
         12},
    };
}

} // namespace

class StockNotesTest : public QObject {
    Q_OBJECT
private slots:
    void aSaveWritesAHeaderThatWentMissing_data()
    {
        QTest::addColumn<int>("kind");
        // Data rows are named after the header table and carry only an index into noteCases(),
        // which the test function rebuilds to fetch its case.
        for (int i = 0; i < noteCases().size(); ++i)
            QTest::newRow(qPrintable(noteCases()[i].header)) << i;
    }
    void aSaveWritesAHeaderThatWentMissing()
    {
        QFETCH(int, kind);
        const NoteCase c = noteCases()[kind];
        // Each data row gets a fresh test database, so the cases cannot see each other's notes or
        // stock.
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        // Ten units go in before the note begins, so the stock-out case has stock to take.
        applyStockNote(db, note(Movement::In, kWarehouse, {line(code, 10, 40)}));

        const QString number = c.begin(db);
        // Removing the header row that begin wrote sets up the case under test; the line begin
        // added stays in place.
        db.execWrite(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(c.header, c.key), {number});
        c.save(db, number);

        const auto head = db.one(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(c.header, c.key), {number});
        QVERIFY(head);
        // The operator name is compared trimmed, so padding in the stored column does not fail the
        // check.
        QCOMPARE(head->value(QStringLiteral("制单人")).toString().trimmed(), QStringLiteral("管理员"));
        QCOMPARE(stockLevel(db, code, kWarehouse)->quantity, c.stockAfter);
        // Saved means saved: the same note is not saved twice.
        QVERIFY_THROWS_EXCEPTION(store::RuleError, c.save(db, number));
    }
};

JC_TEST_MAIN(StockNotesTest)
#include "tst_stocknotes.moc"
