// A service call from a form: refusals and database failures as messages, the focus on the box at fault.

#include "tests/shell_common/formframe/formframefixture.h"

class TestServiceCall : public QObject {
    Q_OBJECT
private slots:
    void serviceCallShowsRefusalsAndFocusesTheBox();
};

void TestServiceCall::serviceCallShowsRefusalsAndFocusesTheBox()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("保存"));
    auto *layout = new QFormLayout(form->body());
    auto *name = new QLineEdit(form->body());
    auto *other = new QLineEdit(form->body());
    auto *label = new QLabel(QStringLiteral("物品名称："), form->body());
    label->setBuddy(name);
    layout->addRow(label, name);
    layout->addRow(QStringLiteral("其它"), other);
    f.show(form);
    ui::activate(form);
    other->setFocus();

    QVERIFY(shell::callService(form, [] {}));
    QCOMPARE(f.messages().count(), 0);

    QString refusedField;
    QVERIFY(!shell::callService(form, [] { throw store::RuleError(QStringLiteral("物品名称不能为空!"), QStringLiteral("物品名称")); },
                                {QMessageBox::Information, [&](const store::RuleError &e) { refusedField = e.field(); }}));
    QCOMPARE(f.messages().lastText(), QStringLiteral("物品名称不能为空!"));
    QCOMPARE(f.messages().shown().last().icon, QMessageBox::Information);
    QCOMPARE(QApplication::focusWidget(), name);
    QCOMPARE(refusedField, QStringLiteral("物品名称"));

    QVERIFY(!shell::callService(form, [] { throw store::DbError(QStringLiteral("server gone")); }));
    QCOMPARE(f.messages().lastText(), QStringLiteral("server gone"));
    QCOMPARE(f.messages().shown().last().icon, QMessageBox::Critical);

    // A refusal with its own caption; one that leaves the focus where it is; a server's
    // refusal naming a column focuses that box too.
    other->setFocus();
    QVERIFY(!shell::callService(form, [] {
        throw store::RuleError(QStringLiteral("该物品名称已经存在!"), QStringLiteral("物品名称"), QStringLiteral("提示信息"));
    }, {QMessageBox::Information, {}, false}));
    QCOMPARE(f.messages().lastCaption(), QStringLiteral("提示信息"));
    QCOMPARE(QApplication::focusWidget(), other);
    QVERIFY(!shell::callService(form, [] {
        throw store::DbError(QStringLiteral("value too long"), {}, QStringLiteral("物品名称"), QStringLiteral("value too long"));
    }));
    QCOMPARE(QApplication::focusWidget(), name);

    // Memory running out in the call (a crafted file) is a message, not the program's end.
    QVERIFY(!shell::callService(form, [] { throw std::bad_alloc(); }));
    QCOMPARE(f.messages().lastText(), QStringLiteral("内存不足,操作没有完成!请关闭其他程序后再试。"));
    QCOMPARE(f.messages().shown().last().icon, QMessageBox::Critical);
    form->close();
}

JC_TEST_CLASS(TestServiceCall)
#include "servicecall.moc"
