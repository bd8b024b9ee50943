// The stock-out note through its real forms: a store-keeper issues goods for a branch's own
// use and prints the internal layout, then sells goods unpaid and prints the sale layout.

#include "admin/dept/forms/registerdeptforms.h"
#include "customers/suppliers/forms/registersuppliers.h"
#include "print/forms/preview.h"
#include "print/renderer.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "stock/stockout/forms/enteroutnoteform.h"
#include "stock/stockout/forms/listproducetooutlibform.h"
#include "stock/stockout/forms/registerstockout.h"
#include "tests/stockout/stockoutfixture.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include "tests/support/testdb.h"

using namespace stockouttest;
namespace ui = testsupport::ui;
using store::Money;

namespace {

// Prints the form's note and hands back the previewer's texts (one page also as a PDF).
QStringList printed(ui::FormFixture &f, QWidget *form, const QString &pdfName)
{
    // texts stays empty unless the modal handler below runs, so a click that opens no preview
    // hands back an empty list and the caller's contains checks fail.
    QStringList texts;
    // The handler is armed before the click that opens the preview, and it does all of its checks
    // while the dialog is up.
    ui::onNextModal([&](QDialog *d) {
        auto *preview = dynamic_cast<print::PreviewDialog *>(d);
        QVERIFY(preview);
        texts = preview->model().texts();
        const QString pdf = f.database().tempPath(pdfName);
        // The PDF goes to the test database's temp path, and its size must be over 1000 bytes,
        // which shows the page was actually rendered rather than left blank.
        QVERIFY(print::writePdf(preview->model(), pdf));
        QVERIFY(QFileInfo(pdf).size() > 1000);
        // Rejecting the preview closes it, so the 打印 click returns and the caller gets the texts.
        d->reject();
    });
    ui::click(form, QStringLiteral("打印"));
    return texts;
}

} // namespace

// One long slot walks a store-keeper through three notes on a single form, so each step relies on
// the note numbers, stock and form state left by the step before it.
class StockOutFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // These registrations come before any slot opens a form by name or pops up a chooser.
        stock::registerStockOutForms();
        customers::registerSupplierForms();
        admin::registerDeptForms();
    }

    void issueForUseThenSellUnpaid()
    {
        // The last argument is the operator name; it appears later in the 操作员 box and as the saved
        // note's 制单人.
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("库管小李"));
        store::Db &db = f.db();
        // 20 units with a book value of 90 give an average of 90 / 20 = 4.5, which is the 4.500000
        // the picker shows. The barcode is used later to find the goods directly.
        const QString oil = stockedGoods(db, QStringLiteral("美孚机油"), 20, 90, kHead, QStringLiteral("6901234"));
        // The new note's 收货单位 starts out as this 车牌字头 of department 0000.
        const QString prefix = db.scalar(QStringLiteral("SELECT 车牌字头 FROM 部门信息 WHERE 部门编号 = '0000'")).toString();

        auto *form = qobject_cast<stock::TEnterOutNoteForm *>(f.open(QStringLiteral("物品出库")));
        QVERIFY(form);
        // Before 新建 there is no note: 操作员 is empty, and both printing and the picker refuse with
        // their own messages.
        QCOMPARE(ui::boxText(form, QStringLiteral("操作员")), QString());
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有可用单据可以供打印!请输入单据再进行打印!"));
        form->openPicker(false);
        QCOMPARE(f.messages().lastText(), QStringLiteral("请先建立一张新的出库单再选择出库物品!"));

        // 新建 fills the header with the first note number, the operator, the prefix, warehouse
        // kHead and type kOutUse. The paid box stays hidden for 领用, and focus goes to the barcode
        // box.
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        QCOMPARE(ui::boxText(form, QStringLiteral("操作员")), QStringLiteral("库管小李"));
        QCOMPARE(ui::boxText(form, QStringLiteral("出库单编号")), QStringLiteral("000000000001"));
        QCOMPARE(ui::boxText(form, QStringLiteral("收货单位")), prefix);
        QCOMPARE(ui::boxText(form, QStringLiteral("出库仓库")), kHead);
        QCOMPARE(ui::boxText(form, QStringLiteral("出库类型")), stock::kOutUse);
        auto *paid = form->findChild<QCheckBox *>();
        QVERIFY(paid->isHidden());
        QCOMPARE(QApplication::focusWidget(), ui::box(form, QStringLiteral("条形码入物品")));

        // 领用: the department chooser; the box holds 50 bytes.
        QWidget *receiver = ui::box(form, QStringLiteral("收货单位"));
        // 30 characters are typed but only 25 are kept, so each character counts as two of the
        // box's 50 bytes.
        ui::type(receiver, QString(30, QChar(0x534E)));
        QCOMPARE(ui::boxText(form, QStringLiteral("收货单位")).size(), 25);
        // F1 on the receiver box opens 部门列表, and choosing row 0 replaces the typed text with
        // kHead.
        ui::onNextModal([&](QDialog *chooser) {
            QCOMPARE(chooser->windowTitle(), QStringLiteral("部门列表"));
            ui::doubleClickRow(ui::grid(chooser), 0);
        });
        QTest::keyClick(receiver, Qt::Key_F1);
        QCOMPARE(ui::boxText(form, QStringLiteral("收货单位")), kHead);

        // The picker: the average, locked; more than the stock is emptied.
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToOutLibForm *>(d);
            QVERIFY(picker);
            ui::type(picker->searchBox(), QStringLiteral("美孚"));
            ui::pressEnter(picker->searchBox());
            QCOMPARE(picker->goodsGrid()->rowCount(), 1);
            ui::doubleClickRow(picker->goodsGrid(), 0);
            QCOMPARE(ui::boxText(picker, QStringLiteral("库存数量")), QStringLiteral("20.000"));
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品单价")), QStringLiteral("4.500000"));
            QVERIFY(qobject_cast<QLineEdit *>(ui::box(picker, QStringLiteral("物品单价")))->isReadOnly());
            QWidget *quantity = ui::box(picker, QStringLiteral("物品数量"));
            ui::type(quantity, QStringLiteral("25"));
            ui::leave(quantity);
            QCOMPARE(f.messages().lastText(), QStringLiteral("库存不足够出库，请重输入！"));
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品数量")), QStringLiteral("0.00"));   // emptied, then the empty box's 0.00
            ui::type(quantity, QStringLiteral("5"));
            ui::leave(quantity);
            QCOMPARE(ui::boxText(picker, QStringLiteral("金额合计")), QStringLiteral("22.5000"));
            // 保存 adds the line and 返回 closes the picker, so the double-click below returns with
            // one row.
            QVERIFY(ui::click(picker, QStringLiteral("保存")));
            QVERIFY(ui::click(picker, QStringLiteral("返回")));
        });
        // Double-clicking the line grid opens the picker. Once a line exists, the type and
        // warehouse boxes are locked.
        QTest::mouseDClick(form->lineGrid()->view()->viewport(), Qt::LeftButton);
        QCOMPARE(form->lineGrid()->rowCount(), 1);
        QVERIFY(!ui::box(form, QStringLiteral("出库类型"))->isEnabled());
        QVERIFY(!ui::box(form, QStringLiteral("出库仓库"))->isEnabled());

        // F2 changes the line: the panel shows it with the stock on hand, 5 becomes 6.
        form->lineGrid()->setCurrentRow(0);
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToOutLibForm *>(d);
            QVERIFY(picker->isChanging());
            QCOMPARE(ui::boxText(picker, QStringLiteral("库存数量")), QStringLiteral("20.000"));
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品数量")), QStringLiteral("5"));
            ui::type(ui::box(picker, QStringLiteral("物品数量")), QStringLiteral("6"));
            QVERIFY(ui::click(picker, QStringLiteral("保存")));
        });
        QTest::keyClick(form->lineGrid()->view(), Qt::Key_F2);
        ui::flushDeletes();
        QCOMPARE(form->lineGrid()->displayText(0, QStringLiteral("物品数量")), QStringLiteral("6.000"));
        QCOMPARE(form->lineGrid()->footerText(QStringLiteral("金额合计")), QStringLiteral("27.00"));

        // Saving takes the 6 units from stock (20 − 6 = 14) and writes a kCashBookUse entry to
        // 现金帐表.
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(form->isSaved());
        QCOMPARE(level(db, oil).quantity, 14.0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 业务名称 FROM 现金帐表")).toString(), stock::kCashBookUse);
        // After saving, either the type box is unlocked again or the form has closed.
        QVERIFY(ui::box(form, QStringLiteral("出库类型"))->isEnabled() || !form->isOpen());

        // The list now says sale; the saved note is an internal one and prints so.
        qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("出库类型")))->setCurrentText(stock::kOutSale);
        QStringList texts = printed(f, form, QStringLiteral("领用.pdf"));
        QVERIFY(texts.contains(QStringLiteral("出库单")));
        QVERIFY(texts.contains(stock::kOutUse));
        QVERIFY(texts.contains(QStringLiteral("6.000")));
        QVERIFY(!texts.contains(QStringLiteral("27.00")));
        QVERIFY(!texts.contains(QStringLiteral("贰拾柒元整")));

        // A sale left unpaid, at a price under the lowest: warned, kept.
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("请保存单据后再进行打印!"));
        // Choosing sale shows the paid box, ticked by default; unticking it makes the note unpaid.
        qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("出库类型")))->setCurrentText(stock::kOutSale);
        QVERIFY(!paid->isHidden());
        QVERIFY(paid->isChecked());
        paid->setChecked(false);
        ui::type(ui::box(form, QStringLiteral("收货单位")), QStringLiteral("粤B99999"));
        // A barcode search with Enter selects the goods without a double-click and shows the sale
        // price 6. A price of 4.8 is under the lowest price of 5.00, so it only warns and keeps
        // 4.8; 2 × 4.8 = 9.60.
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToOutLibForm *>(d);
            ui::type(picker->searchBox(), QStringLiteral("6901234"));
            ui::pressEnter(picker->searchBox());
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品单价")), QStringLiteral("6.000000"));
            QWidget *price = ui::box(picker, QStringLiteral("物品单价"));
            ui::type(price, QStringLiteral("4.8"));
            ui::leave(price);
            QCOMPARE(f.messages().lastText(), QStringLiteral("您所输入的销售单价低于最低销售价,最低价为:5.00元"));
            ui::type(ui::box(picker, QStringLiteral("物品数量")), QStringLiteral("2"));
            ui::leave(ui::box(picker, QStringLiteral("物品数量")));
            QVERIFY(ui::click(picker, QStringLiteral("保存")));
            QVERIFY(ui::click(picker, QStringLiteral("返回")));
        });
        // F1 on the line grid also opens the picker.
        QTest::keyClick(form->lineGrid()->view(), Qt::Key_F1);
        QCOMPARE(form->lineGrid()->footerText(QStringLiteral("金额合计")), QStringLiteral("9.60"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(form->isSaved());
        // The sale is note 000000000002. It is saved unpaid under the operator, and one 客户消费表 row
        // is written for the plate typed as receiver.
        const auto head = db.one(QStringLiteral("SELECT * FROM 出库单主表 WHERE 出库单编号 = '000000000002'"));
        QVERIFY(!head->value("付款标志").toBool());
        QCOMPARE(head->value("制单人").toString(), QStringLiteral("库管小李"));
        QCOMPARE(count(db, QStringLiteral("客户消费表"), QStringLiteral("车牌号码 = ?"), {QStringLiteral("粤B99999")}), 1);
        // The sale layout prints the unpaid mark, the amount in words and 9.60.
        texts = printed(f, form, QStringLiteral("销售.pdf"));
        QVERIFY(texts.contains(QStringLiteral("（未付款）")));
        QVERIFY(texts.contains(QStringLiteral("玖元陆角整")));
        QVERIFY(texts.contains(QStringLiteral("9.60")));

        // A third note, abandoned: nothing is left behind.
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        const QString third = form->noteNumber();
        QWidget *barcode = ui::box(form, QStringLiteral("条形码入物品"));
        ui::type(barcode, QStringLiteral("6901234"));
        ui::pressEnter(barcode);
        QCOMPARE(form->lineGrid()->rowCount(), 1);
        form->lineGrid()->setCurrentRow(0);
        // Deleting the only line unlocks the type box again; a second delete finds nothing and
        // warns.
        QVERIFY(ui::click(form, QStringLiteral("删除一行")));
        QVERIFY(ui::box(form, QStringLiteral("出库类型"))->isEnabled());
        QVERIFY(ui::click(form, QStringLiteral("删除一行")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有记录可以删除了,请查清楚!"));
        // The QPointer goes null once the form is deleted, which proves that exiting closed it.
        QPointer<QDialog> alive(form);
        // The Yes answer is queued before the click because the unsaved-data question is asked
        // during it.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("数据还没有保存,真的要退出吗？"));
        ui::flushDeletes();
        QVERIFY(!alive);
        QCOMPARE(count(db, QStringLiteral("出库单主表"), QStringLiteral("出库单编号 = ?"), {third}), 0);
        // The third note leaves no header, and stock is 14 − 2 = 12, reduced only by the saved
        // sale, so the abandoned scan took nothing.
        QCOMPARE(level(db, oil).quantity, 12.0);
    }
};

JC_TEST_MAIN(StockOutFormTest)
#include "tst_stockoutforms.moc"
