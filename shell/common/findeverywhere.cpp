/*
 * Provides a search box that searches everywhere after a typing pause and lists the results under
 * itself. Each edit restarts a single-shot timer; on timeout search() queries through callService,
 * and showFound() fills the list with group headings and selectable rows. It also keeps m_found in
 * step, each row holding its index into m_found. The list belongs to the window rather than the
 * box, so placeList() positions it and the window's resize events reposition it. Keys and clicks
 * move among or open rows, and opening hands the FoundItem to the m_open callback.
 */
#include "shell/common/findeverywhere.h"
#include "shell/common/database.h"
#include "shell/common/servicecall.h"
#include "shell/common/typesearch.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

namespace shell {

namespace {
// Only selectable rows carry this role, so a check with isValid() tells them apart from headings
// and the "nothing found" row.
constexpr int kFoundRole = Qt::UserRole + 1;   // the row's index into m_found; headings have none
// The minimum list width in pixels; a wider box widens the list.
constexpr int kFoundListWidth = 460;
} // namespace

FindEverywhereBox::FindEverywhereBox(QWidget *parent, Open open, Available available)
    : QLineEdit(parent), m_open(std::move(open)), m_available(std::move(available))
{
    setObjectName(QStringLiteral("findEverywhere"));
    setAccessibleName(QStringLiteral("查找"));
    setPlaceholderText(QStringLiteral("车牌、电话、客户、单号、物品、功能 (Ctrl+K)"));
    setClearButtonEnabled(true);
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(TypeSearch::kPauseMs);
    connect(m_pause, &QTimer::timeout, this, &FindEverywhereBox::search);
    // textEdited fires only for user edits, so the clear() calls in openCurrent and on Esc do not
    // start a new search. Each keystroke restarts the pause.
    connect(this, &QLineEdit::textEdited, m_pause, qOverload<>(&QTimer::start));

    // Over the window's other widgets, below the box; the box keeps the keyboard.
    m_list = new QListWidget(window());
    m_list->setObjectName(QStringLiteral("findEverywhereResults"));
    m_list->setAccessibleName(QStringLiteral("查找结果"));
    // The list never takes the focus, so clicking a row leaves the keyboard with the box.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::Box);
    m_list->hide();
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Clicks on headings do nothing.
        if (item->data(kFoundRole).isValid()) {
            m_list->setCurrentItem(item);
            openCurrent();
        }
    });
    // The filter sees the window's resize events and moves the list along with the box.
    window()->installEventFilter(this);
}

bool FindEverywhereBox::isWaiting() const
{
    return m_pause->isActive();
}

void FindEverywhereBox::runNow()
{
    // Without a pending pause the list already matches the text, so nothing runs.
    if (isWaiting())
        search();
}

void FindEverywhereBox::search()
{
    // Stopping the timer here means a direct call also cancels the pending timeout, so the same
    // text is not searched twice.
    m_pause->stop();
    const QString typed = text();
    QList<FoundGroup> groups;
    ServiceCallOptions o;
    o.focusField = false;
    // When callService returns false, showFound is not reached and the previous list stays as it
    // was.
    if (!callService(window(), [&] { groups = findEverywhere(database(), typed, m_available); }, o))
        return;
    showFound(groups);
}

void FindEverywhereBox::showFound(const QList<FoundGroup> &groups)
{
    m_list->clear();
    m_found.clear();
    // The text is checked again here, so a box emptied before the results arrive gets a closed
    // list instead of stale rows.
    if (text().trimmed().isEmpty()) {
        closeList();
        return;
    }
    if (groups.isEmpty()) {
        // With no groups the list still opens, showing a single row that cannot be selected.
        auto *none = new QListWidgetItem(QStringLiteral("没有找到“%1”").arg(text().trimmed()), m_list);
        none->setFlags(Qt::ItemIsEnabled);
    }
    for (const FoundGroup &g : groups) {
        auto *heading = new QListWidgetItem(g.title, m_list);
        heading->setFlags(Qt::ItemIsEnabled);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setBackground(palette().alternateBase());
        for (const FoundItem &f : g.items) {
            auto *row = new QListWidgetItem(QStringLiteral("    ") + f.text, m_list);
            // Groups A with two items and B with one give the rows: heading A, 0, 1, heading B, 2.
            // Each number is the row's index into m_found.
            row->setData(kFoundRole, int(m_found.size()));
            m_found.append(f);
        }
    }
    placeList();
    m_list->show();
    m_list->raise();
    // After clear() the current row is -1, so stepping forward makes the first selectable row
    // current. If there is none, no row is current.
    moveCurrent(1);
}

void FindEverywhereBox::placeList()
{
    QWidget *w = window();
    const QPoint below = mapTo(w, QPoint(0, height()));
    // Every row is assumed to be as tall as row 0; the font height plus 4 is used when that hint
    // is not positive.
    const int rowHeight = m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : fontMetrics().height() + 4;
    // Five rows of 20 px with a 1 px frame ask for 100 + 2 + 2 = 104 px.
    const int wanted = rowHeight * m_list->count() + 2 * m_list->frameWidth() + 2;
    const int width = qMax(this->width(), kFoundListWidth);
    // This keeps the right edge inside the window. In an 800 px window, a 460 px list under a box
    // at x 500 moves to x 340; a window narrower than the list pins it to x 0.
    const int x = qMin(below.x(), qMax(0, w->width() - width));
    // The height is limited to the space below the box, less 4 px.
    m_list->setGeometry(x, below.y(), width, qMin(wanted, w->height() - below.y() - 4));
}

FoundItem FindEverywhereBox::currentFound() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // A hidden list, no current item or a heading gives a default FoundItem, which openCurrent
    // recognises by its empty key.
    if (!m_list->isVisible() || !item || !item->data(kFoundRole).isValid())
        return {};
    return m_found.value(item->data(kFoundRole).toInt());
}

void FindEverywhereBox::moveCurrent(int step)
{
    // Headings are passed over; the ends hold.
    int row = m_list->currentRow();
    // The walk starts one step away from the current row and skips headings. From row -1, Up ends
    // at once.
    for (int r = row + step; r >= 0 && r < m_list->count(); r += step) {
        if (m_list->item(r)->data(kFoundRole).isValid()) {
            m_list->setCurrentRow(r);
            m_list->scrollToItem(m_list->item(r));
            return;
        }
    }
    // Up from the first selectable row finds nothing above it, so the list scrolls to show that
    // group's heading.
    if (step < 0 && row >= 0)
        m_list->scrollToTop();   // the first group's heading back in view
}

void FindEverywhereBox::openCurrent()
{
    const FoundItem found = currentFound();
    if (found.key.isEmpty())
        return;
    // The list is closed and the box emptied before the callback runs, so whatever the callback
    // opens starts with a clean search box.
    closeList();
    clear();
    m_open(found);
}

void FindEverywhereBox::closeList()
{
    m_pause->stop();
    m_list->hide();
}

void FindEverywhereBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        // A search still waiting runs first, so the keys act on results for the text as it stands.
        runNow();
        if (m_list->isVisible())
            moveCurrent(event->key() == Qt::Key_Down ? 1 : -1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runNow();
        openCurrent();
        return;
    case Qt::Key_Escape:
        // Esc is not passed to QLineEdit.
        closeList();
        clear();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void FindEverywhereBox::focusOutEvent(QFocusEvent *event)
{
    // The base handler runs first; the list is then closed for any focus loss not caused by a
    // popup.
    QLineEdit::focusOutEvent(event);
    // A click on the list takes no focus; anything else that does closes the list.
    if (event->reason() != Qt::PopupFocusReason)
        closeList();
}

bool FindEverywhereBox::eventFilter(QObject *watched, QEvent *event)
{
    // Events are only watched, never swallowed: the base result is returned for every event.
    if (watched == window() && event->type() == QEvent::Resize && m_list->isVisible())
        placeList();
    return QLineEdit::eventFilter(watched, event);
}

} // namespace shell
