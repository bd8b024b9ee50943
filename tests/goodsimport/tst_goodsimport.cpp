// The goods import service: preview problems, codes, the save's transaction.
#include "shell/core/workbook.h"
#include "stock/categoryservice.h"
#include "stock/goodsimport/goodsimportservice.h"
#include "store/ruleerror.h"
#include "shell/core/csvtext.h"
#include "tests/goodsimport/importfixture.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QStringEncoder>
#include <QTest>

using namespace stock;
using namespace importtest;
using stocktest::kBranch;
using stocktest::kWarehouse;
using testsupport::count;
using testsupport::refusal;

// Registering WorkbookRow lets cellProblems_data use it as a QTest column type and lets
// cellProblems read it with QFETCH.
Q_DECLARE_METATYPE(shell::WorkbookRow)

namespace {

// Imports go into kCategory unless a test says otherwise. namesIn reads only this category, and
// kOperator is passed as the user of every save.
const QString kCategory = QStringLiteral("滤清器");
const QString kOperator = QStringLiteral("管理员");

// The default warehouse is kWarehouse. Tests that check the journal and the stock location pass
// kBranch.
ImportTarget target(const QString &warehouse = kWarehouse)
{
    return {kCategory, warehouse};
}

// The codes are in preview row order. A row with a problem has an empty code (see cellProblems),
// so it shows up here as an empty string.
QStringList codesOf(const ImportPreview &p)
{
    QStringList codes;
    for (const ImportRow &r : p.rows)
        codes.append(r.code);
    return codes;
}

// Ordering by 物品编号 makes the list follow code order. Tests use it to see which rows were saved, or
// that nothing was.
QStringList namesIn(store::Db &db)
{
    QStringList names;
    // Only names of kCategory are read, so the catalogue good added in init and goods of the other
    // category are never counted.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 物品名称 FROM 物品信息表 WHERE 物品类别 = ? ORDER BY 物品编号"), {kCategory});
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

// A failure of the database at the stock row of one goods code.
void failStockRowOf(store::Db &db, const QString &code)
{
    // SQLite can abort from a trigger body directly. PostgreSQL needs a plpgsql function, which
    // then runs as a row trigger. Both abort the insert of the one matching code with the message
    // "disk full", which aFailureAtThe500thStockRowLeavesNothing checks. The code is placed
    // straight into the SQL text, so it must hold no quote. The tests pass only digits.
    if (db.isSqlite()) {
        db.exec(QStringLiteral("CREATE TRIGGER jc_fail_at BEFORE INSERT ON 物品库存表 WHEN NEW.物品编号 = '%1' "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(code));
        return;
    }
    db.exec(QStringLiteral("CREATE FUNCTION jc_fail_at() RETURNS trigger AS $$ BEGIN IF NEW.物品编号 = '%1' THEN "
                           "RAISE EXCEPTION 'disk full'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql").arg(code));
    db.exec(QStringLiteral("CREATE TRIGGER jc_fail_at BEFORE INSERT ON 物品库存表 FOR EACH ROW EXECUTE FUNCTION jc_fail_at()"));
}

// Everything the preview shows of a row, to compare two readings of one sheet.
QString describe(const ImportRow &r)
{
    // The multi-argument arg calls fill %2–%5 and %10–%11 in one step each. The numeric fields go
    // through arg(double), so both previews are compared in the same number text.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
        .arg(r.sheetRow).arg(r.code, r.name, r.specs, r.unit)
        .arg(r.quantity).arg(r.cost).arg(r.upperLimit).arg(r.lowerLimit).arg(r.barcode, r.problem);
}

} // namespace

// init builds a fresh TestDatabase before each test slot and each data row, and cleanup destroys
// it, so no test sees another's goods, codes or triggers.
class GoodsImportTest : public QObject {
    Q_OBJECT
private slots:
    // This sets up two categories and one extra warehouse. The good with a known name and barcode
    // is what the "in the catalogue" cases collide with.
    void init()
    {
        m_t = std::make_unique<testsupport::TestDatabase>();
        addCategory(db(), QStringLiteral("机油"), kOperator);
        addCategory(db(), kCategory, kOperator);
        stocktest::addWarehouse(db(), QStringLiteral("0001"), kBranch);
        // The catalogue already holds a name and a barcode.
        stocktest::addOilGoods(db(), QStringLiteral("美孚机油"), QStringLiteral("6900000000001"));
    }
    void cleanup() { m_t.reset(); }

    // With 最后编号 set to '0004', the next three codes are 1020005 to 1020007: the shown prefix
    // followed by the next four-digit sequence numbers. Saving stores '0007' as the new last
    // number.
    void newNamesContinueTheCategorySequence()
    {
        db().execWrite(QStringLiteral("UPDATE 物品类别 SET 最后编号 = '0004' WHERE 物品类别 = ?"), {kCategory});
        const ImportPreview p = previewGoodsImport(db(), target(kBranch), {titles(), goods(2, QStringLiteral("机滤A"), 3, 12.5),
                                                                       goods(3, QStringLiteral("机滤B"), 0, 8),
                                                                       goods(4, QStringLiteral("机滤C"), 3, 0.3333)});
        QCOMPARE(codesOf(p), QStringList({"1020005", "1020006", "1020007"}));
        QCOMPARE(p.problems(), 0);
        const ImportSaved saved = saveGoodsImport(db(), target(kBranch), p.rows, kOperator);
        QCOMPARE(saved.codes, QStringList({"1020005", "1020006", "1020007"}));
        QCOMPARE(stocktest::lastSequence(db(), kCategory), QStringLiteral("0007"));
        QCOMPARE(saved.lastSequence, QStringLiteral("0007"));

        // Stock rows only in the chosen warehouse, valued at the sheet's cost; no ledger rows.
        QCOMPARE(count(db(), "物品库存表", "物品编号 LIKE '102%'"), 3);
        // All three stock rows are in the warehouse chosen in the target, here kBranch.
        QCOMPARE(count(db(), "物品库存表", "物品编号 LIKE '102%' AND 仓库 = ?", {kBranch}), 3);
        QCOMPARE(count(db(), "业务流水"), 0);
        // For 1020007, quantity 3 at a cost of 0.3333 gives a total cost of 0.9999 and an average
        // cost of 0.3333. The suggested and lowest sale prices are both set to that cost.
        const auto row = db().one(QStringLiteral("SELECT 物品数量, 总成本, 平均成本, 物品类型, 建议销售价, 最低销售价, 最后修改人 "
                                                 "FROM 物品库存表 WHERE 物品编号 = '1020007'"));
        QVERIFY(row);
        QCOMPARE(row->value(0).toDouble(), 3.0);
        QCOMPARE(store::Money::fromVariant(row->value(1)), store::Money::fromDouble(0.9999));
        QCOMPARE(row->value(2).toDouble(), 0.3333);
        QCOMPARE(row->value(3).toString(), kCategory);
        QCOMPARE(store::Money::fromVariant(row->value(4)), store::Money::fromDouble(0.3333));
        QCOMPARE(store::Money::fromVariant(row->value(5)), store::Money::fromDouble(0.3333));
        QCOMPARE(row->value(6).toString(), kOperator);
        // The sheet cost 12.5 fills all three price columns of the good. The upper limit 100 comes
        // from the goods() row helper.
        const auto goodsRow = db().one(QStringLiteral("SELECT 参考进货价, 参考销售价, 最低销售价, 物品类别, 最高库存限额, 最低库存限额 "
                                                      "FROM 物品信息表 WHERE 物品编号 = '1020005'"));
        QCOMPARE(store::Money::fromVariant(goodsRow->value(0)), store::Money::fromDouble(12.5));
        QCOMPARE(store::Money::fromVariant(goodsRow->value(1)), store::Money::fromDouble(12.5));
        QCOMPARE(store::Money::fromVariant(goodsRow->value(2)), store::Money::fromDouble(12.5));
        QCOMPARE(goodsRow->value(3).toString(), kCategory);
        QCOMPARE(goodsRow->value(4).toDouble(), 100.0);
        // The journal line names the category, the number of goods saved and the warehouse.
        QCOMPARE(testsupport::journalText(db()), QStringLiteral("导入物品资料:滤清器 3个物品到一分店"));
        // The imported goods are found by their names' initials at once.
        QCOMPARE(db().scalar(QStringLiteral("SELECT 简拼 FROM 检索简拼表 WHERE 种类 = ? AND 编号 = ?"),
                             {QStringLiteral("物品"), QStringLiteral("1020007")}).toString(),
                 QStringLiteral("jlc"));
        // Each of the three imported goods gets one initials row.
        QCOMPARE(count(db(), "检索简拼表", "编号 LIKE '102%'"), 3);
    }

    // A name holding "%1" is the user's text: it is not a place for the next argument.
    void aCategoryNamedWithPercentOneIsJournalledAsTyped()
    {
        // The category name contains "%1". The journal must still show it as typed when the count
        // and warehouse are added after it.
        const QString category = QStringLiteral("机油%1");
        addCategory(db(), category, kOperator);
        const ImportTarget t{category, kBranch};
        const ImportPreview p = previewGoodsImport(db(), t, {titles(), goods(2, QStringLiteral("机滤A"), 3, 12.5)});
        QCOMPARE(p.problems(), 0);
        saveGoodsImport(db(), t, p.rows, kOperator);
        QCOMPARE(testsupport::journalText(db()), QStringLiteral("导入物品资料:机油%1 1个物品到一分店"));
    }

    // A row whose name is already in the catalogue becomes a problem, so nothing is savable, and
    // the save is refused with the message that there is nothing to save.
    void knownNamesLeaveNothingToSave()
    {
        const ImportPreview p = previewGoodsImport(db(), target(), {titles(), goods(2, QStringLiteral("美孚机油"))});
        QCOMPARE(p.savable(), 0);
        QCOMPARE(p.rows[0].problem, QStringLiteral("导入的Excel表中名称:=美孚机油 的物品已存在于物品资料表中,不能导入!"));
        QCOMPARE(refusal([&] { saveGoodsImport(db(), target(), p.rows, kOperator); }),
                 QStringLiteral("没有仓库资料信息需要保存, 请先导入物品资料信息!"));
        // checkGoodsImport rejects an empty row list with that same message. It rejects an empty
        // category with a message that differs only in its last words.
        QCOMPARE(refusal([&] { checkGoodsImport(target(), {}); }), QStringLiteral("没有仓库资料信息需要保存, 请先导入物品资料信息!"));
        QCOMPARE(refusal([&] { checkGoodsImport({QString(), kWarehouse}, p.rows); }),
                 QStringLiteral("没有仓库资料信息需要保存, 请先导入仓库资料信息!"));
        // The preview rejects an empty warehouse before it reads any row, even the titles.
        QCOMPARE(refusal([&] { previewGoodsImport(db(), {kCategory, QString()}, {titles()}); }),
                 QStringLiteral("请先双击选择物品类别和所在仓库.再导入仓库物品资料!"));
    }

    void cellProblems_data()
    {
        QTest::addColumn<shell::WorkbookRow>("sheetRow");
        QTest::addColumn<QString>("problem");
        // `with` replaces one cell of a good row at sheet row 3. The column numbers follow
        // goods(): 0 name, 1 specs, 2 unit, 3 quantity, 4 cost, 5 upper limit, 6 lower limit, 7
        // barcode.
        auto with = [](int column, const WorkbookCell &cell, const QString &name = QStringLiteral("空气滤清器")) {
            WorkbookRow r = goods(3, name);
            r.cells[column] = cell;
            return r;
        };
        // The messages count a Chinese character as two bytes. 26 of them is 52 bytes, past the
        // name limit of 50 bytes (25 characters).
        const QString twentySix = QString(26, QChar(0x6EE4));
        QTest::newRow("text quantity") << with(3, text("十个")) << "库存数量\"十个\"不是数字,请在电子表格中改正!";
        // Spaces around a number held as text are trimmed, so the row has no problem, and 12.5 is
        // stored (checked below).
        QTest::newRow("padded figure") << with(3, text("  12.5 ")) << "";
        QTest::newRow("26 Chinese characters") << with(0, text(twentySix), twentySix) << "物品全称最长50个字节(25个汉字),请重新输入!";
        QTest::newRow("unit of 13 bytes") << with(2, text("abcdefghijklm")) << "物品单位最长12个字节(6个汉字),请重新输入!";
        QTest::newRow("specs of 51 bytes") << with(1, text(QString(51, 'x'))) << "物品规格最长50个字节(25个汉字),请重新输入!";
        QTest::newRow("barcode of 25 bytes") << with(7, text(QString(25, '1'))) << "条形码最长24个字节(12个汉字),请重新输入!";
        // Row 2 of the sheet, set up in cellProblems, holds the name 机油滤清器 and barcode 111. These
        // cases repeat them and are reported against row 2.
        QTest::newRow("name twice") << goods(3, QStringLiteral("机油滤清器")) << "物品名称与第2行相同,不能重复导入!";
        QTest::newRow("barcode twice") << goods(3, QStringLiteral("空气滤清器"), 1, 1, QStringLiteral("111")) << "条形码与第2行相同,条形码或编码不能重复!";
        QTest::newRow("name in the catalogue") << goods(3, QStringLiteral("美孚机油"))
                                               << "导入的Excel表中名称:=美孚机油 的物品已存在于物品资料表中,不能导入!";
        // 6900000000001 is the barcode of the good added in init.
        QTest::newRow("barcode in the catalogue") << goods(3, QStringLiteral("空气滤清器"), 1, 1, QStringLiteral("6900000000001"))
                                                  << "资料表内已存在该相同条形码或编码的物品，条形码或编码不能重复!";
        // A lower limit of 500 is above the upper limit of 100 set by goods().
        QTest::newRow("reversed limits") << with(6, number(500)) << "最低库存限额大于最高库存限额这是不正确,请重新输入!";
        // A formula cell that has a stored result is read as that result (12, checked below). One
        // with no result is a problem.
        QTest::newRow("formula with its value") << with(3, formula(12)) << "";
        QTest::newRow("formula without value") << with(3, formula(std::nullopt))
                                               << "库存数量是没有计算结果的公式,请在电子表格程序中重新计算并保存后再导入!";
        QTest::newRow("#DIV/0!") << with(4, error("#DIV/0!")) << "单价是错误值#DIV/0!,请在电子表格中改正!";
        QTest::newRow("negative quantity") << with(3, number(-1)) << "库存数量不能小于0,请在电子表格中改正!";
        QTest::newRow("negative cost") << with(4, text("-2")) << "单价不能小于0,请在电子表格中改正!";
        // A cost of 5e14 times the default quantity of 2 goes past the money range the message
        // names.
        QTest::newRow("beyond money") << with(4, number(5e14)) << "单价乘以库存数量超出了金额的范围,请在电子表格中改正!";
        // A name that is only a space counts as empty.
        QTest::newRow("empty name") << with(0, text(" ")) << "请输入物品名称,物品名称不能为空!";
        QTest::newRow("quote in the name") << goods(3, QStringLiteral("O'Neil 机油")) << "";
        // A numeric barcode is stored as its digits, with no decimal part (checked below).
        QTest::newRow("barcode as a number") << with(7, number(6901234567892.0)) << "";
        // Several problems of one row are all named.
        QTest::newRow("two problems") << with(3, text("十个"), QStringLiteral("美孚机油"))
                                      << "库存数量\"十个\"不是数字,请在电子表格中改正!；"
                                         "导入的Excel表中名称:=美孚机油 的物品已存在于物品资料表中,不能导入!";
    }

    // The sheet is titles, good row 2, the case row at 3, and good row 4. The titles give no
    // preview row, so rows[1] is the case. A row gets a code exactly when it has no problem. The
    // save writes only good rows, so the names read back in code order are row 2, then the case
    // row if clean, then row 4.
    void cellProblems()
    {
        QFETCH(shell::WorkbookRow, sheetRow);
        QFETCH(QString, problem);
        // The first row is good and holds the name and barcode the cases repeat; the last
        // row is good too.
        const QList<WorkbookRow> sheet = {titles(), goods(2, QStringLiteral("机油滤清器"), 2, 10, QStringLiteral("111")), sheetRow,
                                          goods(4, QStringLiteral("汽油滤清器"))};
        const ImportPreview p = previewGoodsImport(db(), target(), sheet);
        QCOMPARE(p.rows.size(), 3);
        QCOMPARE(p.rows[1].sheetRow, 3);
        QCOMPARE(p.rows[1].problem, problem);
        QCOMPARE(p.rows[1].code.isEmpty(), !problem.isEmpty());
        const QString name = p.rows[1].name;
        saveGoodsImport(db(), target(), p.rows, kOperator);
        QStringList expected = {QStringLiteral("机油滤清器")};
        if (problem.isEmpty())
            expected.append(name);
        expected.append(QStringLiteral("汽油滤清器"));
        QCOMPARE(namesIn(db()), expected);
        // Some cases also check a stored value, chosen by the current data tag.
        if (QTest::currentDataTag() == QLatin1String("padded figure"))
            QCOMPARE(db().scalar(QStringLiteral("SELECT 物品数量 FROM 物品库存表 WHERE 物品名称 = '空气滤清器'")).toDouble(), 12.5);
        if (QTest::currentDataTag() == QLatin1String("barcode as a number"))
            QCOMPARE(db().scalar(QStringLiteral("SELECT 条形码 FROM 物品信息表 WHERE 物品名称 = '空气滤清器'")).toString(),
                     QStringLiteral("6901234567892"));
        if (QTest::currentDataTag() == QLatin1String("formula with its value"))
            QCOMPARE(db().scalar(QStringLiteral("SELECT 物品数量 FROM 物品库存表 WHERE 物品名称 = '空气滤清器'")).toDouble(), 12.0);
    }

    // A row of empty text and null cells produces no preview row and uses no code, so row 4 gets
    // 1020002. sheetRow keeps the real sheet number, 4.
    void blankRowsTakeNoCode()
    {
        WorkbookRow blank{3, {text(QString()), WorkbookCell(), WorkbookCell()}};
        const ImportPreview p = previewGoodsImport(db(), target(), {titles(), goods(2, QStringLiteral("机滤A")), blank,
                                                                    goods(4, QStringLiteral("机滤B"))});
        QCOMPARE(p.rows.size(), 2);
        QCOMPARE(codesOf(p), QStringList({"1020001", "1020002"}));
        QCOMPARE(p.rows[1].sheetRow, 4);
    }

    void codesInTheCatalogueArePassedOver()
    {
        // Codes found in any of these four tables are skipped. The taken codes are 1020002,
        // 1020004, 1020006 and 1020007, so the four new goods get 1020001, 1020003, 1020005 and
        // 1020008.
        db().execWrite(QStringLiteral("INSERT INTO 物品信息表 (物品编号, 物品名称, 物品类别) VALUES ('1020002', '手工加的', ?)"), {kCategory});
        // A stock row whose goods is gone keeps its code from being given again.
        db().execWrite(QStringLiteral("INSERT INTO 物品库存表 (物品编号, 仓库, 物品名称) VALUES ('1020004', ?, '旧的')"), {kWarehouse});
        // Nor does the ledger of a deleted goods, nor its month totals.
        db().execWrite(QStringLiteral("INSERT INTO 业务流水 (物品编号, 部门名称, 发生时间, 入库数量, 入库金额, 出库数量, 出库金额) "
                                      "VALUES ('1020006', ?, ?, 1, 4, 0, 0)"), {kWarehouse, QDate(2024, 1, 5)});
        db().execWrite(QStringLiteral("INSERT INTO 业务流水月末累计 (物品编号, 仓库, 月份, 入库数量, 入库金额, 出库数量, 出库金额) "
                                      "VALUES ('1020007', ?, 202401, 1, 4, 0, 0)"), {kWarehouse});
        const ImportPreview p = previewGoodsImport(db(), target(), {titles(), goods(2, QStringLiteral("机滤A")),
                                                                    goods(3, QStringLiteral("机滤B")), goods(4, QStringLiteral("机滤C")),
                                                                    goods(5, QStringLiteral("机滤D"))});
        QCOMPARE(codesOf(p), QStringList({"1020001", "1020003", "1020005", "1020008"}));
        QCOMPARE(saveGoodsImport(db(), target(), p.rows, kOperator).codes, QStringList({"1020001", "1020003", "1020005", "1020008"}));
        // The stored last number is that of the highest code given, 0008, even though codes below
        // it were skipped.
        QCOMPARE(stocktest::lastSequence(db(), kCategory), QStringLiteral("0008"));
    }

    // Starting from 9998, the first row gets 9999. The next row cannot get a code and becomes a
    // problem. Saving stores 9999.
    void codesRunOutAt9999()
    {
        db().execWrite(QStringLiteral("UPDATE 物品类别 SET 最后编号 = '9998' WHERE 物品类别 = ?"), {kCategory});
        const ImportPreview p = previewGoodsImport(db(), target(), {titles(), goods(2, QStringLiteral("机滤A")),
                                                                    goods(3, QStringLiteral("机滤B"))});
        QCOMPARE(p.rows[0].code, QStringLiteral("1029999"));
        QCOMPARE(p.rows[1].problem, QStringLiteral("物品类别\"滤清器\"的物品编号已用完(最多9999个),不能再新增物品!"));
        QCOMPARE(saveGoodsImport(db(), target(), p.rows, kOperator).lastSequence, QStringLiteral("9999"));
    }

    // The preview gives out 1020001 and 1020002. A second connection then takes 1020001, and it is
    // closed at the end of the block. The save hands out codes again from the database's current
    // state, so it gives 1020002 and 1020003 rather than reusing the preview's codes.
    void anotherWorkstationTakesCodesMeanwhile()
    {
        const ImportPreview p = previewGoodsImport(db(), target(), {titles(), goods(2, QStringLiteral("机滤A")),
                                                                    goods(3, QStringLiteral("机滤B"))});
        QCOMPARE(codesOf(p), QStringList({"1020001", "1020002"}));
        {
            auto other = m_t->connect();
            QCOMPARE(addGoods(*other, stocktest::goods(QStringLiteral("别处加的"), kCategory), std::nullopt, kOperator),
                     QStringLiteral("1020001"));
        }
        QCOMPARE(saveGoodsImport(db(), target(), p.rows, kOperator).codes, QStringList({"1020002", "1020003"}));
        QCOMPARE(namesIn(db()), QStringList({"别处加的", "机滤A", "机滤B"}));
        QCOMPARE(stocktest::lastSequence(db(), kCategory), QStringLiteral("0003"));
    }

    // The clashing name is added to a different category and still blocks the save. The refusal
    // names the sheet row, and the goods, stock rows, last number and journal are all left
    // unchanged.
    void aNameAddedMeanwhileRefusesTheSave()
    {
        const ImportPreview p = previewGoodsImport(db(), target(), {titles(), goods(2, QStringLiteral("机滤A")),
                                                                    goods(3, QStringLiteral("机滤B"))});
        {
            auto other = m_t->connect();
            addGoods(*other, stocktest::goods(QStringLiteral("机滤B"), QStringLiteral("机油")), std::nullopt, kOperator);
        }
        const int journal = count(db(), "操作流水表");
        QCOMPARE(refusal([&] { saveGoodsImport(db(), target(), p.rows, kOperator); }),
                 QStringLiteral("第3行: 导入的Excel表中名称:=机滤B 的物品已存在于物品资料表中,不能导入!"));
        QCOMPARE(namesIn(db()), QStringList());
        QCOMPARE(count(db(), "物品库存表"), 0);
        QCOMPARE(stocktest::lastSequence(db(), kCategory), QStringLiteral("0000"));
        QCOMPARE(count(db(), "操作流水表"), journal);
    }

    // 600 rows get codes 1020001 to 1020600, so the trigger stops the save at the 500th stock
    // insert. The database error reaches the caller, and every row written before it is undone,
    // along with the last number and the journal.
    void aFailureAtThe500thStockRowLeavesNothing()
    {
        QList<WorkbookRow> sheet = {titles()};
        for (int i = 1; i <= 600; ++i)
            sheet.append(goods(i + 1, QStringLiteral("滤芯%1").arg(i)));
        const ImportPreview p = previewGoodsImport(db(), target(), sheet);
        QCOMPARE(p.savable(), 600);
        failStockRowOf(db(), QStringLiteral("1020500"));
        const int journal = count(db(), "操作流水表");
        try {
            saveGoodsImport(db(), target(), p.rows, kOperator);
            // The slot fails here if the save returns instead of throwing.
            QFAIL("the save went through");
        } catch (const store::DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("disk full")), qPrintable(e.message()));
        }
        QCOMPARE(namesIn(db()), QStringList());
        QCOMPARE(count(db(), "物品库存表"), 0);
        QCOMPARE(stocktest::lastSequence(db(), kCategory), QStringLiteral("0000"));
        QCOMPARE(count(db(), "操作流水表"), journal);
    }

    // The progress callback receives the number done and the total. Here it returns false once 200
    // of the 250 are done, which cancels the save, and nothing stays written.
    void aCancelledSaveLeavesNothing()
    {
        QList<WorkbookRow> sheet = {titles()};
        for (int i = 1; i <= 250; ++i)
            sheet.append(goods(i + 1, QStringLiteral("滤芯%1").arg(i)));
        const ImportPreview p = previewGoodsImport(db(), target(), sheet);
        QCOMPARE(refusal([&] { saveGoodsImport(db(), target(), p.rows, kOperator, [](int done, int) { return done < 200; }); }),
                 QStringLiteral("已取消保存,没有写入任何资料。"));
        QCOMPARE(namesIn(db()), QStringList());
        QCOMPARE(stocktest::lastSequence(db(), kCategory), QStringLiteral("0000"));
    }

    // Both workbooks are read with 8 columns. The fixture values written as .xlsx and the
    // committed .xls must give identical preview rows, field by field, through describe.
    void xlsxAndXlsGiveTheSamePreview()
    {
        const QString xlsx = m_t->tempPath(QStringLiteral("goods.xlsx"));
        QVERIFY(writeXlsx(xlsx, fixtureValues()));
        shell::WorkbookOptions eight;
        eight.columns = 8;
        const shell::WorkbookRead fromXlsx = shell::readWorkbook(xlsx, eight);
        const shell::WorkbookRead fromXls = shell::readWorkbook(fixturePath(QStringLiteral("goods.xls")), eight);
        QVERIFY2(fromXlsx.ok(), qPrintable(fromXlsx.error));
        QVERIFY2(fromXls.ok(), qPrintable(fromXls.error));
        const ImportPreview a = previewGoodsImport(db(), target(), fromXlsx.rows);
        const ImportPreview b = previewGoodsImport(db(), target(), fromXls.rows);
        QStringList rowsA, rowsB;
        for (const ImportRow &r : a.rows) rowsA.append(describe(r));
        for (const ImportRow &r : b.rows) rowsB.append(describe(r));
        QCOMPARE(rowsA, rowsB);
        // The same sheet saved as CSV, in UTF-8 and in GBK as a Chinese spreadsheet program
        // saves it, previews the same.
        QByteArray csv;
        for (const QVariantList &row : fixtureValues()) {
            QStringList fields;
            for (const QVariant &v : row)
                fields << (v.typeId() == QMetaType::QString || !v.isValid() ? v.toString() : shell::figureText(v.toDouble()));
            csv += shell::csvLine(fields);
        }
        QStringEncoder toGbk("GB18030");
        // Both files are read again: one as UTF-8 with a byte order mark, and one encoded as
        // GB18030. Each must preview the same as the .xlsx.
        for (const auto &[name, bytes] : {std::pair{QStringLiteral("goods-utf8.csv"), shell::csvByteOrderMark() + csv},
                                          std::pair{QStringLiteral("goods-gbk.csv"), QByteArray(toGbk(QString::fromUtf8(csv)))}}) {
            QFile file(m_t->tempPath(name));
            // The write must take every byte, or the read below would see a cut-off file.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            file.close();
            const shell::WorkbookRead fromCsv = shell::readWorkbook(file.fileName(), eight);
            QVERIFY2(fromCsv.ok(), qPrintable(fromCsv.error));
            QStringList rowsC;
            for (const ImportRow &r : previewGoodsImport(db(), target(), fromCsv.rows).rows) rowsC.append(describe(r));
            QCOMPARE(rowsC, rowsA);
        }
        // The blank sheet row 5 gives no preview row. Empty limits become 1000 and 1. The row
        // whose quantity is "十个" keeps quantity 0 and gets a problem. The text barcode "0012345"
        // keeps its zeros.
        QCOMPARE(rowsA, QStringList({
            "2|1020001|美孚1号机油|4L|桶|10|45.5|100|5|6901234567892|",
            "3|1020002|壳牌机油|1L|瓶|12.5|30|1000|1|0012345|",
            "4||嘉实多机油||桶|0|20|1000|1||库存数量\"十个\"不是数字,请在电子表格中改正!",
            "6||O'Neil 机油|5L|桶|3|88.8888|50|60||最低库存限额大于最高库存限额这是不正确,请重新输入!",
            "7||美孚1号机油|4L|桶|1|45.5|1000|1||物品名称与第2行相同,不能重复导入!",
        }));
    }

    // A password-protected .xls gives only an error message and no rows.
    void aProtectedXlsIsRefused()
    {
        const shell::WorkbookRead r = shell::readWorkbook(fixturePath(QStringLiteral("goods-protected.xls")));
        QCOMPARE(r.error, QStringLiteral("工作簿设有密码保护,无法读取!请在电子表格程序中取消密码后再导入。"));
        QVERIFY(r.rows.isEmpty());
    }

private:
    // This is valid only between init and cleanup, because m_t is rebuilt for each test.
    store::Db &db() { return m_t->db(); }
    std::unique_ptr<testsupport::TestDatabase> m_t;
};

JC_TEST_MAIN(GoodsImportTest)
#include "tst_goodsimport.moc"
