// What a box takes: digits only, upper case, and no more than its column's width.

#include "tests/shell_common/formframe/formframefixture.h"

class TestTextRules : public QObject {
    Q_OBJECT
private slots:
    void typingRules();
    void boxBoundToAColumnTakesNoMoreThanItsWidth_data();
    void boxBoundToAColumnTakesNoMoreThanItsWidth();
};

void TestTextRules::typingRules()
{
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    ui::type(form->amountBox, QStringLiteral("12a.5-x 3"));
    QCOMPARE(form->amountBox->text(), QStringLiteral("12.5-3"));
    ui::type(form->conditionBox, QStringLiteral("gui a12京b"));
    QCOMPARE(form->conditionBox->text(), QStringLiteral("GUI A12京B"));
    // Pasted text obeys the rules as well.
    form->amountBox->clear();
    form->amountBox->insert(QStringLiteral("1x2"));
    QCOMPARE(form->amountBox->text(), QString());

    QLineEdit name;
    shell::limitGbkBytes(&name, 8);
    ui::typeText(&name, QStringLiteral("一二三四五"));
    QCOMPARE(name.text(), QStringLiteral("一二三四"));
    form->close();
}

// 车型 of a repair order is 50 GBK bytes: typed or pasted, the box ends up with what was
// there and as much of the new text as fits.
void TestTextRules::boxBoundToAColumnTakesNoMoreThanItsWidth_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    const QString x48(48, QLatin1Char('x')), x50(50, QLatin1Char('x'));
    const QString car(QChar(0x8F66));   // 车, two bytes
    QTest::newRow("typed") << QString() << 0 << "type" << QString(80, QLatin1Char('x')) << x50;
    QTest::newRow("typed Chinese") << QString() << 0 << "type" << QString(30, QChar(0x8F66)) << QString(25, QChar(0x8F66));
    QTest::newRow("pasted") << QString() << 0 << "paste" << QString(80, QLatin1Char('y')) << QString(50, QLatin1Char('y'));
    QTest::newRow("pasted into the middle keeps the tail") << x48 << 10 << "paste" << QStringLiteral("abcd")
                                                           << x48.left(10) + QStringLiteral("ab") + x48.mid(10);
    QTest::newRow("a Chinese character never half fits") << QString(49, QLatin1Char('x')) << 49 << "type" << car
                                                        << QString(49, QLatin1Char('x'));
    // Shown whole, so a stored value is never cut unseen, and refused by name at the save.
    QTest::newRow("set by the program") << QString() << 0 << "set" << QString(60, QLatin1Char('z'))
                                        << QString(60, QLatin1Char('z'));
    QTest::newRow("nothing typed into a box set too full") << QString(60, QLatin1Char('z')) << 60 << "type"
                                                          << QStringLiteral("a") << QString(60, QLatin1Char('z'));
    QTest::newRow("a full box can still be shortened") << x50 << 50 << "backspace" << QString() << x50.left(49);
}

void TestTextRules::boxBoundToAColumnTakesNoMoreThanItsWidth()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QLineEdit box;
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
    QVERIFY(box.hasAcceptableInput());
    QVERIFY_THROWS_EXCEPTION(std::logic_error, shell::bindToColumn(&box, QStringLiteral("托修单主表"), QStringLiteral("车形")));
}

JC_TEST_CLASS(TestTextRules)
#include "textrules.moc"
