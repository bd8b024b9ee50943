// The frame every form shares: look and lifecycle, hints, the Enter chain, date boxes,
// typing rules, message boxes, choosers and opening forms by function name.

#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/statushints.h"
#include "shell/common/textrules.h"
#include "tests/shell_common/sampleforms.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"
#include "store/db.h"
#include "store/ruleerror.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace testsupport;
namespace ui = testsupport::ui;

namespace {

// Registers the sample forms and opens the fee form through the registry by its function name, the
// same lookup registryOpensFormsByFunctionName checks.
sample::FeeListForm *openFeeForm(ui::FormFixture &f)
{
    sample::registerForms();
    return qobject_cast<sample::FeeListForm *>(f.open(QStringLiteral("测试收费查询")));
}

void addBranch(store::Db &db, const QString &code, const QString &name)
{
    // Adds a department row. The chooser cases expect it at row 1, after the fixture's own
    // 骏程汽车维修中心.
    db.execWrite(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称) VALUES (?, ?)"), {code, name});
}

void flushDeletes()
{
    // Closing a WA_DeleteOnClose window only posts a deferred delete. Processing those events here
    // is what makes QPointers to closed forms go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A form with unsaved work that refuses to be left.
class StubbornForm : public shell::FunctionForm {
public:
    using FunctionForm::FunctionForm;
    bool allowLeave = false;
protected:
    // Returning false makes the frame refuse to close, even through 退出.
    bool canLeave() override { return allowLeave; }
};

} // namespace

class TestFormFrame : public QObject {
    Q_OBJECT
private slots:
    void frameLooksAndLeavesThroughItsButtons();
    void closingAsksTheForm();
    void standardHints_data();
    void standardHints();
    void hintsFollowTheMouse();
    void enterChainReachesTheMainButton();
    void enterChainPassesOverDisabledBoxes();
    void emptyDateBoxTakesItsDefault_data();
    void emptyDateBoxTakesItsDefault();
    void optionalDateBoxStaysEmpty();
    void leavingABoxRunsItsAction();
    void enteringABoxRunsItsAction();
    void leavingIsNotCountedTwiceNorOnAHiddenForm();
    void chooserBoxOpensOnDoubleClickAndF1();
    void chooserBoxWithItsOwnKeyCanBeEmptied();
    void serviceCallShowsRefusalsAndFocusesTheBox();
    void typingRules();
    void boxBoundToAColumnTakesNoMoreThanItsWidth_data();
    void boxBoundToAColumnTakesNoMoreThanItsWidth();
    void messagesAreRecordedAndAnswered();
    void realMessageBoxesHaveChineseButtons();
    void chooserDoubleClickHandsBackAndCloses();
    void chooserFollowUps();
    void chooserWithUnknownTagDoesNothing();
    void hiddenChooserTakesTheFirstRow();
    void operatorCategoryRule_data();
    void operatorCategoryRule();
    void registryOpensFormsByFunctionName();
};

void TestFormFrame::frameLooksAndLeavesThroughItsButtons()
{
    ui::FormFixture f;
    QPointer<sample::FeeListForm> form = openFeeForm(f);
    QVERIFY(form);
    QCOMPARE(form->title(), QStringLiteral("收费查询"));
    QCOMPARE(form->windowTitle(), QStringLiteral("收费查询"));
    // Forms open modal and delete themselves on close, and the title bar offers no close, minimise
    // or maximise button.
    QVERIFY(form->isModal());
    QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(form->minimumSize(), form->maximumSize());   // single border: not resizable

    // Centred on its owner.
    const QPoint delta = form->frameGeometry().center() - f.owner()->frameGeometry().center();
    // The centre may be off by a few pixels, so up to 40 in x plus y is accepted.
    QVERIFY2(delta.manhattanLength() <= 40, qPrintable(QStringLiteral("off by %1,%2").arg(delta.x()).arg(delta.y())));

    // The status bar: "操作提示" and the hint panel.
    const QList<QLabel *> panels = form->statusBar()->findChildren<QLabel *>();
    QVERIFY(std::any_of(panels.begin(), panels.end(), [](QLabel *l) { return l->text() == QStringLiteral("操作提示"); }));

    // Escape does not leave; "退出" does, and the form is gone.
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(form->isVisible());
    QVERIFY(ui::click(form, QStringLiteral("退出")));
    flushDeletes();
    QVERIFY(form.isNull());
}

void TestFormFrame::closingAsksTheForm()
{
    ui::FormFixture f;
    // StubbornForm gets an owner and a title but no buttons, so 退出 is added by hand.
    QPointer<StubbornForm> form = f.show(new StubbornForm(f.owner(), QStringLiteral("托修单录入")));
    form->addExitButton();
    // The click goes through canLeave, which says no, so after flushing the form still exists and
    // shows.
    QVERIFY(ui::click(form, QStringLiteral("退出")));
    flushDeletes();
    QVERIFY(form && form->isVisible());
    form->allowLeave = true;
    QVERIFY(ui::click(form, QStringLiteral("退出")));
    flushDeletes();
    QVERIFY(form.isNull());
}

void TestFormFrame::standardHints_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    // 新增 and 新建 share one hint. A caption outside the standard set gets an empty hint.
    QTest::newRow("新增") << "新增" << "按下本按钮将新建!";
    QTest::newRow("新建") << "新建" << "按下本按钮将新建!";
    QTest::newRow("修改") << "修改" << "按下本按钮将修改!";
    QTest::newRow("删除") << "删除" << "按下本按钮将删除!";
    QTest::newRow("保存") << "保存" << "按下本按钮将保存!";
    QTest::newRow("退出") << "退出" << "按下本按钮将退出!";
    QTest::newRow("导出") << "导出" << "按下本按钮将当前窗口的数据导出至EXCEL中!";
    QTest::newRow("other") << "打印" << "";
}

void TestFormFrame::standardHints()
{
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QCOMPARE(shell::StatusHints::standardHint(caption), hint);

    // A button the form places itself gets the standard hint too, unless it has its own.
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("测试"));
    auto *own = new QPushButton(caption, form->body());
    auto *mine = new QPushButton(caption, form->body());
    mine->move(0, 40);
    // setHint on a button takes precedence over the standard hint for its caption.
    form->setHint(mine, QStringLiteral("自己的提示"));
    f.show(form);
    ui::hover(own);
    QCOMPARE(ui::hintText(form), hint);
    ui::hover(mine);
    QCOMPARE(ui::hintText(form), QStringLiteral("自己的提示"));
    form->close();
}

void TestFormFrame::hintsFollowTheMouse()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    ui::hover(ui::button(form, QStringLiteral("导出")));
    QCOMPARE(ui::hintText(form), QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    ui::hover(ui::button(form, QStringLiteral("查询")));
    QCOMPARE(ui::hintText(form), QStringLiteral("按下本按钮将按条件查询收费记录!"));
    // The status bar and the grid carry hints of their own.
    ui::hover(form->statusBar());
    QCOMPARE(ui::hintText(form), QStringLiteral("操作提示信息显示栏"));
    ui::hover(form->grid);
    QCOMPARE(ui::hintText(form), QStringLiteral("收费记录一览"));
    // Pointing at a control without a hint leaves the last one; results go to the same panel.
    ui::hover(form->fromBox);
    QCOMPARE(ui::hintText(form), QStringLiteral("收费记录一览"));
    // showStatus writes into the same panel as the hints and replaces the last one.
    form->showStatus(QStringLiteral("修改部门保存成功！"));
    QCOMPARE(ui::hintText(form), QStringLiteral("修改部门保存成功！"));
    form->close();
}

void TestFormFrame::enterChainReachesTheMainButton()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    const QList<QWidget *> chain = {ui::box(form, QStringLiteral("开始时间")), ui::box(form, QStringLiteral("结束时间")),
                                    ui::box(form, QStringLiteral("条件")), ui::box(form, QStringLiteral("金额")),
                                    ui::box(form, QStringLiteral("部门"))};
    QVERIFY(!chain.contains(nullptr));
    // Typing nothing into the first date box lets Enter move on; the empty box is filled with its
    // default instead of holding the focus.
    ui::type(chain[0], QString());
    for (int i = 0; i + 1 < chain.size(); ++i) {
        // Enter moves focus along the chain 开始时间, 结束时间, 条件, 金额, 部门, and from the last box to the
        // 查询 button.
        ui::pressEnter(chain[i]);
        QCOMPARE(QApplication::focusWidget(), chain[i + 1]);
    }
    ui::pressEnter(chain.last());
    QAbstractButton *query = ui::button(form, QStringLiteral("查询"));
    QCOMPARE(QApplication::focusWidget(), query);

    // Enter on the main button presses it.
    form->showStatus(QString());
    QTest::keyClick(query, Qt::Key_Return);
    QCOMPARE(ui::hintText(form), QStringLiteral("查询完毕"));
    // Enter in a box outside the chain presses nothing.
    form->showStatus(QString());
    // The grid is not in the chain, so Enter there leaves the cleared status as it was.
    ui::pressEnter(form->grid->view());
    QCOMPARE(ui::hintText(form), QString());
    form->close();
}

void TestFormFrame::enterChainPassesOverDisabledBoxes()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    // With 条件 disabled, Enter in 结束时间 skips it and lands on 金额.
    form->conditionBox->setEnabled(false);
    ui::type(form->toBox, QString());
    ui::pressEnter(form->toBox);
    QCOMPARE(QApplication::focusWidget(), form->amountBox);
    form->close();
}

void TestFormFrame::emptyDateBoxTakesItsDefault_data()
{
    const QDate today = QDate::currentDate();
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // A fresh 开始时间 box defaults to 30 days before today, and 结束时间 to today.
    QTest::newRow("empty from, 30 days") << "开始时间" << "" << today.addDays(-30).toString("yyyy-MM-dd");
    QTest::newRow("empty to") << "结束时间" << "" << today.toString("yyyy-MM-dd");
    QTest::newRow("from keeps its date") << "开始时间" << "2023-01-15" << "2023-01-15";
    QTest::newRow("short spelling") << "结束时间" << "2024/3/5" << "2024-03-05";
    // 2023-02-30 is no date, so the box goes back to its last good value, here the default it
    // opened with.
    QTest::newRow("no date: back to the last") << "开始时间" << "2023-02-30" << today.addDays(-30).toString("yyyy-MM-dd");
}

void TestFormFrame::emptyDateBoxTakesItsDefault()
{
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    QWidget *box = ui::box(form, label);
    ui::type(box, typed);
    // The default and the yyyy-MM-dd spelling are applied when the box loses focus.
    ui::leave(box);
    QCOMPARE(qobject_cast<QLineEdit *>(box)->text(), expected);
    form->close();

    // A single date box, like a "to" box, gets today.
    shell::DateBox single(shell::DateBox::Single);
    // DateBox::Single is the kind that defaults to today.
    QCOMPARE(single.defaultDate(), QDate::currentDate());
}

void TestFormFrame::optionalDateBoxStaysEmpty()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("日期"));
    // An Optional date box has no default and may stay empty.
    auto *due = new shell::DateBox(shell::DateBox::Optional, 0, form->body());
    auto *other = new QLineEdit(form->body());
    auto *layout = new QVBoxLayout(form->body());
    layout->addWidget(due);
    layout->addWidget(other);
    f.show(form);
    ui::activate(form);
    // Each pair is what is typed and what the box then shows. Empty stays empty, and a short
    // spelling is normalised. Junk restores the last good date, 2025-07-01, and a single space
    // clears the box.
    for (const auto &[typed, expected] : {std::pair{"", ""}, {"2025/7/1", "2025-07-01"}, {"junk", "2025-07-01"}, {" ", ""}}) {
        ui::type(due, QString::fromUtf8(typed));
        ui::leave(due);
        QCOMPARE(due->text(), QString::fromUtf8(expected));
    }
    form->close();
}

namespace {
// A form with two boxes, one under the other.
struct TwoBoxes {
    shell::FunctionForm *form;
    QLineEdit *code;
    QLineEdit *next;
};
TwoBoxes twoBoxes(ui::FormFixture &f)
{
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("离开"));
    auto *layout = new QVBoxLayout(form->body());
    // Both boxes sit in the form's body, so focus can move between them by click or Tab.
    TwoBoxes boxes{form, new QLineEdit(form->body()), new QLineEdit(form->body())};
    layout->addWidget(boxes.code);
    layout->addWidget(boxes.next);
    return boxes;
}
} // namespace

void TestFormFrame::leavingABoxRunsItsAction()
{
    ui::FormFixture f;
    auto [form, code, next] = twoBoxes(f);
    QPushButton *exit = form->addExitButton();
    int lookUps = 0;
    int entered = 0;
    // The look-up runs when code loses focus, except when focus goes to a widget in the list, here
    // the exit button.
    shell::onLeave(code, [&] { ++lookUps; }, {exit});
    shell::onEnter(code, [&] { ++entered; });
    // The chain has no main button, hence nullptr.
    form->setEnterChain({code, next}, nullptr);
    f.show(form);
    ui::activate(form);

    // Each case starts by focusing code again; only the move away from it is counted.
    code->setFocus(Qt::OtherFocusReason);
    ui::pressEnter(code);                         // along the chain
    QCOMPARE(lookUps, 1);
    code->setFocus(Qt::TabFocusReason);
    next->setFocus(Qt::MouseFocusReason);          // a click on another box
    QCOMPARE(lookUps, 2);
    code->setFocus(Qt::TabFocusReason);
    exit->setFocus(Qt::MouseFocusReason);          // on the way out: no look-up
    QCOMPARE(lookUps, 2);
    code->setFocus(Qt::TabFocusReason);
    // Focus lost to another window, or to a popup such as a calendar, is no leaving, so the
    // look-up stays at 2.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);   // another window takes over
    QApplication::sendEvent(code, &away);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);          // a calendar opens
    QApplication::sendEvent(code, &popup);
    QCOMPARE(lookUps, 2);
    next->setFocus(Qt::TabFocusReason);
    // A mouse click into code counts as entering, exactly once.
    const int entries = entered;
    code->setFocus(Qt::MouseFocusReason);          // clicked back into
    QCOMPARE(entered, entries + 1);
    form->close();
}

void TestFormFrame::enteringABoxRunsItsAction()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("进入"));
    auto *layout = new QVBoxLayout(form->body());
    auto *price = new QLineEdit(form->body());
    auto *quantity = new QLineEdit(form->body());
    layout->addWidget(price);
    layout->addWidget(quantity);
    int entered = 0;
    // onEnter runs when focus arrives along the Enter chain or by a mouse click.
    shell::onEnter(quantity, [&] { ++entered; });
    form->setEnterChain({price, quantity}, nullptr);
    f.show(form);
    ui::activate(form);

    price->setFocus(Qt::OtherFocusReason);
    QCOMPARE(entered, 0);
    ui::pressEnter(price);                          // along the chain
    QCOMPARE(entered, 1);
    price->setFocus(Qt::MouseFocusReason);
    quantity->setFocus(Qt::MouseFocusReason);       // a click on it
    QCOMPARE(entered, 2);
    // Focus coming back from a closed message box or calendar is no new entering, so the count
    // stays at 2.
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);    // a message box closed
    QApplication::sendEvent(quantity, &back);
    QFocusEvent popup(QEvent::FocusIn, Qt::PopupFocusReason);          // a calendar closed
    QApplication::sendEvent(quantity, &popup);
    QCOMPARE(entered, 2);
    form->close();
}

void TestFormFrame::leavingIsNotCountedTwiceNorOnAHiddenForm()
{
    ui::FormFixture f;
    auto [form, code, next] = twoBoxes(f);
    int lookUps = 0;
    // A look-up that sends the focus back to the box and on again (as the login form's
    // does with an unknown code): its own moves are no second leaving.
    shell::onLeave(code, [&] {
        // The cap keeps the action from looping if the frame counted its own focus moves as new
        // leavings.
        if (++lookUps > 5)
            return;
        code->setFocus(Qt::OtherFocusReason);
        next->setFocus(Qt::OtherFocusReason);
    });
    f.show(form);
    ui::activate(form);

    code->setFocus(Qt::OtherFocusReason);
    next->setFocus(Qt::TabFocusReason);
    // Only one look-up runs, and focus ends on next, where the action put it.
    QCOMPARE(lookUps, 1);
    QCOMPARE(QApplication::focusWidget(), next);

    form->hide();
    QFocusEvent away(QEvent::FocusOut, Qt::TabFocusReason);   // a form not shown is not left
    QApplication::sendEvent(code, &away);
    QCOMPARE(lookUps, 1);
    form->close();
}

void TestFormFrame::chooserBoxOpensOnDoubleClickAndF1()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("选择"));
    auto *box = new QLineEdit(form->body());
    int opened = 0;
    // onChoose opens on double-click or F1 by default. Other keys type normally, so Key_A enters a
    // lower-case a.
    shell::onChoose(box, [&] { ++opened; });
    f.show(form);
    QTest::mouseDClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_F1);
    QTest::keyClick(box, Qt::Key_A);
    QCOMPARE(opened, 2);
    QCOMPARE(box->text(), QStringLiteral("a"));
    // A disabled box ignores the double-click.
    box->setEnabled(false);
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(opened, 2);

    // With its "…" button: the button opens it as well.
    auto *withButton = new QLineEdit(form->body());
    int chosen = 0;
    // withChooserButton wraps the box in a holder with a button carrying the accessible name. Both
    // the button and F1 in the box run the action.
    QWidget *holder = shell::withChooserButton(withButton, QStringLiteral("选择仓库"), [&] { ++chosen; });
    QVERIFY(holder->isAncestorOf(withButton));
    auto *button = holder->findChild<QAbstractButton *>();
    QCOMPARE(button->accessibleName(), QStringLiteral("选择仓库"));
    button->click();
    QTest::keyClick(withButton, Qt::Key_F1);
    QCOMPARE(chosen, 2);
    form->close();
}

void TestFormFrame::chooserBoxWithItsOwnKeyCanBeEmptied()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("选择"));
    auto *box = new QLineEdit(QStringLiteral("机油"), form->body());
    box->setReadOnly(true);
    int opened = 0;
    // The key pair replaces F1 with F4. With its second member true, as here, Delete empties even
    // this read-only box.
    shell::onChoose(box, [&] { ++opened; }, {Qt::Key_F4, true});
    f.show(form);
    QTest::keyClick(box, Qt::Key_F1);
    QCOMPARE(opened, 0);
    QTest::keyClick(box, Qt::Key_F4);
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(opened, 2);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QString());
    box->setText(QStringLiteral("轮胎"));
    // Disabled, the box keeps its text against Backspace.
    box->setEnabled(false);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("轮胎"));
    form->close();
}

void TestFormFrame::serviceCallShowsRefusalsAndFocusesTheBox()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("保存"));
    auto *layout = new QFormLayout(form->body());
    auto *name = new QLineEdit(form->body());
    auto *other = new QLineEdit(form->body());
    auto *label = new QLabel(QStringLiteral("物品名称："), form->body());
    // The label 物品名称： is the box's buddy. A refusal naming the field 物品名称 must then focus this
    // box.
    label->setBuddy(name);
    layout->addRow(label, name);
    layout->addRow(QStringLiteral("其它"), other);
    f.show(form);
    ui::activate(form);
    other->setFocus();

    // callService returns true when the call throws nothing, and shows no message.
    QVERIFY(shell::callService(form, [] {}));
    QCOMPARE(f.messages().count(), 0);

    QString refusedField;
    // The options give the icon and a callback that receives the RuleError. The refused field then
    // gets the focus.
    QVERIFY(!shell::callService(form, [] { throw store::RuleError(QStringLiteral("物品名称不能为空!"), QStringLiteral("物品名称")); },
                                {QMessageBox::Information, [&](const store::RuleError &e) { refusedField = e.field(); }}));
    QCOMPARE(f.messages().lastText(), QStringLiteral("物品名称不能为空!"));
    QCOMPARE(f.messages().shown().last().icon, QMessageBox::Information);
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(refusedField, QStringLiteral("物品名称"));

    // A DbError without options is shown with the Critical icon.
    QVERIFY(!shell::callService(form, [] { throw store::DbError(QStringLiteral("server gone")); }));
    QCOMPARE(f.messages().lastText(), QStringLiteral("server gone"));
    QCOMPARE(f.messages().shown().last().icon, QMessageBox::Critical);

    // A refusal with its own caption; one that leaves the focus where it is; a server's
    // refusal naming a column focuses that box too.
    other->setFocus();
    QVERIFY(!shell::callService(form, [] {
        // A RuleError's third argument sets the message box caption, and the false in the options
        // keeps focus on other.
        throw store::RuleError(QStringLiteral("该物品名称已经存在!"), QStringLiteral("物品名称"), QStringLiteral("提示信息"));
    }, {QMessageBox::Information, {}, false}));
    QCOMPARE(f.messages().lastCaption(), QStringLiteral("提示信息"));
    QCOMPARE(QApplication::focusWidget(), other);
    QVERIFY(!shell::callService(form, [] {
        // DbError's third argument names the column, which leads to the same 物品名称 box.
        throw store::DbError(QStringLiteral("value too long"), {}, QStringLiteral("物品名称"), QStringLiteral("value too long"));
    }));
    QCOMPARE(QApplication::focusWidget(), name);

    // Memory running out in the call (a crafted file) is a message, not the program's end.
    QVERIFY(!shell::callService(form, [] { throw std::bad_alloc(); }));
    QCOMPARE(f.messages().lastText(), QStringLiteral("内存不足,操作没有完成!请关闭其他程序后再试。"));
    QCOMPARE(f.messages().shown().last().icon, QMessageBox::Critical);
    form->close();
}

void TestFormFrame::typingRules()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    // The amount box keeps digits, dot and minus and drops letters and spaces, so 12a.5-x 3
    // becomes 12.5-3.
    ui::type(form->amountBox, QStringLiteral("12a.5-x 3"));
    QCOMPARE(form->amountBox->text(), QStringLiteral("12.5-3"));
    // The condition box upper-cases Latin letters and leaves Chinese as it is.
    ui::type(form->conditionBox, QStringLiteral("gui a12京b"));
    QCOMPARE(form->conditionBox->text(), QStringLiteral("GUI A12京B"));
    // Pasted text obeys the rules as well.
    form->amountBox->clear();
    // Pasted text with a refused character is rejected as a whole, not filtered, so the box stays
    // empty.
    form->amountBox->insert(QStringLiteral("1x2"));
    QCOMPARE(form->amountBox->text(), QString());

    QLineEdit name;
    // Each Chinese character is two GBK bytes, so 8 bytes take four of the five.
    shell::limitGbkBytes(&name, 8);
    ui::typeText(&name, QStringLiteral("一二三四五"));
    QCOMPARE(name.text(), QStringLiteral("一二三四"));
    form->close();
}

// 车型 of a repair order is 50 GBK bytes: typed or pasted, the box ends up with what was
// there and as much of the new text as fits.
void TestFormFrame::boxBoundToAColumnTakesNoMoreThanItsWidth_data()
{
    // Each row gives the starting text, the cursor position, and how the text arrives (type,
    // paste, set or backspace). It then gives the new text and the expected result.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const QString x48(48, QLatin1Char('x')), x50(50, QLatin1Char('x'));
    const QString car(QChar(0x8F66));   // 车, two bytes
    QTest::newRow("typed") << QString() << 0 << "type" << QString(80, QLatin1Char('x')) << x50;
    // 30 two-byte characters are 60 bytes; 25 of them fill the 50.
    QTest::newRow("typed Chinese") << QString() << 0 << "type" << QString(30, QChar(0x8F66)) << QString(25, QChar(0x8F66));
    QTest::newRow("pasted") << QString() << 0 << "paste" << QString(80, QLatin1Char('y')) << QString(50, QLatin1Char('y'));
    // 48 bytes leave room for 2, so only ab goes in at position 10, and the tail after it is kept.
    QTest::newRow("pasted into the middle keeps the tail") << x48 << 10 << "paste" << QStringLiteral("abcd")
                                                           << x48.left(10) + QStringLiteral("ab") + x48.mid(10);
    // 49 bytes leave one free, too few for a two-byte character, so nothing is added.
    QTest::newRow("a Chinese character never half fits") << QString(49, QLatin1Char('x')) << 49 << "type" << car
                                                        << QString(49, QLatin1Char('x'));
    // Shown whole, so a stored value is never cut unseen, and refused by name at the save.
    QTest::newRow("set by the program") << QString() << 0 << "set" << QString(60, QLatin1Char('z'))
                                        << QString(60, QLatin1Char('z'));
    QTest::newRow("nothing typed into a box set too full") << QString(60, QLatin1Char('z')) << 60 << "type"
                                                          << QStringLiteral("a") << QString(60, QLatin1Char('z'));
    QTest::newRow("a full box can still be shortened") << x50 << 50 << "backspace" << QString() << x50.left(49);
}

void TestFormFrame::boxBoundToAColumnTakesNoMoreThanItsWidth()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QLineEdit box;
    // bindToColumn looks up the column's width, here 50 bytes for 车型, and limits the box to it.
    shell::bindToColumn(&box, QStringLiteral("托修单主表"), QStringLiteral("车型"));
    box.setText(before);
    box.setCursorPosition(cursor);
    if (how == QLatin1String("type"))
        ui::typeText(&box, text);
    else if (how == QLatin1String("paste"))
        box.insert(text);
    else if (how == QLatin1String("set"))
        box.setText(text);
    else
        QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), after);
    // Even the 60-character text set by the program counts as acceptable input.
    QVERIFY(box.hasAcceptableInput());
    // A column name that does not exist, 车形, throws std::logic_error.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, shell::bindToColumn(&box, QStringLiteral("托修单主表"), QStringLiteral("车形")));
}

void TestFormFrame::messagesAreRecordedAndAnswered()
{
    ui::MessageRecorder messages;
    // answerNext queues one answer. The second question has none queued and returns false.
    messages.answerNext(QMessageBox::Yes);
    QVERIFY(shell::Messages::question(nullptr, QStringLiteral("若删除部门,可能会影响整个系统使用！小心删除！")));
    QVERIFY(!shell::Messages::question(nullptr, QStringLiteral("再问一次"), QStringLiteral("提示信息")));
    shell::Messages::info(nullptr, QStringLiteral("没有记录可以导出,谢谢合作!"));
    messages.answerNext(QMessageBox::Ok);
    // confirm offers Ok and Cancel and returns true for Ok.
    QVERIFY(shell::Messages::confirm(nullptr, QStringLiteral("确认要系统初始化，清空所有数据吗？"), QStringLiteral("警告信息")));

    QCOMPARE(messages.count(), 4);
    // question falls back to the caption 系统提示, while info uses defaultCaption().
    QCOMPARE(messages.captions(), (QStringList{QStringLiteral("系统提示"), QStringLiteral("提示信息"),
                                               shell::Messages::defaultCaption(), QStringLiteral("警告信息")}));
    QCOMPARE(messages.shown()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(messages.shown()[2].icon, QMessageBox::Information);
    QCOMPARE(messages.shown()[3].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(messages.lastText(), QStringLiteral("确认要系统初始化，清空所有数据吗？"));
}

void TestFormFrame::realMessageBoxesHaveChineseButtons()
{
    // No recorder is installed here, so a real QMessageBox opens.
    QVERIFY(!shell::Messages::hasTestHook());
    QStringList seen;
    QString caption;
    // The box runs its own event loop, so a timer 50 ms later inspects the active modal widget and
    // clicks 否.
    QTimer::singleShot(50, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        caption = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            seen.append(b->text());
        box->button(QMessageBox::No)->click();
    });
    const bool yes = shell::Messages::question(nullptr, QStringLiteral("按下“是” 将会退出系统,按“否”返回系统!"),
                                               QStringLiteral("系统提示"), QMessageBox::Warning);
    QVERIFY(!yes);
    QCOMPARE(caption, QStringLiteral("系统提示"));
    // Sorted, so the comparison does not depend on the order of the box's buttons.
    seen.sort();
    QCOMPARE(seen, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
}

void TestFormFrame::chooserDoubleClickHandsBackAndCloses()
{
    ui::FormFixture f;
    addBranch(f.db(), QStringLiteral("0001"), QStringLiteral("城东分店"));
    auto *form = openFeeForm(f);
    QPointer<QDialog> chooser;
    // onNextModal runs inside the chooser's modal loop. Row 1 is 城东分店, since the fixture's own
    // department is row 0.
    ui::onNextModal([&](QDialog *dialog) {
        chooser = dialog;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("部门列表"));
        ui::doubleClickRow(ui::grid(dialog), 1);
    });
    // Double-clicking deptBox opens the chooser, which blocks until the callback's double-click
    // closes it.
    QTest::mouseDClick(form->deptBox, Qt::LeftButton);   // opens the chooser modally
    QCOMPARE(form->deptBox->text(), QStringLiteral("城东分店"));
    flushDeletes();
    // The chooser deletes itself after handing back the choice.
    QVERIFY(chooser.isNull());
    form->close();
}

void TestFormFrame::chooserFollowUps()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    {
        auto *chooser = new sample::DeptChooser(form);
        // The caller tag picks an entry of targets(), which decides where the choice goes and
        // where focus goes next.
        chooser->setCallerTag(QStringLiteral("物品入库"));       // focus moves on to the next box
        f.show(chooser);
        // choose() with no row picked hands back the current row, the first one, 骏程汽车维修中心.
        QVERIFY(chooser->choose());
        flushDeletes();
        ui::activate(form);
        // For 物品入库, focus moves past deptBox to queryButton.
        QCOMPARE(form->focusWidget(), form->queryButton);
        QCOMPARE(form->deptBox->text(), QStringLiteral("骏程汽车维修中心"));
    }
    {
        form->deptBox->clear();
        auto *chooser = new sample::DeptChooser(form);
        chooser->setCallerTag(QStringLiteral("物品入库统计"));   // the box itself gets the focus
        f.show(chooser);
        QVERIFY(ui::click(chooser, QStringLiteral("选择")));
        flushDeletes();
        ui::activate(form);
        QCOMPARE(form->focusWidget(), form->deptBox);
        QCOMPARE(form->deptBox->text(), QStringLiteral("骏程汽车维修中心"));
    }
    form->close();
}

void TestFormFrame::chooserWithUnknownTagDoesNothing()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    form->deptBox->setText(QStringLiteral("原来的"));
    // Tags must match exactly: a trailing space, a prefix or an empty tag finds no target.
    for (const QString &tag : {QStringLiteral("收费查询 "), QStringLiteral("收费"), QString()}) {
        QPointer<sample::DeptChooser> chooser = f.show(new sample::DeptChooser(form));
        chooser->setCallerTag(tag);
        QVERIFY(ui::click(chooser, QStringLiteral("选择")));
        // Neither the 选择 button nor a double-click does anything, and the chooser stays open.
        ui::doubleClickRow(chooser->grid(), 0);
        flushDeletes();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(form->deptBox->text(), QStringLiteral("原来的"));
        // 退出 still closes and deletes it.
        QVERIFY(ui::click(chooser, QStringLiteral("退出")));
        flushDeletes();
        QVERIFY(chooser.isNull());
    }
    form->close();
}

void TestFormFrame::hiddenChooserTakesTheFirstRow()
{
    ui::FormFixture f;
    addBranch(f.db(), QStringLiteral("0001"), QStringLiteral("城东分店"));
    auto *form = openFeeForm(f);
    QPointer<sample::DeptChooser> chooser = new sample::DeptChooser(form);
    chooser->setCallerTag(QStringLiteral("收费查询"));
    // choose() works on a chooser that was never shown: it takes row 0 and deletes itself
    // afterwards.
    QVERIFY(chooser->choose());     // never shown
    QCOMPARE(form->deptBox->text(), QStringLiteral("骏程汽车维修中心"));
    flushDeletes();
    QVERIFY(chooser.isNull());
    form->close();
}

void TestFormFrame::operatorCategoryRule_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("经理") << "经理" << true;
    QTest::newRow("管理员") << "管理员" << true;
    QTest::newRow("操作员") << "操作员" << false;
    QTest::newRow("empty") << "" << false;
}

void TestFormFrame::operatorCategoryRule()
{
    QFETCH(QString, category);
    QFETCH(bool, allowed);
    // The fixture logs in an operator with this code, category and name; the department comes from
    // the fixture.
    ui::FormFixture f(QStringLiteral("000001"), category, QStringLiteral("张三"));
    QCOMPARE(shell::currentOperator().code, QStringLiteral("000001"));
    QCOMPARE(shell::currentOperator().department, QStringLiteral("骏程汽车维修中心"));
    // Only 经理 and 管理员 may delete or modify completed work; 操作员 and an empty category may not.
    QCOMPARE(shell::canDeleteOrModifyCompleted(), allowed);
}

void TestFormFrame::registryOpensFormsByFunctionName()
{
    ui::FormFixture f;
    sample::registerForms();
    QVERIFY(shell::hasForm(QStringLiteral("测试收费查询")));
    QVERIFY(shell::registeredForms().contains(QStringLiteral("测试收费查询")));
    // An unknown function name yields no form.
    QVERIFY(!shell::createForm(QStringLiteral("没有这个功能"), f.owner()));
    QDialog *form = f.open(QStringLiteral("测试收费查询"));
    QVERIFY(form && form->isVisible());
    // The opened form has the owner passed in as its parent widget.
    QCOMPARE(form->parentWidget(), f.owner());
    QVERIFY(ui::box(form, QStringLiteral("部门：")));
    // ui::box finds the same box whether the label is given with or without its trailing
    // full-width colon.
    QCOMPARE(ui::box(form, QStringLiteral("部门")), ui::box(form, QStringLiteral("部门：")));
    form->close();
}

JC_TEST_MAIN(TestFormFrame)
#include "test_formframe.moc"
