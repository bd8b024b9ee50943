#pragma once
// The columns of the workshop board as widgets, shared by the board form and its presenter
// view: one list per state, a card per repair order (overdue cards in red). In the form a
// card is moved by drag and drop or by Ctrl+Left / Ctrl+Right, and opened by double-click or
// Enter; the view only asks (signals), the form moves it through the service.

#include "workshop/board.h"

#include <QListWidget>
#include <QWidget>

namespace workshop {

class BoardColumnList : public QListWidget {
    Q_OBJECT
public:
    BoardColumnList(BoardState state, bool interactive, QWidget *parent);
    BoardState state() const { return m_state; }
    QString currentOrder() const;

signals:
    void moveAsked(const QString &order, BoardState to);
    void stepAsked(const QString &order, int columns);   // Ctrl+Left -1, Ctrl+Right +1
    void openAsked(const QString &order);
    void focusStepAsked(int columns);                    // Left / Right: the next column

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsDragFrom(QObject *source) const;
    BoardState m_state;
};

class BoardView : public QWidget {
    Q_OBJECT
public:
    // large: the presenter's type; interactive: cards move and open.
    BoardView(bool large, bool interactive, QWidget *parent);

    void showBoard(const Board &board);
    const Board &board() const { return m_board; }
    BoardColumnList *column(BoardState state) const { return m_columns.at(int(state)); }
    // Selects the card of the order (in whichever column it stands) and focuses its list.
    bool selectCard(const QString &order);
    QString selectedOrder() const;

signals:
    void moveAsked(const QString &order, BoardState to);
    void openAsked(const QString &order);

private:
    Board m_board;
    QList<BoardColumnList *> m_columns;
    QList<class QLabel *> m_titles;
};

} // namespace workshop
