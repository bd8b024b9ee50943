// Chooser boxes: opened by a double-click, F1 or their own key, emptied by Delete.

#include "tests/shell_common/formframe/formframefixture.h"

class TestChooserBoxes : public QObject {
    Q_OBJECT
private slots:
    void chooserBoxOpensOnDoubleClickAndF1();
    void chooserBoxWithItsOwnKeyCanBeEmptied();
};

// A chooser box opens on a double-click or F1 only, and only while it is enabled; other keys type
// as usual.
void TestChooserBoxes::chooserBoxOpensOnDoubleClickAndF1()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("选择"));
    auto *box = new QLineEdit(form->body());
    int opened = 0;
    shell::onChoose(box, [&] { ++opened; });
    f.show(form);
    QTest::mouseDClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_F1);
    // The plain A key types a lowercase "a" and must not count as an opening.
    QTest::keyClick(box, Qt::Key_A);
    QCOMPARE(opened, 2);
    QCOMPARE(box->text(), QStringLiteral("a"));
    // A disabled box ignores the double-click, so the count stays at the two openings above.
    box->setEnabled(false);
    QTest::mouseDClick(box, Qt::LeftButton);
    QCOMPARE(opened, 2);

    // With its "…" button: the button opens it as well.
    auto *withButton = new QLineEdit(form->body());
    int chosen = 0;
    // The holder wraps the box together with a button whose accessible name is the given text; the
    // button and F1 both call the same callback.
    QWidget *holder = shell::withChooserButton(withButton, QStringLiteral("选择仓库"), [&] { ++chosen; });
    QVERIFY(holder->isAncestorOf(withButton));
    auto *button = holder->findChild<QAbstractButton *>();
    QCOMPARE(button->accessibleName(), QStringLiteral("选择仓库"));
    button->click();
    QTest::keyClick(withButton, Qt::Key_F1);
    QCOMPARE(chosen, 2);
    form->close();
}

// Giving the box its own key, F4, takes F1 away from it.
void TestChooserBoxes::chooserBoxWithItsOwnKeyCanBeEmptied()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("选择"));
    auto *box = new QLineEdit(QStringLiteral("机油"), form->body());
    box->setReadOnly(true);
    int opened = 0;
    // With this option, Delete empties the box even though it is read-only, while a disabled box
    // keeps its text on Backspace.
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
    box->setEnabled(false);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("轮胎"));
    form->close();
}

JC_TEST_CLASS(TestChooserBoxes)
#include "chooserboxes.moc"
