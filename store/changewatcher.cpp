#include "store/changewatcher.h"
#include "store/changes.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

namespace store {

namespace {
// Numbers the listeners so each gets its own connection name (jc_listen_0, jc_listen_1, …);
// QSqlDatabase names are shared across the whole process.
QAtomicInt g_listeners;
constexpr int kCoalesceMs = 250;
constexpr int kPollMs = 2000;
}

const char ChangeListener::kListenerName[] = "juncheng-changes";

ChangeWatcher::ChangeWatcher(Db &db, QObject *parent) : QObject(parent), m_db(db)
{
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(kCoalesceMs);
    connect(&m_coalesce, &QTimer::timeout, this, &ChangeWatcher::emitCollected);
    m_db.setCommitListener([this](const QSet<QString> &tables) { collect(tables); });
    m_poll.setInterval(kPollMs);
    if (m_db.isSqlite()) {
        connect(&m_poll, &QTimer::timeout, this, &ChangeWatcher::pollSqlite);
        // The first poll only records the version, because m_dataVersion starts at -1, so opening
        // the watcher signals nothing.
        pollSqlite();
        m_poll.start();
        return;
    }
    m_thread = new QThread(this);
    m_listener = new ChangeListener(m_db.settings());
    m_listener->moveToThread(m_thread);
    // The listener is deleted in its own thread once the thread ends; the destructor waits for
    // that.
    connect(m_thread, &QThread::finished, m_listener, &QObject::deleteLater);
    connect(m_listener, &ChangeListener::heard, this, &ChangeWatcher::collect);
    m_thread->start();
    // Runs start() in the listener's thread, checking its connection every 10 s (kPollMs × 5).
    QMetaObject::invokeMethod(m_listener, [l = m_listener] { l->start(kPollMs * 5); });
}

ChangeWatcher::~ChangeWatcher()
{
    // Stops the Db from calling into this watcher after it is gone.
    m_db.setCommitListener({});
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

void ChangeWatcher::setPollInterval(int ms)
{
    m_poll.setInterval(ms);
    if (m_listener)
        QMetaObject::invokeMethod(m_listener, [l = m_listener, ms] { l->start(ms); });
}

void ChangeWatcher::collect(const QSet<QString> &tables)
{
    if (tables.isEmpty())
        m_pendingAll = true;
    m_pending.unite(tables);
    // Later notices do not restart the timer, so everything arriving within 250 ms of the first
    // goes out together.
    if (!m_coalesce.isActive())
        m_coalesce.start();
}

void ChangeWatcher::emitCollected()
{
    // Once an empty set came in, the tables named beside it are dropped, because empty already
    // means anything.
    const QSet<QString> tables = m_pendingAll ? QSet<QString>() : m_pending;
    m_pending.clear();
    m_pendingAll = false;
    emit changed(tables);
}

void ChangeWatcher::pollSqlite()
{
    // Straight on the connection, not through the Db: no statement of a save is counted,
    // and a poll inside a transaction reads the same number.
    QSqlQuery q(m_db.handle());
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next())
        return;
    const qint64 version = q.value(0).toLongLong();
    if (m_dataVersion >= 0 && version != m_dataVersion)
        collect({});
    m_dataVersion = version;
}

ChangeListener::ChangeListener(const ConnectionSettings &settings)
    : m_settings(settings), m_name(QStringLiteral("jc_listen_%1").arg(g_listeners.fetchAndAddRelaxed(1)))
{
}

ChangeListener::~ChangeListener()
{
    drop();
}

void ChangeListener::start(int checkMs)
{
    // Only the first call opens the connection; later calls just change the interval.
    if (!m_check) {
        m_check = new QTimer(this);
        connect(m_check, &QTimer::timeout, this, &ChangeListener::check);
        listen();
    }
    m_check->start(checkMs);
}

bool ChangeListener::listen()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    // Named, so that an administrator looking at the server's sessions knows it.
    configurePgConnection(db, m_settings, QStringLiteral("application_name=%1").arg(kListenerName));
    if (!db.open() || !db.driver()->subscribeToNotification(QString::fromLatin1(kChangeChannel))) {
        db = QSqlDatabase();
        drop();
        return false;
    }
    connect(db.driver(), &QSqlDriver::notification, this,
            [this](const QString &, QSqlDriver::NotificationSource, const QVariant &payload) {
                emit heard(tablesOfPayload(payload.toString()));
            });
    m_listening = true;
    return true;
}

void ChangeListener::check()
{
    if (m_listening) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        // A trivial query serves as the liveness test; if it fails, the connection is dropped and
        // opened again below.
        if (q.exec(QStringLiteral("SELECT 1")))
            return;
        drop();
    }
    // Notices sent while nobody listened are lost: whoever shows figures reads them all again.
    if (listen())
        emit heard({});
}

void ChangeListener::drop()
{
    m_listening = false;
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // Scoped so this copy of the handle is gone before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace store
