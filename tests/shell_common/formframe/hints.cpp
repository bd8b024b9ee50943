// Hints in the status bar: the standard hints of the buttons, and the hint of what the mouse points at.

#include "tests/shell_common/formframe/formframefixture.h"

class TestHints : public QObject {
    Q_OBJECT
private slots:
    void standardHints_data();
    void standardHints();
    void hintsFollowTheMouse();
};

void TestHints::standardHints_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("新增") << "新增" << "按下本按钮将新建!";
    QTest::newRow("新建") << "新建" << "按下本按钮将新建!";
    QTest::newRow("修改") << "修改" << "按下本按钮将修改!";
    QTest::newRow("删除") << "删除" << "按下本按钮将删除!";
    QTest::newRow("保存") << "保存" << "按下本按钮将保存!";
    QTest::newRow("退出") << "退出" << "按下本按钮将退出!";
    QTest::newRow("导出") << "导出" << "按下本按钮将当前窗口的数据导出至EXCEL中!";
    QTest::newRow("other") << "打印" << "";
}

void TestHints::standardHints()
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
    form->setHint(mine, QStringLiteral("自己的提示"));
    f.show(form);
    ui::hover(own);
    QCOMPARE(ui::hintText(form), hint);
    ui::hover(mine);
    QCOMPARE(ui::hintText(form), QStringLiteral("自己的提示"));
    form->close();
}

void TestHints::hintsFollowTheMouse()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    ui::hover(ui::button(form, QStringLiteral("导出")));
    QCOMPARE(ui::hintText(form), QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    ui::hover(ui::button(form, QStringLiteral("查询")));
    QCOMPARE(ui::hintText(form), QStringLiteral("按下本按钮将按条件查询收费记录!"));
    ui::hover(form->statusBar());
    QCOMPARE(ui::hintText(form), QStringLiteral("操作提示信息显示栏"));
    ui::hover(form->grid);
    QCOMPARE(ui::hintText(form), QStringLiteral("收费记录一览"));
    // Pointing at a control without a hint leaves the last one; results go to the same panel.
    ui::hover(form->fromBox);
    QCOMPARE(ui::hintText(form), QStringLiteral("收费记录一览"));
    form->showStatus(QStringLiteral("修改部门保存成功！"));
    QCOMPARE(ui::hintText(form), QStringLiteral("修改部门保存成功！"));
    form->close();
}

JC_TEST_CLASS(TestHints)
#include "hints.moc"
