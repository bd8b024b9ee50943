// Forms opened by their function name.

#include "tests/shell_common/formframe/formframefixture.h"

class TestFormRegistry : public QObject {
    Q_OBJECT
private slots:
    void registryOpensFormsByFunctionName();
};

void TestFormRegistry::registryOpensFormsByFunctionName()
{
    ui::FormFixture f;
    // The lookups and the open below depend on the name this call adds.
    sample::registerForms();
    QVERIFY(shell::hasForm(QStringLiteral("测试收费查询")));
    QVERIFY(shell::registeredForms().contains(QStringLiteral("测试收费查询")));
    // An unknown function name builds nothing, so createForm returns null.
    QVERIFY(!shell::createForm(QStringLiteral("没有这个功能"), f.owner()));
    QDialog *form = f.open(QStringLiteral("测试收费查询"));
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->parentWidget(), f.owner());
    QVERIFY(ui::box(form, QStringLiteral("部门：")));
    // ui::box matches a label with or without its trailing full-width colon, so both spellings
    // find the same box.
    QCOMPARE(ui::box(form, QStringLiteral("部门")), ui::box(form, QStringLiteral("部门：")));
    form->close();
}

JC_TEST_CLASS(TestFormRegistry)
#include "formregistry.moc"
