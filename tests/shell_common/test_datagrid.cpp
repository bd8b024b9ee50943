// The data grid: titles, masks, hidden and frozen columns, footers over a lazily fetched
// query and over the in-memory line grid, editing rules and the find dialog.

#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/gridfind.h"
#include "shell/common/gridproxy.h"
#include "shell/common/gridview.h"
#include "shell/core/linemodel.h"
#include "store/querymodel.h"
#include "store/money.h"
#include "tests/shell_common/sampleforms.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace testsupport;
namespace ui = testsupport::ui;
using store::Money;

namespace {

// One row of 现金帐表 as the tests build it. Cost goes into 材料成本金额 only, and the total is service plus
// material.
struct Fee {
    QString number, business;
    QDate date;
    double service, cost, material;
};

void addFees(store::Db &db, const QList<Fee> &fees)
{
    // All rows go in under one transaction, committed once after the loop, so even the 3000-row
    // list is a single commit.
    store::Transaction t(db);
    for (const Fee &f : fees) {
        // Every row gets the same department, 收费人 管理员 and a true 收费标志. 总收费金额 is service plus
        // material, e.g. 100.5 + 1200 = 1300.5 for the first fee.
        db.execWrite(QStringLiteral("INSERT INTO 现金帐表 (单据编号, 部门名称, 业务名称, 收费时间, 服务收费金额, 材料成本金额, "
                                    "材料收费金额, 总收费金额, 收费人, 收费标志) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {f.number, QStringLiteral("骏程汽车维修中心"), f.business, f.date,
                      Money::fromDouble(f.service).toVariant(), Money::fromDouble(f.cost).toVariant(),
                      Money::fromDouble(f.material).toVariant(), Money::fromDouble(f.service + f.material).toVariant(),
                      QStringLiteral("管理员"), true});
    }
    t.commit();
}

QList<Fee> threeFees()
{
    const QDate today = QDate::currentDate();
    // Three fees, three days ago, yesterday and today. Service sums to 130.5, material to 1219.999
    // and totals to 1350.499, which the footer shows to two places.
    return {{QStringLiteral("000000000001"), QStringLiteral("汽车维修"), today.addDays(-3), 100.5, 40, 1200},
            {QStringLiteral("000000000002"), QStringLiteral("物品销售"), today.addDays(-1), 0, 7.25, 19.999},
            {QStringLiteral("000000000003"), QStringLiteral("汽车美容服务"), today, 30, 0, 0}};
}

QList<shell::LineField> repairLineFields()
{
    using shell::LineField;
    // Fields of a repair line. The Text widths are in GBK bytes, as the editing rules show by
    // cutting 60 Chinese characters to 50.
    return {{QStringLiteral("维修项目"), LineField::Text, 100},
            {QStringLiteral("工时"), LineField::Number},
            {QStringLiteral("工时费"), LineField::Money},
            {QStringLiteral("物品名称"), LineField::Text, 100},
            {QStringLiteral("物品单价"), LineField::Money},
            {QStringLiteral("物品数量"), LineField::Number},
            {QStringLiteral("物品成本价"), LineField::Money},
            {QStringLiteral("材料金额合计"), LineField::Money, 0,
             [](const QVariantMap &l) {
                 // 材料金额合计 is price times quantity, e.g. 35.5 × 4 = 142. A line without price or
                 // quantity yields a zero Money.
                 return Money::fromVariant(l.value(QStringLiteral("物品单价")))
                     .times(l.value(QStringLiteral("物品数量")).toDouble())
                     .toVariant();
             }},
            {QStringLiteral("备注"), LineField::Text, 100}};
}

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void titlesMasksAndColumnOrder();
    void frozenColumnsStayLeft();
    void footerOverAQueryComesFromOneAggregate();
    void footerSumsComeFromTheListsSumsStatementUnlessItCounts();
    void footerWiderThanItsColumnWidensIt();
    void largeResultIsFetchedLazily();
    void lineGridComputesAndSums();
    void lineGridEditingRules();
    void readOnlyUnlessTheFormSaysOtherwise();
    void findDialog();
    void doubleClickActivatesARow();
    void footerGridScreenshot();
};

void TestDataGrid::titlesMasksAndColumnOrder()
{
    ui::FormFixture f;
    addFees(f.db(), threeFees());
    sample::FeeListForm *form = f.show(new sample::FeeListForm(f.owner()));
    shell::DataGrid *grid = form->grid;
    // The form's default date range reaches back past all three fees, so every row shows.
    QCOMPARE(grid->rowCount(), 3);

    QStringList titles;
    // visibleColumns gives proxy columns in display order, so titles come out left to right. 服务时间
    // and 经办人 are the titles shown for 收费时间 and 收费人.
    for (int c : grid->visibleColumns())
        titles.append(grid->columnTitle(c));
    // Declared order; the hidden 材料成本金额 and the undeclared fields (流水号, ...) are not shown.
    QCOMPARE(titles, (QStringList{"单据编号", "业务名称", "服务时间", "服务收费金额", "材料收费金额", "总收费金额",
                                  "经办人", "部门名称"}));
    QCOMPARE(grid->displayText(0, QStringLiteral("服务收费金额")), QStringLiteral("100.50"));
    // The money mask groups thousands in rows: 100.5 + 1200 shows as 1,300.50.
    QCOMPARE(grid->displayText(0, QStringLiteral("总收费金额")), QStringLiteral("1,300.50"));
    QCOMPARE(grid->displayText(1, QStringLiteral("材料收费金额")), QStringLiteral("20.00"));   // 19.999
    QCOMPARE(grid->displayText(2, QStringLiteral("收费时间")), QDate::currentDate().toString("yyyy-MM-dd"));
    QCOMPARE(grid->displayText(0, QStringLiteral("业务名称")), QStringLiteral("汽车维修"));
    // Values stay raw for the form.
    QCOMPARE(Money::fromVariant(grid->value(0, QStringLiteral("服务收费金额"))), Money::fromDouble(100.5));
    // Figures are right-aligned, texts left.
    const QModelIndex amount = grid->proxy()->index(0, grid->proxy()->columnOf(QStringLiteral("服务收费金额")));
    // Alignment is tested as a flag, since other bits such as a vertical alignment may be set
    // alongside AlignRight.
    QVERIFY(grid->proxy()->data(amount, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

    // Hiding a column later takes it out of the shown ones.
    grid->setColumnHidden(QStringLiteral("部门名称"), true);
    // The proxy still knows the column by name; only the shown list drops it.
    QVERIFY(!grid->visibleColumns().contains(grid->proxy()->columnOf(QStringLiteral("部门名称"))));
    form->close();
}

void TestDataGrid::frozenColumnsStayLeft()
{
    ui::FormFixture f;
    addFees(f.db(), threeFees());
    sample::FeeListForm *form = f.show(new sample::FeeListForm(f.owner()));
    shell::GridView *view = form->grid->view();
    // The first two declared columns, 单据编号 and 业务名称, are the frozen ones, given as proxy column
    // numbers.
    const QList<int> frozen = view->frozenLogicalColumns();
    QCOMPARE(frozen, (QList<int>{form->grid->proxy()->columnOf(QStringLiteral("单据编号")),
                                 form->grid->proxy()->columnOf(QStringLiteral("业务名称"))}));
    QVERIFY(view->frozenView()->isVisible());
    QVERIFY(!view->frozenView()->isColumnHidden(frozen[0]));
    // The frozen view hides every column that is not frozen, so 收费人 is hidden there.
    QVERIFY(view->frozenView()->isColumnHidden(form->grid->proxy()->columnOf(QStringLiteral("收费人"))));
    const int width = view->columnWidth(frozen[0]) + view->columnWidth(frozen[1]);
    // Its width is exactly the two frozen columns' widths, so it covers them and no more.
    QCOMPARE(view->frozenView()->width(), width);
    // Scrolling sideways leaves the frozen view where it is.
    const QPoint before = view->frozenView()->pos();
    // Narrowing to 300 px makes the columns overflow, so the scroll bar has a maximum to move to.
    view->resize(300, view->height());
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QCOMPARE(view->frozenView()->pos(), before);
    form->close();
}

void TestDataGrid::footerOverAQueryComesFromOneAggregate()
{
    ui::FormFixture f;
    addFees(f.db(), threeFees());
    sample::FeeListForm *form = f.show(new sample::FeeListForm(f.owner()));
    shell::DataGrid *grid = form->grid;
    // Footer cells come from one aggregate over the whole query. 总计 is a label, 业务名称 counts rows,
    // amounts sum, and 收费人 has no footer.
    QCOMPARE(grid->footerText(QStringLiteral("单据编号")), QStringLiteral("总计"));
    QCOMPARE(grid->footerText(QStringLiteral("业务名称")), QStringLiteral("3"));
    QCOMPARE(grid->footerText(QStringLiteral("服务收费金额")), QStringLiteral("130.50"));
    QCOMPARE(grid->footerText(QStringLiteral("材料收费金额")), QStringLiteral("1220.00"));   // sum mask without grouping
    QCOMPARE(grid->footerText(QStringLiteral("总收费金额")), QStringLiteral("1350.50"));
    QCOMPARE(grid->footerText(QStringLiteral("收费人")), QString());

    // A narrower date range: the footer follows the new query.
    form->fromBox->setDate(QDate::currentDate().addDays(-1));
    // runQuery rebuilds both the list and its footer from the new dates. Yesterday onwards leaves
    // fees 2 and 3, so service is 0 + 30 = 30.00.
    form->runQuery();
    QCOMPARE(grid->footerText(QStringLiteral("业务名称")), QStringLiteral("2"));
    QCOMPARE(grid->footerText(QStringLiteral("服务收费金额")), QStringLiteral("30.00"));

    // An empty result sums to zero.
    form->fromBox->setDate(QDate::currentDate().addDays(1));
    // From tomorrow nothing matches, and counts and sums show zero rather than blank.
    form->runQuery();
    QVERIFY(grid->isEmpty());
    QCOMPARE(grid->footerText(QStringLiteral("业务名称")), QStringLiteral("0"));
    QCOMPARE(grid->footerText(QStringLiteral("服务收费金额")), QStringLiteral("0.00"));
    form->close();
}

// A grouped list's sums statement feeds the footer's sums (here it doubles them, to be seen);
// a footer that counts the list's rows takes both from the list itself.
void TestDataGrid::footerSumsComeFromTheListsSumsStatementUnlessItCounts()
{
    ui::FormFixture f;
    addFees(f.db(), threeFees());
    // The third member is the sums statement; it takes the same two date parameters as the list.
    const store::ListQuery q{sample::feeListSql(), {QDate::currentDate().addDays(-5), QDate::currentDate()},
                             QStringLiteral("SELECT 2 * SUM(服务收费金额) AS 服务收费金额 FROM 现金帐表 WHERE 收费时间 >= ? AND 收费时间 <= ?")};
    // Runs once without and once with a count footer, each time on a fresh grid.
    for (const bool counted : {false, true}) {
        shell::DataGrid grid;
        grid.setColumns({{QStringLiteral("单据编号")}, {QStringLiteral("业务名称")}, {QStringLiteral("服务收费金额"), {}, QStringLiteral("##0.00")}});
        if (counted)
            grid.setFooter(QStringLiteral("业务名称"), shell::FooterCell::count());
        grid.setFooter(QStringLiteral("服务收费金额"), shell::FooterCell::sum(QStringLiteral("##0.00")));
        // showQueries takes grid and query pairs, so one call can fill several grids.
        shell::DataGrid::showQueries(f.db(), {{&grid, q}});
        // Without a count, the sum comes from the sums statement: 2 × 130.5 = 261.00. With a count
        // footer, both come from the list's own aggregate: 130.50.
        QCOMPARE(grid.footerText(QStringLiteral("服务收费金额")), counted ? QStringLiteral("130.50") : QStringLiteral("261.00"));
        if (counted)
            QCOMPARE(grid.footerText(QStringLiteral("业务名称")), QStringLiteral("3"));
    }
}

void TestDataGrid::footerWiderThanItsColumnWidensIt()
{
    // Years of figures sum to more digits than any row holds; the footer must not lose
    // the leading ones.
    ui::FormFixture f;
    addFees(f.db(), threeFees());
    sample::FeeListForm *form = f.show(new sample::FeeListForm(f.owner()));
    shell::DataGrid *grid = form->grid;
    const QString field = QStringLiteral("服务收费金额");
    // A value footer shows what the form sets rather than a sum. Here that is 15 characters, wider
    // than any row's amount.
    grid->setFooter(field, shell::FooterCell::value(QStringLiteral("##0.00")));
    grid->setFooterValue(field, 123456789012.34);
    const QString text = grid->footerText(field);
    QCOMPARE(text, QStringLiteral("123456789012.34"));
    const int col = grid->proxy()->columnOf(field);
    // The column must have grown past the text's pixel width, or leading digits would be clipped.
    QVERIFY(grid->view()->columnWidth(col) > grid->view()->fontMetrics().horizontalAdvance(text));
    form->close();
}

void TestDataGrid::largeResultIsFetchedLazily()
{
    ui::FormFixture f;
    QList<Fee> fees;
    const QDate today = QDate::currentDate();
    for (int i = 1; i <= 3000; ++i)
        fees.append({QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')), QStringLiteral("汽车维修"), today, 1.25, 0, 0});
    addFees(f.db(), fees);
    sample::FeeListForm *form = f.show(new sample::FeeListForm(f.owner()));
    shell::DataGrid *grid = form->grid;
    // Only the SQLite backend is checked for partial loading. The footer and far-row checks below
    // run on any backend.
    if (f.db().isSqlite()) {
        // The first screen does not load every row.
        QVERIFY2(grid->rowCount() < 3000, qPrintable(QString::number(grid->rowCount())));
        QVERIFY(grid->queryModel()->canFetchMore());
    }
    // The footer covers all 3000 rows, 3000 × 1.25 = 3750.00, because it is its own aggregate, not
    // a sum of the fetched rows.
    QCOMPARE(grid->footerText(QStringLiteral("业务名称")), QStringLiteral("3000"));
    QCOMPARE(grid->footerText(QStringLiteral("服务收费金额")), QStringLiteral("3750.00"));
    // Going to a far row fetches what is needed.
    grid->setCurrentRow(2999);
    QCOMPARE(grid->currentRow(), 2999);
    QCOMPARE(grid->currentValue(QStringLiteral("单据编号")).toString(), QStringLiteral("000000003000"));
    form->close();
}

void TestDataGrid::lineGridComputesAndSums()
{
    shell::LineModel lines(repairLineFields());
    shell::DataGrid grid;
    // Column entries are field, title and mask, then further members. The 材料金额合计 entry sets its
    // sixth member, which the read-only case shows keeps a column uneditable.
    grid.setColumns({{QStringLiteral("维修项目")},
                     {QStringLiteral("工时"), {}, QStringLiteral("##.##")},
                     {QStringLiteral("工时费"), {}, QStringLiteral("##.##")},
                     {QStringLiteral("物品名称")},
                     {QStringLiteral("物品单价"), QStringLiteral("单价"), QStringLiteral("##.##")},
                     {QStringLiteral("物品数量"), QStringLiteral("数量"), QStringLiteral("##.###")},
                     {QStringLiteral("材料金额合计"), QStringLiteral("金额合计"), QStringLiteral("##0.00"), {}, false, true},
                     {QStringLiteral("备注")}});
    grid.setFooter(QStringLiteral("维修项目"), shell::FooterCell::label(QStringLiteral("合  计")));
    grid.setFooter(QStringLiteral("工时费"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    grid.setFooter(QStringLiteral("材料金额合计"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    // The model is set after the footers; from then on the footers follow the model's changes with
    // no further calls.
    grid.setModel(&lines);

    // Values arrive as a double, a text and a Money variant. The exact footer of 30.3 below shows
    // they are summed as Money.
    lines.appendLine({{QStringLiteral("维修项目"), QStringLiteral("换机油")}, {QStringLiteral("工时费"), 10.1},
                      {QStringLiteral("物品名称"), QStringLiteral("机油")}, {QStringLiteral("物品单价"), QStringLiteral("35.5")},
                      {QStringLiteral("物品数量"), 4}});
    lines.appendLine({{QStringLiteral("维修项目"), QStringLiteral("补胎")}, {QStringLiteral("工时费"), Money::fromDouble(20.2).toVariant()},
                      {QStringLiteral("工时"), 1.5}});
    QCOMPARE(lines.value(0, QStringLiteral("材料金额合计")).value<Money>(), Money::fromYuan(142));
    QCOMPARE(lines.value(1, QStringLiteral("材料金额合计")).value<Money>(), Money());
    QCOMPARE(grid.footerText(QStringLiteral("维修项目")), QStringLiteral("合  计"));
    QCOMPARE(grid.footerText(QStringLiteral("工时费")), QStringLiteral("30.30"));
    QCOMPARE(grid.footerFigure(QStringLiteral("工时费")).value<Money>(), Money::fromDouble(30.3));   // exact
    QCOMPARE(grid.footerText(QStringLiteral("材料金额合计")), QStringLiteral("142.00"));
    // The "##.##" mask drops trailing zeros: 35.5 stays 35.5, 4 shows as 4 and 1.5 as 1.5.
    QCOMPARE(grid.displayText(0, QStringLiteral("物品单价")), QStringLiteral("35.5"));   // "##.##"
    QCOMPARE(grid.displayText(0, QStringLiteral("物品数量")), QStringLiteral("4"));
    QCOMPARE(grid.displayText(1, QStringLiteral("工时")), QStringLiteral("1.5"));

    // Editing a price recomputes the line and the footer; removing a line too.
    QVERIFY(lines.setValue(0, QStringLiteral("物品单价"), QStringLiteral("36")));
    QCOMPARE(grid.footerText(QStringLiteral("材料金额合计")), QStringLiteral("144.00"));
    lines.removeLine(0);
    QCOMPARE(grid.footerText(QStringLiteral("工时费")), QStringLiteral("20.20"));
    QCOMPARE(grid.footerText(QStringLiteral("材料金额合计")), QStringLiteral("0.00"));
    QCOMPARE(lines.moneySum(QStringLiteral("工时费")), Money::fromDouble(20.2));
    // Clearing all lines brings the sum footer to 0.00, not blank.
    lines.clear();
    QCOMPARE(grid.footerText(QStringLiteral("工时费")), QStringLiteral("0.00"));
}

void TestDataGrid::lineGridEditingRules()
{
    shell::LineModel lines(repairLineFields());
    // appendLine returns the new row's index, and the text is cut to the field's 100-byte width on
    // the way in.
    const int row = lines.appendLine({{QStringLiteral("维修项目"), QString(60, QChar(0x6362))}});   // 60 Chinese characters
    QCOMPARE(lines.value(row, QStringLiteral("维修项目")).toString().size(), 50);              // 100 GBK bytes
    // Non-numeric text for a Number field is refused, and setValue returns false.
    QVERIFY(!lines.setValue(row, QStringLiteral("物品数量"), QStringLiteral("abc")));
    QVERIFY(!lines.setValue(row, QStringLiteral("材料金额合计"), 5));                          // computed
    QVERIFY(lines.setValue(row, QStringLiteral("物品数量"), QStringLiteral("2.5")));
    QCOMPARE(lines.value(row, QStringLiteral("物品数量")).toDouble(), 2.5);
    // An empty string clears a Number field to null rather than zero.
    QVERIFY(lines.setValue(row, QStringLiteral("物品数量"), QString()));
    QVERIFY(lines.value(row, QStringLiteral("物品数量")).isNull());
    // linesChanged fires exactly once for this single accepted edit.
    QSignalSpy changed(&lines, &shell::LineModel::linesChanged);
    lines.setValue(row, QStringLiteral("备注"), QStringLiteral("急"));
    QCOMPARE(changed.count(), 1);

    // In the grid, number cells take digits only.
    shell::DataGrid grid;
    grid.setModel(&lines);
    // Without setReadOnly(false) the grid opens no editor, as readOnlyUnlessTheFormSaysOtherwise
    // shows.
    grid.setReadOnly(false);
    grid.resize(600, 200);
    grid.show();
    const QModelIndex cell = grid.proxy()->index(row, lines.fieldIndex(QStringLiteral("物品数量")));
    grid.view()->setCurrentIndex(cell);
    grid.view()->edit(cell);
    // The editor the view opens is a QLineEdit child of the view; the x is dropped as it is typed.
    auto *editor = grid.view()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("3x.5"));
    QCOMPARE(editor->text(), QStringLiteral("3.5"));
}

void TestDataGrid::readOnlyUnlessTheFormSaysOtherwise()
{
    shell::LineModel lines(repairLineFields());
    lines.appendLine({{QStringLiteral("维修项目"), QStringLiteral("洗车")}});
    shell::DataGrid grid;
    grid.setColumns({{QStringLiteral("维修项目")}, {QStringLiteral("工时费")}, {QStringLiteral("备注"), {}, {}, {}, false, true},
                     {QStringLiteral("材料金额合计")}});
    grid.setModel(&lines);
    auto editable = [&](const char *field) {
        const QModelIndex i = grid.proxy()->index(0, grid.proxy()->columnOf(QString::fromUtf8(field)));
        return bool(grid.proxy()->flags(i) & Qt::ItemIsEditable);
    };
    QVERIFY(grid.isReadOnly());
    QVERIFY(!editable("维修项目"));
    // Read-only also removes every edit trigger from the view, not just the editable flag.
    QCOMPARE(grid.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    grid.setReadOnly(false);
    QVERIFY(editable("维修项目"));
    QVERIFY(editable("工时费"));
    QVERIFY(!editable("备注"));           // the column stays read-only
    QVERIFY(!editable("材料金额合计"));    // computed
}

void TestDataGrid::findDialog()
{
    ui::FormFixture f;
    addFees(f.db(), threeFees());
    sample::FeeListForm *form = f.show(new sample::FeeListForm(f.owner()));
    shell::DataGrid *grid = form->grid;
    // find returns the first matching row, or -1 when nothing matches. 美容 first appears in row 2,
    // 汽车美容服务.
    QCOMPARE(grid->find(QStringLiteral("美容")), 2);
    QCOMPARE(grid->find(QStringLiteral("0000000000")), 0);
    // The third argument is the row to start from, and it is included: from row 1 the next match
    // is row 1 itself.
    QCOMPARE(grid->find(QStringLiteral("0000000000"), {}, 1), 1);
    // The second argument limits the search to one column; 维修 appears only in 业务名称.
    QCOMPARE(grid->find(QStringLiteral("维修"), QStringLiteral("单据编号")), -1);
    QCOMPARE(grid->find(QStringLiteral("1,300.50")), 0);      // what the grid shows, not the raw value

    // Ctrl+F inside the grid opens the dialog; it moves to the next match.
    grid->setCurrentRow(0);
    // The form must be active and the grid focused for Ctrl+F to reach it.
    ui::activate(form);
    grid->setFocus();
    QTest::keyClick(grid->view(), Qt::Key_F, Qt::ControlModifier);
    auto *dialog = grid->findChild<shell::GridFindDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    dialog->textBox()->setText(QStringLiteral("美容"));
    // findNext returns whether it found a match and moves the current row to it.
    QVERIFY(dialog->findNext());
    QCOMPARE(grid->currentRow(), 2);
    // The recorder captures the not-found message instead of a real box.
    ui::MessageRecorder messages;
    dialog->textBox()->setText(QStringLiteral("没有的"));
    QVERIFY(!dialog->findNext());
    QCOMPARE(messages.lastText(), QStringLiteral("没有找到“没有的”。"));
    dialog->close();

    // Without the form's permission, Ctrl+F does nothing.
    shell::DataGrid plain;
    // The plain grid shares the form's model but not its permission, so only the grid's own
    // setting decides.
    plain.setModel(grid->model());
    plain.show();
    ui::activate(&plain);
    QTest::keyClick(plain.view(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!plain.findChild<shell::GridFindDialog *>());
    form->close();
}

void TestDataGrid::doubleClickActivatesARow()
{
    ui::FormFixture f;
    addFees(f.db(), threeFees());
    sample::FeeListForm *form = f.show(new sample::FeeListForm(f.owner()));
    QSignalSpy activated(form->grid, &shell::DataGrid::rowActivated);
    QSignalSpy emptyActivated(form->grid, &shell::DataGrid::emptyActivated);
    // rowActivated carries the double-clicked row as its first argument.
    ui::doubleClickRow(form->grid, 1);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.first().first().toInt(), 1);
    QCOMPARE(emptyActivated.count(), 0);

    // A list without rows says so, for the form to answer ("没有可以查看的托修单!").
    f.db().execWrite(QStringLiteral("DELETE FROM 现金帐表"));
    form->runQuery();
    // A double-click at the viewport's centre hits no row in an empty grid, so only emptyActivated
    // fires.
    QTest::mouseDClick(form->grid->view()->viewport(), Qt::LeftButton);
    QCOMPARE(emptyActivated.count(), 1);
    QCOMPARE(activated.count(), 1);
    form->close();
}

void TestDataGrid::footerGridScreenshot()
{
    ui::FormFixture f;
    addFees(f.db(), threeFees());
    sample::FeeListForm *form = f.show(new sample::FeeListForm(f.owner()));
    // A current row and the hover on 导出 put a highlighted row and its hint into the picture.
    form->grid->setCurrentRow(1);
    ui::hover(ui::button(form, QStringLiteral("导出")));
    const QPixmap shot = form->grab();
    QVERIFY(!shot.isNull());
    // The project keeps one picture of a footer grid for its documentation.
    const QString dir = qEnvironmentVariable("JUNCHENG_SCREENSHOTS");
    // The picture is saved only when the environment variable names a folder; otherwise only the
    // grab itself is checked.
    if (!dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("footer-grid.png"))));
    form->close();
}

JC_TEST_MAIN(TestDataGrid)
#include "test_datagrid.moc"
