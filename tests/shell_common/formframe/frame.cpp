// The frame of every function form: its look, and leaving it through its buttons only.

#include "tests/shell_common/formframe/formframefixture.h"

namespace {
// A form with unsaved work that refuses to be left.
class StubbornForm : public shell::FunctionForm {
public:
    using FunctionForm::FunctionForm;
    bool allowLeave = false;
protected:
    bool canLeave() override { return allowLeave; }
};
} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    void frameLooksAndLeavesThroughItsButtons();
    void closingAsksTheForm();
};

void TestFrame::frameLooksAndLeavesThroughItsButtons()
{
    ui::FormFixture f;
    QPointer<sample::FeeListForm> form = openFeeForm(f);
    QVERIFY(form);
    QCOMPARE(form->title(), QStringLiteral("收费查询"));
    QCOMPARE(form->windowTitle(), QStringLiteral("收费查询"));
    QVERIFY(form->isModal());
    QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
    // Opens at its design size; the user may make it larger, never smaller.
    QCOMPARE(form->minimumSize(), form->size());
    QVERIFY(form->maximumSize().width() > form->size().width());

    // Centred on its owner.
    const QPoint delta = form->frameGeometry().center() - f.owner()->frameGeometry().center();
    QVERIFY2(delta.manhattanLength() <= 40, qPrintable(QStringLiteral("off by %1,%2").arg(delta.x()).arg(delta.y())));

    // The status bar: "操作提示" and the hint panel.
    const QList<QLabel *> panels = form->statusBar()->findChildren<QLabel *>();
    QVERIFY(std::any_of(panels.begin(), panels.end(), [](QLabel *l) { return l->text() == QStringLiteral("操作提示"); }));

    // Escape does not leave; "退出" does, and the form is gone.
    QTest::keyClick(form, Qt::Key_Escape);
    QVERIFY(form->isVisible());
    QVERIFY(ui::click(form, QStringLiteral("退出")));
    ui::flushDeletes();
    QVERIFY(form.isNull());
}

void TestFrame::closingAsksTheForm()
{
    ui::FormFixture f;
    QPointer<StubbornForm> form = f.show(new StubbornForm(f.owner(), QStringLiteral("托修单录入")));
    form->addExitButton();
    QVERIFY(ui::click(form, QStringLiteral("退出")));
    ui::flushDeletes();
    QVERIFY(form && form->isVisible());
    form->allowLeave = true;
    QVERIFY(ui::click(form, QStringLiteral("退出")));
    ui::flushDeletes();
    QVERIFY(form.isNull());
}

JC_TEST_CLASS(TestFrame)
#include "frame.moc"
