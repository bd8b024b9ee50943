#pragma once
// Keeps a page of live figures current: when work committed here or at another workstation
// may have changed what the page shows, the page's re-read is called with the tables that
// work wrote (empty: anything may have changed) — at once while the page is visible, else
// once when it is next shown, so hidden pages cost nothing. A day that turns while the page
// is up counts as a change of everything.
//
//   m_live = new shell::LiveRefresh(this, [this](const QSet<QString> &tables) { reread(tables); });
//   m_live->attach();   // once a database is set (again after it was replaced)

#include <QObject>
#include <QDate>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>

class QWidget;

namespace store { class ChangeWatcher; }

namespace shell {

class LiveRefresh : public QObject {
    Q_OBJECT
public:
    using Reread = std::function<void(const QSet<QString> &tables)>;
    LiveRefresh(QWidget *page, Reread reread);
    // Listens to the watcher of the program's database; a no-op without one, or when
    // already listening to it.
    void attach();
    bool attached() const { return !m_watcher.isNull(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changed(const QSet<QString> &tables);
    void flush();

    QWidget *m_page;
    Reread m_reread;
    QPointer<store::ChangeWatcher> m_watcher;
    bool m_stale = false;
    QSet<QString> m_staleTables;   // empty while stale: everything
    QDate m_day;
    QTimer m_dayCheck;
};

} // namespace shell
