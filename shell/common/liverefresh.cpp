/*
 * Watches the page's Show event, the database change watcher's signal and a one-minute day timer.
 * Each change marks the page stale. flush() calls the re-read at once while the page is visible,
 * or later from the Show event.
 */
#include "shell/common/liverefresh.h"
#include "shell/common/database.h"
#include "store/changewatcher.h"

#include <QEvent>
#include <QWidget>

namespace shell {

LiveRefresh::LiveRefresh(QWidget *page, Reread reread)
    : QObject(page), m_page(page), m_reread(std::move(reread)), m_day(QDate::currentDate())
{
    page->installEventFilter(this);
    m_dayCheck.setInterval(60 * 1000);
    connect(&m_dayCheck, &QTimer::timeout, this, [this] {
        // The empty set means everything. m_day is reset by each flush, so a turned day triggers
        // this only once.
        if (QDate::currentDate() != m_day)
            changed({});
    });
}

void LiveRefresh::attach()
{
    if (!hasDatabase())
        return;
    store::ChangeWatcher *watcher = &changeWatcher();
    if (m_watcher == watcher)
        return;
    // Switching to another watcher disconnects the old one first, so changes are never delivered
    // twice.
    if (m_watcher)
        disconnect(m_watcher, nullptr, this, nullptr);
    m_watcher = watcher;
    connect(watcher, &store::ChangeWatcher::changed, this, &LiveRefresh::changed);
    m_day = QDate::currentDate();
    m_dayCheck.start();
}

void LiveRefresh::changed(const QSet<QString> &tables)
{
    // Tables gather while hidden; "everything" absorbs any set.
    const bool everything = tables.isEmpty() || (m_stale && m_staleTables.isEmpty());
    m_staleTables = everything ? QSet<QString>() : m_staleTables.unite(tables);
    m_stale = true;
    if (m_page->isVisible())
        flush();
}

void LiveRefresh::flush()
{
    if (!m_stale)
        return;
    // The batch is taken and the flag cleared before the re-read, so any change signalled during
    // it starts a new batch.
    const QSet<QString> tables = std::exchange(m_staleTables, {});
    m_stale = false;
    m_day = QDate::currentDate();
    m_reread(tables);
}

bool LiveRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Show)
        flush();
    return QObject::eventFilter(watched, event);
}

} // namespace shell
