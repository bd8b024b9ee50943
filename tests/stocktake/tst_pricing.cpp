// Price adjustment and opening stock at the service level, and each form's flow.

#include "admin/dept/forms/registerdeptforms.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "stock/forms/registergoodsforms.h"
#include "stock/pricing/forms/changepriceform.h"
#include "stock/pricing/forms/initlibvalueform.h"
#include "stock/pricing/pricingservice.h"
#include "stock/stocktake/forms/registerstocktake.h"
#include "store/ruleerror.h"
#include "tests/stocktake/stocktakefixture.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace stock;
using namespace stocktaketest;
using store::Money;
namespace ui = testsupport::ui;

namespace {

// RowCopy holds a stock row's prices, limits, average and barcode as read back, so the tests can
// compare them warehouse by warehouse.
struct RowCopy {
    Money sale, lowest;
    double upper = 0, lower = 0, average = 0;
    QString barcode;
};

RowCopy rowCopy(store::Db &db, const QString &code, const QString &warehouse)
{
    // One row per goods and warehouse is expected. r is dereferenced without a check, so the row
    // must exist, and the value order follows the SELECT list.
    const auto r = db.one(QStringLiteral("SELECT 建议销售价, 最低销售价, 最高库存限额, 最低库存限额, 平均成本, 条形码 FROM 物品库存表 "
                                         "WHERE 物品编号 = ? AND 仓库 = ?"),
                          {code, warehouse});
    return {Money::fromVariant(r->value(0)), Money::fromVariant(r->value(1)), r->value(2).toDouble(),
            r->value(3).toDouble(), r->value(4).toDouble(), r->value(5).toString()};
}

// A complete adjustment whose fixed values are compared after saving; refusal tests change one
// field of it.
PriceAdjustment adjustment(const QString &code)
{
    PriceAdjustment a;
    a.code = code;
    a.purchasePrice = Money::fromDouble(4.2);
    a.salePrice = Money::fromDouble(7.5);
    a.lowestPrice = Money::fromDouble(6.5);
    a.upperLimit = 500;
    a.lowerLimit = 2;
    a.barcode = QStringLiteral("690999");
    return a;
}

} // namespace

class PricingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        stock::registerGoodsForms();
        stock::registerStockTakeForms();
        admin::registerDeptForms();
    }

    // The adjustment writes sale price, lowest price, limits and barcode to every warehouse's row.
    // Averages stay per warehouse: 45 / 10 = 4.5 at the head and 12 / 3 = 4.0 at the branch.
    void adjustmentReachesEveryWarehouse()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        stocktest::addWarehouse(db, QStringLiteral("0001"), kBranch);
        stockRow(db, oil, 10, 45.00);
        stockRow(db, oil, 3, 12.00, kBranch);
        adjustGoodsPrices(db, adjustment(oil), kOperator);
        for (const auto &[warehouse, average] : {std::pair{kWarehouse, 4.5}, std::pair{kBranch, 4.0}}) {
            const RowCopy c = rowCopy(db, oil, warehouse);
            QCOMPARE(c.sale, Money::fromDouble(7.5));
            QCOMPARE(c.lowest, Money::fromDouble(6.5));
            QCOMPARE(c.upper, 500.0);
            QCOMPARE(c.lower, 2.0);
            QCOMPARE(c.barcode, QStringLiteral("690999"));
            QCOMPARE(c.average, average);
        }
        // The goods record takes the new purchase and sale prices, and the journal gets one entry
        // naming the goods.
        const Goods g = *goodsByCode(db, oil);
        QCOMPARE(g.purchasePrice, Money::fromDouble(4.2));
        QCOMPARE(g.salePrice, Money::fromDouble(7.5));
        QCOMPARE(testsupport::journalText(db), QStringLiteral("调整物品的物品价格和资料:美孚机油"));
    }

    void refusedAdjustmentChangesNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty sale price") << "sale" << "请输入参考销售价,这个属必填项!系统需要调用!";
        QTest::newRow("upper below lower") << "limits" << "最低库存限额大于最高库存限额这是不正确,请重新输入!";
        QTest::newRow("barcode of another goods") << "barcode" << "资料表内已存在该相同条形码或编码的物品，条形码或编码不能重复!";
    }
    void refusedAdjustmentChangesNothing()
    {
        QFETCH(QString, what);
        QFETCH(QString, refusal);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        // A second goods already holds barcode 6901234, so reusing it in the adjustment is
        // refused.
        stocktest::addOilGoods(db, QStringLiteral("机油滤芯"), QStringLiteral("6901234"));
        stockRow(db, oil, 10, 45.00);
        const int journal = count(db, QStringLiteral("操作流水表"));
        PriceAdjustment a = adjustment(oil);
        // Each case breaks one field: an empty sale price, an upper limit of 1 below the lower
        // limit of 2, or a duplicate barcode.
        if (what == QStringLiteral("sale"))
            a.salePrice.reset();
        else if (what == QStringLiteral("limits"))
            a.upperLimit = 1;
        else
            a.barcode = QStringLiteral("6901234");
        // A refusal must change nothing: the sale price stays 6, the purchase price stays 4 and
        // the journal count is unchanged.
        QCOMPARE(testsupport::refusal([&] { adjustGoodsPrices(db, a, kOperator); }), refusal);
        QCOMPARE(rowCopy(db, oil, kWarehouse).sale, Money::fromYuan(6));
        QCOMPARE(goodsByCode(db, oil)->purchasePrice, Money::fromYuan(4));
        QCOMPARE(count(db, QStringLiteral("操作流水表")), journal);
    }

    void openingStock()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        // 5 units at 3.20 give a total of 16 with an average of 3.2. The limits of 800 and 3 are
        // stored on the row, and no 业务流水 entry is made.
        OpeningStock o{oil, kWarehouse, 5, 3.20, 800, 3};
        saveOpeningStock(db, o, kOperator);
        const Level l = level(db, oil);
        QCOMPARE(l.quantity, 5.0);
        QCOMPARE(l.total, Money::fromYuan(16));
        QCOMPARE(l.average, 3.2);
        QCOMPARE(rowCopy(db, oil, kWarehouse).upper, 800.0);
        QCOMPARE(rowCopy(db, oil, kWarehouse).lower, 3.0);
        QCOMPARE(count(db, QStringLiteral("业务流水")), 0);
        QCOMPARE(testsupport::journalText(db), QStringLiteral("物品库存初始化,机构:%1物品编号:%2").arg(kWarehouse, oil));
    }

    void openingStockRefusals_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("lower");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("existing row") << kWarehouse << 5.0 << 3.2 << 0.0 << QStringLiteral("该物品已在仓库存在,不能再初始化");
        QTest::newRow("quantity 0") << "二号库" << 0.0 << 3.2 << 0.0 << QStringLiteral("您并没有输入正确的物品数量与物品单价,使总成本为零,这样不正确的!");
        QTest::newRow("cost 0") << "二号库" << 5.0 << 0.0 << 0.0 << QStringLiteral("您并没有输入正确的物品数量与物品单价,使总成本为零,这样不正确的!");
        // A negative quantity with a negative cost gives a positive product, yet it gets the same
        // refusal as a zero.
        QTest::newRow("-5 x -3.00") << "二号库" << -5.0 << -3.0 << 0.0 << QStringLiteral("您并没有输入正确的物品数量与物品单价,使总成本为零,这样不正确的!");
        // A lower limit of 2000 is above the upper limit of 1000 set below.
        QTest::newRow("upper below lower") << "二号库" << 5.0 << 3.2 << 2000.0 << QStringLiteral("最高库存限额小于最低库存限额,不正确,请重新输入!");
        QTest::newRow("no warehouse") << "" << 5.0 << 3.2 << 0.0 << QStringLiteral("请选择要初始化的机构仓库,然后选择物品,完成信息输入后保存!");
    }
    void openingStockRefusals()
    {
        QFETCH(QString, warehouse);
        QFETCH(double, quantity);
        QFETCH(double, cost);
        QFETCH(double, lower);
        QFETCH(QString, refusal);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString oil = stocktest::addOilGoods(db);
        // A row already exists in kWarehouse. This is why the first case is refused, and it lets
        // each refusal be checked against an unchanged row count and quantity of 10.
        stockRow(db, oil, 10, 45.00);
        const int rows = count(db, QStringLiteral("物品库存表"));
        OpeningStock o{oil, warehouse, quantity, cost, 1000, lower};
        QCOMPARE(testsupport::refusal([&] { saveOpeningStock(db, o, kOperator); }), refusal);
        QCOMPARE(count(db, QStringLiteral("物品库存表")), rows);
        QCOMPARE(level(db, oil).quantity, 10.0);
        // With the warehouse restored and the goods code cleared, the missing goods gets its own
        // refusal.
        o.goodsCode.clear();
        o.warehouse = kWarehouse;
        QCOMPARE(testsupport::refusal([&] { saveOpeningStock(db, o, kOperator); }), QStringLiteral("在左边的表格中选择物品信息完成设置信息后再进行保存!"));
    }

    void openingStockForm()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        const QString oil = stocktest::addOilGoods(db);
        const QString filter = stocktest::addOilGoods(db, QStringLiteral("机油滤芯"));
        auto *form = qobject_cast<TInitLibValueForm *>(f.open(QStringLiteral("库存初始化")));
        QVERIFY(form);
        QCOMPARE(form->goodsGrid()->rowCount(), 2);
        // Selecting the first goods fills warehouse, code and the 4.00 average. The form is busy
        // until that goods is saved, so selecting another is refused and the code stays the same.
        ui::doubleClickRow(form->goodsGrid(), 0);
        QCOMPARE(ui::boxText(form, QStringLiteral("公司名称")), kWarehouse);
        QCOMPARE(ui::boxText(form, QStringLiteral("物品编号")), oil);
        QCOMPARE(ui::boxText(form, QStringLiteral("平均成本")), QStringLiteral("4.00"));
        QVERIFY(!form->isReady());
        ui::doubleClickRow(form->goodsGrid(), 1);
        QCOMPARE(f.messages().lastText(), QStringLiteral("您选择了一种物品进行初始化,请先保存再进行其他物品初始化"));
        QCOMPARE(ui::boxText(form, QStringLiteral("物品编号")), oil);
        form->goodsGrid()->view()->setFocus();
        // Escape on the goods grid drops the open goods, making the form ready for a new
        // selection.
        QTest::keyClick(form->goodsGrid()->view(), Qt::Key_Escape);
        QVERIFY(form->isReady());
        ui::doubleClickRow(form->goodsGrid(), 1);
        QCOMPARE(ui::boxText(form, QStringLiteral("物品编号")), filter);

        // 5 × 3.20 gives the 16.00 total once the cost box is left.
        ui::type(ui::box(form, QStringLiteral("物品数量")), QStringLiteral("5"));
        ui::type(ui::box(form, QStringLiteral("平均成本")), QStringLiteral("3.20"));
        ui::leave(ui::box(form, QStringLiteral("平均成本")));
        QCOMPARE(ui::boxText(form, QStringLiteral("总 成 本")), QStringLiteral("16.00"));
        // A lower limit of 2000 above the upper limit is refused, and the upper box is cleared.
        ui::type(ui::box(form, QStringLiteral("最低库存限额")), QStringLiteral("2000"));
        ui::leave(ui::box(form, QStringLiteral("最低库存限额")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("最高库存限额小于最低库存限额,不正确,请重新输入!"));
        QCOMPARE(ui::boxText(form, QStringLiteral("最高库存限额")), QString());
        ui::type(ui::box(form, QStringLiteral("最高库存限额")), QStringLiteral("900"));
        ui::type(ui::box(form, QStringLiteral("最低库存限额")), QStringLiteral("1"));
        // A successful save names the warehouse and goods, stores the total of 16 and leaves the
        // form ready again.
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("%1的物品:【机油滤芯】库存期初余额初始化成功!").arg(kWarehouse));
        QCOMPARE(level(db, filter).total, Money::fromYuan(16));
        QVERIFY(form->isReady());

        // A goods with a row already: shown, not opened.
        ui::doubleClickRow(form->goodsGrid(), 1);
        QCOMPARE(f.messages().lastText(), QStringLiteral("该物品已在仓库存在,不能再初始化"));
        QCOMPARE(ui::boxText(form, QStringLiteral("总 成 本")), QStringLiteral("16.00"));
        QVERIFY(!ui::button(form, QStringLiteral("保存"))->isEnabled());
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    void priceForm()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        const QString oil = stocktest::addOilGoods(db);
        stocktest::addWarehouse(db, QStringLiteral("0001"), kBranch);
        stockRow(db, oil, 10, 45.00);
        stockRow(db, oil, 3, 12.00, kBranch);
        auto *form = qobject_cast<TChangePriceForm *>(f.open(QStringLiteral("物品价格调整")));
        QVERIFY(form);
        // Saving before any edit is refused, and the grid lists the single stocked goods once.
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您没有进行过物品的价格调整，无需进行保存！"));
        QCOMPARE(form->grid()->rowCount(), 1);
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        QAbstractItemModel *model = form->grid()->view()->model();
        // The lambda finds a column of row 0 by its header title and returns an invalid index when
        // no column has that title.
        const auto cell = [&](const QString &title) {
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == title)
                    return model->index(0, c);
            return QModelIndex();
        };
        // After 修改, the goods name stays read-only while the prices can be edited.
        QVERIFY(!(model->flags(cell(QStringLiteral("物品名称"))) & Qt::ItemIsEditable));
        // An empty sale price is refused on save, and the branch row keeps its price of 6.
        QVERIFY(model->setData(cell(QStringLiteral("参考销售价")), QString(), Qt::EditRole));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("请输入参考销售价,这个属必填项!系统需要调用!"));
        QCOMPARE(rowCopy(db, oil, kBranch).sale, Money::fromYuan(6));
        // 8.8 is written to both warehouses' rows, while the branch average stays 4.0.
        QVERIFY(model->setData(cell(QStringLiteral("参考销售价")), QStringLiteral("8.8"), Qt::EditRole));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("物品资料与库存物品信息同步被修改！"));
        QCOMPARE(rowCopy(db, oil, kWarehouse).sale, Money::fromDouble(8.8));
        QCOMPARE(rowCopy(db, oil, kBranch).sale, Money::fromDouble(8.8));
        QCOMPARE(rowCopy(db, oil, kBranch).average, 4.0);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }
};

JC_TEST_MAIN(PricingTest)
#include "tst_pricing.moc"
