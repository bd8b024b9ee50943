// The label-and-box rows: each label is its box's buddy, at its cell; a box spans its columns;
// a box on a widget of its own with more controls is placed by that widget.

#include "shell/common/boxrows.h"
#include "tests/shell_common/formframe/formframefixture.h"

#include <QGridLayout>
#include <QHBoxLayout>

// Tests the shell's helpers that put label-and-box pairs into a grid.
class TestBoxRows : public QObject {
    Q_OBJECT
private slots:
    void labelsAreBuddiesAtTheirCells();
};

// Lays out five labelled boxes and checks three things for each: which box its label names as
// buddy, which grid cell it occupies and which widget is its parent.
void TestBoxRows::labelsAreBuddiesAtTheirCells()
{
    QWidget panel;
    auto *grid = new QGridLayout(&panel);
    auto *code = new QLineEdit(&panel);
    auto *name = new QLineEdit(&panel);
    auto *remark = new QLineEdit(&panel);
    auto *folderRow = new QWidget(&panel);
    auto *folder = new QLineEdit(folderRow);
    auto *pick = new QPushButton(QStringLiteral("选择..."), folderRow);
    auto *row = new QHBoxLayout(folderRow);
    row->addWidget(folder);
    row->addWidget(pick);

    // The expected cells below put both pairs on row 0, side by side: label at column 0, box at 1,
    // next label at 2, box at 3.
    const QList<QLabel *> pairs = shell::addBoxRows(grid, {{QStringLiteral("编号"), code}, {QStringLiteral("名称"), name}}, 0, 0, 2);
    // Given a span of 3, the box runs from column 1 to column 3 and its label sits alone at column
    // 0.
    QLabel *remarkLabel = shell::addBoxAt(grid, 1, 0, {QStringLiteral("备 注"), remark}, 3);
    // The grid gets the holder, folderRow, but the label's buddy is the inner box, so finding a
    // box by its label still reaches folder.
    QLabel *folderLabel = shell::addBoxAt(grid, 2, 0, {QStringLiteral("备份目录"), folder, folderRow});

    QCOMPARE(pairs.size(), 2);
    QCOMPARE(pairs[1]->buddy(), name);
    QCOMPARE(remarkLabel->buddy(), remark);
    QCOMPARE(folderLabel->buddy(), folder);
    QCOMPARE(ui::box(&panel, QStringLiteral("备份目录")), folder);

    // Row spans are not compared, only row, column and column span.
    struct Cell { QWidget *widget; int row, column, columnSpan; };
    const QList<Cell> cells = {{pairs[0], 0, 0, 1}, {code, 0, 1, 1}, {pairs[1], 0, 2, 1}, {name, 0, 3, 1},
                               {remarkLabel, 1, 0, 1}, {remark, 1, 1, 3}, {folderLabel, 2, 0, 1}, {folderRow, 2, 1, 1}};
    for (const Cell &c : cells) {
        // indexOf gives -1 for a widget the grid does not manage, which fails the check.
        const int at = grid->indexOf(c.widget);
        QVERIFY(at >= 0);
        int r = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(at, &r, &column, &rowSpan, &columnSpan);
        QCOMPARE(QList<int>({r, column, columnSpan}), QList<int>({c.row, c.column, c.columnSpan}));
        QCOMPARE(c.widget->parentWidget(), &panel);
    }
    // Placing the holder in the grid must not take the inner box away from it.
    QCOMPARE(folder->parentWidget(), folderRow);   // the holder keeps its box
}

JC_TEST_CLASS(TestBoxRows)
#include "boxrows.moc"
