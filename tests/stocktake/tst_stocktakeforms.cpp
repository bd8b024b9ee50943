// The stock-take through its real forms: a store-keeper books a loss with the line picker
// (its checks, the whole average price, the duplicate lock), prints the saved note, and
// abandons a second one; the count sheet selects, prints and refuses an empty export.

#include "admin/dept/forms/registerdeptforms.h"
#include "print/forms/preview.h"
#include "print/renderer.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "stock/forms/registergoodsforms.h"
#include "stock/stockin/forms/registerstockin.h"
#include "stock/stocktake/forms/checklibform.h"
#include "stock/stocktake/forms/enterchecklibnoteform.h"
#include "stock/stocktake/forms/listproducetochecklibnoteform.h"
#include "stock/stocktake/forms/registerstocktake.h"
#include "stock/stocktake/forms/showsubnoteform.h"
#include "tests/stocktake/stocktakefixture.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace stocktaketest;
namespace ui = testsupport::ui;
using store::Money;

class StockTakeFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        stock::registerGoodsForms();
        stock::registerStockInForms();
        stock::registerStockTakeForms();
        admin::registerDeptForms();
    }

    void bookLossPrintAndAbandon()
    {
        // The third argument is the name the form shows in the operator box of a new note and
        // saves as the note's maker.
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("库管小李"));
        store::Db &db = f.db();
        const QString oil = stocktest::addOilGoods(db);
        // The stock row holds 6 units worth 272.50 in total, so the average price is 272.50 / 6 =
        // 45.4166…, shown to six places as 45.416667.
        stockRow(db, oil, 6, 272.50);   // average 45.416667

        auto *form = qobject_cast<stock::TEnterCheckLibNoteForm *>(f.open(QStringLiteral("盘盈盘损")));
        QVERIFY(form);
        // Before any note is created, printing is refused and opening the line picker is refused,
        // each with its own message.
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有可用单据可以供打印!请输入单据再进行打印!"));
        form->openPicker(false);
        QCOMPARE(f.messages().lastText(), QStringLiteral("请先建立一张新的盘点单再选择盘盈损物品!"));

        QVERIFY(ui::click(form, QStringLiteral("新建")));
        // The first note in an empty database is numbered 000000000001, and it starts in the
        // default warehouse with the loss kind already selected.
        QCOMPARE(ui::boxText(form, QStringLiteral("盘点单编号")), QStringLiteral("000000000001"));
        QCOMPARE(ui::boxText(form, QStringLiteral("盘点仓库")), kWarehouse);
        QCOMPARE(ui::boxText(form, QStringLiteral("操作员")), QStringLiteral("库管小李"));
        auto *loss = qobject_cast<QRadioButton *>(ui::button(form, QStringLiteral("盘亏")));
        QVERIFY(loss && loss->isChecked());
        // A note being entered is no note to print yet.
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有可用单据可以供打印!请输入单据再进行打印!"));

        // The handler is registered before the double-click below because the picker runs modally,
        // and only this handler can drive it while it is open.
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToCheckLibNoteForm *>(d);
            QVERIFY(picker);
            ui::type(picker->searchBox(), QStringLiteral("美孚"));
            ui::pressEnter(picker->searchBox());
            // The search for the goods name leaves exactly one row, and double-clicking it loads
            // that goods' average price and stock quantity into the picker.
            QCOMPARE(picker->goodsGrid()->rowCount(), 1);
            ui::doubleClickRow(picker->goodsGrid(), 0);
            QCOMPARE(ui::boxText(picker, QStringLiteral("平均单价")), QStringLiteral("45.416667"));
            QCOMPARE(ui::boxText(picker, QStringLiteral("库存数量")), QStringLiteral("6.000"));
            QWidget *quantity = ui::box(picker, QStringLiteral("物品数量"));
            // Both "0" and "0.000" count as zero. A negative quantity is refused with a hint to
            // choose gain or loss and type a positive number.
            for (const auto &[typed, refusal] : {std::pair{QStringLiteral("0"), QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！")},
                                                 std::pair{QStringLiteral("0.000"), QStringLiteral("物品数量不能为0，请输入物品数量然后再保存！")},
                                                 std::pair{QStringLiteral("-2"), QStringLiteral("物品数量不能为负数，盘盈或盘亏请选择类型后输入正数！")}}) {
                ui::type(quantity, typed);
                QVERIFY(ui::click(picker, QStringLiteral("保存")));
                QCOMPARE(f.messages().lastText(), refusal);
            }
            // None of the three refused saves wrote a line.
            QCOMPARE(stock::checkLineCount(db, QStringLiteral("000000000001")), 0);
            ui::type(quantity, QStringLiteral("2"));
            // Leaving the box makes the picker recompute the total: 2 × 45.416667 = 90.833334,
            // shown to four places as 90.8333.
            ui::leave(quantity);
            QCOMPARE(ui::boxText(picker, QStringLiteral("金额合计")), QStringLiteral("90.8333"));
            QVERIFY(ui::click(picker, QStringLiteral("保存")));
            // A successful save clears the goods code box, ready for the next goods.
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品编号")), QString());

            // The same goods again: its line is shown and the picker locks until closed.
            ui::doubleClickRow(picker->goodsGrid(), 0);
            QCOMPARE(f.messages().lastText(), QStringLiteral("该物品已经在本单中加入过,不应重复输入!请直接修改!"));
            // Picking goods already on the note loads its saved line, quantity 2 shown as 2.0000,
            // instead of adding a second line.
            QCOMPARE(ui::boxText(picker, QStringLiteral("物品数量")), QStringLiteral("2.0000"));
            QVERIFY(picker->isLocked());
            ui::doubleClickRow(picker->goodsGrid(), 0);
            QCOMPARE(f.messages().lastText(), QStringLiteral("现不能修改物品资料，若物品名称有误请删除该行记录然后新增一条记录！"));
            QVERIFY(ui::click(picker, QStringLiteral("保存")));
            // Saving while locked still leaves one line, so the save updated the existing line
            // rather than adding a new one.
            QCOMPARE(stock::checkLineCount(db, QStringLiteral("000000000001")), 1);
            QVERIFY(ui::click(picker, QStringLiteral("返回")));
        });
        // Double-clicking the note's line grid reopens the picker, which the handler above drives
        // and then closes.
        QTest::mouseDClick(form->lineGrid()->view()->viewport(), Qt::LeftButton);
        QCOMPARE(form->lineGrid()->rowCount(), 1);
        ui::onNextModal([&](QDialog *d) {
            auto *picker = qobject_cast<stock::TListProduceToCheckLibNoteForm *>(d);
            // A freshly opened picker is unlocked, so the lock lasts only until the picker is
            // closed.
            QVERIFY(picker && !picker->isLocked());
            QVERIFY(ui::click(picker, QStringLiteral("返回")));
        });
        QTest::mouseDClick(form->lineGrid()->view()->viewport(), Qt::LeftButton);

        // The warehouse stays with the lines picked from it.
        form->chooseWarehouse();
        QCOMPARE(f.messages().lastText(), QStringLiteral("本单已经选择了盘点物品,不能再更换盘点仓库!请删除全部物品后再更换仓库。"));

        // Saving books the loss against stock: the quantity goes 6 − 2 = 4.
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        const Level after = level(db, oil);
        QCOMPARE(after.quantity, 4.0);
        // The total drops by the full-precision amount 2 × 45.416667 = 90.833334, not by the
        // 90.8333 shown in the picker.
        QCOMPARE(after.total, Money::fromDouble(272.50) - Money::fromDouble(90.833334));
        // The line keeps the whole six-place average price.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 物品单价 FROM 盘盈损单子表")).toDouble(), 45.416667);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 盘损状态 FROM 盘盈损单主表")).toString(), QStringLiteral("盘损"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 制单人 FROM 盘盈损单主表")).toString(), QStringLiteral("库管小李"));

        ui::onNextModal([&](QDialog *d) {
            auto *preview = dynamic_cast<print::PreviewDialog *>(d);
            QVERIFY(preview);
            const QStringList texts = preview->model().texts();
            QVERIFY(texts.contains(QStringLiteral("盘盈损单")));
            QVERIFY(texts.contains(QStringLiteral("000000000001")));
            // The printed amount is rounded to two places, 90.83.
            QVERIFY(texts.contains(QStringLiteral("90.83")));
            const QString pdf = f.database().tempPath(QStringLiteral("盘盈损单.pdf"));
            QVERIFY(print::writePdf(preview->model(), pdf));
            // A PDF over 1000 bytes shows the page content was actually written, not just an empty
            // file.
            QVERIFY(QFileInfo(pdf).size() > 1000);
            d->reject();
        });
        // Once the note is saved, printing opens the preview that the handler above checks and
        // closes.
        QVERIFY(ui::click(form, QStringLiteral("打印")));

        // A second note, abandoned: neither header nor line stays behind.
        QVERIFY(ui::click(form, QStringLiteral("新建")));
        // The next note takes the next number in sequence.
        QCOMPARE(form->noteNumber(), QStringLiteral("000000000002"));
        // The Yes answer is queued before clicking exit, because exiting with unsaved data asks
        // for confirmation.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("数据还没有保存,真的要退出吗？"));
        // Only the first, saved note's header remains; the abandoned note left nothing in the
        // database.
        QCOMPARE(count(db, QStringLiteral("盘盈损单主表")), 1);
    }

    void displayShowsLines()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        const QString oil = stocktest::addOilGoods(db);
        stockRow(db, oil, 10, 45.00);
        stock::CheckHeader h = checkHeader({}, stock::CheckKind::Gain);
        // The single gain line's amount is the product 4.0 × 2, which shows as the 8.00 footer.
        const QString number = stock::enterCheckNote(db, h, {checkLine(db, oil, 4.0, 2)}, kOperator);
        auto *display = new stock::TShowSubNoteForm(f.owner());
        QVERIFY(display->showNote(number));
        f.show(display);
        QCOMPARE(display->windowTitle(), QStringLiteral("盘盈损单明细清单"));
        QCOMPARE(display->grid()->rowCount(), 1);
        QCOMPARE(display->grid()->footerText(QStringLiteral("金额合计")), QStringLiteral("8.00"));
        // An unknown number returns false and leaves the grid empty rather than keeping the
        // previous note's lines.
        QVERIFY(!display->showNote(QStringLiteral("000000000099")));
        QCOMPARE(display->grid()->rowCount(), 0);
        QVERIFY(ui::click(display, QStringLiteral("退出")));
    }

    void countSheetSelectsAndPrints()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        const QString oil = stocktest::addOilGoods(db);
        stocktest::addWarehouse(db, QStringLiteral("0001"), kBranch);
        stockRow(db, oil, 10, 45.00);
        stockRow(db, oil, 3, 12.00, kBranch);

        auto *form = qobject_cast<stock::TCheckLibForm *>(f.open(QStringLiteral("仓库盘点")));
        QVERIFY(form);
        // Before any choice, the count sheet lists the oil stock rows of both warehouses.
        QCOMPARE(form->grid()->rowCount(), 2);
        // The chooser's second row is the branch warehouse, and double-clicking it puts the branch
        // into the warehouse box.
        ui::onNextModal([&](QDialog *chooser) { ui::doubleClickRow(ui::grid(chooser), 1); });
        QTest::mouseDClick(ui::box(form, QStringLiteral("仓库")), Qt::LeftButton);
        QCOMPARE(ui::boxText(form, QStringLiteral("仓库")), kBranch);
        QVERIFY(ui::click(form, QStringLiteral("盘点")));
        // Counting again lists only the branch's row.
        QCOMPARE(form->grid()->rowCount(), 1);

        ui::onNextModal([&](QDialog *d) {
            auto *preview = dynamic_cast<print::PreviewDialog *>(d);
            QVERIFY(preview);
            // The count sheet prints in landscape, with only the chosen warehouse named on it.
            QVERIFY(preview->model().page.isLandscape());
            const QStringList texts = preview->model().texts();
            QVERIFY(texts.contains(kBranch));
            QVERIFY(!texts.contains(kWarehouse));
            QVERIFY(texts.contains(QStringLiteral("实盘数量")));
            const QString pdf = f.database().tempPath(QStringLiteral("盘点单.pdf"));
            QVERIFY(print::writePdf(preview->model(), pdf));
            d->reject();
        });
        QVERIFY(ui::click(form, QStringLiteral("打印")));

        ui::type(ui::box(form, QStringLiteral("物品类型")), QStringLiteral("没有的类别"));
        // A category that matches nothing gives an empty sheet, and exporting an empty sheet is
        // refused with a message.
        QVERIFY(ui::click(form, QStringLiteral("盘点")));
        QCOMPARE(form->grid()->rowCount(), 0);
        QVERIFY(ui::click(form, QStringLiteral("导出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有物品资料可以导出,请重新选择条件盘点!"));
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }
};

JC_TEST_MAIN(StockTakeFormTest)
#include "tst_stocktakeforms.moc"
