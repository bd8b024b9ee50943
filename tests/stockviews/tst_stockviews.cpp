// The stock views: which stock rows the stock status and the low-stock warning list, the
// ledger of a date range with its footers and name search, and where a ledger row leads.

#include "admin/dept/forms/registerdeptforms.h"
#include "shell/common/datagrid.h"
#include "shell/common/formregistry.h"
#include "stock/forms/registergoodsforms.h"
#include "stock/stockin/stockinservice.h"
#include "stock/stocktake/forms/registerstocktake.h"
#include "stock/stocktake/stocktakeservice.h"
#include "stock/views/forms/stockviewforms.h"
#include "stock/views/stockviewsservice.h"
#include "tests/stocktake/stocktakefixture.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

using namespace stock;
using namespace stocktaketest;
using store::Money;
namespace ui = testsupport::ui;

namespace {

// Runs a list query and collects one named field from every row, each value trimmed of surrounding
// spaces before comparison.
QStringList column(store::Db &db, const store::ListQuery &q, const QString &field)
{
    QSqlQuery rows = db.exec(q.sql, q.params);
    QStringList values;
    while (rows.next())
        values << rows.value(field).toString().trimmed();
    return values;
}

void setLimits(store::Db &db, const QString &code, const QString &warehouse, double lower, double upper)
{
    // Sets both limits on the one stock row of this goods in this warehouse.
    db.execWrite(QStringLiteral("UPDATE 物品库存表 SET 最低库存限额 = ?, 最高库存限额 = ? WHERE 物品编号 = ? AND 仓库 = ?"),
                 {lower, upper, code, warehouse});
}

// A stand-in for a note display built elsewhere: records the number it was opened on.
class StandInDisplay : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // Records the number it was asked to open, then queues a reject so the modal run returns as
    // soon as it starts. It always reports success.
    Q_INVOKABLE bool showNote(const QString &number)
    {
        opened << number;
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return true;
    }
    // The list is shared by every instance, so the test clears it before use.
    static inline QStringList opened;
};

// Builds a stock-in header for the default warehouse dated on the given day.
stock::StockInHeader stockIn(const QDate &date)
{
    stock::StockInHeader h;
    h.date = date;
    h.supplier = QStringLiteral("华通配件");
    h.warehouse = kWarehouse;
    h.handler = QStringLiteral("张三");
    return h;
}

} // namespace

class StockViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        stock::registerGoodsForms();
        stock::registerStockTakeForms();
        admin::registerDeptForms();
    }

    // Limits 2..8: equal to a limit stays off the list, beyond it is on.
    void lowStockWarning_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("listed");
        // Only quantities strictly outside 2..8 are listed.
        QTest::newRow("below lower") << 1.5 << true;
        QTest::newRow("equal lower") << 2.0 << false;
        QTest::newRow("between") << 5.0 << false;
        QTest::newRow("equal upper") << 8.0 << false;
        QTest::newRow("above upper") << 8.5 << true;
    }
    void lowStockWarning()
    {
        QFETCH(double, quantity);
        QFETCH(bool, listed);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        // The total is quantity × 4, which keeps the average price at 4 whatever the quantity.
        stockRow(db, oil, quantity, quantity * 4);
        setLimits(db, oil, kWarehouse, 2, 8);
        QCOMPARE(column(db, lowStockQuery(), QStringLiteral("物品编号")).contains(oil), listed);
    }

    void stockStatusShowsHeadOfficeCategories()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        const QString filter = stocktest::addOilGoods(db, QStringLiteral("机油滤芯"));
        stocktest::addWarehouse(db, QStringLiteral("0001"), kBranch);
        stockRow(db, oil, 10, 45.00);
        stockRow(db, filter, 2, 6.00);
        stockRow(db, oil, 3, 12.00, kBranch);
        // The filter's category is blanked, so it should drop out of the category list.
        db.execWrite(QStringLiteral("UPDATE 物品库存表 SET 物品类型 = '' WHERE 物品编号 = ?"), {filter});
        // The head office resolves to the default warehouse, not the branch.
        const QString head = headOfficeWarehouse(db);
        QCOMPARE(head, kWarehouse);
        QCOMPARE(column(db, stockStatusCategoriesQuery(head), QStringLiteral("物品类型")), QStringList{QStringLiteral("机油")});
        // Oil appears once: its branch row is outside the head office and is not listed.
        QCOMPARE(column(db, stockStatusRowsQuery(head, QStringLiteral("机油")), QStringLiteral("物品编号")), QStringList{oil});
    }

    // The ledger of a range: its rows, footers summing exactly them, a name search.
    void ledgerRangeAndSearch()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        // The "%" in this name must match literally. A search for "50%" finds "50%机油" but would
        // also find "500机油" if "%" acted as a wildcard.
        const QString oil = stocktest::addOilGoods(db, QStringLiteral("50%机油"));
        const QString other = stocktest::addOilGoods(db, QStringLiteral("500机油"));
        const QDate today = QDate::currentDate();
        // Three stock-ins 40, 10 and 3 days back, each with both goods at prices 4 and 5, with
        // quantities 1, 2 and 4.
        for (const auto &[days, quantity] : {std::pair{40, 1.0}, std::pair{10, 2.0}, std::pair{3, 4.0}}) {
            stock::StockInLine l = stock::lineForGoods(*goodsByCode(db, oil), 4, quantity);
            stock::StockInLine m = stock::lineForGoods(*goodsByCode(db, other), 5, quantity);
            stock::enterStockInNote(db, stockIn(today.addDays(-days)), {l, m}, kOperator);
        }
        stock::CheckHeader h = checkHeader({}, CheckKind::Loss);
        h.date = today;
        enterCheckNote(db, h, {checkLine(db, oil, 4, 1)}, kOperator);
        // Entered late: one back-dated into the range, one before it.
        for (const int days : {20, 50}) {
            stock::StockInLine l = stock::lineForGoods(*goodsByCode(db, oil), 4, 1);
            stock::StockInLine m = stock::lineForGoods(*goodsByCode(db, other), 5, 1);
            stock::enterStockInNote(db, stockIn(today.addDays(-days)), {l, m}, kOperator);
        }

        const store::ListQuery all = ledgerQuery(db, today.addDays(-30), today, {});
        // The last 30 days hold the stock-ins at 20, 10 and 3 days back (3 notes × 2 lines = 6
        // rows) plus the loss line, for 7 rows.
        QCOMPARE(column(db, all, QStringLiteral("物品编号")).size(), 7);
        const store::ListQuery named = ledgerQuery(db, today.addDays(-30), today, QStringLiteral("50%"));
        // The oil rows are its three in-range stock-ins and the loss line.
        QCOMPARE(column(db, named, QStringLiteral("物品编号")), (QStringList{oil, oil, oil, oil}));
        QCOMPARE(column(db, ledgerQuery(db, today.addDays(-70), today.addDays(-60), {}), QStringLiteral("物品编号")),
                 QStringList());

        auto *form = qobject_cast<TFlowNoteForm *>(f.open(QStringLiteral("出入库流水帐")));
        QVERIFY(form);
        // Export stays disabled until a summary has filled the grid.
        QVERIFY(!ui::button(form, QStringLiteral("导出"))->isEnabled());
        QVERIFY(ui::click(form, QStringLiteral("汇总")));
        QCOMPARE(form->grid()->rowCount(), 7);
        // Quantity in: oil 2 + 4 + 1 = 7 and the other goods 7, so 14. Amount in: 7 × 4 + 7 × 5 =
        // 63. Quantity out is the loss line's 1.
        QCOMPARE(form->grid()->footerText(QStringLiteral("入库数量")), QStringLiteral("14.00"));
        QCOMPARE(form->grid()->footerText(QStringLiteral("入库金额")), QStringLiteral("63.00"));
        QCOMPARE(form->grid()->footerText(QStringLiteral("出库数量")), QStringLiteral("1.00"));
        ui::type(ui::box(form, QStringLiteral("物品名称")), QStringLiteral("50%"));
        ui::pressEnter(ui::box(form, QStringLiteral("物品名称")));
        QCOMPARE(form->grid()->rowCount(), 4);

        // A stock-in row opens the stock-in display on its number; a loss row opens nothing.
        shell::registerForm(QStringLiteral("TListInLIbInfoForm"), [](QWidget *p) -> QDialog * { return new StandInDisplay(p); });
        StandInDisplay::opened.clear();
        form->openRow(0);
        QCOMPARE(StandInDisplay::opened, QStringList{form->grid()->value(0, QStringLiteral("单据编号")).toString()});
        form->openRow(2);
        // The count stays 1, so opening row 2 built no display.
        QCOMPARE(StandInDisplay::opened.size(), 1);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    void ledgerRowLeadsToItsNote_data()
    {
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("display");
        // Each ledger business type maps to the name of its note display; gain and loss map to an
        // empty name, meaning no display.
        QTest::newRow("stock-in") << "物品入库" << "TListInLIbInfoForm";
        QTest::newRow("stock-out") << "物品出库" << "TListOutLIbInfoForm";
        QTest::newRow("decoration") << "汽车装璜" << "TListRepairInfoForm";
        QTest::newRow("gain") << "盘盈入库" << "";
        QTest::newRow("loss") << "盘损出库" << "";
    }
    void ledgerRowLeadsToItsNote()
    {
        QFETCH(QString, business);
        QFETCH(QString, display);
        QCOMPARE(ledgerNoteDisplay(business), display);
    }

    void viewsOpenAndExport()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        const QString oil = stocktest::addOilGoods(db);
        stockRow(db, oil, 10, 45.00);
        auto *status = qobject_cast<TLibStatueForm *>(f.open(QStringLiteral("库存情况")));
        QVERIFY(status);
        QCOMPARE(status->categoryGrid()->rowCount(), 1);
        QCOMPARE(status->stockGrid()->rowCount(), 1);
        // The cost footer equals the stock row's 45.00 total.
        QCOMPARE(status->stockGrid()->footerText(QStringLiteral("总成本")), QStringLiteral("45.00"));
        QVERIFY(ui::click(status, QStringLiteral("退出")));

        auto *alter = qobject_cast<TLibAlterForm *>(f.open(QStringLiteral("库存量警告")));
        QVERIFY(alter);
        // With no limits set, no row is warned about, so export is refused with a message.
        QCOMPARE(alter->grid()->rowCount(), 0);
        QVERIFY(ui::click(alter, QStringLiteral("导出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有记录可以导出,谢谢合作!"));
        QVERIFY(ui::click(alter, QStringLiteral("退出")));
    }
};

JC_TEST_MAIN(StockViewsTest)
#include "tst_stockviews.moc"
