// The stock-in note through its real forms: a store-keeper receives a purchase, changes
// a line, prints the note and abandons a second one; a transfer and a return note.

#include "admin/dept/forms/registerdeptforms.h"
#include "customers/suppliers/forms/registersuppliers.h"
#include "customers/suppliers/supplierservice.h"
#include "print/forms/preview.h"
#include "print/renderer.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "stock/forms/registergoodsforms.h"
#include "stock/stockin/forms/enterinlibnoteform.h"
#include "stock/stockin/forms/listproducetoinlibform.h"
#include "stock/stockin/forms/registerstockin.h"
#include "stock/stockin/stockinservice.h"
#include "tests/stockin/stockinfixture.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace stockintest;
namespace ui = testsupport::ui;
using store::Money;

// Drives the stock-in note form and its line picker through the widgets. Each slot builds its own
// FormFixture, so every scenario starts on a fresh database with its own messages and rights.
class StockInFormTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once, before any test slot. Registering the forms lets the fixture open
    // them by name: "物品入库" and "TEnterInLibNoteForm" both resolve to TEnterInLibNoteForm, as the
    // casts below check.
    void initTestCase()
    {
        stock::registerStockInForms();
        customers::registerSupplierForms();
        admin::registerDeptForms();
    }

    void receivePrintAndAbandon()
    {
        // The third argument is the user name. It shows up as the operator on the form and is
        // saved as 制单人 on the head row.
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("库管小李"));
        store::Db &db = f.db();
        const QString oil = addGoods(db, QStringLiteral("美孚机油"), QStringLiteral("6901234"));
        // The seeded note puts 10 units at 4 into stock (40.00). The picker later offers 4.00 as
        // the reference price, and the totals checked after saving start from these numbers.
        stock::enterStockInNote(db, header({}), {picked(db, oil, 4, 10)}, kOperator);   // 10 valued 40.00
        customers::Supplier s;
        s.name = QStringLiteral("华通配件");
        customers::addSupplier(db, s, kOperator);
        s.name = QStringLiteral("东方油品");
        customers::addSupplier(db, s, kOperator);

        auto *form = qobject_cast<stock::TEnterInLibNoteForm *>(f.open(QStringLiteral("物品入库")));
        QVERIFY(form);
        QCOMPARE(ui::boxText(form, QStringLiteral("操作员")), QStringLiteral("库管小李"));
        // Before "新建" there is no note, so saving is disabled. Print and the picker refuse with a
        // message, and the fixture records that message so the test can read it.
        QVERIFY(!ui::button(form, QStringLiteral("保存"))->isEnabled());
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有可用单据可以供打印!请输入单据再进行打印!"));
        form->openPicker(false);
        QCOMPARE(f.messages().lastText(), QStringLiteral("请先建立一张新的入库单再选择入库物品!"));

        QVERIFY(ui::click(form, QStringLiteral("新建")));
        // One note already exists, so the new note is numbered 000000000002. The picker at 87
        // shows the same number.
        QCOMPARE(ui::boxText(form, QStringLiteral("入库单编号")), QStringLiteral("000000000002"));
        QCOMPARE(ui::boxText(form, QStringLiteral("入库仓库")), kHeadWarehouse);
        QCOMPARE(ui::boxText(form, QStringLiteral("入库类型")), stock::kPurchaseIn);
        QCOMPARE(QApplication::focusWidget(), ui::box(form, QStringLiteral("条形码入物品")));
        // Now there is a note, but it is unsaved, and printing still refuses.
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("请保存单据后再进行打印!"));

        // The supplier chooser opens on the text typed and hands the pick back.
        QWidget *supplierBox = ui::box(form, QStringLiteral("交货单位"));
        // The typed "华通" filters the chooser so that only one of the two suppliers is listed. F1
        // opens the chooser, and the handler must be queued first because the dialog's exec
        // blocks.
        ui::type(supplierBox, QStringLiteral("华通"));
        ui::onNextModal([&](QDialog *chooser) {
            QCOMPARE(chooser->windowTitle(), QStringLiteral("供销商列表"));
            QCOMPARE(ui::grid(chooser)->rowCount(), 1);
            ui::doubleClickRow(ui::grid(chooser), 0);
        });
        QTest::keyClick(supplierBox, Qt::Key_F1);
        QCOMPARE(ui::boxText(form, QStringLiteral("交货单位")), QStringLiteral("华通配件"));
        ui::type(ui::box(form, QStringLiteral("实际单号")), QStringLiteral("CG-0520"));

        // The line picker: search, pick, price and quantity, save; then back.
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToInLibForm *>(d);
            QVERIFY(picker);
            QCOMPARE(ui::boxText(picker, QStringLiteral("单据编号")), QStringLiteral("000000000002"));
            ui::type(picker->searchBox(), QStringLiteral("美孚"));
            ui::pressEnter(picker->searchBox());
            QCOMPARE(picker->goodsGrid()->rowCount(), 1);
            ui::doubleClickRow(picker->goodsGrid(), 0);
            QCOMPARE(ui::boxText(picker, QStringLiteral("参考单价")), QStringLiteral("4.00"));
            QCOMPARE(ui::boxText(picker, QStringLiteral("实际单价")), QStringLiteral("4.00"));
            ui::type(ui::box(picker, QStringLiteral("实际单价")), QStringLiteral("5"));
            ui::pressEnter(ui::box(picker, QStringLiteral("实际单价")));
            // A quantity of 0 is refused on save with an information box, and the picker stays
            // open.
            ui::type(ui::box(picker, QStringLiteral("物品数量")), QStringLiteral("0"));
            ui::leave(ui::box(picker, QStringLiteral("物品数量")));
            QVERIFY(ui::click(picker, QStringLiteral("保存")));
            QCOMPARE(f.messages().lastText(), QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！"));
            QCOMPARE(f.messages().shown().last().icon, QMessageBox::Information);
            ui::type(ui::box(picker, QStringLiteral("物品数量")), QStringLiteral("9"));
            ui::leave(ui::box(picker, QStringLiteral("物品数量")));
            // 9 units at the changed price of 5 gives 45. The picker shows four decimals, while
            // the note's footer shows two.
            QCOMPARE(ui::boxText(picker, QStringLiteral("金额合计")), QStringLiteral("45.0000"));
            QVERIFY(ui::click(picker, QStringLiteral("保存")));
            // Saving a line keeps the picker open and clears the goods code, ready for the next
            // pick.
            QVERIFY(picker->isVisible());
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品编号")), QString());
            // The goods just saved is already on the note, so picking it again is refused rather
            // than adding a second line.
            ui::doubleClickRow(picker->goodsGrid(), 0);     // already on the note
            QCOMPARE(f.messages().lastText(), QStringLiteral("该物品已经在本单中加入过,不应重复输入!请直接修改!"));
            QVERIFY(ui::click(picker, QStringLiteral("返回")));
        });
        QTest::mouseDClick(form->lineGrid()->view()->viewport(), Qt::LeftButton);
        QCOMPARE(form->lineGrid()->rowCount(), 1);
        // The line is on the note, but the note itself is still unsaved.
        QVERIFY(!form->isSaved());

        // F2 changes the line: 9 becomes 10.
        form->lineGrid()->setCurrentRow(0);
        // F2 opens the picker in change mode on the current row. The goods grid is disabled there,
        // so only the amounts can change.
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToInLibForm *>(d);
            QVERIFY(picker->isChanging());
            QCOMPARE(ui::hintText(picker), QStringLiteral("现在处于修改状态,不能选择物品."));
            QVERIFY(!picker->goodsGrid()->isEnabled());
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品数量")), QStringLiteral("9"));
            ui::type(ui::box(picker, QStringLiteral("物品数量")), QStringLiteral("10"));
            QVERIFY(ui::click(picker, QStringLiteral("保存")));
        });
        QTest::keyClick(form->lineGrid()->view(), Qt::Key_F2);
        // This processes deferred deletions, so the closed picker is gone and the note grid has
        // been refreshed before its text is read.
        ui::flushDeletes();
        QCOMPARE(form->lineGrid()->displayText(0, QStringLiteral("物品数量")), QStringLiteral("10.000"));
        // Changing the quantity from 9 to 10 at 5 raises the total to 50.00.
        QCOMPARE(form->lineGrid()->footerText(QStringLiteral("金额合计")), QStringLiteral("50.00"));

        // A scanned line, deleted again.
        QWidget *barcode = ui::box(form, QStringLiteral("条形码入物品"));
        // A scanned barcode adds a line at once, without the picker, and empties the box for the
        // next scan.
        ui::type(barcode, QStringLiteral("6901234"));
        ui::pressEnter(barcode);
        QCOMPARE(form->lineGrid()->rowCount(), 2);
        QCOMPARE(ui::boxText(form, QStringLiteral("条形码入物品")), QString());
        form->lineGrid()->setCurrentRow(1);
        // Row 1 is the scanned line, so deleting it leaves only the edited line.
        QVERIFY(ui::click(form, QStringLiteral("删除一行")));
        QCOMPARE(form->lineGrid()->rowCount(), 1);

        // After saving, "新建" is enabled again, "保存" is disabled, and the header boxes are cleared.
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(form->isSaved());
        QVERIFY(ui::button(form, QStringLiteral("新建"))->isEnabled());
        QVERIFY(!ui::button(form, QStringLiteral("保存"))->isEnabled());
        QCOMPARE(ui::boxText(form, QStringLiteral("交货单位")), QString());
        // Stock was 10 units for 40, and the note adds 10 for 50. That gives 20 units, a total of
        // 90, and an average of 90 / 20 = 4.5.
        const Level l = level(db, oil);
        QCOMPARE(l.quantity, 20.0);
        QCOMPARE(l.total, Money::fromYuan(90));
        QCOMPARE(l.average, 4.5);
        const auto head = db.one(QStringLiteral("SELECT * FROM 入库单主表 WHERE 入库单编号 = '000000000002'"));
        QCOMPARE(head->value("交货单位").toString(), QStringLiteral("华通配件"));
        QCOMPARE(head->value("实际单号").toString(), QStringLiteral("CG-0520"));
        QCOMPARE(head->value("制单人").toString(), QStringLiteral("库管小李"));
        // A saved note refuses to delete a line.
        QVERIFY(ui::click(form, QStringLiteral("删除一行")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("该单已经保存,不能在这种状态下进行删除!"));

        // The printed note in the previewer, and on a PDF page.
        ui::onNextModal([&](QDialog *d) {
            auto *preview = dynamic_cast<print::PreviewDialog *>(d);
            QVERIFY(preview);
            const QStringList texts = preview->model().texts();
            QVERIFY(texts.contains(QStringLiteral("000000000002")));
            QVERIFY(texts.contains(QStringLiteral("华通配件")));
            QVERIFY(texts.contains(QStringLiteral("伍拾元整")));
            const QString pdf = f.database().tempPath(QStringLiteral("入库单.pdf"));
            QVERIFY(print::writePdf(preview->model(), pdf));
            QVERIFY(QFileInfo(pdf).size() > 1000);
            d->reject();
        });
        QVERIFY(ui::click(form, QStringLiteral("打印")));

        // A second note, abandoned: nothing is left behind and the stock stays.
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        // The note number continues from the saved note.
        const QString second = form->noteNumber();
        QCOMPARE(second, QStringLiteral("000000000003"));
        ui::type(barcode, QStringLiteral("6901234"));
        ui::pressEnter(barcode);
        // The scanned line is already stored in the line table before the note is saved. That is
        // why abandoning the note has to remove rows, which is checked at 188–189.
        QCOMPARE(stock::lineCount(db, second), 1);
        // Answering No to the unsaved-data prompt keeps the form open.
        f.messages().answerNext(QMessageBox::No);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("数据还没有保存,真的要退出吗？"));
        QVERIFY(form->isVisible());
        // The QPointer clears itself when the form is deleted. After the Yes answer and the
        // deferred deletes, it shows that the form is gone.
        QPointer<QDialog> alive(form);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        ui::flushDeletes();
        QVERIFY(!alive);
        QCOMPARE(count(db, QStringLiteral("入库单主表"), QStringLiteral("入库单编号 = ?"), {second}), 0);
        QCOMPARE(count(db, QStringLiteral("入库单子表"), QStringLiteral("入库单编号 = ?"), {second}), 0);
        // The abandoned line never changed the stock level.
        QCOMPARE(level(db, oil).quantity, 20.0);
    }

    // A transfer: the department chooser fills the delivering party, the stock-out note's
    // lines arrive through "实际单号"; the note records the transfer it received even when
    // the box was emptied after the copy, and a second note cannot receive it again.
    void transferThroughTheForm()
    {
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("库管小李"));
        store::Db &db = f.db();
        const QString oil = addGoods(db, QStringLiteral("美孚机油"));
        const QString filter = addGoods(db, QStringLiteral("机油滤芯"));
        // Stock-out note 7 holds 3 oil at 4.5 and 2 filters at 12. That is 13.50 + 24.00 = 37.50,
        // the footer checked at 225.
        addStockOutNote(db, QStringLiteral("000000000007"));
        addStockOutLine(db, QStringLiteral("000000000007"), oil, 4.5, 3);
        addStockOutLine(db, QStringLiteral("000000000007"), filter, 12, 2);

        auto *form = qobject_cast<stock::TEnterInLibNoteForm *>(f.open(QStringLiteral("TEnterInLibNoteForm")));
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        auto *type = qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("入库类型")));
        // With the transfer type chosen, double-clicking the delivering-party box opens the
        // department chooser instead of the supplier chooser. The first department fills in the
        // head warehouse.
        type->setCurrentText(stock::kTransferIn);
        ui::onNextModal([&](QDialog *chooser) {
            QCOMPARE(chooser->windowTitle(), QStringLiteral("部门列表"));
            ui::doubleClickRow(ui::grid(chooser), 0);
        });
        QTest::mouseDClick(ui::box(form, QStringLiteral("交货单位")), Qt::LeftButton);
        QCOMPARE(ui::boxText(form, QStringLiteral("交货单位")), kHeadWarehouse);

        QWidget *actual = ui::box(form, QStringLiteral("实际单号"));
        // Number 99 has no stock-out note. Leaving the box shows a message instead of loading
        // lines.
        ui::type(actual, QStringLiteral("000000000099"));
        ui::leave(actual);
        QCOMPARE(f.messages().lastText(), QStringLiteral("该调拨出库单中设有物品信息,请输入其他的调拨出库单编号"));
        QVERIFY(!actual->hasFocus());       // the clerk is not held in the box
        // Leaving the box with a valid stock-out number copies that note's two lines onto this
        // note.
        ui::type(actual, QStringLiteral("000000000007"));
        ui::leave(actual);
        QCOMPARE(form->lineGrid()->rowCount(), 2);
        QCOMPARE(form->lineGrid()->footerText(QStringLiteral("金额合计")), QStringLiteral("37.50"));
        // The box is emptied after the copy. The saved head row still records 000000000007, as
        // checked at 232.
        ui::type(actual, QString());
        ui::leave(actual);
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(form->isSaved());
        // The oil comes in at 4.5 with no earlier stock, so its average is 4.5.
        QCOMPARE(level(db, oil).average, 4.5);
        QCOMPARE(level(db, filter).quantity, 2.0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 实际单号 FROM 入库单主表 WHERE 入库类型 = ?"), {stock::kTransferIn}).toString(),
                 QStringLiteral("000000000007"));

        // A second note naming the same stock-out note is refused. The message names note
        // 000000000001, the first note in this fixture. No lines are copied, and stock stays at 2.
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        type->setCurrentText(stock::kTransferIn);
        ui::type(actual, QStringLiteral("000000000007"));
        ui::leave(actual);
        QCOMPARE(f.messages().lastText(), QStringLiteral("该调拨出库单已经由入库单000000000001入库,不能重复入库!"));
        QCOMPARE(form->lineGrid()->rowCount(), 0);
        QCOMPARE(level(db, filter).quantity, 2.0);
        // Yes answers the unsaved-data prompt, so the form closes.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    // The keyboard path through the goods picker: typing the initials narrows the goods as it
    // goes, Down goes into them, Enter picks; Esc empties the box and the category is back;
    // Enter in the box keeps what the typing found and moves on.
    void aGoodsIsPickedByItsInitialsFromTheKeyboard()
    {
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("库管小李"));
        store::Db &db = f.db();
        addGoods(f.db(), QStringLiteral("机油"), QString());
        const QString filter = addGoods(db, QStringLiteral("机油滤清器"), QString());
        addGoods(db, QStringLiteral("刹车片"), QString());
        auto *form = qobject_cast<stock::TEnterInLibNoteForm *>(f.open(QStringLiteral("TEnterInLibNoteForm")));
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        bool picked = false;
        // The handler runs inside the picker that F1 opens at 285. The category's row count is
        // kept so it can be compared after Esc.
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToInLibForm *>(d);
            QVERIFY(picker);
            const int category = picker->goodsGrid()->rowCount();
            ui::type(picker->searchBox(), QStringLiteral("jy"));
            // Narrowing may lag behind the typing, so the row count is polled rather than compared
            // at once. "jy" leaves two goods.
            QTRY_COMPARE(picker->goodsGrid()->rowCount(), 2);
            // Down moves from the search box into the grid. The second Down moves to the second
            // goods, and Return picks it, moving focus on to the price box.
            QTest::keyClick(picker->searchBox(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), picker->goodsGrid()->view());
            QTest::keyClick(picker->goodsGrid()->view(), Qt::Key_Down);
            QTest::keyClick(picker->goodsGrid()->view(), Qt::Key_Return);
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品编号")), filter);
            QCOMPARE(QApplication::focusWidget(), ui::box(picker, QStringLiteral("实际单价")));

            ui::type(picker->searchBox(), QStringLiteral("scp"));
            QTRY_COMPARE(picker->goodsGrid()->rowCount(), 1);
            // Esc empties the search box and brings back the whole category.
            QTest::keyClick(picker->searchBox(), Qt::Key_Escape);
            QCOMPARE(picker->searchBox()->text(), QString());
            QCOMPARE(picker->goodsGrid()->rowCount(), category);
            // Capitals narrow the list the same way as lower case did. Enter keeps the single
            // match instead of reloading.
            ui::type(picker->searchBox(), QStringLiteral("SCP"));
            QTRY_COMPARE(picker->goodsGrid()->rowCount(), 1);
            ui::pressEnter(picker->searchBox());
            QCOMPARE(picker->goodsGrid()->rowCount(), 1);
            QCOMPARE(picker->goodsGrid()->value(0, QStringLiteral("物品名称")).toString(), QStringLiteral("刹车片"));
            picked = true;
            QVERIFY(ui::click(picker, QStringLiteral("返回")));
        });
        QTest::keyClick(form->lineGrid()->view(), Qt::Key_F1);
        QVERIFY(picked);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    // A return note: the picker refuses a positive quantity, the barcode gives -1.
    void returnNoteThroughTheForm()
    {
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("库管小李"));
        store::Db &db = f.db();
        const QString oil = addGoods(db, QStringLiteral("美孚机油"), QStringLiteral("6901234"));
        // The seeded stock is 10 units at 4, which gives the return its price.
        stock::enterStockInNote(db, header({}), {picked(db, oil, 4, 10)}, kOperator);

        auto *form = qobject_cast<stock::TEnterInLibNoteForm *>(f.open(QStringLiteral("TEnterInLibNoteForm")));
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        // The return type makes the picker and the barcode enter negative quantities.
        qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("入库类型")))->setCurrentText(stock::kReturnOut);
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToInLibForm *>(d);
            ui::type(picker->searchBox(), QStringLiteral("6901234"));     // one goods: picked at once
            ui::pressEnter(picker->searchBox());
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品编号")), oil);
            QWidget *quantity = ui::box(picker, QStringLiteral("物品数量"));
            ui::type(quantity, QStringLiteral("2"));
            ui::leave(quantity);
            // A positive quantity on a return is refused, and the box is reset to 0.00.
            QCOMPARE(f.messages().lastText(), QStringLiteral("物品入库退出,要录入负数进行冲减入库量!"));
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品数量")), QStringLiteral("0.00"));
            ui::type(quantity, QStringLiteral("-2"));
            ui::leave(quantity);
            // -2 at 4 gives -8.
            QCOMPARE(ui::boxText(picker, QStringLiteral("金额合计")), QStringLiteral("-8.0000"));
            QVERIFY(ui::click(picker, QStringLiteral("保存")));
            QVERIFY(ui::click(picker, QStringLiteral("返回")));
        });
        QTest::keyClick(form->lineGrid()->view(), Qt::Key_F1);
        QWidget *barcode = ui::box(form, QStringLiteral("条形码入物品"));
        ui::type(barcode, QStringLiteral("6901234"));
        ui::pressEnter(barcode);
        // The scanned line adds -1 at 4 (-4) to the picker's -8, so the footer shows -12.00.
        QCOMPARE(form->lineGrid()->footerText(QStringLiteral("金额合计")), QStringLiteral("-12.00"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(form->isSaved());
        // 10 - 3 = 7 units, and 40 - 12 = 28 in value.
        QCOMPARE(level(db, oil).quantity, 7.0);
        QCOMPARE(level(db, oil).total, Money::fromYuan(28));
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    // "新建物品" in the picker: without the right an information box says so; with it the
    // goods setup opens and a goods added there is listed when it closes. (Last: it installs
    // the goods forms, which the earlier tests run without.)
    void newGoodsFromThePicker()
    {
        stock::registerGoodsForms();
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("库管小李"));
        store::Db &db = f.db();
        addGoods(db, QStringLiteral("美孚机油"));
        auto *form = qobject_cast<stock::TEnterInLibNoteForm *>(f.open(QStringLiteral("物品入库")));
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        bool ran = false;
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToInLibForm *>(d);
            QVERIFY(picker);
            // Selecting the first category lists its single goods.
            picker->categoryGrid()->setCurrentRow(0);
            QCOMPARE(picker->goodsGrid()->rowCount(), 1);
            // Without the "物品信息设置" right, the button only shows an information box.
            QVERIFY(ui::click(picker, QStringLiteral("新建物品")));
            QCOMPARE(f.messages().lastText(), QStringLiteral("您没有使用该功能的权限,请与系统管理员联系!谢谢合作!"));
            QCOMPARE(f.messages().shown().last().icon, QMessageBox::Information);

            // Once the right is granted, the button opens the goods setup as a nested modal
            // dialog, so a second handler is queued inside the first.
            f.grant(QStringLiteral("物品信息设置"));
            ui::onNextModal([&](QDialog *setup) {
                QCOMPARE(setup->windowTitle(), QStringLiteral("物品信息设置"));
                // The goods is added straight to the database while the setup is open. When the
                // setup closes, the picker relists the goods and now shows two.
                addGoods(db, QStringLiteral("壳牌机油"));
                ui::click(setup, QStringLiteral("退出"));
            });
            QVERIFY(ui::click(picker, QStringLiteral("新建物品")));
            QCOMPARE(picker->goodsGrid()->rowCount(), 2);
            ran = true;
            QVERIFY(ui::click(picker, QStringLiteral("返回")));
        });
        QTest::keyClick(form->lineGrid()->view(), Qt::Key_F1);
        QVERIFY(ran);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }
};

JC_TEST_MAIN(StockInFormTest)
#include "tst_stockinforms.moc"
