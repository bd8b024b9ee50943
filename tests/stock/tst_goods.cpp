/*
 * Tests the goods and category services against a fresh test database in each slot. Each slot adds
 * categories, goods, warehouses and stock notes through the services, then checks the stored rows
 * with raw SQL, along with the RuleError messages, the journal text and the category counters.
 * Goods codes are a category code followed by a four-digit sequence, so slots add the category
 * before any goods and add a branch warehouse before a note names it. Failing calls are checked by
 * their exact message or by the row counts they leave unchanged.
 */
#include "store/ruleerror.h"
#include "stock/goodssearch.h"
#include "tests/support/searchkeycheck.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>

using namespace stock;
using namespace stocktest;
using store::Money;
using testsupport::journalText;

class GoodsTest : public QObject {
    Q_OBJECT
private slots:
    void categoriesAreNumberedFrom101()
    {
        // A new database per slot, so codes and counters start from their first values.
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        QCOMPARE(nextCategoryCode(db), QStringLiteral("101"));
        // Codes follow one another: 101, then 102.
        QCOMPARE(addCategory(db, QStringLiteral("机油"), QStringLiteral("管理员")).code, QStringLiteral("101"));
        QCOMPARE(addCategory(db, QStringLiteral("轮胎"), QStringLiteral("管理员")).code, QStringLiteral("102"));
        // A new category's goods counter starts at four zeros.
        QCOMPARE(lastSequence(db, QStringLiteral("轮胎")), QStringLiteral("0000"));
        // journalText is compared with the entry for the second category added.
        QCOMPARE(journalText(db), QStringLiteral("新增物品类别信息:轮胎"));
        try {
            addCategory(db, QStringLiteral("机油"), QStringLiteral("管理员"));
            QFAIL("a duplicate category was accepted");
        } catch (const store::RuleError &e) {
            QCOMPARE(e.message(), QStringLiteral("该物品类别已经存在，无需重复设置！"));
        }
        // A name of only spaces is refused too. The count of 2 below shows that neither refused
        // call wrote a row.
        QVERIFY_THROWS_EXCEPTION(store::RuleError, addCategory(db, QStringLiteral("  "), QStringLiteral("管理员")));
        QCOMPARE(categories(db).size(), 2);
    }

    void goodsCodesFollowTheCategorySequence()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addCategory(db, QStringLiteral("机油"), QStringLiteral("管理员"));
        // Goods code = category code + four-digit sequence: 101 and 0001 give 1010001.
        QCOMPARE(nextGoodsCode(db, QStringLiteral("机油")).code, QStringLiteral("1010001"));
        const QString first = addGoods(db, goods(QStringLiteral("美孚机油")), std::nullopt, QStringLiteral("管理员"));
        QCOMPARE(first, QStringLiteral("1010001"));
        QCOMPARE(lastSequence(db, QStringLiteral("机油")), QStringLiteral("0001"));
        QCOMPARE(journalText(db), QStringLiteral("新增物品信息:美孚机油"));
        // A code already taken (by an import, say) is passed over.
        db.execWrite(QStringLiteral("INSERT INTO 物品信息表 (物品编号, 物品名称, 物品类别) VALUES ('1010002', '导入的', '机油')"));
        // Sequence 0002 is taken by the row inserted directly, so the counter moves on to 0003 and
        // stores it.
        QCOMPARE(addGoods(db, goods(QStringLiteral("壳牌机油")), std::nullopt, QStringLiteral("管理员")), QStringLiteral("1010003"));
        QCOMPARE(lastSequence(db, QStringLiteral("机油")), QStringLiteral("0003"));
        // An unknown category has no code to build from and is refused.
        QVERIFY_THROWS_EXCEPTION(store::RuleError, nextGoodsCode(db, QStringLiteral("没有的类别")));
    }

    void savedRecordsAreTrimmedAndEmptyLimitsDefault()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addCategory(db, QStringLiteral("机油"), QStringLiteral("管理员"));
        Goods g = goods(QStringLiteral("  美孚机油 "));
        g.barcode = QStringLiteral(" 6901234 ");
        // goods() leaves the stock limits unset; on saving they default to 1000 and 1.
        const QString code = addGoods(db, g, std::nullopt, QStringLiteral("管理员"));
        const auto saved = goodsByCode(db, code);
        // Name and barcode are stored with their surrounding spaces removed.
        QCOMPARE(saved->name, QStringLiteral("美孚机油"));
        QCOMPARE(saved->barcode, QStringLiteral("6901234"));
        QCOMPARE(saved->upperLimit, std::optional<double>(1000));
        QCOMPARE(saved->lowerLimit, std::optional<double>(1));
        QCOMPARE(saved->purchasePrice, Money::fromYuan(4));
    }

    // Each row names the check expected to fail first, the mode, and its message. The
    // purchase-price wording differs between adding and modifying, so both modes are listed.
    void saveChecksComeInTheirOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "name" << true << "请输入物品名称,物品名称不能为空!";
        QTest::newRow("unit") << "unit" << true << "请输入物品单位,物品单位不能空!";
        QTest::newRow("purchase, adding") << "purchase" << true << "请输入参考进货价,这个是必填项目!系统需要调用!";
        QTest::newRow("purchase, modifying") << "purchase" << false << "请输入参考进货价,这个属必填项目!系统需要调用!";
        QTest::newRow("sale, modifying") << "sale" << false << "请输入参考销售价,这个属必填项!系统需要调用!";
        QTest::newRow("lowest, adding") << "lowest" << true << "请输入最低销售价,这个是必填项目!系统需要调用!";
        QTest::newRow("limits reversed") << "limits" << true << "最低库存限额大于最高库存限额这是不正确,请重新输入!";
        QTest::newRow("name too long") << "long" << true << "物品全称最长50个字节(25个汉字),请重新输入!";
    }
    // Each row clears its own field and every field checked after it, so only the first check in
    // order can explain the message. For "sale", the purchase price is kept while sale and lowest
    // are cleared. The order proven is name, unit, purchase, sale, lowest, limits, length.
    void saveChecksComeInTheirOrder()
    {
        QFETCH(QString, field);
        QFETCH(bool, adding);
        QFETCH(QString, message);
        Goods g = goods(QStringLiteral("美孚机油"));
        // Everything after the failing check is wrong too: the first failing check speaks.
        if (field == "name") g.name = QStringLiteral("  ");
        // The name row also clears the unit: a later field must be wrong as well.
        if (field == "name" || field == "unit") g.unit.clear();
        if (field != "sale" && field != "lowest" && field != "limits" && field != "long") g.purchasePrice = {};
        if (field != "lowest" && field != "limits" && field != "long") g.salePrice = {};
        if (field != "limits" && field != "long") g.lowestPrice = {};
        // A lower limit of 10 above an upper limit of 5.
        if (field == "limits") { g.upperLimit = 5; g.lowerLimit = 10; }
        // 26 copies of one character, one more than the character count the message allows.
        if (field == "long") g.name = QString(26, QChar(0x6CB9));
        try {
            checkGoods(g, adding ? GoodsMode::Adding : GoodsMode::Modifying);
            QFAIL("the check passed");
        } catch (const store::RuleError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void openingQuantityCreatesTheFirstWarehousesRow()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addCategory(db, QStringLiteral("机油"), QStringLiteral("管理员"));
        addWarehouse(db, QStringLiteral("0001"), kBranch);
        // The opening quantity decides the stock row: none means no row, and 0 still creates one.
        const QString none = addGoods(db, goods(QStringLiteral("甲")), std::nullopt, QStringLiteral("管理员"));
        const QString zero = addGoods(db, goods(QStringLiteral("乙")), 0.0, QStringLiteral("管理员"));
        const QString three = addGoods(db, goods(QStringLiteral("丙")), 3.0, QStringLiteral("管理员"));
        QVERIFY(!stockLevel(db, none, kWarehouse));
        QCOMPARE(stockLevel(db, zero, kWarehouse)->quantity, 0.0);
        // The average cost comes from the purchase price of 4 yuan, even at quantity 0.
        QCOMPARE(stockLevel(db, zero, kWarehouse)->averageCost, 4.0);
        const auto level = stockLevel(db, three, kWarehouse);
        QCOMPARE(level->quantity, 3.0);
        // 3 units at a purchase price of 4 give a total of 12 and an average of 4.
        QCOMPARE(level->totalCost, Money::fromYuan(12));
        QCOMPARE(level->averageCost, 4.0);
        // Only the head office warehouse (kWarehouse) gets the opening row, never the branch. The
        // opening quantity writes no ledger rows.
        QVERIFY(!stockLevel(db, three, kBranch));
        QCOMPARE(count(db, QStringLiteral("业务流水")), 0);
    }

    void duplicateNamesAndBarcodesAreRefused()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addCategory(db, QStringLiteral("机油"), QStringLiteral("管理员"));
        const QString first = addGoods(db, goods(QStringLiteral("美孚机油"), QStringLiteral("机油"), QStringLiteral("690")),
                                       std::nullopt, QStringLiteral("管理员"));
        const QString second = addGoods(db, goods(QStringLiteral("壳牌机油")), std::nullopt, QStringLiteral("管理员"));
        // What the dialog shows behind itself when the name or barcode box is left.
        QCOMPARE(goodsWithName(db, QStringLiteral(" 美孚机油 "))->code, first);
        QCOMPARE(goodsWithBarcode(db, QStringLiteral("690"))->code, first);
        QVERIFY(!goodsWithName(db, QStringLiteral("美孚机油"), first));

        struct Case { Goods goods; bool modify; QString message; };
        Goods renamed = *goodsByCode(db, second);
        renamed.name = QStringLiteral("美孚机油");
        Goods recoded = *goodsByCode(db, second);
        recoded.barcode = QStringLiteral("690");
        const QString nameClash = QStringLiteral("资料表内已存在该相同名称的物品，不能再新增!");
        const QString codeClash = QStringLiteral("资料表内已存在该相同条形码或编码的物品，条形码或编码不能重复!");
        // The four cases: adding a taken name, adding a taken barcode, and modifying the second
        // goods to take each of them.
        const std::vector<Case> cases = {
            {goods(QStringLiteral("美孚机油")), false, nameClash},
            {goods(QStringLiteral("新的"), QStringLiteral("机油"), QStringLiteral("690")), false, codeClash},
            {renamed, true, nameClash},
            {recoded, true, codeClash},
        };
        for (const Case &c : cases) {
            try {
                if (c.modify) updateGoods(db, c.goods, QStringLiteral("管理员"));
                else addGoods(db, c.goods, std::nullopt, QStringLiteral("管理员"));
                QFAIL("a clash was accepted");
            } catch (const store::RuleError &e) {
                QCOMPARE(e.message(), c.message);
            }
        }
        // Every case was refused before anything was written.
        QCOMPARE(count(db, QStringLiteral("物品信息表")), 2);
        // Saving a goods under its own name and barcode is no clash.
        updateGoods(db, *goodsByCode(db, first), QStringLiteral("管理员"));
    }

    void aModificationRenamesStockAndLedgerRowsButNotNoteLines()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        addWarehouse(db, QStringLiteral("0001"), kBranch);
        // A note line holding the old name; it must keep that name after the rename.
        db.execWrite(QStringLiteral("INSERT INTO 入库单子表 (入库单编号, 物品编号, 物品名称, 物品规格, 物品单位, 物品数量) "
                                    "VALUES ('000000000001', ?, '美孚机油', '4L', '桶', 10)"), {code});
        // Two notes give two stock rows and two ledger rows: 10 units for 40 at head office and 10
        // for 60 at the branch.
        applyStockNote(db, note(Movement::In, kWarehouse, {line(code, 10, 40)}));
        applyStockNote(db, note(Movement::In, kBranch, {line(code, 10, 60)}));

        Goods g = *goodsByCode(db, code);
        g.name = QStringLiteral("美孚一号");
        g.specs = QStringLiteral("1L");
        g.unit = QStringLiteral("瓶");
        g.salePrice = Money::fromYuan(9);
        g.purchasePrice = Money::fromYuan(1);
        // An unset upper limit is stored as the default 1000.
        g.upperLimit.reset();
        updateGoods(db, g, QStringLiteral("王经理"));

        // Name, unit, modifier and limit change in both warehouses' stock rows.
        QCOMPARE(count(db, QStringLiteral("物品库存表"), QStringLiteral("物品名称 = '美孚一号' AND 物品单位 = '瓶' AND "
                                                                   "最后修改人 = '王经理' AND 最高库存限额 = 1000")), 2);
        // The sale price reaches each stock row's suggested sale price.
        QCOMPARE(Money::fromVariant(db.scalar(QStringLiteral("SELECT 建议销售价 FROM 物品库存表 WHERE 仓库 = ?"), {kBranch})),
                 Money::fromYuan(9));
        // 60 for 10 units stays an average of 6, although the purchase price is now 1.
        QCOMPARE(stockLevel(db, code, kBranch)->averageCost, 6.0);   // the purchase price does not reach the rows
        QCOMPARE(count(db, QStringLiteral("业务流水"), QStringLiteral("物品名称 = '美孚一号' AND 物品规格 = '1L' AND 物品单位 = '瓶'")), 2);
        // Note lines keep the name they were written with.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 物品名称 FROM 入库单子表")).toString(), QStringLiteral("美孚机油"));
        QCOMPARE(journalText(db), QStringLiteral("修改物品信息:美孚一号"));

        // Updating a code that does not exist is refused.
        g.code = QStringLiteral("1019999");
        QVERIFY_THROWS_EXCEPTION(store::RuleError, updateGoods(db, g, QStringLiteral("王经理")));
    }

    // A goods' stock rows go with it; another goods of the same name keeps its own.
    void deletingGoodsRemovesItsOwnStockRows()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        const QString other = addOilGoods(db, QStringLiteral("壳牌机油"));
        addWarehouse(db, QStringLiteral("0001"), kBranch);
        // Stock rows: the goods in both warehouses and the other goods at head office. With the
        // imported row below, that makes 4.
        applyStockNote(db, note(Movement::In, kWarehouse, {line(code, 1, 4), line(other, 1, 4)}));
        applyStockNote(db, note(Movement::In, kBranch, {line(code, 1, 4)}));
        // An imported goods of the same name under another code.
        db.execWrite(QStringLiteral("INSERT INTO 物品库存表 (物品编号, 仓库, 物品名称, 物品数量) VALUES ('2010001', ?, '美孚机油', 5)"),
                     {kBranch});

        // A clerk is refused and every row stays.
        QVERIFY_THROWS_EXCEPTION(store::RuleError, deleteGoods(db, code, clerk()));
        QCOMPARE(count(db, QStringLiteral("物品库存表")), 4);

        deleteGoods(db, code, manager());
        QVERIFY(!goodsByCode(db, code));
        // Only rows of this code go; the imported row of the same name but another code is kept.
        QCOMPARE(count(db, QStringLiteral("物品库存表"), QStringLiteral("物品编号 = ?"), {code}), 0);
        QCOMPARE(count(db, QStringLiteral("物品库存表"), QStringLiteral("物品编号 = '2010001' AND 物品数量 = 5")), 1);
        QCOMPARE(count(db, QStringLiteral("物品库存表"), QStringLiteral("物品编号 = ?"), {other}), 1);
        QCOMPARE(count(db, QStringLiteral("物品库存表")), 2);
        // The goods' two ledger rows from the notes are kept after its deletion.
        QCOMPARE(count(db, QStringLiteral("业务流水"), QStringLiteral("物品编号 = ?"), {code}), 2);
        QCOMPARE(journalText(db), QStringLiteral("删除物品信息:美孚机油"));
        // The newest journal row records the operator who deleted the goods.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 操作员 FROM 操作流水表 ORDER BY 流水号 DESC")).toString(), QStringLiteral("王经理"));
    }

    void deletingACategoryRemovesItsGoodsAndStock()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        addCategory(db, QStringLiteral("轮胎"), QStringLiteral("管理员"));
        // An opening quantity of 2 gives the second category's goods a head office row that must
        // survive.
        const QString tyre = addGoods(db, goods(QStringLiteral("米其林"), QStringLiteral("轮胎")), 2.0, QStringLiteral("管理员"));
        applyStockNote(db, note(Movement::In, kWarehouse, {line(code, 1, 4)}));

        try {
            deleteCategory(db, QStringLiteral("机油"), clerk());
            QFAIL("a clerk deleted a category");
        } catch (const store::RuleError &e) {
            QCOMPARE(e.message(), QStringLiteral("只有经理或管理员才能删除物品类别信息!"));
        }
        // A manager's delete removes the category, its goods and their stock rows.
        deleteCategory(db, QStringLiteral("机油"), manager());
        QVERIFY(!categoryByName(db, QStringLiteral("机油")));
        QVERIFY(!goodsByCode(db, code));
        QVERIFY(!stockLevel(db, code, kWarehouse));
        QVERIFY(stockLevel(db, tyre, kWarehouse));
        // The note's single ledger row is kept.
        QCOMPARE(count(db, QStringLiteral("业务流水")), 1);
        QCOMPARE(journalText(db), QStringLiteral("删除物品类别和该类别下所有物品的信息:机油"));
    }

    // A category deleted with its goods and added again starts its sequence afresh: the
    // deleted goods' code, which the ledger and the month totals still hold, is passed over.
    void aCodeWithHistoryIsNeverGivenToNewGoods()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addOilGoods(db);
        const QString second = addOilGoods(db, QStringLiteral("壳牌机油"));
        // Only the first goods gets a ledger row; the second has no history.
        applyStockNote(db, note(Movement::In, kWarehouse, {line(code, 2, 8)}));
        deleteCategory(db, QStringLiteral("机油"), manager());
        // The re-added category gets code 101 again, and its sequence starts afresh.
        QCOMPARE(addCategory(db, QStringLiteral("机油"), QStringLiteral("管理员")).code, QStringLiteral("101"));
        // 1010001 is passed over because the ledger still holds it; 1010002, with no history, is
        // offered.
        QCOMPARE(nextGoodsCode(db, QStringLiteral("机油")).code, second);   // no history: free again
        // A month-total row now gives 1010002 a history as well.
        db.execWrite(QStringLiteral("INSERT INTO 业务流水月末累计 (物品编号, 仓库, 月份, 入库数量, 入库金额, 出库数量, 出库金额) "
                                    "VALUES (?, ?, 202401, 1, 4, 0, 0)"), {second, kWarehouse});
        const QString given = addGoods(db, goods(QStringLiteral("嘉实多机油")), std::nullopt, QStringLiteral("管理员"));
        QCOMPARE(code, QStringLiteral("1010001"));
        // Both codes with history are skipped, so the new goods gets 1010003 and the counter
        // stores 0003.
        QCOMPARE(given, QStringLiteral("1010003"));
        QCOMPARE(lastSequence(db, QStringLiteral("机油")), QStringLiteral("0003"));
    }

    void theChoosersSearches()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addCategory(db, QStringLiteral("机油"), QStringLiteral("管理员"));
        Goods a = goods(QStringLiteral("美孚机油"), QStringLiteral("机油"), QStringLiteral("690"));
        a.specs = QStringLiteral("SN 5W-30");
        addGoods(db, a, std::nullopt, QStringLiteral("管理员"));
        Goods b = goods(QStringLiteral("100%合成油"));
        b.specs = QStringLiteral("SN 0W-20");
        addGoods(db, b, std::nullopt, QStringLiteral("管理员"));

        // The search text is trimmed before matching.
        QCOMPARE(searchGoodsByName(db, QStringLiteral(" 美孚 ")).size(), 1);
        // Lower-case "sn" matches the upper-case specs of both goods.
        QCOMPARE(searchGoodsByName(db, QStringLiteral("sn")).size(), 2);          // by specs, any case
        QCOMPARE(searchGoodsByName(db, QStringLiteral("690")).size(), 0);         // the button ignores barcodes
        QCOMPARE(searchGoodsByNameOrBarcode(db, QStringLiteral("690")).first().name, QStringLiteral("美孚机油"));
        // Read as a wildcard, "0%" would match both goods, since each has a 0 in its specs. As a
        // literal it matches only the name containing "0%".
        QCOMPARE(searchGoodsByName(db, QStringLiteral("0%")).size(), 1);          // '%' is a character
        // Empty text finds nothing rather than everything.
        QCOMPARE(searchGoodsByName(db, QStringLiteral("")).size(), 0);
    }

    // The goods' pinyin keys are written with every save that adds, renames or deletes goods
    // (one goods or a category with its goods): after each the keys agree with the catalogue.
    void theSearchKeysFollowTheGoods()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // Names of the goods that typedGoods returns for the typed text.
        const auto found = [&](const QString &text) {
            return testsupport::listColumn(db, typedGoods(db, {}, text), QStringLiteral("物品名称"));
        };
        const QString code = addOilGoods(db, QStringLiteral("机油"));
        // searchKeyFaults lists disagreements between the key table and the catalogue; an empty
        // list after each change means the keys were kept in step.
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(found(QStringLiteral("jy")), QStringList{QStringLiteral("机油")});
        Goods g = *goodsByCode(db, code);
        g.name = QStringLiteral("刹车片");
        updateGoods(db, g, QStringLiteral("管理员"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        // After a rename the old name's initials no longer find the goods.
        QCOMPARE(found(QStringLiteral("jy")), QStringList());
        QCOMPARE(found(QStringLiteral("scp")), QStringList{QStringLiteral("刹车片")});
        deleteGoods(db, code, manager());
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        // Two names sharing the same trailing initials; both match "lqq".
        addOilGoods(db, QStringLiteral("空气滤清器"));
        addOilGoods(db, QStringLiteral("机油滤清器"));
        QCOMPARE(found(QStringLiteral("lqq")).size(), 2);
        // Deleting the category removes its goods' keys with them, leaving the key table empty.
        deleteCategory(db, QStringLiteral("机油"), manager());
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(count(db, QStringLiteral("检索简拼表")), 0);
    }
};

JC_TEST_MAIN(GoodsTest)
#include "tst_goods.moc"
