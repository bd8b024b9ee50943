// Date boxes: the default of an empty box, the spellings understood, the optional box.

#include "tests/shell_common/formframe/formframefixture.h"

class TestDateBoxes : public QObject {
    Q_OBJECT
private slots:
    void emptyDateBoxTakesItsDefault_data();
    void emptyDateBoxTakesItsDefault();
    void optionalDateBoxStaysEmpty();
};

// Expected dates are worked out from today when the rows are built. An empty "from" box becomes 30
// days back, an empty "to" box becomes today.
void TestDateBoxes::emptyDateBoxTakesItsDefault_data()
{
    const QDate today = QDate::currentDate();
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty from, 30 days") << "开始时间" << "" << today.addDays(-30).toString("yyyy-MM-dd");
    QTest::newRow("empty to") << "结束时间" << "" << today.toString("yyyy-MM-dd");
    QTest::newRow("from keeps its date") << "开始时间" << "2023-01-15" << "2023-01-15";
    // The short spelling is normalised with zero padding, so 2024/3/5 becomes 2024-03-05.
    QTest::newRow("short spelling") << "结束时间" << "2024/3/5" << "2024-03-05";
    // 30 February is no date, so the box falls back to its previous value, which for this fresh
    // box is its 30-days-back default.
    QTest::newRow("no date: back to the last") << "开始时间" << "2023-02-30" << today.addDays(-30).toString("yyyy-MM-dd");
}

void TestDateBoxes::emptyDateBoxTakesItsDefault()
{
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    ui::FormFixture f;
    auto *form = openFeeForm(f);
    QWidget *box = ui::box(form, label);
    ui::type(box, typed);
    // The value is normalised only when focus leaves the box, so it is checked only after leave.
    ui::leave(box);
    QCOMPARE(qobject_cast<QLineEdit *>(box)->text(), expected);
    form->close();

    // A single date box, like a "to" box, gets today.
    shell::DateBox single(shell::DateBox::Single);
    QCOMPARE(single.defaultDate(), QDate::currentDate());
}

void TestDateBoxes::optionalDateBoxStaysEmpty()
{
    ui::FormFixture f;
    auto *form = new shell::FunctionForm(f.owner(), QStringLiteral("日期"));
    auto *due = new shell::DateBox(shell::DateBox::Optional, 0, form->body());
    auto *other = new QLineEdit(form->body());
    auto *layout = new QVBoxLayout(form->body());
    layout->addWidget(due);
    layout->addWidget(other);
    f.show(form);
    // Activating the form lets leave move focus to the other box, which triggers the check.
    ui::activate(form);
    // In an Optional box, empty stays empty and a date is normalised. Junk keeps the last good
    // date, here 2025-07-01, while a lone space empties the box again.
    for (const auto &[typed, expected] : {std::pair{"", ""}, {"2025/7/1", "2025-07-01"}, {"junk", "2025-07-01"}, {" ", ""}}) {
        ui::type(due, QString::fromUtf8(typed));
        ui::leave(due);
        QCOMPARE(due->text(), QString::fromUtf8(expected));
    }
    form->close();
}

JC_TEST_CLASS(TestDateBoxes)
#include "dateboxes.moc"
