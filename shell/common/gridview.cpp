/*
 * A table view with a second QTableView laid over its left edge, showing the first m_frozenCount
 * visible columns in the main view's visual order so they stay put while the rest scroll sideways.
 * Both views share one model and selection model. Main-header resizes and moves reach the overlay
 * through syncFrozen and the resize handler, while overlay-header changes are pushed back to the
 * main header, with m_syncing stopping the echo. The vertical scroll bars follow each other both
 * ways, and placeFrozen re-fits the overlay after resizes and geometry updates.
 */
#include "shell/common/gridview.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace shell {

GridView::GridView(QWidget *parent) : QTableView(parent), m_frozen(new QTableView(this))
{
    verticalHeader()->hide();
    // The overlay copies this row height below, so its rows line up with the main view's.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    setHorizontalScrollMode(ScrollPerPixel);
    setAlternatingRowColors(true);

    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // The frozen columns' titles are widened and moved like the others: the main header
    // takes the change and the overlay follows it.
    m_frozen->horizontalHeader()->setSectionsMovable(true);
    // The overlay has no scroll bars of its own; its vertical position comes from the main view's
    // bar through the connections below.
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setAlternatingRowColors(true);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_frozen->hide();
    // This puts the main viewport beneath the overlay, so the overlay paints over the leftmost
    // columns.
    viewport()->stackUnder(m_frozen);

    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        m_frozen->setColumnWidth(logical, size);
        placeFrozen();
        emit layoutUpdated();
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        syncFrozen();
        emit layoutUpdated();
    });
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Changes made during syncFrozen came from the main view, so they are not sent back. The
        // width check ends the resize ping-pong.
        if (!m_syncing && columnWidth(logical) != size)
            setColumnWidth(logical, size);
    });
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (!m_syncing)
            horizontalHeader()->moveSection(from, to);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridView::layoutUpdated);
    // The loop between the two bars stops because setValue with the current value emits nothing.
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozen, &QTableView::doubleClicked, this, &QTableView::doubleClicked);
}

void GridView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    m_frozen->setModel(model);
    // The shared selection model makes a selection in either view highlight in both.
    m_frozen->setSelectionModel(selectionModel());
    syncFrozen();
}

QList<int> GridView::frozenLogicalColumns() const
{
    QList<int> cols;
    const QHeaderView *h = horizontalHeader();
    // This walks the visual order and skips hidden columns. Example: visual order [3, 0, 1],
    // column 0 hidden and count 2 give [3, 1].
    for (int v = 0; v < h->count() && cols.size() < m_frozenCount; ++v) {
        const int logical = h->logicalIndex(v);
        if (!isColumnHidden(logical))
            cols.append(logical);
    }
    return cols;
}

void GridView::setFrozenColumns(int count)
{
    m_frozenCount = count;
    syncFrozen();
}

void GridView::syncFrozen()
{
    if (!model())
        return;
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setEditTriggers(editTriggers());
    QScopedValueRollback<bool> syncing(m_syncing, true);
    QHeaderView *mine = horizontalHeader();
    QHeaderView *theirs = m_frozen->horizontalHeader();
    // Same column order as the main view, then only the frozen columns shown.
    for (int v = 0; v < mine->count() && v < theirs->count(); ++v) {
        const int logical = mine->logicalIndex(v);
        const int at = theirs->visualIndex(logical);
        if (at != v)
            theirs->moveSection(at, v);
    }
    const QList<int> frozen = frozenLogicalColumns();
    for (int c = 0; c < model()->columnCount(); ++c) {
        m_frozen->setColumnHidden(c, !frozen.contains(c));
        m_frozen->setColumnWidth(c, columnWidth(c));
    }
    // The overlay is hidden when no column is frozen, which is why placeFrozen can return early.
    m_frozen->setVisible(!frozen.isEmpty());
    placeFrozen();
}

int GridView::frozenWidth() const
{
    int w = 0;
    for (int c : frozenLogicalColumns())
        w += columnWidth(c);
    return w;
}

void GridView::placeFrozen()
{
    if (m_frozenCount <= 0)
        return;
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The height covers header plus viewport, so the overlay's titles cover the main header's
    // frozen titles.
    m_frozen->setGeometry(viewport()->x(), frameWidth(), frozenWidth(),
                          viewport()->height() + horizontalHeader()->height());
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozen();
    emit layoutUpdated();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozen();
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Keep the cursor out from under the frozen columns when moving left.
    if (cursorAction == MoveLeft && current.isValid() && !frozenLogicalColumns().contains(current.column())) {
        const int x = visualRect(current).topLeft().x();
        if (x < frozenWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - frozenWidth());
    }
    return current;
}

void GridView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // A frozen cell is always visible horizontally, so only the vertical scroll is kept and the
    // horizontal value is restored.
    if (!index.isValid() || frozenLogicalColumns().contains(index.column())) {
        // Only scroll vertically for a frozen cell.
        if (index.isValid()) {
            const int oldX = horizontalScrollBar()->value();
            QTableView::scrollTo(index, hint);
            horizontalScrollBar()->setValue(oldX);
        }
        return;
    }
    QTableView::scrollTo(index, hint);
}

} // namespace shell
