/*
 * Drives the card and service-note dialogs through the UI driver against a fixture database, and
 * checks both what the dialogs say through the recorded message boxes and what rows they leave in
 * the tables. Each slot builds its own ui::FormFixture, so the database and the message log start
 * empty for every test, while initTestCase registers the card forms once so that f.open can find a
 * dialog by its title. Cards are seeded through openCard, and their used count is then patched by
 * raw SQL, so a test can start a card at any point of its life. Modal dialogs raised during a
 * click are answered either by messages().answerNext or by a callback armed with ui::onNextModal
 * just before the click that raises them.
 */
#include "customers/cards/cardservice.h"
#include "customers/cards/forms/cardtypeforms.h"
#include "customers/cards/forms/findmembercardform.h"
#include "customers/cards/forms/registercards.h"
#include "customers/servicenotes/forms/findmeiyongnoteform.h"
#include "customers/servicenotes/forms/meiyongnoteform.h"
#include "customers/servicenotes/servicenotes.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/common/gridview.h"
#include "shell/common/modal.h"
#include "shell/core/shopsettings.h"

#include "tests/support/fixtures.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

namespace ui = testsupport::ui;
using namespace customers;
using testsupport::count;

namespace {

// Searches every descendant of the form, not only direct children, and returns the first radio
// button whose caption matches exactly.
QRadioButton *radio(QWidget *form, const QString &caption)
{
    for (QRadioButton *r : form->findChildren<QRadioButton *>())
        if (r->text() == caption)
            return r;
    // Callers dereference the result at once, so each caption passed in must exist on the form.
    return nullptr;
}

// Opens a count card of `bought` uses at the head office, dated today and entered by a manager,
// then overwrites the used count with `taken`. For example, 10 bought and 9 taken leaves a card
// with a single use left. Returns the 流水号 that openCard gave the new row.
int openCountCard(store::Db &db, const QString &number, const QString &plate, int bought, int taken)
{
    CardOpening c;
    c.department = store::kHeadOfficeName;
    c.openedOn = QDate::currentDate();
    c.number = number;
    c.kind = kCountCard;
    c.plate = plate;
    c.typeName = QStringLiteral("洗车卡");
    c.uses = QString::number(bought);
    c.price = QStringLiteral("100");
    c.payment = QStringLiteral("现金");
    const int id = openCard(db, c, testsupport::manager(), QDate::currentDate());
    // Opening records zero uses, so a used count other than zero can only be set by this direct
    // update after the row exists.
    db.execWrite(QStringLiteral("UPDATE 洗车卡信息表 SET 洗车卡已使用次数 = ? WHERE 流水号 = ?"), {taken, id});
    return id;
}

} // namespace

class CardFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Registration has to come before any f.open by title, and doing it once here covers every
    // slot.
    void initTestCase() { registerCardForms(); }

    // A second 新增 while a new row is still unsaved is refused with a message. A single 保存 then
    // writes both the name typed into the new row and the description edited on the existing row.
    void cardTypeAddedAndDescriptionEdited()
    {
        ui::FormFixture f;
        addCardType(f.db(), {QStringLiteral("洗车月卡"), QStringLiteral("一月")}, QStringLiteral("管理员"));
        QDialog *form = f.open(QStringLiteral("会员卡设置"));
        QVERIFY(form);
        // The cast relies on f.open returning the card-type setup form for this title, whose
        // grid() exposes the editable model.
        auto *setup = static_cast<TInitMemberObjectForm *>(form);
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您正在新建一种会员卡,请先保存然后再进行新建!"));
        auto *model = setup->grid()->model();
        // Row 0 holds the type added before the form opened and row 1 the blank row from 新增, so
        // names go in column 0 and descriptions in column 1.
        model->setData(model->index(1, 0), QStringLiteral("洗车年卡"));
        model->setData(model->index(0, 1), QStringLiteral("三十天"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        // Two types in all: the one seeded beforehand and the one typed into the new row.
        QCOMPARE(count(f.db(), QStringLiteral("会员类别信息表")), 2);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 会员描述 FROM 会员类别信息表 WHERE 会员类别 = '洗车月卡'")).toString(),
                 QStringLiteral("三十天"));
        form->close();
    }

    // The type is deleted behind the form's back. The form must then report that another user
    // deleted it, write no journal row, and drop the stale row from its grid.
    void deletingATypeDeletedElsewhereSaysSo()
    {
        ui::FormFixture f;
        addCardType(f.db(), {QStringLiteral("洗车月卡"), {}}, QStringLiteral("管理员"));
        QDialog *form = f.open(QStringLiteral("会员卡设置"));
        auto *setup = static_cast<TInitMemberObjectForm *>(form);
        QCOMPARE(setup->grid()->rowCount(), 1);
        f.db().execWrite(QStringLiteral("DELETE FROM 会员类别信息表"));
        // Counted after the raw DELETE, so the comparison below measures only what the button
        // click wrote.
        const int journal = count(f.db(), QStringLiteral("操作流水表"));
        // Pre-answers the delete confirmation with Yes, so the click does not wait on a message
        // box.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("该会员卡信息已被其他用户删除!"));
        QCOMPARE(count(f.db(), QStringLiteral("操作流水表")), journal);
        QCOMPARE(setup->grid()->rowCount(), 0);
        form->close();
    }

    // Escape on the grid discards the unsaved new row and clears the adding state. Because of
    // that, a later 新增 is accepted without the "save first" message.
    void escapeGivesTheNewTypeUp()
    {
        ui::FormFixture f;
        addCardType(f.db(), {QStringLiteral("洗车月卡"), {}}, QStringLiteral("管理员"));
        QDialog *form = f.open(QStringLiteral("会员卡设置"));
        auto *setup = static_cast<TInitMemberObjectForm *>(form);
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(setup->grid()->rowCount(), 2);
        QTest::keyClick(setup->grid()->view(), Qt::Key_Escape);
        QCOMPARE(setup->grid()->rowCount(), 1);
        QVERIFY(!setup->isAdding());
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        // No message at all was raised, including none from the second 新增.
        QVERIFY(f.messages().texts().isEmpty());
        form->close();
    }

    // Walks the opening dialog. Enter on an empty swipe box warns, a typed number reaches the
    // number box in capitals, and an unknown plate asks for customer name and phone. A missing
    // price is refused, while a price of zero is accepted.
    void openingACardFromTheSwipeBox()
    {
        ui::FormFixture f;
        QDialog *form = f.open(QStringLiteral("会员卡开卡"));
        QVERIFY(form);
        QLineEdit *swipe = ui::edit(form, QStringLiteral("请刷新卡或输入洗车卡编号"));
        ui::pressEnter(swipe);
        QCOMPARE(f.messages().lastText(), QStringLiteral("请刷新卡或输入会员卡编号!"));
        ui::type(swipe, QStringLiteral("k001"));
        ui::pressEnter(swipe);
        // "k001" was typed and "K001" is shown, so the number is upper-cased on its way from the
        // swipe box.
        QCOMPARE(ui::edit(form, QStringLiteral("会员卡编号"))->text(), QStringLiteral("K001"));
        ui::type(ui::edit(form, QStringLiteral("车牌号码")), QStringLiteral("粤A12345"));
        ui::leave(ui::edit(form, QStringLiteral("车牌号码")));
        // The prompt appears on leaving the plate box, because no customer record exists yet for
        // this plate.
        QCOMPARE(f.messages().lastText(), QStringLiteral("该车辆信息还没有录入过,请录入客户名称和联系电话。"));
        ui::type(ui::edit(form, QStringLiteral("可使用次数")), QStringLiteral("10"));
        ui::type(ui::edit(form, QStringLiteral("客户名称")), QStringLiteral("王五"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("开卡金额填写不正确认,请重新填写,谢谢合作!"));
        // Zero is a valid price; only the empty price box was refused.
        ui::type(ui::edit(form, QStringLiteral("开卡金额")), QStringLiteral("0"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        // The save writes one card with 10 uses and one customer record for the plate, then clears
        // the number box for the next card.
        QCOMPARE(count(f.db(), QStringLiteral("洗车卡信息表"), QStringLiteral("洗车卡号 = 'K001' AND 洗车卡可使用次数 = 10")), 1);
        QCOMPARE(count(f.db(), QStringLiteral("客户信息表"), QStringLiteral("车牌号码 = '粤A12345'")), 1);
        QVERIFY(ui::edit(form, QStringLiteral("会员卡编号"))->text().isEmpty());
        form->close();
    }

    // Uses a card with 10 bought and 9 taken. The swipe begins a member note, and a second swipe
    // is refused without leaving a second blank row. Saving takes the last use and expires the
    // card. A third swipe finds no active card and leaves no note open.
    void swipingTheLastUseThenAgain()
    {
        ui::FormFixture f;
        const int id = openCountCard(f.db(), QStringLiteral("K9"), QStringLiteral("粤A1"), 10, 9);
        QDialog *form = f.open(QStringLiteral("其它服务收费"));
        QVERIFY(form);
        QLineEdit *swipe = ui::edit(form, QStringLiteral("请刷卡或输入会员卡编号"));
        // Typed in small letters, the number is the card's.
        ui::type(swipe, QStringLiteral("k9"));
        // The swipe box upper-cases as it is typed into, before Enter is pressed.
        QCOMPARE(swipe->text(), QStringLiteral("K9"));
        ui::pressEnter(swipe);
        auto *note = static_cast<TMeiYongNoteForm *>(form);
        QVERIFY(note->isOpen());
        QVERIFY(radio(form, QStringLiteral("会员"))->isChecked());
        QCOMPARE(ui::edit(form, QStringLiteral("车牌号码"))->text(), QStringLiteral("粤A1"));
        // A further swipe while the note is begun leaves no second blank row.
        ui::type(swipe, QStringLiteral("K9"));
        ui::pressEnter(swipe);
        QCOMPARE(f.messages().lastText(), QStringLiteral("您已经创建了一张美容收费单,请先填写完毕并保存再新增!"));
        // There is still exactly one row, the blank one begun by the first swipe.
        QCOMPARE(count(f.db(), QStringLiteral("美容单主表")), 1);
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("该会员卡使用次数已完结，请客户续卡，谢谢!"));
        // The save itself set 过期标志 once the last use was taken.
        QVERIFY(store::toBool(f.db().scalar(QStringLiteral("SELECT 过期标志 FROM 洗车卡信息表 WHERE 流水号 = ?"), {id})));
        // 9 taken + 1 = 10 used, and 10 bought − 10 used = 0 left; both numbers are recorded on
        // the note row.
        QCOMPARE(count(f.db(), QStringLiteral("美容单主表"), QStringLiteral("已用次数 = 10 AND 剩余次数 = 0")), 1);
        ui::type(swipe, QStringLiteral("K9"));
        ui::pressEnter(swipe);
        QCOMPARE(f.messages().lastText(), QStringLiteral("该卡号无效或该卡已过期,请更换新卡!"));
        // The refused swipe does not begin a note.
        QVERIFY(!note->isOpen());
        form->close();
    }

    // A walk-in note on account. The amount is required; once given, the note is saved with 付款标志 0
    // and a cash-book row marked as not received. A second 新增 begins a blank row, which 退出 removes
    // as the dialog closes.
    void walkInOnAccountAndLeavingABegunNote()
    {
        ui::FormFixture f;
        QDialog *form = f.open(QStringLiteral("其它服务收费"));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        ui::type(ui::edit(form, QStringLiteral("车牌号码")), QStringLiteral("粤A7"));
        ui::leave(ui::edit(form, QStringLiteral("车牌号码")));
        // With no card found for the plate, the walk-in option stays chosen.
        QVERIFY(radio(form, QStringLiteral("散客"))->isChecked());
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("金额输入出错,请重新输入!谢谢合作!"));
        ui::type(ui::edit(form, QStringLiteral("金额")), QStringLiteral("30"));
        // Setting the combo's text selects the on-account payment.
        qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("付款方式")))->setCurrentText(QStringLiteral("记帐"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(count(f.db(), QStringLiteral("美容单主表"), QStringLiteral("付款标志 = 0 AND 类型 = '记帐'")), 1);
        QCOMPARE(count(f.db(), QStringLiteral("现金帐表"), QStringLiteral("收费标志 = 0")), 1);
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(count(f.db(), QStringLiteral("美容单主表")), 2);
        // The QPointer turns null once the dialog is destroyed, so QTRY_VERIFY waits for the close
        // to finish before the table is counted.
        QPointer<QDialog> guard(form);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        QTRY_VERIFY(!guard);
        // Only the saved note remains; the blank row from the second 新增 is gone.
        QCOMPARE(count(f.db(), QStringLiteral("美容单主表")), 1);
    }

    // A count-and-time card whose period ended yesterday. Finding it by plate expires it with a
    // message. After that, typing its number finds no active card, the member option is disabled,
    // and the note is saved as a cash walk-in.
    void anEndedCardFoundByPlateIsExpired()
    {
        ui::FormFixture f;
        CardOpening c;
        c.department = store::kHeadOfficeName;
        c.number = QStringLiteral("T1");
        c.kind = kCountAndTimeCard;
        c.plate = QStringLiteral("粤A2");
        c.uses = QStringLiteral("5");
        c.price = QStringLiteral("200");
        c.payment = QStringLiteral("现金");
        c.start = QDate::currentDate().addDays(-31);
        // Ending yesterday puts the period over as of today.
        c.end = QDate::currentDate().addDays(-1);
        const int id = openCard(f.db(), c, testsupport::manager(), QDate::currentDate());
        QDialog *form = f.open(QStringLiteral("其它服务收费"));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        ui::type(ui::edit(form, QStringLiteral("车牌号码")), QStringLiteral("粤A2"));
        ui::leave(ui::edit(form, QStringLiteral("车牌号码")));
        // The message comes from finding the card through the plate box, with no swipe needed.
        QCOMPARE(f.messages().lastText(), QStringLiteral("该洗车卡的最后使用期限已过了,不能再享受洗车卡服务!"));
        // Its number typed afterwards finds no active card.
        ui::type(ui::edit(form, QStringLiteral("会员卡号")), QStringLiteral("T1"));
        ui::leave(ui::edit(form, QStringLiteral("会员卡号")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("该洗车卡不存或已经过期,请重新输入!"));
        QVERIFY(ui::edit(form, QStringLiteral("会员卡号"))->text().isEmpty());
        QVERIFY(radio(form, QStringLiteral("散客"))->isChecked());
        QVERIFY(!radio(form, QStringLiteral("会员"))->isEnabled());
        QVERIFY(store::toBool(f.db().scalar(QStringLiteral("SELECT 过期标志 FROM 洗车卡信息表 WHERE 流水号 = ?"), {id})));
        // The note stays begun and is saved as a walk-in.
        ui::type(ui::edit(form, QStringLiteral("金额")), QStringLiteral("20"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(count(f.db(), QStringLiteral("美容单主表"), QStringLiteral("类型 = '现金' AND 车牌号码 = '粤A2'")), 1);
        form->close();
    }

    // A number already in use is refused when focus leaves the number box, before any save, and
    // the box is emptied.
    void anExistingNumberIsRefusedOnLeavingItsBox()
    {
        ui::FormFixture f;
        openCountCard(f.db(), QStringLiteral("K7"), QStringLiteral("粤A7"), 10, 0);
        QDialog *form = f.open(QStringLiteral("会员卡开卡"));
        QLineEdit *swipe = ui::edit(form, QStringLiteral("请刷新卡或输入洗车卡编号"));
        ui::type(swipe, QStringLiteral("K8"));
        // K8 is free, so Enter moves on to the opening fields; K7 is typed over it afterwards.
        ui::pressEnter(swipe);
        QLineEdit *number = ui::edit(form, QStringLiteral("会员卡编号"));
        ui::type(number, QStringLiteral("K7"));
        ui::leave(number);
        QCOMPARE(f.messages().lastText(), QStringLiteral("该卡号已经存在,不能使用重复的卡号,请重输!"));
        QVERIFY(number->text().isEmpty());
        form->close();
    }

    // The first ticket asks for this workstation's ticket printer and paper, once; without a
    // printer the ticket's failure is told; the note stays saved.
    void aTicketThatCannotPrintLeavesTheNoteSaved()
    {
        ui::FormFixture f;
        QTemporaryDir config;
        // Points the settings location at a temporary directory, so the printer choice starts
        // unset and is written there. The scope guard unsets the variable on every way out of the
        // test.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
        QDialog *form = f.open(QStringLiteral("其它服务收费"));
        // Takes the first check box on the form as the print-ticket option; value(0) would give
        // nullptr if the form had none.
        qobject_cast<QCheckBox *>(form->findChildren<QCheckBox *>().value(0))->setChecked(true);
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        ui::type(ui::edit(form, QStringLiteral("车牌号码")), QStringLiteral("粤A9"));
        ui::leave(ui::edit(form, QStringLiteral("车牌号码")));
        // Choosing 其他 fills the amount with 0, which the save accepts for this type.
        radio(form, QStringLiteral("其他"))->click();
        QCOMPARE(ui::edit(form, QStringLiteral("金额"))->text(), QStringLiteral("0"));
        // Armed only now: under load the entry form itself could be the next modal it meets.
        QString askedTitle;
        // The callback picks the 80mm paper and confirms. A failing QVERIFY inside the lambda
        // records the failure but returns only from the lambda, so the title and paper checks
        // below also catch a prompt that went wrong.
        ui::onNextModal([&](QDialog *asked) {
            askedTitle = asked->windowTitle();
            auto *paper = qobject_cast<QComboBox *>(ui::box(asked, QStringLiteral("小票纸张")));
            QVERIFY(paper);
            paper->setCurrentIndex(paper->findText(QStringLiteral("80mm")));
            QVERIFY(ui::click(asked, QStringLiteral("确定")));
        });
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(count(f.db(), QStringLiteral("美容单主表"), QStringLiteral("类型 = '其他' AND 摘要 = '洗车票或其他...'")), 1);
        // The message is matched by prefix, because what follows it comes from the failed print.
        // The failure message is printed alongside for diagnosis.
        QVERIFY2(f.messages().lastText().startsWith(QStringLiteral("小票打印失败,洗车单已经保存")), qPrintable(f.messages().lastText()));
        QVERIFY(!static_cast<TMeiYongNoteForm *>(form)->isOpen());
        QCOMPARE(askedTitle, QStringLiteral("小票打印机"));
        // The paper picked in the prompt is stored, and the setting is marked chosen.
        QCOMPARE(shell::ticketPrinterSetting().paper, QStringLiteral("80mm"));
        QVERIFY(shell::ticketPrinterSetting().chosen);
        form->close();
    }

    // Query by type name. Double-clicking the condition box raises a picker whose first row fills
    // the box, and the query finds the card. Delete asks for confirmation and removes both the
    // card and its opening charge. Printing an empty grid then warns.
    void cardQueryPicksATypeAndDeletesACard()
    {
        ui::FormFixture f;
        addCardType(f.db(), {QStringLiteral("洗车卡"), {}}, QStringLiteral("管理员"));
        openCountCard(f.db(), QStringLiteral("K1"), QStringLiteral("粤A1"), 10, 0);
        QDialog *form = f.open(QStringLiteral("会员卡查询"));
        auto *query = static_cast<TFindMemberCardForm *>(form);
        QCOMPARE(query->grid()->rowCount(), 1);
        radio(form, QStringLiteral("会员卡名称"))->click();
        // Armed before the double click, because the picker is modal and the click does not return
        // until the picker closes.
        ui::onNextModal([](QDialog *d) { ui::doubleClickRow(ui::grid(d), 0); });
        QTest::mouseDClick(ui::box(form, QStringLiteral("条件")), Qt::LeftButton);
        QCOMPARE(ui::edit(form, QStringLiteral("条件"))->text(), QStringLiteral("洗车卡"));
        QVERIFY(ui::click(form, QStringLiteral("查询")));
        QCOMPARE(query->grid()->rowCount(), 1);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("真的要删除选中的会员卡吗?"));
        QCOMPARE(count(f.db(), QStringLiteral("洗车卡信息表")), 0);
        // The opening's 现金帐表 row is removed together with the card.
        QCOMPARE(count(f.db(), QStringLiteral("现金帐表")), 0);
        QCOMPARE(query->grid()->rowCount(), 0);
        QVERIFY(ui::click(form, QStringLiteral("打印")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有会员卡可以打印,请重新查询!"));
        form->close();
    }

    // Uses 300 notes. The grid shows the first 256 rows while its footer counts all 300. Exporting
    // loads the remaining rows before writing an .xlsx file, whose path reaches the stubbed file
    // opener.
    void noteQueryExportsEveryPage()
    {
        ui::FormFixture f;
        f.db().begin();
        // Numbers are "0000" followed by i padded to eight digits, so i = 7 gives 000000000007,
        // matching the twelve-digit numbers that beginServiceNote hands out.
        for (int i = 1; i <= 300; ++i)
            f.db().execWrite(QStringLiteral("INSERT INTO 美容单主表 (美容单编号, 服务部门, 服务时间, 车牌号码) VALUES (?,?,?,?)"),
                             {QStringLiteral("0000%1").arg(i, 8, 10, QLatin1Char('0')), store::kHeadOfficeName,
                              QDate::currentDate(), QStringLiteral("粤A1")});
        f.db().commit();
        QString opened;
        // Records the path and reports success, so no application is launched.
        shell::setFileOpener([&](const QString &path) { opened = path; return true; });
        QTemporaryDir dir;
        // HOME is redirected so the export folder is created under the temporary directory; it is
        // put back after the checks.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", dir.path().toUtf8());   // the export folder goes under the documents
        auto *query = f.show(new TFindMeiYongNoteForm(f.owner()));
        // Only the first page is loaded at first, even though the footer counts every matching
        // row.
        QCOMPARE(query->grid()->rowCount(), 256);
        QCOMPARE(query->grid()->footerText(QStringLiteral("服务部门")), QStringLiteral("300"));
        query->exportRows();
        QCOMPARE(query->grid()->rowCount(), 300);
        QVERIFY(opened.endsWith(QStringLiteral(".xlsx")));
        QVERIFY(QFileInfo(opened).size() > 0);
        // Clears the opener for the slots that follow.
        shell::setFileOpener({});
        qputenv("HOME", home);
        query->close();
    }

    // A note begun 40 days ago falls outside the form's starting range, so the grid opens empty.
    // showNote finds the note by its number alone, and as a blank note it totals 0.00.
    void noteQueryOpensOnANumber()
    {
        ui::FormFixture f;
        const QString no = beginServiceNote(f.db(), store::kHeadOfficeName, QDate::currentDate().addDays(-40));
        auto *query = f.show(new TFindMeiYongNoteForm(f.owner()));
        QCOMPARE(query->grid()->rowCount(), 0);
        QVERIFY(query->showNote(no));
        QCOMPARE(query->grid()->rowCount(), 1);
        QCOMPARE(query->grid()->footerText(QStringLiteral("服务部门")), QStringLiteral("1"));
        QCOMPARE(query->grid()->footerText(QStringLiteral("收费金额")), QStringLiteral("0.00"));
        query->close();
    }
};

JC_TEST_MAIN(CardFormsTest)
#include "tst_cardforms.moc"
