// The goods import form, once through as a store-keeper uses it.
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/core/workbook.h"
#include "shell/core/workbookzip.h"
#include "stock/categoryservice.h"
#include "stock/goodsimport/forms/initfactoryinfoform.h"
#include "stock/goodsimport/forms/registergoodsimport.h"
#include "tests/goodsimport/importfixture.h"
#include "tests/shell_common/zipbuilder.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/importtemplate.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include "tests/support/testdb.h"

namespace ui = testsupport::ui;
using testsupport::count;

namespace {

// Double-clicks at the widget's centre; in this form a double-click on a read-only box is the only
// way to open its chooser dialog.
void doubleClickBox(QWidget *box)
{
    QTest::mouseDClick(box, Qt::LeftButton, {}, box->rect().center());
}

// Handler for a chooser dialog: it presses its "选择" button without picking a row by hand. Because
// QVERIFY returns from this void function on failure, a missing button fails the test at this
// point.
void pickFirst(QDialog *chooser)
{
    QVERIFY(ui::click(chooser, QStringLiteral("选择")));
}

} // namespace

// m_filledTemplate holds the path of the template filled in by the first step. The later
// file-chooser lambda reads it through the captured this.
class GoodsImportFormTest : public QObject {
    Q_OBJECT
    QString m_filledTemplate;
private slots:
    // One long scenario whose steps depend on each other. The goods saved earlier decide both the
    // later "already exists" problems and the next goods number, so the steps cannot be reordered
    // or split.
    void templateThenImportThenSave()
    {
        ui::FormFixture f;
        // Registration must come before f.open, which finds the form by its class name.
        stock::registerGoodsImportForms();
        // 美孚机油 is in the goods table before any import, so a sheet row with that name later gets
        // the "already exists" problem.
        stocktest::addOilGoods(f.db(), QStringLiteral("美孚机油"));
        stock::addCategory(f.db(), QStringLiteral("滤清器"), QStringLiteral("管理员"));
        QDialog *form = f.open(QStringLiteral("TInitFactoryInfoForm"));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("仓库数据导入"));

        // "格式导出": the eight titles, the barcode column formatted as text.
        const importtest::ExportedTemplate templ = importtest::exportTemplate(form);
        const QString exported = templ.path;
        QVERIFY(!exported.isEmpty());
        QVERIFY2(templ.read.ok(), qPrintable(templ.read.error));
        // The exported template holds only its title row, so reading it back gives exactly one
        // row.
        QCOMPARE(templ.read.rows.size(), 1);
        QCOMPARE(templ.titles, stock::goodsImportTitles());
        {
            QFile file(exported);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            shell::zip::Archive zip;
            QVERIFY(zip.open(bytes));
            QByteArray sheet, styles;
            QVERIFY(zip.read(QStringLiteral("xl/worksheets/sheet1.xml"), &sheet));
            QVERIFY(zip.read(QStringLiteral("xl/styles.xml"), &styles));
            // Column 8 (H) is the barcode column. The sheet must declare a col element for it, and
            // the styles must carry the "@" number format, so that a typed barcode such as 0012
            // keeps its leading zeros.
            QVERIFY2(sheet.contains("<col min=\"8\" max=\"8\""), sheet.constData());
            QVERIFY2(styles.contains("formatCode=\"@\""), styles.constData());   // "@": text
            // The template filled in as the spreadsheet program would: its own parts, rows
            // added to the sheet, a barcode typed into the text column.
            QList<ziptest::Part> parts;
            // Every part of the export is copied unchanged except the sheet. Before </sheetData>
            // it gets a row 2 with a name, the unit 个, quantity 4, price 9.5 and the barcode 0012
            // in H2, with cell style index 1.
            for (const QString &name : zip.names()) {
                QByteArray data;
                QVERIFY(zip.read(name, &data));
                if (name == QLatin1String("xl/worksheets/sheet1.xml"))
                    data.replace("</sheetData>",
                                 "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>模板里填的机滤</t></is></c>"
                                 "<c r=\"C2\" t=\"inlineStr\"><is><t>个</t></is></c><c r=\"D2\"><v>4</v></c><c r=\"E2\"><v>9.5</v></c>"
                                 "<c r=\"H2\" s=\"1\" t=\"inlineStr\"><is><t>0012</t></is></c></row></sheetData>");
                parts.append(ziptest::Part{name.toUtf8(), data});
            }
            // The QFile closes when this block ends, which flushes the zip before the last import
            // reads it.
            QFile filled(f.database().tempPath(QStringLiteral("template-filled.xlsx")));
            QVERIFY(filled.open(QIODevice::WriteOnly));
            filled.write(ziptest::zip(parts));
            m_filledTemplate = filled.fileName();
        }

        // Importing without category and warehouse is refused.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("数据导入")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("请先双击选择物品类别和所在仓库.再导入仓库物品资料!"));

        // The boxes are filled by their choosers only.
        QWidget *category = ui::box(form, QStringLiteral("物品类别"));
        QWidget *warehouse = ui::box(form, QStringLiteral("所在仓库"));
        // The box is read-only, so its text can come only from the chooser opened by the
        // double-click.
        QVERIFY(qobject_cast<QLineEdit *>(category)->isReadOnly());
        // The chooser is modal and blocks inside the double-click, so its handler has to be
        // registered before that double-click.
        ui::onNextModal([](QDialog *d) {
            ui::doubleClickRow(ui::grid(d), 1);   // 滤清器, after 机油
        });
        doubleClickBox(category);
        QCOMPARE(qobject_cast<QLineEdit *>(category)->text(), QStringLiteral("滤清器"));
        ui::onNextModal(pickFirst);
        doubleClickBox(warehouse);
        QCOMPARE(qobject_cast<QLineEdit *>(warehouse)->text(), stocktest::kWarehouse);

        // A sheet with a mistake: the problem shows on its row.
        const QString path = f.database().tempPath(QStringLiteral("filled.xlsx"));
        // The fixture's rows with the last one replaced by 美孚机油, so the row count stays at five
        // and row 4 carries the duplicate-name problem.
        QList<QVariantList> rows = importtest::fixtureValues();
        rows.removeLast();
        rows.append({QStringLiteral("美孚机油"), QStringLiteral("4L"), QStringLiteral("桶"), 1, 40, QVariant(), QVariant(), QVariant()});
        QVERIFY(importtest::writeXlsx(path, rows));
        // The static file chooser is replaced by a lambda that captures path by reference, which
        // is why it is cleared again before this function returns.
        stock::TInitFactoryInfoForm::setFileChooser([&](QWidget *) { return path; });
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("数据导入")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("数据已经导入内存中, 请先校对仓库物品信息是否正确, 若正确请按保存资料即可完成!"));
        shell::DataGrid *grid = ui::grid(form);
        // Rows with problems stay in the preview, each with its text in the 问题 column, next to the
        // rows that are fine.
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->displayText(0, QStringLiteral("物品编号")), QStringLiteral("1020001"));
        QCOMPARE(grid->displayText(0, QStringLiteral("企业编码")), QStringLiteral("6901234567892"));
        // The quantity is shown with three decimals, so 12.5 appears as 12.500.
        QCOMPARE(grid->displayText(1, QStringLiteral("库存数量")), QStringLiteral("12.500"));
        QCOMPARE(grid->displayText(2, QStringLiteral("问题")), QStringLiteral("库存数量\"十个\"不是数字,请在电子表格中改正!"));
        QCOMPARE(grid->displayText(4, QStringLiteral("问题")),
                 QStringLiteral("导入的Excel表中名称:=美孚机油 的物品已存在于物品资料表中,不能导入!"));
        // While a preview is loaded the category box is disabled. Saving enables it again and
        // empties it.
        QVERIFY(!category->isEnabled());
        QCOMPARE(count(f.db(), "物品信息表", "物品类别 = '滤清器'"), 0);   // nothing written yet

        // Saving asks about the rows left out; "否" writes nothing.
        QVERIFY(ui::click(form, QStringLiteral("保存资料")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("有3行物品资料有问题,不会导入;保存其余的2行吗？"));
        QCOMPARE(count(f.db(), "物品信息表", "物品类别 = '滤清器'"), 0);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("保存资料")));
        QCOMPARE(count(f.db(), "物品信息表", "物品类别 = '滤清器'"), 2);
        // Each saved good also gets one stock row in the chosen warehouse under the same category.
        QCOMPARE(count(f.db(), "物品库存表", "仓库 = ? AND 物品类型 = '滤清器'", {stocktest::kWarehouse}), 2);
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(category->isEnabled());
        QCOMPARE(qobject_cast<QLineEdit *>(category)->text(), QString());

        // The filled template imports, its barcode with the leading zeros.
        ui::onNextModal([](QDialog *d) { ui::doubleClickRow(ui::grid(d), 1); });
        doubleClickBox(category);
        ui::onNextModal(pickFirst);
        doubleClickBox(warehouse);
        stock::TInitFactoryInfoForm::setFileChooser([&](QWidget *) { return m_filledTemplate; });
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("数据导入")));
        // Only row 2 becomes goods; the title row of the template is not counted.
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->displayText(0, QStringLiteral("问题")), QString());
        QVERIFY(ui::click(form, QStringLiteral("保存资料")));
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 条形码 FROM 物品信息表 WHERE 物品名称 = '模板里填的机滤'")).toString(),
                 QStringLiteral("0012"));
        // The goods numbers continue after the two goods saved before, so this row gets 1020003.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 物品编号 FROM 物品信息表 WHERE 物品名称 = '模板里填的机滤'")).toString(),
                 QStringLiteral("1020003"));

        // Saving again with nothing imported is refused.
        QVERIFY(ui::click(form, QStringLiteral("保存资料")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有仓库资料信息需要保存, 请先导入仓库资料信息!"));

        // Then the .xls of the same goods: every name is known by now except the ones with problems.
        ui::onNextModal([](QDialog *d) { ui::doubleClickRow(ui::grid(d), 1); });
        doubleClickBox(category);
        ui::onNextModal(pickFirst);
        doubleClickBox(warehouse);
        stock::TInitFactoryInfoForm::setFileChooser([](QWidget *) { return importtest::fixturePath(QStringLiteral("goods.xls")); });
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("数据导入")));
        QCOMPARE(grid->rowCount(), 5);
        // Several problems of one row are joined with "；": here a known name and a duplicate
        // barcode or code.
        QCOMPARE(grid->displayText(0, QStringLiteral("问题")),
                 QStringLiteral("导入的Excel表中名称:=美孚1号机油 的物品已存在于物品资料表中,不能导入!；"
                                "资料表内已存在该相同条形码或编码的物品，条形码或编码不能重复!"));
        QVERIFY(ui::click(form, QStringLiteral("保存资料")));
        // When every row has a problem the save is refused, and the message says 物品资料 instead of
        // 仓库资料.
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有仓库资料信息需要保存, 请先导入物品资料信息!"));
        // Clears the static chooser, because each lambda set above captures locals of this
        // function by reference.
        stock::TInitFactoryInfoForm::setFileChooser({});
        QVERIFY(ui::click(form, QStringLiteral("关闭")));
    }

    // After a good preview, an import of a damaged file must empty the grid instead of keeping the
    // old rows.
    void aDamagedWorkbookLeavesNoPreview()
    {
        ui::FormFixture f;
        stock::registerGoodsImportForms();
        stock::addCategory(f.db(), QStringLiteral("滤清器"), QStringLiteral("管理员"));
        QDialog *form = f.open(QStringLiteral("TInitFactoryInfoForm"));
        ui::onNextModal(pickFirst);
        doubleClickBox(ui::box(form, QStringLiteral("物品类别")));
        ui::onNextModal(pickFirst);
        doubleClickBox(ui::box(form, QStringLiteral("所在仓库")));
        const QString good = f.database().tempPath(QStringLiteral("good.xlsx"));
        QVERIFY(importtest::writeXlsx(good, importtest::fixtureValues()));
        stock::TInitFactoryInfoForm::setFileChooser([&](QWidget *) { return good; });
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("数据导入")));
        QCOMPARE(ui::grid(form)->rowCount(), 5);

        // A second reading of a damaged copy replaces the preview with nothing.
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        const QString broken = f.database().tempPath(QStringLiteral("broken.xlsx"));
        QFile out(broken);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Only the first half of the bytes is kept. The zip central directory sits at the end of
        // the file, so it is lost.
        out.write(bytes.left(bytes.size() / 2));
        out.close();
        stock::TInitFactoryInfoForm::setFileChooser([&](QWidget *) { return broken; });
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("数据导入")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("文件已损坏或不是Excel 2007以上版本的工作簿(.xlsx),无法读取!"));
        // The five rows of the earlier preview are gone, not kept.
        QCOMPARE(ui::grid(form)->rowCount(), 0);
        stock::TInitFactoryInfoForm::setFileChooser({});
    }
};

JC_TEST_MAIN(GoodsImportFormTest)
#include "tst_goodsimportform.moc"
