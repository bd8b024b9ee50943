// The goods search of the pickers, note kind by note kind: what the search box lists and
// picks at once, what a pick proposes, which quantities a kind refuses.

#include "stock/goodspicking.h"
#include "stock/stockin/stockinservice.h"
#include "store/ruleerror.h"
#include "store/searchkeys.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>
#include <functional>

using namespace stock;
using namespace stocktest;
using store::Money;

namespace {

// Inserts a category with its goods counter at '0000' directly, so that tests choose its code and
// bypass the category service.
void addCategoryRow(store::Db &db, const QString &code, const QString &name)
{
    db.execWrite(QStringLiteral("INSERT INTO 物品类别 (物品类别编号, 物品类别, 最后编号) VALUES (?, ?, '0000')"), {code, name});
}

// A catalogue row with unit 桶, sale price 60 and purchase price 40 unless another is given.
void addCatalogueRow(store::Db &db, const QString &code, const QString &name, const QString &specs,
                     const QString &category, const QString &barcode, Money purchase = Money::fromYuan(40))
{
    db.execWrite(QStringLiteral("INSERT INTO 物品信息表 (物品编号, 物品名称, 物品规格, 物品类别, 物品单位, 参考进货价, 参考销售价, 条形码) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {code, name, specs, category, QStringLiteral("桶"), purchase.toVariant(), Money::fromYuan(60).toVariant(),
                  barcode});
}

// Copies the catalogue row of one code into one warehouse's stock; the total cost is quantity ×
// average as Money, so 12.5 × 38.123456 is stored as Money::fromDouble(476.5432), while the
// average itself is stored unrounded. A code missing from the catalogue inserts nothing.
void addStockRow(store::Db &db, const QString &code, const QString &warehouse, double quantity, double average)
{
    db.execWrite(QStringLiteral("INSERT INTO 物品库存表 (物品编号, 仓库, 物品名称, 物品类型, 物品规格, 物品单位, 条形码, 建议销售价, "
                                "物品数量, 总成本, 平均成本) "
                                "SELECT 物品编号, ?, 物品名称, 物品类别, 物品规格, 物品单位, 条形码, 参考销售价, ?, ?, ? "
                                "FROM 物品信息表 WHERE 物品编号 = ?"),
                 {warehouse, quantity, Money::fromDouble(quantity * average).toVariant(), average, code});
}

// 机油 (101): 1010001 美孚机油 (bar code 690001, spec 5W-40), 1010002 壳牌机油 (690002, 5W-30),
// 1010003 嘉实多 (690002, 100%合成); 滤清器 (102): 1020001 机油滤清器 (通用). Stock rows:
// 1010001 in the head office (12.5 at 38.123456), 1010002 in the branch (3 at 41).
void catalogue(store::Db &db)
{
    // The categories and goods are inserted out of code order, so the order checks below show
    // sorting by code rather than by insertion.
    addCategoryRow(db, QStringLiteral("102"), QStringLiteral("滤清器"));
    addCategoryRow(db, QStringLiteral("101"), QStringLiteral("机油"));
    addCatalogueRow(db, QStringLiteral("1010002"), QStringLiteral("壳牌机油"), QStringLiteral("5W-30"), QStringLiteral("机油"),
                    QStringLiteral("690002"));
    addCatalogueRow(db, QStringLiteral("1010001"), QStringLiteral("美孚机油"), QStringLiteral("5W-40"), QStringLiteral("机油"),
                    QStringLiteral("690001"));
    addCatalogueRow(db, QStringLiteral("1010003"), QStringLiteral("嘉实多"), QStringLiteral("100%合成"), QStringLiteral("机油"),
                    QStringLiteral("690002"), Money::fromDouble(4.1235));
    // The filter has no bar code, so bar code searches never reach it.
    addCatalogueRow(db, QStringLiteral("1020001"), QStringLiteral("机油滤清器"), QStringLiteral("通用"), QStringLiteral("滤清器"), {});
    addStockRow(db, QStringLiteral("1010001"), kWarehouse, 12.5, 38.123456);
    addStockRow(db, QStringLiteral("1010002"), kBranch, 3, 41);
}

// Runs a list query and collects its goods codes in the query's order, trimmed so padded values
// compare equal to the expected codes.
QStringList codes(store::Db &db, const store::ListQuery &q)
{
    QSqlQuery rows = db.exec(q.sql, q.params);
    QStringList out;
    while (rows.next())
        out << rows.value(QStringLiteral("物品编号")).toString().trimmed();
    return out;
}

// The picker kind of a note: repair orders and settlements pick materials, stock-in notes
// go by their in-type.
PickingKind kindOf(const QString &note)
{
    if (note == QStringLiteral("托修单") || note == QStringLiteral("结算单"))
        return materialPicking();
    // Any other note name is passed to stockInPicking as the in-type.
    return stockInPicking(note);
}

// Returns the message of the rule error that checkPickedQuantity raises, or an empty string when
// the quantity is accepted.
QString refusal(const PickingKind &kind, double quantity, double stock)
{
    return testsupport::refusal([&] { checkPickedQuantity(kind, quantity, stock); });
}

} // namespace

class GoodsSearchTest : public QObject {
    Q_OBJECT
private slots:
    void search_data()
    {
        QTest::addColumn<QString>("note");
        // With button false the search goes bar code first, as Enter or leaving the box does;
        // otherwise it uses the kind's own button steps.
        QTest::addColumn<bool>("button");       // "查找"; else leaving the box or Enter
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The code picked without a list when the search finds exactly one match; empty when the
        // clerk must choose.
        QTest::addColumn<QString>("pickedAtOnce");
        // The surrounding spaces are ignored before the bar code is matched.
        QTest::newRow("one bar code picks") << "托修单" << false << " 690001 " << QStringList{"1010001"} << "1010001";
        QTest::newRow("stock-in: one bar code picks") << "外购入库" << false << "690001" << QStringList{"1010001"} << "1010001";
        // 690002 is shared by two goods, so both are listed and nothing is picked at once.
        QTest::newRow("two bar codes list both") << "结算单" << false << "690002" << QStringList{"1010002", "1010003"} << "";
        // A name matches any part of it, so 机油滤清器 is found with the oils and 嘉实多 is not; results
        // come in code order.
        QTest::newRow("name") << "托修单" << false << "机油" << QStringList{"1010001", "1010002", "1020001"} << "";
        QTest::newRow("stock-in: name") << "外购入库" << false << "机油" << QStringList{"1010001", "1010002", "1020001"} << "";
        // Specs are searched only when no name matches; 5W matches 5W-40 and 5W-30. The next row
        // shows that case is ignored.
        QTest::newRow("specs when no name") << "托修单" << false << "5W" << QStringList{"1010001", "1010002"} << "";
        QTest::newRow("stock-in: specs when no name") << "入库退出" << false << "5w" << QStringList{"1010001", "1010002"} << "";
        // For materials the button goes straight to names and specs, so a bar code finds nothing;
        // the stock-in kind tries the bar code first.
        QTest::newRow("button skips the bar code") << "托修单" << true << "690001" << QStringList{} << "";
        QTest::newRow("stock-in button tries the bar code") << "外购入库" << true << "690001" << QStringList{"1010001"} << "1010001";
        QTest::newRow("stock-in button: name") << "调拨入库" << true << "壳牌" << QStringList{"1010002"} << "";
        // % and ' are matched as plain characters, not as wildcards or quoting.
        QTest::newRow("percent is a character") << "托修单" << false << "100%" << QStringList{"1010003"} << "";
        QTest::newRow("quote is a character") << "调拨入库" << false << "O'Neil" << QStringList{} << "";
        QTest::newRow("blank finds nothing") << "结算单" << true << "  " << QStringList{} << "";
    }
    void search()
    {
        QFETCH(QString, note);
        QFETCH(bool, button);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(QString, pickedAtOnce);
        testsupport::TestDatabase t;
        catalogue(t.db());
        const PickingKind kind = kindOf(note);
        // Enter and leaving the box always search bar code first; only the button uses
        // kind.buttonSearch.
        const FoundGoods f = findGoods(t.db(), {kind.source, kWarehouse}, text,
                                       button ? kind.buttonSearch : SearchSteps::BarcodeFirst);
        QCOMPARE(codes(t.db(), f.list), found);
        QCOMPARE(f.pickAtOnce, pickedAtOnce);
    }

    // The stock rows of one warehouse, as the stock-out and stock-take pickers list them.
    void warehouseStockIsTheWarehousesRowsOnly()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        catalogue(db);
        const GoodsScope head{GoodsSource::WarehouseStock, kWarehouse};
        const GoodsScope branch{GoodsSource::WarehouseStock, kBranch};
        // In a warehouse scope only that warehouse's stock rows are listed: 1010001 is stocked
        // only at the head office and 1010002 only at the branch.
        QCOMPARE(codes(db, goodsOfCategoryQuery(head, QStringLiteral("机油"))), QStringList{QStringLiteral("1010001")});
        QCOMPARE(codes(db, goodsOfCategoryQuery(branch, QStringLiteral("机油"))), QStringList{QStringLiteral("1010002")});
        QCOMPARE(codes(db, findGoods(db, head, QStringLiteral("机油"), SearchSteps::BarcodeFirst).list),
                 QStringList{QStringLiteral("1010001")});
        // In the branch scope bar code 690002 matches only 1010002, because 1010003 has no stock
        // row, so it is picked at once, unlike in the catalogue.
        QCOMPARE(findGoods(db, branch, QStringLiteral("690002"), SearchSteps::BarcodeFirst).pickAtOnce, QStringLiteral("1010002"));
        const PickedGoods picked = pickGoods(db, branch, QStringLiteral("1010002"));
        QCOMPARE(picked.goods.name, QStringLiteral("壳牌机油"));
        QCOMPARE(picked.goods.category, QStringLiteral("机油"));
        QCOMPARE(picked.stock, 3.0);
        QCOMPARE(picked.cost(), 41.0);
        // Picking goods that has no stock row in the scope's warehouse gives the same refusal as
        // deleted goods.
        QCOMPARE(testsupport::refusal([&] { pickGoods(db, head, QStringLiteral("1010002")); }),
                 QStringLiteral("没有找到编号为1010002的物品,该物品可能已经被删除!"));
    }

    void categoriesAndTheirGoodsInCodeOrder()
    {
        testsupport::TestDatabase t;
        catalogue(t.db());
        const store::ListQuery q = categoryListQuery();
        QSqlQuery rows = t.db().exec(q.sql, q.params);
        QStringList names;
        while (rows.next())
            names << rows.value(QStringLiteral("物品类别")).toString();
        // Categories are listed by code, 101 before 102, even though 102 was inserted first.
        QCOMPARE(names, (QStringList{QStringLiteral("机油"), QStringLiteral("滤清器")}));
        // An empty scope lists the category's catalogue goods in code order, whatever order they
        // were inserted in.
        QCOMPARE(codes(t.db(), goodsOfCategoryQuery({}, QStringLiteral("机油"))),
                 (QStringList{QStringLiteral("1010001"), QStringLiteral("1010002"), QStringLiteral("1010003")}));
    }

    void pick_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("hasStockRow");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("cost");
        // Material picking proposes the sale price of 60.00, and takes the stock and average cost
        // from the clerk's warehouse row.
        QTest::newRow("material: sale price, the clerk's stock and average cost")
            << "托修单" << "1010001" << "60.00" << true << 12.5 << 38.123456;
        // 1010002 is stocked only in the branch, so there is no row for kWarehouse: the stock is 0
        // and the cost falls back to the purchase price of 40.
        QTest::newRow("material: another warehouse's row is not the clerk's")
            << "结算单" << "1010002" << "60.00" << false << 0.0 << 40.0;
        QTest::newRow("stock-in: purchase price") << "外购入库" << "1010001" << "40.00" << true << 12.5 << 38.123456;
        // A purchase price keeps up to four decimals, so 4.1235 is not rounded to two as the sale
        // price is.
        QTest::newRow("stock-in: up to four decimals") << "调拨入库" << "1010003" << "4.1235" << false << 0.0 << 4.1235;
    }
    void pick()
    {
        QFETCH(QString, note);
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(bool, hasStockRow);
        QFETCH(double, stock);
        QFETCH(double, cost);
        testsupport::TestDatabase t;
        catalogue(t.db());
        const PickingKind kind = kindOf(note);
        const PickedGoods picked = pickGoods(t.db(), {kind.source, kWarehouse}, code);
        QCOMPARE(picked.goods.code, code);
        QCOMPARE(proposedPrice(kind, picked), price);
        QCOMPARE(picked.hasStockRow, hasStockRow);
        QCOMPARE(picked.stock, stock);
        QCOMPARE(picked.cost(), cost);
    }

    void goodsDeletedSinceListedIsRefused()
    {
        testsupport::TestDatabase t;
        catalogue(t.db());
        // Simulates goods deleted after the list was shown; the pick by its code must be refused.
        t.db().execWrite(QStringLiteral("DELETE FROM 物品信息表 WHERE 物品编号 = '1020001'"));
        QCOMPARE(testsupport::refusal([&] { pickGoods(t.db(), {GoodsSource::Catalogue, kWarehouse}, QStringLiteral("1020001")); }),
                 QStringLiteral("没有找到编号为1020001的物品,该物品可能已经被删除!"));
    }

    void quantity_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("refused");
        // Material quantities are not bounded by the stock shown, so 999 against 12.5 is accepted.
        QTest::newRow("material: beyond the stock shown") << "托修单" << 999.0 << "";
        QTest::newRow("purchase: positive") << "外购入库" << 2.0 << "";
        // A stock-in return must be entered as a negative quantity; a positive one is refused with
        // this text.
        QTest::newRow("return: positive") << "入库退出" << 2.0 << "物品入库退出,要录入负数进行冲减入库量!";
        QTest::newRow("return: negative") << "入库退出" << -2.0 << "";
    }
    void quantity()
    {
        QFETCH(QString, note);
        QFETCH(double, quantity);
        QFETCH(QString, refused);
        QCOMPARE(refusal(kindOf(note), quantity, 12.5), refused);
    }

    // A kind bounded by the stock on hand refuses more than there is.
    void stockOnHandBoundsAQuantity()
    {
        // A default kind given only an over-stock refusal: a quantity equal to the stock passes,
        // while 13 against 12.5 is refused.
        PickingKind kind;
        kind.overStockRefusal = QStringLiteral("库存不足够出库，请重输入！");
        QCOMPARE(refusal(kind, 12.5, 12.5), QString());
        QCOMPARE(refusal(kind, 13, 12.5), QStringLiteral("库存不足够出库，请重输入！"));
    }

    void amountIsPriceTimesQuantityWhileBothHoldNumbers()
    {
        // 12.5 × 3 is 37.5, and a negative quantity gives a negative amount; an empty price or a
        // lone minus sign gives no amount.
        QCOMPARE(pickedAmount(QStringLiteral("12.5"), QStringLiteral("3")), std::optional<Money>(Money::fromDouble(37.5)));
        QCOMPARE(pickedAmount(QStringLiteral("4"), QStringLiteral("-2")), std::optional<Money>(Money::fromYuan(-8)));
        QVERIFY(!pickedAmount(QString(), QStringLiteral("3")));
        QVERIFY(!pickedAmount(QStringLiteral("12.5"), QStringLiteral("-")));
    }

    // Search as you type: any part of the code, name, bar code or specs, or of the name's
    // pinyin initials, in the catalogue or in one warehouse's stock rows; a blank text none.
    void typedGoods_data()
    {
        QTest::addColumn<bool>("warehouse");    // the head office's stock rows; else the catalogue
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // Initials match anywhere in the name's initials: 美孚机油, 壳牌机油 and 机油滤清器 all contain jy, and
        // 嘉实多 does not.
        QTest::newRow("initials") << false << "jy" << QStringList{"1010001", "1010002", "1020001"};
        QTest::newRow("initials, any part") << false << "lqq" << QStringList{"1020001"};
        QTest::newRow("initials in the warehouse") << true << "jy" << QStringList{"1010001"};
        QTest::newRow("code, any part") << false << "0003" << QStringList{"1010003"};
        // A bar code matches from its beginning, so 69000 finds all three oils and not the filter,
        // which has no bar code.
        QTest::newRow("bar code, beginning") << false << "69000" << QStringList{"1010001", "1010002", "1010003"};
        QTest::newRow("specs") << false << "5W-3" << QStringList{"1010002"};
        QTest::newRow("name") << false << "嘉实" << QStringList{"1010003"};
        // 0% matches 1010003's specs 100%合成 because % is taken literally.
        QTest::newRow("percent is a character") << false << "0%" << QStringList{"1010003"};
        QTest::newRow("blank") << false << " " << QStringList{};
    }

    void typedGoods()
    {
        QFETCH(bool, warehouse);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        catalogue(db);
        // The rows were written directly with SQL, so their search keys are built here before the
        // typed search, which the initials rows depend on.
        store::syncAllSearchKeys(db);
        // A default GoodsScope searches the catalogue; the head office scope searches only that
        // warehouse's stock rows.
        const GoodsScope scope = warehouse ? GoodsScope{GoodsSource::WarehouseStock, kWarehouse} : GoodsScope{};
        QCOMPARE(codes(db, stock::typedGoods(db, scope, text)), found);
    }
};

JC_TEST_MAIN(GoodsSearchTest)
#include "tst_goodssearch.moc"
