#pragma once
// Search as you type: a search box over a grid. Each keystroke (re)starts a short pause;
// when it ends, the grid shows the statement the form's service makes of the box's text, so
// the list narrows as the clerk types without a query per key of a fast typist (or a bar code
// reader, whose Enter comes before the pause ends). The keyboard path:
//   Down        into the list (its first row when none is current); Up on its first row
//               comes back to the box
//   Enter       a search still waiting runs at once; then, where the form gives a pick
//               (a chooser's "选择"), the current row is picked; Enter in the list picks
//               it too (a goods picker leaves Enter in the box to its Enter chain and its
//               bar code search: EnterInBox::MovesOn)
//   Esc         empties the box (the whole list again); in an empty box it does what it did
// The focus leaving the box (a button, the list clicked) drops a search still waiting: what
// the clerk saw is what he acts on.
//
//   new shell::TypeSearch(box, grid, [](const QString &text) { return goodsTyped(db, text); },
//                         [this] { chooseButton()->click(); });

#include "store/listquery.h"

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QTimer;

namespace shell {

class DataGrid;

class TypeSearch : public QObject {
    Q_OBJECT
public:
    using Statement = std::function<store::ListQuery(const QString &text)>;
    static constexpr int kPauseMs = 150;

    enum class EnterInBox { Picks, MovesOn };
    // Owned by the box. pick: what Enter does on the list's current row (none: Enter is left
    // to the form).
    TypeSearch(QLineEdit *box, DataGrid *grid, Statement statement, std::function<void()> pick = {},
               EnterInBox enterInBox = EnterInBox::Picks);

    QLineEdit *box() const { return m_box; }
    bool isWaiting() const;
    // Runs a waiting search now (false when it failed; true when none waited).
    bool runNow();
    // Drops a waiting search (the form ran a search of its own).
    void cancel();
    // The text the grid last showed the statement of (a null string when none ran).
    QString shownText() const { return m_shown; }

signals:
    void shown(const QString &text);    // the grid shows what the text finds

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool run();

    QLineEdit *m_box;
    DataGrid *m_grid;
    Statement m_statement;
    std::function<void()> m_pick;
    EnterInBox m_enterInBox;
    QTimer *m_pause;
    QString m_shown;
};

} // namespace shell
