/*
 * Drives the settlement entry form the way a clerk or a manager would. Repair orders are saved
 * through the settlement fixture; the form is then opened, filled by typing and clicking, and
 * saved, and its results are read back from the cash book, the consumption table and the saved
 * settlement. Message boxes are caught by the form fixture, which records their texts and can
 * supply the next answer; modal previews are caught with onNextModal, which must be set before the
 * click that opens them. The tests cover a cash and an on-account settlement, the checks made at
 * the save, modification, and a settlement whose receipt has already come in.
 */
#include "print/forms/preview.h"
#include "print/renderer.h"
#include "shell/common/datagrid.h"
#include "shell/core/linemodel.h"
#include "shell/common/operatorcontext.h"
#include "tests/settlements/settlementfixture.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"
#include "tests/workshop/formhelpers.h"
#include "workshop/settlements/forms/settlementform.h"
#include "workshop/settlements/forms/settlementforms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace workshop;
using namespace settletest;
namespace ui = testsupport::ui;
using store::Money;

namespace {

// Gives the shop a plate prefix and one employee in kDept, the department the fixture's orders are
// saved under.
void seedShop(ui::FormFixture &f)
{
    f.setPlatePrefix(QStringLiteral("粤A"));
    f.db().execWrite(QStringLiteral("INSERT INTO 员工信息表 (员工编号, 员工姓名, 所在部门) VALUES ('000001', '赵刚', ?)"),
                     {kDept});
}

// Looks up a line field's column by its name, so cells can be typed into by field rather than by
// position.
int column(TEnterPayNoteForm *form, const char *field)
{
    return form->lines()->fieldIndex(QString::fromUtf8(field));
}

// The column titles of the printout the next preview shows.
QStringList previewedColumns(TEnterPayNoteForm *form)
{
    // The handler is set before the click because the preview is modal. It reads the first page's
    // column headers, keeps a picture named after the layout shown, and rejects the dialog so the
    // click returns.
    QStringList titles;
    ui::onNextModal([&](QDialog *d) {
        // Any other dialog is rejected without being read, which leaves titles empty.
        if (auto *preview = dynamic_cast<print::PreviewDialog *>(d))
        {
            titles = preview->model().pages.at(0).texts(print::BandKind::ColumnHeader);
            keepPicture(print::renderPage(preview->model(), 0, 100),
                        titles.contains(QStringLiteral("工时单价")) ? QStringLiteral("print-settlement-rate.png")
                                                                   : QStringLiteral("print-settlement.png"));
        }
        d->reject();
    });
    ui::click(form, QStringLiteral("打印"));
    return titles;
}

} // namespace

class SettlementFormTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the form names that f.open looks up, once for the whole test case.
    void initTestCase() { registerSettlementForms(); }

    void cashAndOnAccountSettlementsThroughTheForm()
    {
        ui::FormFixture f(QStringLiteral("000102"), QStringLiteral("操作员"), QStringLiteral("小李"));
        seedShop(f);
        store::Db &db = f.db();
        const QString cashOrder = savedOrder(db, 100, 50, 10);
        const QString accountOrder = savedOrder(db, 0, 20, 0, QStringLiteral("粤B88888"));

        // Opened by its registered name, as the main window's commands do.
        auto *form = qobject_cast<TEnterPayNoteForm *>(f.open(QStringLiteral("TEnterPayNoteForm")));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("结算单录入"));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        // 新增 reserves the first number, and focus moves to the order box so a number can be typed
        // at once.
        QCOMPARE(form->noteNumber(), QStringLiteral("000000000001"));
        QLineEdit *orderBox = edit(form, "对应托修单号");
        QVERIFY(orderBox->hasFocus());
        // The clerk box starts with the logged-in operator's name.
        QCOMPARE(qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("结算员")))->currentText(), QStringLiteral("小李"));

        ui::type(orderBox, QStringLiteral("000000009999"));
        // Enter looks the order up at once; a number that matches nothing is refused with a
        // message.
        ui::pressEnter(orderBox);
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有找到该编号的托修单，请查正后再录入。"));

        ui::type(orderBox, cashOrder);
        // Enter loads the order. Labour 100 and material 2 × 25 at a surcharge rate of 10 give a
        // surcharge of 5.00 on the 50 of material, and a total of 100 + 55 = 155.00; focus then
        // moves on to the completion box.
        ui::pressEnter(orderBox);
        QCOMPARE(edit(form, "车主")->text(), QStringLiteral("顺达物流"));
        QCOMPARE(edit(form, "车牌号码")->text(), QStringLiteral("粤A12345"));
        QCOMPARE(edit(form, "附加费率")->text(), QStringLiteral("10"));
        QCOMPARE(form->lines()->lineCount(), 2);
        QCOMPARE(form->surchargeText(), QStringLiteral("5.00"));
        QCOMPARE(form->totalText(), QStringLiteral("155.00"));
        QVERIFY(ui::box(form, QStringLiteral("完工时间"))->hasFocus());

        // The save writes the cash book row with the labour and material charges kept apart.
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("结算单保存成功!现在可以打印结算单!!"));
        QCOMPARE(ui::hintText(form), QStringLiteral("结算单保存成功!现在可以继续输入其它结算单!"));
        const auto cash = cashBookRow(db, form->noteNumber());
        QCOMPARE(Money::fromVariant(cash->value("服务收费金额")), Money::fromYuan(100));
        QCOMPARE(Money::fromVariant(cash->value("材料收费金额")), Money::fromYuan(55));
        QCOMPARE(Money::fromVariant(cash->value("总收费金额")), Money::fromYuan(155));
        QCOMPARE(cash->value("收款方式").toString(), QStringLiteral("现金"));
        // 收费时间 is the current date here because the form saves with today, while the fixture's
        // newMode passes a fixed day.
        QCOMPARE(store::toDate(cash->value("收费时间")), QDate::currentDate());
        QVERIFY(finished(db, cashOrder));
        // After the save the order box is read-only, so a saved settlement cannot be pointed at
        // another order.
        QVERIFY(orderBox->isReadOnly());

        // Both printouts, chosen by "打印工时单价".
        QVERIFY(previewedColumns(form).contains(QStringLiteral("工时单价")));
        // Unchecking the box switches to the layout without the labour rate column, and that
        // layout must still have column headers.
        qobject_cast<QCheckBox *>(ui::button(form, QStringLiteral("打印工时单价")))->setChecked(false);
        const QStringList plain = previewedColumns(form);
        QVERIFY(!plain.isEmpty() && !plain.contains(QStringLiteral("工时单价")));

        // The same order cannot be settled twice; nothing of it is copied.
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        ui::type(orderBox, cashOrder);
        ui::pressEnter(orderBox);
        // The refusal names the settlement that already holds the order, and the form keeps
        // nothing from it: owner and lines stay empty.
        QCOMPARE(f.messages().lastText(), QStringLiteral("该托修单号已经进行结算过。结算单编号： 000000000001"));
        QCOMPARE(f.messages().lastCaption(), QStringLiteral("提示信息"));
        QVERIFY(edit(form, "车主")->text().isEmpty());
        QCOMPARE(form->lines()->lineCount(), 0);

        // On account, with a labour rate typed into the grid: 2.5 × 3 = 7.50.
        ui::type(orderBox, accountOrder);
        ui::pressEnter(orderBox);
        QCOMPARE(form->lines()->lineCount(), 2);
        QVERIFY(workshoptest::typeIntoCell(form->lineGrid(), 0, column(form, "工时单价"), QStringLiteral("2.5")));
        QVERIFY(workshoptest::typeIntoCell(form->lineGrid(), 0, column(form, "工时"), QStringLiteral("3")));
        edit(form, "备注：")->setFocus();       // leaving the cell posts it
        QCOMPARE(form->lines()->value(0, QStringLiteral("工时费")).toDouble(), 7.5);
        // Footer and total follow the posted cell: 7.50 of labour plus 20 of material gives 27.50.
        QCOMPARE(form->lineGrid()->footerText(QStringLiteral("工时费")), QStringLiteral("7.50"));
        QCOMPARE(form->totalText(), QStringLiteral("27.50"));
        keepPicture(form->grab().toImage(), QStringLiteral("settlement-form.png"));
        // 记帐 makes this an on-account settlement.
        qobject_cast<QRadioButton *>(ui::button(form, QStringLiteral("记帐")))->setChecked(true);
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(form->isSaved());
        // The second 新增 reserved number 000000000002, because the first had been saved.
        const auto account = cashBookRow(db, QStringLiteral("000000000002"));
        // On account, the cash book row is not collected, and the order stays unfinished until a
        // receipt comes in.
        QCOMPARE(store::toBool(account->value("收费标志")), false);
        QCOMPARE(account->value("收款方式").toString(), QStringLiteral("记帐"));
        QCOMPARE(Money::fromVariant(account->value("总收费金额")), Money::parse(QStringLiteral("27.5")));
        const Settlement saved = *loadSettlement(db, QStringLiteral("000000000002"));
        QVERIFY(!saved.paid);
        // The typed rate is saved on the line, along with the fee it produced.
        QCOMPARE(saved.lines[0].labourRate, std::optional<double>(2.5));
        QVERIFY(!finished(db, accountOrder));
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    // A repair order number typed without Enter, or none at all, is checked when the
    // settlement is saved.
    void orderNumberTypedWithoutEnterIsRefusedAtTheSave()
    {
        ui::FormFixture f;
        seedShop(f);
        store::Db &db = f.db();
        const QString order = savedOrder(db);
        // The order is settled once outside the form, so entering it later runs into the
        // already-settled check.
        saveSettlement(db, settlementOf(db, order), newMode(f.operatorContext()));

        auto *form = qobject_cast<TEnterPayNoteForm *>(f.open(QStringLiteral("TEnterPayNoteForm")));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        ui::type(edit(form, "车牌号码"), QStringLiteral("粤A55555"));
        // receiveLine adds a line without the grid, so only the order number is missing at the
        // first save.
        form->receiveLine(labourLine(QStringLiteral("洗车"), 20));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        // With no order number, the save is refused and focus goes back to the order box.
        QCOMPARE(f.messages().lastText(), QStringLiteral("请输入对应托修单号,然后再进行保存!"));
        QVERIFY(edit(form, "对应托修单号")->hasFocus());
        ui::type(edit(form, "对应托修单号"), order);                    // no Enter
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        // Without Enter the order was never loaded, yet the save still checks the number and finds
        // the earlier settlement.
        QCOMPARE(f.messages().lastText(), QStringLiteral("该托修单号已经进行结算过。结算单编号： 000000000001"));
        QVERIFY(edit(form, "对应托修单号")->hasFocus());
        ui::type(edit(form, "对应托修单号"), QStringLiteral("000000009999"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有找到该编号的托修单，请查正后再录入。"));
        // Three refused saves leave no cash book row for the reserved number; the one consumption
        // row belongs to the settlement saved outside the form.
        QVERIFY(!form->isSaved());
        QVERIFY(!cashBookRow(db, form->noteNumber()));
        QCOMPARE(count(db, QStringLiteral("客户消费表")), 1);

        // Leaving it unsaved removes the reserved settlement.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("数据还没有保存,真的要退出吗？"));
        // Only the earlier settlement's header remains, so leaving without saving deleted the
        // number that 新增 had reserved.
        QCOMPARE(count(db, QStringLiteral("结算单主表")), 1);
    }

    void modificationLoadsTheSettlementAndKeepsOneCashBookRow()
    {
        ui::FormFixture f(QStringLiteral("000001"), QStringLiteral("经理"), QStringLiteral("王经理"));
        seedShop(f);
        store::Db &db = f.db();
        Settlement s = settlementOf(db, savedOrder(db), PaymentKind::OnAccount);
        saveSettlement(db, s, newMode(f.operatorContext()));

        auto *form = f.show(new TEnterPayNoteForm(f.owner()));
        // openForModification loads the saved settlement and puts the form in modification: its
        // own title, 新增 hidden, and the order number fixed.
        QVERIFY(form->openForModification(s.number));
        QCOMPARE(form->windowTitle(), QStringLiteral("结算单修改"));
        QVERIFY(!ui::button(form, QStringLiteral("新增"))->isVisible());
        QVERIFY(edit(form, "对应托修单号")->isReadOnly());
        QVERIFY(qobject_cast<QRadioButton *>(ui::button(form, QStringLiteral("记帐")))->isChecked());
        QCOMPARE(form->totalText(), QStringLiteral("155.00"));
        // The payment is switched from on account to cash before saving.
        qobject_cast<QRadioButton *>(ui::button(form, QStringLiteral("现金")))->setChecked(true);
        // Saving and reopening twice must not add a second cash book row or consumption row.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(ui::click(form, QStringLiteral("保存")));
            QVERIFY(form->isSaved());
            QVERIFY(form->openForModification(s.number));
        }
        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("单据编号 = ?"), {s.number}), 1);
        QCOMPARE(count(db, QStringLiteral("客户消费表"), QStringLiteral("单据编号 = ?"), {s.number}), 1);
        // The row is now collected because the payment became cash, and the order is finished.
        QVERIFY(store::toBool(cashBookRow(db, s.number)->value("收费标志")));
        QVERIFY(finished(db, s.repairOrder));
        QCOMPARE(journal(db).last(), QStringLiteral("修改结算单:") + s.number);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        QVERIFY(loadSettlement(db, s.number));      // leaving a modification deletes nothing
    }

    // A collected settlement opens with its payment fixed and saves with its receipt kept.
    void collectedSettlementKeepsItsReceiptThroughTheForm()
    {
        ui::FormFixture f(QStringLiteral("000001"), QStringLiteral("经理"), QStringLiteral("王经理"));
        seedShop(f);
        store::Db &db = f.db();
        Settlement s = settlementOf(db, savedOrder(db), PaymentKind::OnAccount);
        saveSettlement(db, s, newMode(f.operatorContext()));
        // The receipt comes in ten days after completion, before the form opens the settlement.
        collect(db, s, QDate(2024, 5, 20));

        auto *form = f.show(new TEnterPayNoteForm(f.owner()));
        QVERIFY(form->openForModification(s.number));
        auto *cash = qobject_cast<QRadioButton *>(ui::button(form, QStringLiteral("现金")));
        auto *onAccount = qobject_cast<QRadioButton *>(ui::button(form, QStringLiteral("记帐")));
        // Both payment buttons are disabled, so the payment of a collected settlement cannot be
        // changed on the form.
        QVERIFY(!cash->isEnabled() && !onAccount->isEnabled());
        form->receiveLine(labourLine(QStringLiteral("洗车"), 20));
        // 155 plus 20 for the added labour line.
        QCOMPARE(form->totalText(), QStringLiteral("175.00"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(form->isSaved());

        const Settlement saved = *loadSettlement(db, s.number);
        // The save keeps the receipt: the type stays 已付款 and the receipt day is unchanged, while
        // the stored total becomes 175.
        QCOMPARE(saved.settlementType, QStringLiteral("已付款"));
        QCOMPARE(saved.paidOn, QDate(2024, 5, 20));
        QCOMPARE(saved.storedTotal, Money::fromYuan(175));
        const auto row = cashBookRow(db, s.number);
        QVERIFY(store::toBool(row->value("收费标志")));
        // The cash book keeps the receipt day and takes the new total.
        QCOMPARE(store::toDate(row->value("收款时间")), QDate(2024, 5, 20));
        QCOMPARE(Money::fromVariant(row->value("总收费金额")), Money::fromYuan(175));
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }
};

JC_TEST_MAIN(SettlementFormTest)
#include "tst_settlementform.moc"
