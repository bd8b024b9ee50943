// Choosers: the picked row goes back by the caller tag's table, and an unknown tag does nothing.

#include "tests/shell_common/formframe/formframefixture.h"

class TestChoosers : public QObject {
    Q_OBJECT
private slots:
    void chooserDoubleClickHandsBackAndCloses();
    void chooserFollowUps();
    void chooserWithUnknownTagDoesNothing();
    void hiddenChooserTakesTheFirstRow();
};

// Row 0 of the department list is the default department, as hiddenChooserTakesTheFirstRow shows,
// so row 1 is the branch added here.
void TestChoosers::chooserDoubleClickHandsBackAndCloses()
{
    ui::FormFixture f;
    addBranch(f.db(), QStringLiteral("0001"), QStringLiteral("城东分店"));
    auto *form = openFeeForm(f);
    // A QPointer clears itself once the chooser is deleted. The null check after flushDeletes
    // therefore proves that the chooser closed and deleted itself after handing its row back.
    QPointer<QDialog> chooser;
    ui::onNextModal([&](QDialog *dialog) {
        chooser = dialog;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("部门列表"));
        ui::doubleClickRow(ui::grid(dialog), 1);
    });
    // The double-click blocks until the modal chooser ends, so the onNextModal handler runs inside
    // this call.
    QTest::mouseDClick(form->deptBox, Qt::LeftButton);   // opens the chooser modally
    QCOMPARE(form->deptBox->text(), QStringLiteral("城东分店"));
    ui::flushDeletes();
    QVERIFY(chooser.isNull());
    form->close();
}

// Both caller tags hand the picked department back to deptBox, but they differ in where the focus
// lands: 物品入库 moves it on to the query button, while 物品入库统计 leaves it in the box.
void TestChoosers::chooserFollowUps()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    {
        auto *chooser = new sample::DeptChooser(form);
        chooser->setCallerTag(QStringLiteral("物品入库"));       // focus moves on to the next box
        f.show(chooser);
        // choose() returns true when a row was handed back; the chooser then deletes itself, which
        // flushDeletes completes.
        QVERIFY(chooser->choose());
        ui::flushDeletes();
        // The form is activated again so that focusWidget reports the form's own focus and not the
        // closed chooser's.
        ui::activate(form);
        QCOMPARE(form->focusWidget(), form->queryButton);
        QCOMPARE(form->deptBox->text(), QStringLiteral("骏程汽车维修中心"));
    }
    {
        form->deptBox->clear();
        auto *chooser = new sample::DeptChooser(form);
        chooser->setCallerTag(QStringLiteral("物品入库统计"));   // the box itself gets the focus
        f.show(chooser);
        QVERIFY(ui::click(chooser, QStringLiteral("选择")));
        ui::flushDeletes();
        ui::activate(form);
        QCOMPARE(form->focusWidget(), form->deptBox);
        QCOMPARE(form->deptBox->text(), QStringLiteral("骏程汽车维修中心"));
    }
    form->close();
}

// Tag matching is exact. A trailing space, a shorter tag or an empty one each match no table, so
// neither Select nor a double-click changes the box or closes the chooser.
void TestChoosers::chooserWithUnknownTagDoesNothing()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    form->deptBox->setText(QStringLiteral("原来的"));
    for (const QString &tag : {QStringLiteral("收费查询 "), QStringLiteral("收费"), QString()}) {
        QPointer<sample::DeptChooser> chooser = f.show(new sample::DeptChooser(form));
        chooser->setCallerTag(tag);
        QVERIFY(ui::click(chooser, QStringLiteral("选择")));
        ui::doubleClickRow(chooser->grid(), 0);
        ui::flushDeletes();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(form->deptBox->text(), QStringLiteral("原来的"));
        QVERIFY(ui::click(chooser, QStringLiteral("退出")));
        ui::flushDeletes();
        QVERIFY(chooser.isNull());
    }
    form->close();
}

// Even unshown, the chooser takes row 0, the default department, not the branch added here, and
// still deletes itself afterwards.
void TestChoosers::hiddenChooserTakesTheFirstRow()
{
    ui::FormFixture f;
    addBranch(f.db(), QStringLiteral("0001"), QStringLiteral("城东分店"));
    auto *form = openFeeForm(f);
    QPointer<sample::DeptChooser> chooser = new sample::DeptChooser(form);
    chooser->setCallerTag(QStringLiteral("收费查询"));
    QVERIFY(chooser->choose());     // never shown
    QCOMPARE(form->deptBox->text(), QStringLiteral("骏程汽车维修中心"));
    ui::flushDeletes();
    QVERIFY(chooser.isNull());
    form->close();
}

JC_TEST_CLASS(TestChoosers)
#include "choosers.moc"
