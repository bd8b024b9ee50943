// The query form base: the period, a statement shown through the service call, and the
// buttons that act on the current row or say there is none.

#include "shell/common/queryform.h"
#include "tests/shell_common/formframe/formframefixture.h"

#include <optional>

namespace {

// Lists every department in ascending code order. The test database already holds one department,
// so after a test adds 0001 the grid holds two rows.
const QString kBranches = QStringLiteral("SELECT 部门编号, 部门名称 FROM 部门信息 ORDER BY 部门编号");
using Statement = std::function<std::optional<store::ListQuery>()>;

// A small QueryForm over the department table: a seven-day period and a condition box on one line,
// a two-column grid, and query, print, export and exit buttons. Opening or printing a row appends
// that row's name to opened or printed, so a test can see which row each action used.
class BranchQueryForm : public shell::QueryForm {
public:
    explicit BranchQueryForm(QWidget *parent) : QueryForm(parent, QStringLiteral("部门查询"), {600, 400})
    {
        // The start box defaults to seven days before today and the end box to today, as the first
        // test checks.
        makePeriod(7);
        auto *condition = new QLineEdit(body());
        // period() yields the start and end boxes as labelled boxes, so the condition box joins
        // them on the same line.
        addBoxLine(period() + QList<shell::LabelledBox>{{QStringLiteral("条件"), condition}});
        addGrid({QStringLiteral("部门"), {{QStringLiteral("部门编号")}, {QStringLiteral("部门名称")}}});
        // Activating a row records its name. Activating an empty grid shows the given message
        // instead.
        openRowsWith([this](int row) { opened << grid()->value(row, QStringLiteral("部门名称")).toString(); },
                     QStringLiteral("没有可以查看的部门!"));
        addQueryButton(QStringLiteral("按下本按钮将查询部门!"));
        addPrintButton({}, QStringLiteral("没有部门可以打印!"),
                       [this](int row) { printed << grid()->value(row, QStringLiteral("部门名称")).toString(); });
        addExportButton();
        addExitButton();
    }

    // The statement is passed as a callable, so a refusal thrown while building it is caught and
    // shown as a message. False means no rows were shown.
    bool runQuery() override { return showStatement(statement, QMessageBox::Information); }

    // Each data row replaces this; the default lists the departments in ascending order.
    Statement statement = [] { return store::ListQuery{kBranches, {}}; };
    QStringList opened;
    QStringList printed;
};

// Its grid is made first, so the grid leads the Tab order; its line still goes over it.
class GridFirstForm : public shell::QueryForm {
public:
    // The grid is added before the period, which puts the grid first in the Tab order even though
    // the period line is drawn above it.
    explicit GridFirstForm(QWidget *parent) : QueryForm(parent, QStringLiteral("部门清单"), {600, 400})
    {
        addGrid({QStringLiteral("部门"), {{QStringLiteral("部门编号")}, {QStringLiteral("部门名称")}}});
        makePeriod(0);
        addBoxLine(period());
        shell::ExportOptions options;
        options.emptyMessage = QStringLiteral("没有部门可以导出!");
        // Both the empty-grid message and the button caption come from the form, not from the base
        // class defaults.
        addExportButton(options, {}, QStringLiteral("导出EXCEL"));
        addExitButton();
    }

    // Never queries; this form only tests layout, Tab order and export.
    bool runQuery() override { return false; }
};

// The widgets Tab reaches, in their order.
QList<QWidget *> tabChain(QWidget *form)
{
    // Follows the focus chain from the form until it returns to the form or ends, and keeps only
    // the widgets that Tab can reach.
    QList<QWidget *> chain;
    for (QWidget *w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w;
    return chain;
}

} // namespace

class TestQueryForm : public QObject {
    Q_OBJECT
private slots:
    void periodBoxesShowAndStandInForTheirDefaults();
    void statementShowsThroughTheServiceCall_data();
    void statementShowsThroughTheServiceCall();
    void rowButtonsActOnTheCurrentRowOrSayThereIsNone();
    void aGridMadeFirstLeadsTheTabOrderUnderItsLines();
    void presetChooserAfterTheEndBoxFillsThePeriod();
};

// An empty or unreadable period box falls back to its default: the start to seven days ago and the
// end to today. A date that is set is returned as it is.
void TestQueryForm::periodBoxesShowAndStandInForTheirDefaults()
{
    ui::FormFixture f;
    auto *form = new BranchQueryForm(f.owner());
    f.show(form);
    const QDate today = QDate::currentDate();
    QCOMPARE(form->fromBox()->date(), today.addDays(-7));
    QCOMPARE(form->toBox()->date(), today);
    QCOMPARE(ui::box(form, QStringLiteral("开始时间")), form->fromBox());
    QCOMPARE(ui::box(form, QStringLiteral("结束时间")), form->toBox());

    form->fromBox()->setText(QString());
    form->toBox()->setText(QStringLiteral("no date"));
    QCOMPARE(form->fromDate(), today.addDays(-7));
    QCOMPARE(form->toDate(), today);
    form->fromBox()->setDate(QDate(2024, 3, 5));
    QCOMPARE(form->fromDate(), QDate(2024, 3, 5));
    form->close();
}

void TestQueryForm::statementShowsThroughTheServiceCall_data()
{
    // Every row starts from a grid already filled with two rows, so a failed statement shows up as
    // those rows being left alone.
    QTest::addColumn<Statement>("statement");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("rows");              // in the grid afterwards
    QTest::addColumn<QString>("message");       // empty: none
    QTest::addColumn<int>("icon");

    const QString refusal = QStringLiteral("开始日期不能大于结束日期!");
    // The same two rows in reverse order; success shows no message.
    QTest::newRow("rows") << Statement([] { return store::ListQuery{kBranches + QStringLiteral(" DESC"), {}}; }) << true
                          << 2 << QString() << 0;
    // Conditions that name no query: the earlier rows stay.
    QTest::newRow("no statement") << Statement([] { return std::nullopt; }) << false << 2 << QString() << 0;
    // A RuleError thrown while the statement is built becomes an Information message with its own
    // text, and nothing is queried.
    QTest::newRow("refusal") << Statement([refusal]() -> std::optional<store::ListQuery> {
        throw store::RuleError(refusal, QStringLiteral("开始时间"));
    }) << false << 2 << refusal << int(QMessageBox::Information);
    // A missing table fails in the database and shows a Critical message. Its text comes from the
    // database, so "*" skips the text check.
    QTest::newRow("failing statement") << Statement([] { return store::ListQuery{QStringLiteral("SELECT * FROM 没有的表"), {}}; })
                                       << false << 2 << QStringLiteral("*") << int(QMessageBox::Critical);
}

void TestQueryForm::statementShowsThroughTheServiceCall()
{
    QFETCH(Statement, statement);
    QFETCH(bool, shown);
    QFETCH(int, rows);
    QFETCH(QString, message);
    QFETCH(int, icon);

    ui::FormFixture f;
    addBranch(f.db(), QStringLiteral("0001"), QStringLiteral("一分店"));
    auto *form = new BranchQueryForm(f.owner());
    f.show(form);
    // This click loads the existing department plus 0001, giving the two rows every data row
    // starts from.
    QVERIFY(ui::click(form, QStringLiteral("查询")));   // the button runs runQuery()
    QCOMPARE(form->grid()->rowCount(), 2);
    const int before = f.messages().count();

    form->statement = statement;
    QCOMPARE(form->runQuery(), shown);
    QCOMPARE(form->grid()->rowCount(), rows);
    if (message.isEmpty()) {
        QCOMPARE(f.messages().count(), before);
    } else {
        QCOMPARE(f.messages().count(), before + 1);
        // "*" accepts any text and checks only the icon.
        if (message != QStringLiteral("*"))
            QCOMPARE(f.messages().lastText(), message);
        QCOMPARE(int(f.messages().shown().last().icon), icon);
    }
    form->close();
}

void TestQueryForm::rowButtonsActOnTheCurrentRowOrSayThereIsNone()
{
    ui::FormFixture f;
    addBranch(f.db(), QStringLiteral("0001"), QStringLiteral("一分店"));
    auto *form = new BranchQueryForm(f.owner());
    f.show(form);

    // Before the first query: nothing to print, open or export, and each says so.
    QVERIFY(ui::click(form, QStringLiteral("打印")));
    QCOMPARE(f.messages().lastText(), QStringLiteral("没有部门可以打印!"));
    // The signal is emitted directly to act as an activation on the empty grid.
    emit form->grid()->emptyActivated();
    QCOMPARE(f.messages().lastText(), QStringLiteral("没有可以查看的部门!"));
    QVERIFY(ui::click(form, QStringLiteral("导出")));
    // BranchQueryForm passes no export options, so the default empty message appears.
    QCOMPARE(f.messages().lastText(), QStringLiteral("没有记录可以导出,谢谢合作!"));
    QVERIFY(form->printed.isEmpty());

    QVERIFY(form->runQuery());
    // With no current row the first row is used, which is 0 here.
    QCOMPARE(form->currentOrFirstRow(), 0);
    QVERIFY(ui::click(form, QStringLiteral("打印")));       // no current row: the first
    form->grid()->setCurrentRow(1);
    QVERIFY(ui::click(form, QStringLiteral("打印")));
    emit form->grid()->rowActivated(1);
    // The first print fell back to row 0 (骏程汽车维修中心), and the second used current row 1 (一分店); only
    // the activation of row 1 opened anything.
    QCOMPARE(form->printed, QStringList({QStringLiteral("骏程汽车维修中心"), QStringLiteral("一分店")}));
    QCOMPARE(form->opened, QStringList({QStringLiteral("一分店")}));
    form->close();
}

void TestQueryForm::aGridMadeFirstLeadsTheTabOrderUnderItsLines()
{
    ui::FormFixture f;
    auto *form = new GridFirstForm(f.owner());
    f.show(form);
    QVERIFY(form->fromBox()->mapTo(form, QPoint()).y() < form->grid()->mapTo(form, QPoint()).y());
    const QList<QWidget *> chain = tabChain(form);
    const qsizetype from = chain.indexOf(form->fromBox());
    // An index above zero means something from the grid comes before the start box in the Tab
    // order.
    QVERIFY(from > 0);
    QVERIFY(form->grid()->isAncestorOf(chain.first()));
    QCOMPARE(chain.indexOf(form->toBox()), from + 1);
    QVERIFY(ui::click(form, QStringLiteral("导出EXCEL")));   // the form's caption, the form's options
    QCOMPARE(f.messages().lastText(), QStringLiteral("没有部门可以导出!"));
    form->close();
}

// "常用时段" comes next in the Tab order after the end box; the arrow keys step through the
// presets, each filling both boxes; a date changed afterwards takes the preset's name away.
void TestQueryForm::presetChooserAfterTheEndBoxFillsThePeriod()
{
    ui::FormFixture f;
    auto *form = new BranchQueryForm(f.owner());
    f.show(form);
    ui::activate(form);
    auto *chooser = form->findChild<shell::PeriodPresetBox *>();
    QVERIFY(chooser);
    const QList<QWidget *> chain = tabChain(form);
    QCOMPARE(chain.indexOf(chooser), chain.indexOf(form->toBox()) + 1);
    QCOMPARE(chooser->currentText(), QString());
    QCOMPARE(chooser->placeholderText(), QStringLiteral("常用时段"));

    form->toBox()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), chooser);
    // From no selection, six Down presses land on 上月, the sixth preset.
    for (int i = 0; i < 6; ++i)   // 今天 昨天 本周 上周 本月 上月
        QTest::keyClick(chooser, Qt::Key_Down);
    QCOMPARE(chooser->currentText(), QStringLiteral("上月"));
    const QDate monthStart(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // For example, if today is 2024-03-15, then monthStart is 2024-03-01, 上月 fills 2024-02-01 to
    // 2024-02-29, and fromDate agrees with the box.
    QCOMPARE(form->fromBox()->date(), monthStart.addMonths(-1));
    QCOMPARE(form->toBox()->date(), monthStart.addDays(-1));
    QCOMPARE(form->fromDate(), monthStart.addMonths(-1));

    // One step up returns to 本月, which sets the first of the month as the start and today as the
    // end.
    QTest::keyClick(chooser, Qt::Key_Up);   // 本月: from the first, up to today
    QCOMPARE(form->fromBox()->date(), monthStart);
    QCOMPARE(form->toBox()->date(), QDate::currentDate());

    ui::type(form->fromBox(), QStringLiteral("2024-03-05"));
    // Typing a date clears the preset's name (index -1) but leaves the other box as the preset set
    // it.
    QCOMPARE(chooser->currentIndex(), -1);
    QCOMPARE(form->toBox()->date(), QDate::currentDate());
    form->close();
}

JC_TEST_CLASS(TestQueryForm)
#include "queryform.moc"
