// The Enter chain: Enter moves along the boxes to the main button.

#include "tests/shell_common/formframe/formframefixture.h"

class TestEnterChain : public QObject {
    Q_OBJECT
private slots:
    void enterChainReachesTheMainButton();
    void enterChainPassesOverDisabledBoxes();
};

// Enter walks the five boxes in order and then lands on 查询; Enter there runs the query.
void TestEnterChain::enterChainReachesTheMainButton()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    const QList<QWidget *> chain = {ui::box(form, QStringLiteral("开始时间")), ui::box(form, QStringLiteral("结束时间")),
                                    ui::box(form, QStringLiteral("条件")), ui::box(form, QStringLiteral("金额")),
                                    ui::box(form, QStringLiteral("部门"))};
    QVERIFY(!chain.contains(nullptr));
    // Typing nothing puts focus in the first box without changing its date, so the chain starts
    // there.
    ui::type(chain[0], QString());
    for (int i = 0; i + 1 < chain.size(); ++i) {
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
    // The grid view is outside the chain, so Enter there must leave the status empty.
    ui::pressEnter(form->grid->view());
    QCOMPARE(ui::hintText(form), QString());
    form->close();
}

// With 条件 disabled, Enter from 结束时间 skips it and lands on 金额.
void TestEnterChain::enterChainPassesOverDisabledBoxes()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    form->conditionBox->setEnabled(false);
    ui::type(form->toBox, QString());
    ui::pressEnter(form->toBox);
    QCOMPARE(QApplication::focusWidget(), form->amountBox);
    form->close();
}

JC_TEST_CLASS(TestEnterChain)
#include "enterchain.moc"
