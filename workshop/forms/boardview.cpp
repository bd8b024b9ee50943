/*
 * BoardView lays out one BoardColumnList per board state, each under a title that counts its
 * cards. showBoard rebuilds every list from a Board, and each item stores its order number under
 * Qt::UserRole, which is how every method identifies a card. Each column turns keys, activation
 * and drops into signals. BoardView passes on move and open requests, turns a Ctrl step into the
 * state of a neighbouring column, and moves focus between columns. No item is moved locally: a
 * move only takes effect when the board is shown again.
 */
#include "workshop/forms/boardview.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace workshop {

namespace {

// Overdue cards use dark red text on a pale red background.
const QColor kOverdueText(0xc0, 0x00, 0x00);
const QColor kOverdueBack(0xfd, 0xe8, 0xe8);

// The card text has three lines: plate and order, model and customer, then adviser and promise.
// The items follow when there are any. An overdue card promised for a date reads "预计 MM-dd 超期".
QString cardText(const BoardCard &c)
{
    QStringList lines;
    lines << QStringLiteral("%1  %2").arg(c.plate.trimmed(), c.order.trimmed());
    lines << QStringList{c.model.trimmed(), c.customer.trimmed()}.join(QStringLiteral("  "));
    // Without a valid promise date the promise part is empty, unless the card is overdue.
    QString promise = c.promised.isValid() ? QStringLiteral("预计 %1").arg(c.promised.toString(QStringLiteral("MM-dd"))) : QString();
    if (c.overdue)
        promise += QStringLiteral(" 超期");
    // trimmed drops the two-space separator when either the adviser or the promise is empty.
    lines << QStringList{c.adviser.trimmed(), promise}.join(QStringLiteral("  ")).trimmed();
    if (!c.items.isEmpty())
        lines << c.items;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

BoardColumnList::BoardColumnList(BoardState state, bool interactive, QWidget *parent)
    : QListWidget(parent), m_state(state)
{
    // The state word serves as both the accessible name and the object name, so a column can be
    // found by its word.
    setAccessibleName(boardStateWord(state));
    setObjectName(boardStateWord(state));
    // A card is as wide as its column: a line too long for it ends in "…" (the tooltip shows
    // it whole). Wrapped lines would be cut by the card's padding instead.
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setSpacing(3);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A non-interactive list takes no focus and no selection, and returns before any drag or
    // activation setup.
    if (!interactive) {
        setFocusPolicy(Qt::NoFocus);
        setSelectionMode(QAbstractItemView::NoSelection);
        return;
    }
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);   // the board is read again after a move; no item moves itself
    // Activation opens the card; the order number comes from the item's Qt::UserRole data.
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        emit openAsked(item->data(Qt::UserRole).toString());
    });
}

// The current item counts only while it is selected, so a list whose selection was cleared yields
// an empty order.
QString BoardColumnList::currentOrder() const
{
    const QListWidgetItem *item = currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

void BoardColumnList::keyPressEvent(QKeyEvent *event)
{
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // step is only used for Left or Right: -1 for Left, +1 for Right.
    const int step = event->key() == Qt::Key_Left ? -1 : 1;
    // Only Ctrl alone counts. Ctrl+arrow with no selected card is swallowed and asks for nothing.
    if (sideways && event->modifiers() == Qt::ControlModifier) {
        if (const QString order = currentOrder(); !order.isEmpty())
            emit stepAsked(order, step);
        return;
    }
    // Plain Left and Right move focus to the neighbouring column instead of being handled by the
    // list.
    if (sideways && event->modifiers() == Qt::NoModifier) {
        emit focusStepAsked(step);
        return;
    }
    // Enter opens only a selected card; otherwise the key goes to the base handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !currentOrder().isEmpty()) {
        emit openAsked(currentOrder());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// Drags are accepted only from a different column of the same view. A drop on the card's own
// column, or a drag from elsewhere, fails the cast or the checks.
bool BoardColumnList::acceptsDragFrom(QObject *source) const
{
    auto *from = qobject_cast<BoardColumnList *>(source);
    return from && from != this && from->parent() == parent();
}

void BoardColumnList::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDragFrom(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BoardColumnList::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDragFrom(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BoardColumnList::dropEvent(QDropEvent *event)
{
    auto *from = qobject_cast<BoardColumnList *>(event->source());
    // The dragged card is the source column's selected item.
    if (!acceptsDragFrom(from) || from->currentOrder().isEmpty()) {
        event->ignore();
        return;
    }
    // The base dropEvent is not called, so no item is inserted here; the source keeps its item
    // because the action is a copy.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Asked once the drag has ended: the move reads the board again, which replaces the
    // items the drag still holds.
    const QString order = from->currentOrder();
    QMetaObject::invokeMethod(this, [this, order] { emit moveAsked(order, m_state); }, Qt::QueuedConnection);
}

// large sets spacing to 12 instead of 6 and type to 15 pt instead of 10; titles are 2 pt larger,
// so 17 or 12 pt.
BoardView::BoardView(bool large, bool interactive, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(large ? 12 : 6);
    const int pointSize = large ? 15 : 10;
    for (int i = 0; i < kBoardColumns; ++i) {
        // Columns are built in state order 0..kBoardColumns-1, so m_columns[int(state)] is that
        // state's list, as column() and the step handlers rely on.
        const auto state = BoardState(i);
        auto *box = new QVBoxLayout;
        auto *title = new QLabel(this);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(QStringLiteral("font-size: %1pt; font-weight: bold; color: #1f4e79;").arg(pointSize + 2));
        auto *list = new BoardColumnList(state, interactive, this);
        QFont f = list->font();
        f.setPointSize(pointSize);
        list->setFont(f);
        list->setStyleSheet(QStringLiteral("QListWidget { background: #eef3f8; } QListWidget::item {"
                                           " border: 1px solid #9fb8d0; border-radius: 4px; padding: 4px; }"
                                           " QListWidget::item:selected { border: 1px solid #1f4e79; background: #cfe0f3; color: black; }"));
        connect(list, &BoardColumnList::moveAsked, this, &BoardView::moveAsked);
        connect(list, &BoardColumnList::openAsked, this, &BoardView::openAsked);
        // The target is this column's index plus the step. Column 2 with Ctrl+Left asks for state
        // 1, and a step past either edge asks for nothing.
        connect(list, &BoardColumnList::stepAsked, this, [this, state](const QString &order, int columns) {
            const int to = int(state) + columns;
            if (to >= 0 && to < kBoardColumns)
                emit moveAsked(order, BoardState(to));
        });
        // At either edge nothing happens. Otherwise the neighbouring column takes focus, and if it
        // has cards but none selected, its first row becomes current.
        connect(list, &BoardColumnList::focusStepAsked, this, [this, state](int columns) {
            const int to = int(state) + columns;
            if (to < 0 || to >= kBoardColumns)
                return;
            BoardColumnList *next = m_columns.at(to);
            next->setFocus(Qt::OtherFocusReason);
            if (next->count() > 0 && !next->currentOrder().size())
                next->setCurrentRow(0);
        });
        box->addWidget(title);
        box->addWidget(list, 1);
        row->addLayout(box, 1);
        m_titles << title;
        m_columns << list;
    }
    // Starting from an empty board gives every title a count of 0.
    showBoard({});
}

void BoardView::showBoard(const Board &board)
{
    // The board shown is kept so board() returns what the columns display.
    m_board = board;
    for (int i = 0; i < kBoardColumns; ++i) {
        const auto state = BoardState(i);
        const QList<BoardCard> cards = board.column(state);
        // The title reads "state word (n)", where n is the number of cards in the column.
        m_titles[i]->setText(QStringLiteral("%1 (%2)").arg(boardStateWord(state)).arg(cards.size()));
        BoardColumnList *list = m_columns[i];
        // clear deletes the items and their selection, so callers select again afterwards.
        list->clear();
        for (const BoardCard &c : cards) {
            auto *item = new QListWidgetItem(cardText(c), list);
            item->setData(Qt::UserRole, c.order);
            // The tooltip carries the full text, since long lines are elided.
            item->setToolTip(item->text());
            // Non-overdue cards are set explicitly to white, so no colour is left over from an
            // earlier item.
            item->setBackground(c.overdue ? kOverdueBack : QColor(Qt::white));
            if (c.overdue)
                item->setForeground(kOverdueText);
        }
    }
}

// The first match in column order wins, and its list takes focus. The result is false when the
// order is not on the board.
bool BoardView::selectCard(const QString &order)
{
    for (BoardColumnList *list : m_columns)
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->data(Qt::UserRole).toString() == order) {
                list->setFocus(Qt::OtherFocusReason);
                list->setCurrentRow(r);
                return true;
            }
    return false;
}

// Each column keeps its own selection, so several can hold one at once. The focused column wins,
// then the first column with a selection; otherwise the result is empty.
QString BoardView::selectedOrder() const
{
    for (BoardColumnList *list : m_columns)
        if (list->hasFocus() && !list->currentOrder().isEmpty())
            return list->currentOrder();
    for (BoardColumnList *list : m_columns)
        if (!list->currentOrder().isEmpty())
            return list->currentOrder();
    return {};
}

} // namespace workshop
