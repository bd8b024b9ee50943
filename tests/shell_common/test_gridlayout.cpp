// Sorting a list by a click on a column's title (the statement's own ORDER BY, built from the
// list's own columns) and the layouts each operator finds again: form size and place, column
// widths and order, "恢复默认布局", and saved states that no longer fit.

#include "shell/common/datagrid.h"
#include "shell/common/gridproxy.h"
#include "shell/common/gridview.h"
#include "shell/common/layoutstore.h"
#include "shell/common/operatorcontext.h"
#include "store/listquery.h"
#include "store/money.h"
#include "store/querymodel.h"
#include "store/ruleerror.h"
#include "tests/shell_common/sampleforms.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace testsupport;
namespace ui = testsupport::ui;
using store::Money;

namespace {

// A fee of the cash book: number, business (null when empty), service amount.
void addFee(store::Db &db, const QString &number, const QString &business, double amount)
{
    // Stores the fee for the current day with a fixed department, a material amount of 0 and a
    // total equal to the service amount. An empty business is written as SQL NULL rather than '',
    // so the ordering tests below can check where nulls are placed.
    db.execWrite(QStringLiteral("INSERT INTO 现金帐表 (单据编号, 部门名称, 业务名称, 收费时间, 服务收费金额, 材料收费金额, "
                                "总收费金额, 收费人, 收费标志) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                 {number, QStringLiteral("骏程汽车维修中心"), business.isEmpty() ? QVariant() : QVariant(business),
                  QDate::currentDate(), Money::fromDouble(amount).toVariant(), Money::fromDouble(amount).toVariant(),
                  QStringLiteral("管理员"), true});
}

// Collects the first column of each result row as text, in the order the query returns them, so
// the comparison checks the order and not just the set of rows.
QStringList numbersOf(QSqlQuery q)
{
    QStringList numbers;
    while (q.next())
        numbers.append(q.value(0).toString());
    return numbers;
}

// Reads up to count document numbers starting at row from, and stops at rowCount(). A range past
// the loaded rows therefore gives a shorter list, and the comparison catches it. For example,
// (256, 256) over 700 rows reads rows 256..511.
QStringList shownNumbers(const shell::DataGrid *grid, int from, int count)
{
    QStringList numbers;
    for (int r = from; r < from + count && r < grid->rowCount(); ++r)
        numbers.append(grid->value(r, QStringLiteral("单据编号")).toString());
    return numbers;
}

// Scrolls the column into view first. Otherwise sectionViewportPosition of a column scrolled off
// to the side would lie outside the header viewport and the click would miss. The click lands in
// the middle of the section, away from the resize handles at its edges.
void clickTitle(shell::DataGrid *grid, const QString &field)
{
    QHeaderView *header = grid->view()->horizontalHeader();
    const int col = grid->proxy()->columnOf(field);
    grid->view()->scrollTo(grid->proxy()->index(0, col));
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Field name shared by the sorting and layout tests: the service amount column of the cash book.
const QString kAmount = QStringLiteral("服务收费金额");
// Field name of the department column, used to check that a moved column keeps its visual place.
const QString kDept = QStringLiteral("部门名称");

} // namespace

// QtTest runs the private slots in the order they are declared here, each with its own fixture or
// database.
class TestGridLayout : public QObject {
    Q_OBJECT
private slots:
    void orderedStatementText_data();
    void orderedStatementText();
    void orderedStatementsRun_data();
    void orderedStatementsRun();
    void titleClickSortsAndPagesStayInOrder();
    void layoutKeptAcrossOpeningsAndReset();
    void staleLayoutIgnored();
    void sortKeptAcrossOpenings();
};

// Each row gives a statement, the list's column names in select order, the clicked field and its
// direction. The new key is the field's 1-based position. Ascending puts NULLS LAST and descending
// puts NULLS FIRST. Ties are broken by the statement's own ORDER BY if it has one, and otherwise
// by the remaining columns in order.
void TestGridLayout::orderedStatementText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("expected");   // empty: refused
    const QStringList ab{"a", "b", "c"};
    // b is the second column, so key 2 comes first, followed by columns 1 and 3 as tie-breakers.
    // The WHERE placeholder stays in place.
    QTest::newRow("plain: ties by the other columns")
        << "SELECT a, b, c FROM t WHERE a > ?" << ab << "b" << false
        << "SELECT a, b, c FROM t WHERE a > ? ORDER BY 2 ASC NULLS LAST, 1 ASC NULLS LAST, 3 ASC NULLS LAST";
    // c is column 3, sorted descending so NULLS FIRST. The existing "a DESC, c" follows in place
    // of the column tie-breakers.
    QTest::newRow("own ORDER BY breaks the ties")
        << "SELECT a, b, c FROM t ORDER BY a DESC, c" << ab << "c" << true
        << "SELECT a, b, c FROM t ORDER BY 3 DESC NULLS FIRST, a DESC, c";
    // The new key goes before the CASE term, so the placeholders still come in the order b = ?, a
    // = ?, LIMIT ? and the bound values line up. The trailing newline, space and semicolon are
    // dropped.
    QTest::newRow("LIMIT and bound values stay where they were")
        << "SELECT a, b, c FROM t WHERE b = ? ORDER BY CASE WHEN a = ? THEN 0 ELSE 1 END, a\n LIMIT ? OFFSET 5 ;"
        << ab << "b" << false
        << "SELECT a, b, c FROM t WHERE b = ? ORDER BY 2 ASC NULLS LAST, CASE WHEN a = ? THEN 0 ELSE 1 END, a LIMIT ? OFFSET 5";
    // The subquery's ORDER BY/LIMIT and the words inside the quoted literal belong to other
    // scopes. The new ORDER BY is appended to the outer statement.
    QTest::newRow("inner ORDER BY and quoted words are not the statement's")
        << "SELECT a, 'order by x limit 1' AS b, c FROM (SELECT a, c FROM t ORDER BY c LIMIT 9) s" << ab << "a" << true
        << "SELECT a, 'order by x limit 1' AS b, c FROM (SELECT a, c FROM t ORDER BY c LIMIT 9) s"
           " ORDER BY 1 DESC NULLS FIRST, 2 ASC NULLS LAST, 3 ASC NULLS LAST";
    // The statement ends in a line comment, so the ORDER BY must start on a new line or it would
    // become part of the comment.
    QTest::newRow("after a comment") << "SELECT a, b, c FROM t -- the open ones" << ab << "c" << false
                                     << "SELECT a, b, c FROM t -- the open ones\nORDER BY 3 ASC NULLS LAST, "
                                        "1 ASC NULLS LAST, 2 ASC NULLS LAST";
    // The server reported the alias as "total". The clicked "Total" still matches it and becomes
    // position 1.
    QTest::newRow("a server's folded name") << "SELECT COUNT(*) AS Total FROM t" << QStringList{"total"} << "Total"
                                            << false << "SELECT COUNT(*) AS Total FROM t ORDER BY 1 ASC NULLS LAST";
    // The field is matched against the column list, never put into the text. A name that is not a
    // column gives an empty statement and the error message.
    QTest::newRow("unknown column refused") << "SELECT a, b, c FROM t" << ab << "a; DROP TABLE t" << false << "";
    // "1" is not accepted as a position. Only a column name from the list can pick a key.
    QTest::newRow("expression refused") << "SELECT a, b, c FROM t" << ab << "1" << false << "";
    // With no known columns, no field can match, so even a field that appears in the SELECT is
    // refused.
    QTest::newRow("no columns known") << "SELECT a FROM t" << QStringList{} << "a" << false << "";
}

void TestGridLayout::orderedStatementText()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(QString, expected);
    // The result holds either the rewritten SQL or, when empty, an error that quotes the refused
    // field.
    const store::OrderedStatement ordered = store::orderedStatement(sql, columns, {field, descending});
    QCOMPARE(ordered.sql, expected);
    if (expected.isEmpty())
        QCOMPARE(ordered.error, QStringLiteral("列表中没有“%1”这一列,不能按它排序!").arg(field));
    else
        QVERIFY(ordered.error.isEmpty());
    // Counting and summing still drop the ORDER BY of a sorted statement without a LIMIT.
    if (!expected.isEmpty() && !sql.contains(QLatin1String("LIMIT")) && !sql.contains(QLatin1String("ORDER BY")))
        QCOMPARE(store::withoutTrailingOrderBy(ordered.sql), sql);
}

// Same rewrite, but run against a real database. The expected lists are document numbers in the
// order the rows come back.
void TestGridLayout::orderedStatementsRun_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("numbers");
    const QString plain = QStringLiteral("SELECT 单据编号, 业务名称, 服务收费金额 FROM 现金帐表 WHERE 收费标志 = ?");
    // Fees: 1 (A, 30), 2 (B, 10), 3 (no business, 30), 4 (C, 20).
    QTest::newRow("amount, ties by number") << plain << kAmount << false << QStringList{"2", "4", "1", "3"};
    // Both 30s come first, still tied by number ascending (1 then 3), followed by 20 (4) and 10
    // (2).
    QTest::newRow("amount descending") << plain << kAmount << true << QStringList{"1", "3", "4", "2"};
    // The statement's own "ORDER BY 单据编号 DESC" now breaks the 30-30 tie, so 3 comes before 1.
    QTest::newRow("ties in the statement's own order") << plain + " ORDER BY 单据编号 DESC" << kAmount << true
                                                       << QStringList{"3", "1", "4", "2"};
    // Businesses A, B, C sort ascending and fee 3's NULL goes last: 1, 2, 4, 3.
    QTest::newRow("empty business last ascending") << plain << "业务名称" << false << QStringList{"1", "2", "4", "3"};
    // Descending puts the NULL first, then C (4), B (2), A (1).
    QTest::newRow("empty business first descending") << plain << "业务名称" << true << QStringList{"3", "4", "2", "1"};
    // The new key goes before the existing ORDER BY and before LIMIT 2, so the limit keeps the two
    // largest amounts (1 and 3). Ordering only by number would keep 1 and 2 instead.
    QTest::newRow("sorted before the LIMIT") << plain + " ORDER BY 单据编号 LIMIT 2" << kAmount << true
                                             << QStringList{"1", "3"};
}

void TestGridLayout::orderedStatementsRun()
{
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(QStringList, numbers);
    // A fresh database per data row, so the four fees are the only ones present.
    TestDatabase database;
    store::Db &db = database.db();
    addFee(db, "1", "A", 30);
    addFee(db, "2", "B", 10);
    addFee(db, "3", {}, 30);
    addFee(db, "4", "C", 20);
    const QStringList columns{"单据编号", "业务名称", kAmount};
    // Column names are given in select order, so each name's position matches the statement.
    const store::OrderedStatement ordered = store::orderedStatement(sql, columns, {field, descending});
    QVERIFY2(ordered.error.isEmpty(), qPrintable(ordered.error));
    // The single bound value true fills the 收费标志 = ? placeholder.
    QCOMPARE(numbersOf(db.exec(ordered.sql, {true})), numbers);

    // The list model sorts the same way and refuses a column it does not have.
    store::QueryModel model(db);
    // The model runs the unsorted statement. The sort is applied afterwards through sortBy.
    model.run(sql, {true});
    model.sortBy({field, descending});
    QStringList shown;
    for (int r = 0; r < model.rowCount(); ++r)
        shown.append(model.data(model.index(r, 0)).toString());
    QCOMPARE(shown, numbers);
    // Sorting does not replace the statement the model reports. It still gives the text it was run
    // with.
    QCOMPARE(model.statement(), sql);
    // A field missing from the model's columns throws RuleError instead of running anything.
    QVERIFY_THROWS_EXCEPTION(store::RuleError, model.sortBy({QStringLiteral("收款方式"), false}));
    // The refused sort leaves the previous order in place.
    QCOMPARE(model.order().field, field);
}

// 700 fees so the list needs more than one read. Numbers are zero-padded to 12 digits so text
// order equals numeric order. Amounts are (i*37)%11, values 0 to 10 with many ties: i=1 gives 4,
// i=11 gives 0.
void TestGridLayout::titleClickSortsAndPagesStayInOrder()
{
    ui::FormFixture f;
    struct Row { QString number; double amount; };
    QList<Row> rows;
    {
        // A single transaction holds all 700 inserts and commits them together.
        store::Transaction t(f.db());
        for (int i = 1; i <= 700; ++i) {
            const Row r{QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')), double((i * 37) % 11)};
            addFee(f.db(), r.number, QStringLiteral("汽车维修"), r.amount);
            rows.append(r);
        }
        t.commit();
    }
    // The form owns grid and header. Pointers taken from it are used only until form->close().
    sample::FeeListForm *form = f.show(new sample::FeeListForm(f.owner()));
    shell::DataGrid *grid = form->grid;
    QHeaderView *header = grid->view()->horizontalHeader();
    const int amountCol = grid->proxy()->columnOf(kAmount);

    // The first click sorts ascending. The smallest amount is 0 (for example at i=11), so row 0
    // holds 0.
    clickTitle(grid, kAmount);
    QTRY_COMPARE(grid->sortField(), kAmount);
    QCOMPARE(header->sortIndicatorSection(), amountCol);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(grid->value(0, kAmount).toDouble(), 0.0);
    // The second click on the same title reverses the order. The indicator is checked as well, to
    // confirm the header shows what the grid does.
    clickTitle(grid, kAmount);   // the second click reverses
    QTRY_COMPARE(grid->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(header->isSortIndicatorShown());

    // Largest amounts first, ties in the list's own order (单据编号), on every page.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.amount > b.amount; });
    QStringList expected;
    for (const Row &r : rows)
        expected.append(r.number);
    // Checked only on SQLite: after sorting, not every row has been loaded yet, so the sort
    // happens in the statement and not over loaded rows.
    if (f.db().isSqlite())
        QVERIFY(grid->rowCount() < 700);   // still read a page at a time
    // Moving to the last row makes the grid read every remaining row. After that, rowCount() is
    // 700.
    grid->setCurrentRow(699);
    QCOMPARE(grid->rowCount(), 700);
    // Compares the middle stretch, rows 256..511, on its own before the whole list, so a mismatch
    // in later reads is reported separately.
    QCOMPARE(shownNumbers(grid, 256, 256), expected.mid(256, 256));
    QCOMPARE(shownNumbers(grid, 0, 700), expected);
    // The footers count and sum the same rows.
    QCOMPARE(grid->footerText(QStringLiteral("业务名称")), QStringLiteral("700"));

    // Another query keeps the order; the frozen titles sort too.
    form->runQuery();
    QCOMPARE(shownNumbers(grid, 0, 3), expected.mid(0, 3));
    QCOMPARE(header->sortIndicatorSection(), amountCol);
    // Frozen columns have their own header. A click 5 px into the 单据编号 section of that header must
    // sort the main grid too.
    QHeaderView *frozenHeader = grid->view()->frozenView()->horizontalHeader();
    const int numberCol = grid->proxy()->columnOf(QStringLiteral("单据编号"));
    QTest::mouseClick(frozenHeader->viewport(), Qt::LeftButton, {},
                      QPoint(frozenHeader->sectionViewportPosition(numberCol) + 5, frozenHeader->height() / 2));
    // A new field starts ascending, so 000000000001 comes first. The main header's indicator moves
    // to that column.
    QTRY_COMPARE(grid->sortField(), QStringLiteral("单据编号"));
    QCOMPARE(grid->value(0, QStringLiteral("单据编号")).toString(), QStringLiteral("000000000001"));
    QCOMPARE(header->sortIndicatorSection(), numberCol);
    form->close();
}

// The first opening fixes the design size, the fitted widths and the declared column order. These
// are what "恢复默认布局" later returns to.
void TestGridLayout::layoutKeptAcrossOpeningsAndReset()
{
    ui::FormFixture f;
    addFee(f.db(), "000000000001", QStringLiteral("汽车维修"), 12.5);
    QPointer<sample::FeeListForm> form = f.show(new sample::FeeListForm(f.owner()));
    const QSize design = form->size();
    const int amountCol = form->grid->proxy()->columnOf(kAmount);
    const int deptCol = form->grid->proxy()->columnOf(kDept);
    // The fitted amount width, kept so the reset and the later reopening can be compared against
    // it.
    const int fittedAmount = form->grid->view()->columnWidth(amountCol);
    const int deptPlace = form->grid->view()->horizontalHeader()->visualIndex(deptCol);
    const int numberCol = form->grid->proxy()->columnOf(QStringLiteral("单据编号"));
    const int fittedNumber = form->grid->view()->columnWidth(numberCol);

    // The user widens the form and a column (a frozen one too) and moves 部门名称 forward.
    form->resize(design + QSize(20, 40));
    form->grid->view()->setColumnWidth(amountCol, 222);
    // The width is set through the frozen view but read back from the main view, so the two views
    // share column widths.
    form->grid->view()->frozenView()->setColumnWidth(numberCol, fittedNumber + 30);
    QHeaderView *header = form->grid->view()->horizontalHeader();
    header->moveSection(header->visualIndex(deptCol), 2);
    // Changes made by the user mark the grid as arranged.
    QVERIFY(form->grid->isArranged());
    form->runQuery();   // another query keeps the arrangement
    QCOMPARE(form->grid->view()->columnWidth(amountCol), 222);
    // The form is deleted later. QTRY waits until the pointer is null, so the next show builds a
    // new form from the stored layout.
    form->close();
    QTRY_VERIFY(!form);

    form = f.show(new sample::FeeListForm(f.owner()));
    shell::DataGrid *grid = form->grid;
    header = grid->view()->horizontalHeader();
    // Size, both widths and the moved column all come back from the store, not from the design.
    QCOMPARE(form->size(), design + QSize(20, 40));
    QCOMPARE(grid->view()->columnWidth(amountCol), 222);
    QCOMPARE(grid->view()->columnWidth(numberCol), fittedNumber + 30);
    QCOMPARE(header->visualIndex(deptCol), 2);
    // Hidden columns stay hidden; the frozen overlay and the footer follow the restored columns.
    QVERIFY(grid->view()->isColumnHidden(grid->proxy()->columnOf(QStringLiteral("材料成本金额"))));
    // The frozen columns are 单据编号 and 业务名称, in that order. The overlay's width must equal the sum
    // of their restored widths.
    QCOMPARE(grid->view()->frozenLogicalColumns(),
             (QList<int>{numberCol, grid->proxy()->columnOf(QStringLiteral("业务名称"))}));
    int frozenWidth = 0;
    for (int c : grid->view()->frozenLogicalColumns())
        frozenWidth += grid->view()->columnWidth(c);
    QCOMPARE(grid->view()->frozenView()->width(), frozenWidth);
    // The amount footer sums the single fee of 12.5, shown with two decimals.
    QCOMPARE(grid->footerText(kAmount), QStringLiteral("12.50"));

    // "恢复默认布局" from the grid's context menu: design size, declared order, fitted widths.
    QStringList offered;
    // The context menu runs its own event loop. A zero timer fires inside it, records the actions,
    // triggers the first one and closes the menu so the emit below returns.
    QTimer::singleShot(0, [&offered] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *a : menu->actions())
            offered.append(a->text());
        menu->actions().constFirst()->trigger();
        menu->close();
    });
    // Emits the signal directly instead of right-clicking, which brings up the menu as a popup at
    // that point.
    emit grid->view()->customContextMenuRequested(QPoint(10, 10));
    // Exactly one action is offered.
    QCOMPARE(offered, QStringList{QStringLiteral("恢复默认布局")});
    // The reset returns the design size, the fitted width and the declared place, and clears the
    // arranged flag.
    QCOMPARE(form->size(), design);
    QCOMPARE(grid->view()->columnWidth(amountCol), fittedAmount);
    QCOMPARE(header->visualIndex(deptCol), deptPlace);
    QVERIFY(!grid->isArranged());
    // The stored geometry and columns for the form's key are now empty, so the reset is lasting
    // and not only on screen.
    const shell::LayoutStore store(form->layoutKey());
    QVERIFY(store.geometry().isEmpty());
    QVERIFY(store.columns(QStringLiteral("表格")).isEmpty());
    form->close();

    // With nothing stored, the new opening shows the design size and the fitted widths.
    form = f.show(new sample::FeeListForm(f.owner()));
    QCOMPARE(form->size(), design);
    QCOMPARE(form->grid->view()->columnWidth(amountCol), fittedAmount);
    form->close();

    // Kept per operator: another one on this workstation has none yet.
    QVERIFY(!store.geometry().isEmpty());
    // Layouts are stored per operator. Operator 000101 has nothing stored under the same form key.
    shell::OperatorContext other = f.operatorContext();
    other.code = QStringLiteral("000101");
    shell::setCurrentOperator(other);
    QVERIFY(shell::LayoutStore(QStringLiteral("sample::FeeListForm")).geometry().isEmpty());
    // Restores the fixture's operator so the remaining checks and tests use its layouts.
    shell::setCurrentOperator(f.operatorContext());
}

// A stored position that is off every screen, or columns that no longer match the list, must not
// be applied as they are.
void TestGridLayout::staleLayoutIgnored()
{
    ui::FormFixture f;
    QPointer<sample::FeeListForm> form = f.show(new sample::FeeListForm(f.owner()));
    const QSize design = form->size();
    const int amountCol = form->grid->proxy()->columnOf(kAmount);
    const int fittedAmount = form->grid->view()->columnWidth(amountCol);
    // Left far beyond the screen (a second monitor since removed), columns widened.
    form->move(20000, 20000);
    form->grid->view()->setColumnWidth(amountCol, 300);
    // The key is read while the form still exists.
    const QString key = form->layoutKey();
    form->close();

    // An upgrade added a column to the list since the layout was saved.
    shell::LayoutStore store(key);
    // A field is appended to the saved columns, so they no longer match the form's list.
    shell::ColumnLayout saved = store.columns(QStringLiteral("表格"));
    QVERIFY(!saved.isEmpty());
    saved.fields.append(QStringLiteral("收款方式2"));
    store.setColumns(QStringLiteral("表格"), saved);

    // The mismatched columns are ignored as a whole: fitted width, not arranged. The form is
    // placed so its frame overlaps the primary screen's available area. The message shows where it
    // ended up.
    form = f.show(new sample::FeeListForm(f.owner()));
    QCOMPARE(form->size(), design);
    QCOMPARE(form->grid->view()->columnWidth(amountCol), fittedAmount);
    QVERIFY(!form->grid->isArranged());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.intersects(form->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2").arg(form->frameGeometry().x()).arg(form->frameGeometry().y())));
    form->close();
    // The mismatched column layout is removed from the store when the form closes.
    QVERIFY(store.columns(QStringLiteral("表格")).isEmpty());   // forgotten at the close
}

JC_TEST_MAIN(TestGridLayout)
#include "test_gridlayout.moc"

// The column the user sorted by comes back at the next opening, beside the widths; a sort on
// a column the list no longer has is left out, and "恢复默认布局" forgets it.
void TestGridLayout::sortKeptAcrossOpenings()
{
    // Amounts 12.5, 40 and 7. Descending puts 000000000002 first.
    ui::FormFixture f;
    addFee(f.db(), "000000000001", QStringLiteral("汽车维修"), 12.5);
    addFee(f.db(), "000000000002", QStringLiteral("汽车维修"), 40);
    addFee(f.db(), "000000000003", QStringLiteral("汽车维修"), 7);
    QPointer<sample::FeeListForm> form = f.show(new sample::FeeListForm(f.owner()));
    // Two clicks on the amount title: ascending, then descending.
    clickTitle(form->grid, kAmount);
    QTRY_COMPARE(form->grid->sortField(), kAmount);
    clickTitle(form->grid, kAmount);
    QTRY_COMPARE(form->grid->sortOrder(), Qt::DescendingOrder);
    // A sort alone does not count as arranging, so the widths stay fitted.
    QVERIFY(!form->grid->isArranged());   // sorted only: the widths stay the fitted ones
    form->close();
    QTRY_VERIFY(!form);

    // The sort is restored at opening. QTRY allows for it being applied after the form is shown.
    form = f.show(new sample::FeeListForm(f.owner()));
    QTRY_COMPARE(form->grid->sortField(), kAmount);
    QCOMPARE(form->grid->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(form->grid->value(0, QStringLiteral("单据编号")).toString(), QStringLiteral("000000000002"));
    QVERIFY(!form->grid->isArranged());
    // resetLayout clears the sort along with the layout. After the close, nothing is stored for
    // the table.
    form->grid->resetLayout();
    QVERIFY(form->grid->sortField().isEmpty());
    form->close();
    QTRY_VERIFY(!form);
    const shell::LayoutStore store(QStringLiteral("sample::FeeListForm"));
    QVERIFY(store.columns(QStringLiteral("表格")).isEmpty());

    // The short wait gives a restore that might still be applied after the form shows the chance
    // to happen, before checking that no sort came back.
    form = f.show(new sample::FeeListForm(f.owner()));
    QTest::qWait(50);
    QVERIFY(form->grid->sortField().isEmpty());
    // Starts from the form's current layout and names a column the list lacks. It is written after
    // the close so the form's own close does not overwrite it.
    shell::ColumnLayout stale = form->grid->savedLayout();
    stale.sortField = QStringLiteral("没有的列");
    form->close();
    QTRY_VERIFY(!form);
    shell::LayoutStore(QStringLiteral("sample::FeeListForm")).setColumns(QStringLiteral("表格"), stale);
    form = f.show(new sample::FeeListForm(f.owner()));
    QTest::qWait(50);
    // The unknown sort field is dropped silently: no sort and no message to the operator.
    QVERIFY(form->grid->sortField().isEmpty());
    QVERIFY(f.messages().shown().isEmpty());
    form->close();
}
