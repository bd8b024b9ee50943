// Who counts as a manager for deleting and changing completed work.

#include "tests/shell_common/formframe/formframefixture.h"

class TestOperatorCategory : public QObject {
    Q_OBJECT
private slots:
    void operatorCategoryRule_data();
    void operatorCategoryRule();
};

void TestOperatorCategory::operatorCategoryRule_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("经理") << "经理" << true;
    QTest::newRow("管理员") << "管理员" << true;
    QTest::newRow("操作员") << "操作员" << false;
    QTest::newRow("empty") << "" << false;
}

// Each row logs in the same operator with only the category changed. Only 经理 and 管理员 may delete or
// modify completed work, and an empty category is refused. The code and department are checked to
// stay the same whatever the category.
void TestOperatorCategory::operatorCategoryRule()
{
    QFETCH(QString, category);
    QFETCH(bool, allowed);
    ui::FormFixture f(QStringLiteral("000001"), category, QStringLiteral("张三"));
    QCOMPARE(shell::currentOperator().code, QStringLiteral("000001"));
    QCOMPARE(shell::currentOperator().department, QStringLiteral("骏程汽车维修中心"));
    QCOMPARE(shell::canDeleteOrModifyCompleted(), allowed);
}

JC_TEST_CLASS(TestOperatorCategory)
#include "operatorcategory.moc"
