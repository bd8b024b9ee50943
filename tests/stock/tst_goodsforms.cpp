/*
 * Tests the goods forms end to end through the shell: the command table, the category grid, the
 * goods entry dialog opened from the goods list, the stock query and the goods chooser. Each test
 * builds a FormFixture with its own database and message recorder, opens a form by caption or
 * class name, drives it with the ui helpers, then checks the grid, the recorded message texts and
 * row counts in the database. A modal dialog is handled by registering a callback with
 * ui::onNextModal before the click that opens it. A confirmation is answered by queueing a reply
 * with answerNext before the click that asks. Exports go through a replaced file opener that
 * records the path, and each test resets the opener before it returns.
 */
#include "shell/core/commandtable.h"
#include "shell/common/datagrid.h"
#include "shell/common/formframe.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridexport.h"
#include "shell/common/gridproxy.h"
#include "shell/common/gridview.h"
#include "stock/forms/enterproductinfoform.h"
#include "stock/forms/initproductinfoform.h"
#include "stock/forms/listproductform.h"
#include "stock/forms/listproductobjectform.h"
#include "stock/forms/registergoodsforms.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/ui/chooseropener.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace ui = testsupport::ui;
using namespace stocktest;


class GoodsFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the goods forms once, before any test, so shell::hasForm and FormFixture::open can
    // resolve them by class name or caption; every test below depends on it.
    void initTestCase() { stock::registerGoodsForms(); }

    // The main window opens a command's form by its class name.
    void theCommandTableFindsEveryGoodsForm()
    {
        // These are the three menu captions of the goods commands; each must name a command whose
        // form class is registered.
        for (const char *caption : {"物品类别设置", "物品信息设置", "物品查询"}) {
            const shell::Command *c = shell::findCommand(QString::fromUtf8(caption));
            QVERIFY(c);
            QVERIFY2(shell::hasForm(c->formClass), caption);
        }
    }

    // Walks the category grid through add, a refused second add, save, a refused duplicate name,
    // Escape, and a confirmed delete.
    void categoriesAreAddedWithTheButtons()
    {
        ui::FormFixture f;
        QDialog *form = f.open(QStringLiteral("物品类别设置"));
        QVERIFY(form);
        shell::DataGrid *grid = ui::grid(form);
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        // On an empty category table the first code handed out is 101; the next add gives 102, one
        // above the saved row.
        QCOMPARE(grid->value(0, QStringLiteral("物品类别编号")).toString(), QStringLiteral("101"));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        // A second 新增 before the first row is saved is refused with a message and adds no row.
        QCOMPARE(f.messages().lastText(), QStringLiteral("您已经按下了新增按钮，请先完成新增资料保存后再新增！"));
        ui::setCell(grid, 0, QStringLiteral("物品类别"), QStringLiteral("机油"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(ui::hintText(form), QStringLiteral("物品类别设置成功！"));
        // 最后编号 '0000' is the category's counter for goods codes; the goods test shows it becoming
        // '0001' after the first goods.
        QCOMPARE(count(f.db(), QStringLiteral("物品类别"), QStringLiteral("物品类别编号 = '101' AND 最后编号 = '0000'")), 1);
        // Column 1 is the category name; once saved it is no longer editable through the proxy.
        QVERIFY(!(grid->proxy()->flags(grid->proxy()->index(0, 1)) & Qt::ItemIsEditable));   // a stored name stays

        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(grid->value(1, QStringLiteral("物品类别编号")).toString(), QStringLiteral("102"));
        ui::setCell(grid, 1, QStringLiteral("物品类别"), QStringLiteral("机油"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        // The same name in a new row is refused and the cell is cleared, so the unsaved row stays
        // blank.
        QCOMPARE(f.messages().lastText(), QStringLiteral("该物品类别已经存在，无需重复设置！"));
        QVERIFY(grid->value(1, QStringLiteral("物品类别")).toString().isEmpty());
        QTest::keyClick(grid->view(), Qt::Key_Escape);   // gives the new row up
        QCOMPARE(grid->rowCount(), 1);

        // The reply must be queued before the click, because the confirmation box is shown during
        // the click.
        f.messages().answerNext(QMessageBox::Yes);
        grid->setCurrentRow(0);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("若删除物品类别,将会影响整个系统使用！小心删除！"));
        QCOMPARE(count(f.db(), QStringLiteral("物品类别")), 0);
    }

    // A goods code is the category code followed by a four-digit sequence, so under category 101
    // the first goods is 1010001 and the next 1010002.
    void goodsAreSetUpThroughTheEntryDialog()
    {
        ui::FormFixture f;
        stock::addCategory(f.db(), QStringLiteral("机油"), QStringLiteral("管理员"));
        QString exported;
        // Records the path the export hands to the opener; the lambda captures a local by
        // reference, which is why the opener is reset before the test returns.
        shell::setFileOpener([&](const QString &path) { exported = path; return true; });
        QDialog *form = f.open(QStringLiteral("TInitProductInfoForm"));
        QVERIFY(form);
        shell::DataGrid *goods = qobject_cast<stock::TInitProductInfoForm *>(form)->goodsGrid();

        // The callback runs while the entry dialog opened by the 新增 click below is modal, so every
        // check on the dialog happens inside it.
        ui::onNextModal([&](QDialog *d) {
            auto *dialog = qobject_cast<stock::TEnterProDuctInfoForm *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->title(), QStringLiteral("新增物品信息"));
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("codeLabel"))->text(), QStringLiteral("1010001"));
            ui::type(ui::box(d, QStringLiteral("物品全称")), QStringLiteral("美孚机油"));
            // Enter in the full name box moves focus to the bar code box rather than saving.
            ui::pressEnter(ui::box(d, QStringLiteral("物品全称")));
            QVERIFY(ui::box(d, QStringLiteral("条形码"))->hasFocus());
            ui::type(ui::box(d, QStringLiteral("物品单位")), QStringLiteral("桶"));
            ui::type(ui::box(d, QStringLiteral("参考进货价")), QStringLiteral("40"));
            ui::type(ui::box(d, QStringLiteral("参考销售价")), QStringLiteral("60"));
            // Save with an empty minimum sale price is refused, and focus is put on that box so
            // the clerk can fill it.
            QVERIFY(ui::click(d, QStringLiteral("保存")));   // the lowest sale price is missing
            QCOMPARE(f.messages().lastText(), QStringLiteral("请输入最低销售价,这个是必填项目!系统需要调用!"));
            QVERIFY(ui::box(d, QStringLiteral("最低销售价"))->hasFocus());
            ui::type(ui::box(d, QStringLiteral("最低销售价")), QStringLiteral("55"));
            ui::type(ui::box(d, QStringLiteral("期初数量")), QStringLiteral("5"));
            QVERIFY(ui::click(d, QStringLiteral("保存")));
            QCOMPARE(ui::hintText(d), QStringLiteral("物品：美孚机油 新增保存成功!"));
            QCOMPARE(goods->rowCount(), 1);
            // After a successful save the dialog's mode is empty, so it is no longer adding until
            // 新增 is pressed again.
            QVERIFY(dialog->mode().isEmpty());

            // The next goods: the same name is refused and the clash shown behind.
            QVERIFY(ui::click(d, QStringLiteral("新增")));
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("codeLabel"))->text(), QStringLiteral("1010002"));
            ui::type(ui::box(d, QStringLiteral("物品全称")), QStringLiteral("美孚机油"));
            // The duplicate name check runs when focus leaves the box; the refused name is cleared
            // and the list behind still has one row.
            ui::leave(ui::box(d, QStringLiteral("物品全称")));
            QCOMPARE(f.messages().lastText(), QStringLiteral("资料表内已存在该相同名称的物品，不能再新增!"));
            QVERIFY(qobject_cast<QLineEdit *>(ui::box(d, QStringLiteral("物品全称")))->text().isEmpty());
            QCOMPARE(goods->rowCount(), 1);
            QCOMPARE(goods->value(0, QStringLiteral("物品名称")).toString(), QStringLiteral("美孚机油"));
            QVERIFY(ui::click(d, QStringLiteral("退出")));
        });
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(count(f.db(), QStringLiteral("物品信息表")), 1);
        // The opening quantity of 5 becomes a stock row for code 1010001 with quantity 5.
        QCOMPARE(count(f.db(), QStringLiteral("物品库存表"), QStringLiteral("物品编号 = '1010001' AND 物品数量 = 5")), 1);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 最后编号 FROM 物品类别")).toString(), QStringLiteral("0001"));

        // A modification renames the stock row; the dialog closes.
        goods->setCurrentRow(0);
        // The modify command asks for confirmation first, so the Yes reply is queued before its
        // click.
        f.messages().answerNext(QMessageBox::Yes);
        ui::onNextModal([&](QDialog *d) {
            QCOMPARE(static_cast<shell::FunctionForm *>(d)->title(), QStringLiteral("物品信息修改"));
            // In modify mode the opening quantity is hidden, and stored prices come back with two
            // decimals, so 40 shows as 40.00.
            QVERIFY(!ui::box(d, QStringLiteral("期初数量"))->isVisible());
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(d, QStringLiteral("参考进货价")))->text(), QStringLiteral("40.00"));
            ui::type(ui::box(d, QStringLiteral("物品全称")), QStringLiteral("美孚一号"));
            QVERIFY(ui::click(d, QStringLiteral("保存")));
        });
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        // The rename reaches the stock table as well as the goods table.
        QCOMPARE(count(f.db(), QStringLiteral("物品库存表"), QStringLiteral("物品名称 = '美孚一号'")), 1);
        QCOMPARE(ui::hintText(form), QStringLiteral("物品：美孚一号 修改保存成功!"));

        QVERIFY(ui::click(form, QStringLiteral("导出")));
        QVERIFY(QFileInfo::exists(exported));
        // Resetting the opener drops the lambda that refers to the local exported string.
        shell::setFileOpener({});

        goods->setCurrentRow(0);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(count(f.db(), QStringLiteral("物品信息表")), 0);
        // Deleting the goods removes its stock row too.
        QCOMPARE(count(f.db(), QStringLiteral("物品库存表")), 0);
    }

    // Filters the stock query by name box and by category chooser, exports the result, and checks
    // the refusal when nothing is listed.
    void theStockQueryFindsAndExports()
    {
        ui::FormFixture f;
        const QString oil = addOilGoods(f.db());
        stock::addCategory(f.db(), QStringLiteral("轮胎"), QStringLiteral("管理员"));
        stock::Goods tyre = goods(QStringLiteral("米其林轮胎"), QStringLiteral("轮胎"), QStringLiteral("MX01"));
        stock::addGoods(f.db(), tyre, 4.0, QStringLiteral("管理员"));
        // A stock-in note gives the oil goods a stock row in kWarehouse, next to the tyre, which
        // was added with a quantity of 4.0.
        stock::applyStockNote(f.db(), note(stock::Movement::In, kWarehouse, {line(oil, 3, 12)}));
        QString exported;
        shell::setFileOpener([&](const QString &path) { exported = path; return true; });

        QDialog *form = f.open(QStringLiteral("物品查询"));
        shell::DataGrid *grid = ui::grid(form);
        QCOMPARE(grid->rowCount(), 2);
        ui::type(ui::box(form, QStringLiteral("物品名称")), QStringLiteral("MX01"));
        // The name box matches the tyre's bar code MX01, and quantities are shown with three
        // decimals, so 4 becomes 4.000.
        ui::pressEnter(ui::box(form, QStringLiteral("物品名称")));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->displayText(0, QStringLiteral("物品数量")), QStringLiteral("4.000"));

        // The name box is cleared so that the category is the only filter when 查找 runs.
        ui::type(ui::box(form, QStringLiteral("物品名称")), QString());
        ui::onNextModal([](QDialog *chooser) {
            ui::doubleClickRow(ui::grid(chooser), 0);   // 机油
        });
        // Double-clicking the type box opens a category chooser; the callback above picks its
        // first row, whose name is then written back into the box.
        QTest::mouseDClick(ui::box(form, QStringLiteral("物品类型")), Qt::LeftButton);
        QCOMPARE(qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("物品类型")))->text(), QStringLiteral("机油"));
        QVERIFY(ui::click(form, QStringLiteral("查找")));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->value(0, QStringLiteral("物品名称")).toString(), QStringLiteral("美孚机油"));
        QVERIFY(ui::click(form, QStringLiteral("导出")));
        QVERIFY(QFileInfo::exists(exported));

        ui::type(ui::box(form, QStringLiteral("物品名称")), QStringLiteral("没有这种"));
        ui::pressEnter(ui::box(form, QStringLiteral("物品名称")));
        // With no rows listed, export is refused with a message instead of writing a file.
        QVERIFY(ui::click(form, QStringLiteral("导出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有物品库存资料可以导出,谢谢合作!"));
        shell::setFileOpener({});
    }

    // The chooser belongs to a ChooserOpener with a goodsBox, and picking a row writes the goods
    // name into that box.
    void theGoodsChooserSearchesAndHandsBackTheName()
    {
        ui::FormFixture f;
        addOilGoods(f.db());
        stock::addCategory(f.db(), QStringLiteral("轮胎"), QStringLiteral("管理员"));
        stock::addGoods(f.db(), goods(QStringLiteral("米其林轮胎"), QStringLiteral("轮胎"), QStringLiteral("MX01")),
                        std::nullopt, QStringLiteral("管理员"));
        auto *opener = f.show(new ui::ChooserOpener(f.owner(), {QStringLiteral("goodsBox")}));
        auto *chooser = new stock::TListProductForm(opener);
        f.show(chooser);
        chooser->setCallerTag(QStringLiteral("出库流水"));
        // With no category chosen the grid shows the first category's goods, here only the oil;
        // row 1 of the category grid switches to the tyres.
        QCOMPARE(chooser->grid()->rowCount(), 1);          // the first category's goods
        chooser->categoryGrid()->setCurrentRow(1);
        QCOMPARE(chooser->grid()->value(0, QStringLiteral("物品名称")).toString(), QStringLiteral("米其林轮胎"));
        ui::type(chooser->searchBox(), QStringLiteral("MX01"));
        // The 查找 button matches the name and then the specs, not the bar code, so MX01 finds
        // nothing.
        QVERIFY(ui::click(chooser, QStringLiteral("查找")));     // by name, then specs: nothing
        QCOMPARE(chooser->grid()->rowCount(), 0);
        // Typing narrows the goods as it goes (the bar code's beginning, without case), the
        // blank box shows the category again, and Enter picks.
        ui::type(chooser->searchBox(), QStringLiteral("mx0"));
        // QTRY_COMPARE polls, so the narrowing may land after the typing call has returned.
        QTRY_COMPARE(chooser->grid()->rowCount(), 1);
        QCOMPARE(chooser->grid()->value(0, QStringLiteral("物品名称")).toString(), QStringLiteral("米其林轮胎"));
        ui::pressEnter(chooser->searchBox());
        // Enter picks the listed row and hands its name back to the opener's goodsBox.
        QCOMPARE(opener->text(QStringLiteral("goodsBox")), QStringLiteral("米其林轮胎"));
    }
};

JC_TEST_MAIN(GoodsFormsTest)
#include "tst_goodsforms.moc"
