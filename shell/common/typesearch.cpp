/*
 * Wires a search box to a data grid. Each edit by the user restarts a single-shot pause timer, and
 * only when that timer fires does run() turn the box's text into a statement and show it in the
 * grid. One event filter, installed on both the box and the grid's view, handles the keyboard:
 * Down and Up move the focus between them, Enter runs a waiting search at once and picks, and Esc
 * clears the box. isWaiting, runNow and cancel all act through whether the timer is active, so at
 * most one search is ever pending.
 */
#include "shell/common/typesearch.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "shell/common/servicecall.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace shell {

TypeSearch::TypeSearch(QLineEdit *box, DataGrid *grid, Statement statement, std::function<void()> pick,
                       EnterInBox enterInBox)
    : QObject(box), m_box(box), m_grid(grid), m_statement(std::move(statement)), m_pick(std::move(pick)),
      m_enterInBox(enterInBox)
{
    // The timer is a child of this object, which is owned by the box, so it goes away with the
    // box.
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(kPauseMs);
    connect(m_pause, &QTimer::timeout, this, &TypeSearch::run);
    // Typed or pasted by the clerk; text the form sets is its own search.
    connect(box, &QLineEdit::textEdited, m_pause, qOverload<>(&QTimer::start));
    // Both the box and the grid's view pass their events through eventFilter; the `watched` checks
    // below tell the two apart.
    box->installEventFilter(this);
    grid->view()->installEventFilter(this);
}

bool TypeSearch::isWaiting() const
{
    return m_pause->isActive();
}

void TypeSearch::cancel()
{
    m_pause->stop();
}

bool TypeSearch::runNow()
{
    // Queries only when a search is pending: with the timer idle this returns true without
    // touching the grid.
    return !isWaiting() || run();
}

bool TypeSearch::run()
{
    // Stopping first matters when run() is called directly (Down, Enter, Esc): otherwise a pause
    // still pending would fire and run the same search a second time.
    m_pause->stop();
    const QString text = m_box->text();
    ServiceCallOptions o;
    o.focusField = false;
    const bool done = callService(m_box->window(), [&] {
        const store::ListQuery q = m_statement(text);
        m_grid->showQuery(database(), q.sql, q.params);
    }, o);
    // After a failed call the grid, m_shown and the current row keep what the last good search
    // left, and shown() is not emitted.
    if (!done)
        return false;
    m_shown = text;
    // The top hit becomes current, so an Enter right after typing picks the first row found.
    if (!m_grid->isEmpty())
        m_grid->setCurrentRow(0);
    emit shown(text);
    return true;
}

bool TypeSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::FocusOut) {
        // A button or the list clicked: the clerk acts on what the list shows.
        // (The window losing the focus, or a pop-up, is not leaving the box.)
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
            cancel();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Any modifier other than the keypad one passes the key on: Shift+Down still reaches the box,
    // while keypad Enter is handled like Enter.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (watched == m_box) {
        switch (key->key()) {
        case Qt::Key_Down:
            // A failed search swallows the key and leaves the focus in the box.
            if (!runNow())
                return true;
            if (!m_grid->isEmpty()) {
                if (m_grid->currentRow() < 0)
                    m_grid->setCurrentRow(0);
                m_grid->view()->setFocus(Qt::TabFocusReason);
            }
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without a pick, or with MovesOn, Enter goes on to the form's own handling.
            if (!m_pick || m_enterInBox == EnterInBox::MovesOn)
                return false;
            // An Enter that finds nothing is still swallowed, and nothing is picked.
            if (runNow() && !m_grid->isEmpty())
                m_pick();
            return true;
        case Qt::Key_Escape:
            // Esc in an empty box is left to the form.
            if (m_box->text().isEmpty())
                return false;
            m_box->clear();
            // clear() emits textChanged but not textEdited, so the pause timer does not start and
            // the full list has to be run here.
            run();
            return true;
        default:
            return false;
        }
    }
    if (watched == m_grid->view()) {
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_pick && !m_grid->isEmpty()) {
            m_pick();
            return true;
        }
        // Up leaves the list only from its first row (or when no row is current), and only to a
        // box that is enabled.
        if (key->key() == Qt::Key_Up && m_grid->currentRow() <= 0 && m_box->isEnabled()) {
            m_box->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace shell
