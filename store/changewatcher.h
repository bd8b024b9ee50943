#pragma once
// Hears of committed work, this workstation's and the others', for pages that show live
// figures. changed() comes at most about four times a second, with the tables written
// since the last time, or empty when anything may have changed (a SQLite commit of
// another connection, a listening connection that had to be opened again).
//
// PostgreSQL: a connection of its own, in a thread of its own (opening it again after an
// outage never holds up the window), LISTENs on the channel every commit notifies.
// SQLite: this connection's commits are told by the Db; another connection's by
// PRAGMA data_version, looked at every two seconds.
//
//   auto *w = new store::ChangeWatcher(db, this);
//   connect(w, &store::ChangeWatcher::changed, this, [](const QSet<QString> &tables) { ... });

#include "store/db.h"

#include <QObject>
#include <QSet>
#include <QTimer>

class QThread;

namespace store {

class ChangeListener;

class ChangeWatcher : public QObject {
    Q_OBJECT
public:
    // The Db must outlive the watcher; it tells only this watcher of its commits.
    explicit ChangeWatcher(Db &db, QObject *parent = nullptr);
    ~ChangeWatcher() override;

    // How often SQLite's data version is looked at, and the listening connection checked.
    void setPollInterval(int ms);

signals:
    void changed(const QSet<QString> &tables);

private:
    void collect(const QSet<QString> &tables);
    void pollSqlite();
    void emitCollected();

    Db &m_db;
    QTimer m_coalesce;
    QSet<QString> m_pending;
    bool m_pendingAll = false;
    QTimer m_poll;
    qint64 m_dataVersion = -1;
    QThread *m_thread = nullptr;
    ChangeListener *m_listener = nullptr;
};

// The PostgreSQL side: lives in the watcher's thread.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    static const char kListenerName[];   // its application_name on the server
    explicit ChangeListener(const ConnectionSettings &settings);
    ~ChangeListener() override;
    void start(int checkMs);

signals:
    void heard(const QSet<QString> &tables);

private:
    bool listen();
    void check();
    void drop();

    ConnectionSettings m_settings;
    QString m_name;
    QTimer *m_check = nullptr;
    bool m_listening = false;
};

} // namespace store
