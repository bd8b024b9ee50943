// What runs when the focus leaves or enters a box, and when it does not.

#include "tests/shell_common/formframe/formframefixture.h"

class TestLeaveAndEnter : public QObject {
    Q_OBJECT
private slots:
    void leavingABoxRunsItsAction();
    void enteringABoxRunsItsAction();
    void leavingIsNotCountedTwiceNorOnAHiddenForm();
};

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
    TwoBoxes boxes{form, new QLineEdit(form->body()), new QLineEdit(form->body())};
    layout->addWidget(boxes.code);
    layout->addWidget(boxes.next);
    return boxes;
}
} // namespace

void TestLeaveAndEnter::leavingABoxRunsItsAction()
{
    ui::FormFixture f;
    auto [form, code, next] = twoBoxes(f);
    QPushButton *exit = form->addExitButton();
    int lookUps = 0;
    int entered = 0;
    shell::onLeave(code, [&] { ++lookUps; }, {exit});
    shell::onEnter(code, [&] { ++entered; });
    form->setEnterChain({code, next}, nullptr);
    f.show(form);
    ui::activate(form);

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
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);   // another window takes over
    QApplication::sendEvent(code, &away);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);          // a calendar opens
    QApplication::sendEvent(code, &popup);
    QCOMPARE(lookUps, 2);
    next->setFocus(Qt::TabFocusReason);
    const int entries = entered;
    code->setFocus(Qt::MouseFocusReason);          // clicked back into
    QCOMPARE(entered, entries + 1);
    form->close();
}

void TestLeaveAndEnter::enteringABoxRunsItsAction()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("进入"));
    auto *layout = new QVBoxLayout(form->body());
    auto *price = new QLineEdit(form->body());
    auto *quantity = new QLineEdit(form->body());
    layout->addWidget(price);
    layout->addWidget(quantity);
    int entered = 0;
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
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);    // a message box closed
    QApplication::sendEvent(quantity, &back);
    QFocusEvent popup(QEvent::FocusIn, Qt::PopupFocusReason);          // a calendar closed
    QApplication::sendEvent(quantity, &popup);
    QCOMPARE(entered, 2);
    form->close();
}

void TestLeaveAndEnter::leavingIsNotCountedTwiceNorOnAHiddenForm()
{
    ui::FormFixture f;
    auto [form, code, next] = twoBoxes(f);
    int lookUps = 0;
    // A look-up that sends the focus back to the box and on again (as the login form's
    // does with an unknown code): its own moves are no second leaving.
    shell::onLeave(code, [&] {
        if (++lookUps > 5)
            return;
        code->setFocus(Qt::OtherFocusReason);
        next->setFocus(Qt::OtherFocusReason);
    });
    f.show(form);
    ui::activate(form);

    code->setFocus(Qt::OtherFocusReason);
    next->setFocus(Qt::TabFocusReason);
    QCOMPARE(lookUps, 1);
    QCOMPARE(QApplication::focusWidget(), next);

    form->hide();
    QFocusEvent away(QEvent::FocusOut, Qt::TabFocusReason);   // a form not shown is not left
    QApplication::sendEvent(code, &away);
    QCOMPARE(lookUps, 1);
    form->close();
}

JC_TEST_CLASS(TestLeaveAndEnter)
#include "leaveenter.moc"
