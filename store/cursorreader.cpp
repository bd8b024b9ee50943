#include "store/cursorreader.h"

#include <QAbstractEventDispatcher>
#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimer>

namespace store {

namespace {
QAtomicInt g_readerCounter;
} // namespace

CursorReader::CursorReader(const ConnectionSettings &settings)
    : m_settings(settings), m_name(QStringLiteral("juncheng-reader-%1").arg(g_readerCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    configurePgConnection(db, settings);
    if (!db.open()) {
        const QString message = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(message);
    }
    try {
        for (const QString &setting : pgSessionSettings(settings))
            run(setting);
    } catch (const DbError &) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

CursorReader::~CursorReader()
{
    m_idle.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void CursorReader::reconnect()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    db.close();
    if (!db.open()) {
        const QString why = errorText(db.lastError());
        throw DbError(kServerAwayMessage, {}, {}, why);
    }
    m_broken = false;
    ++m_reconnects;
    for (const QString &setting : pgSessionSettings(m_settings))
        run(setting);
}

QSqlQuery CursorReader::run(const QString &sql)
{
    if (m_broken)
        reconnect();
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(sql)) {
        const QString message = errorText(q);
        if (isConnectionFailure(q)) {
            // The session is gone with its cursors; the next statement connects again.
            qWarning("list reader connection lost: %s", qPrintable(message));
            m_broken = true;
            m_inTransaction = false;
            m_open = 0;
            ++m_generation;
            if (m_idle)
                m_idle->stop();
        } else {
            lose();
        }
        throw DbError(message, sql);
    }
    return q;
}

void CursorReader::lose()
{
    // A failed statement aborts the transaction and every cursor in it (also one begun
    // in the same text as the failed statement).
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    q.exec(QStringLiteral("ROLLBACK"));
    m_inTransaction = false;
    m_open = 0;
    ++m_generation;
    if (m_idle)
        m_idle->stop();
}

void CursorReader::touch()
{
    if (!m_inTransaction)
        return;
    // Timers need the thread's event loop; elsewhere the server's idle timeout is the bound.
    if (!QAbstractEventDispatcher::instance())
        return;
    if (!m_idle) {
        m_idle = std::make_unique<QTimer>();
        m_idle->setSingleShot(true);
        m_idle->setInterval(kIdleMilliseconds);
        QObject::connect(m_idle.get(), &QTimer::timeout, m_idle.get(), [this] { endTransaction(); });
    }
    m_idle->start();
}

void CursorReader::endTransaction()
{
    if (m_idle)
        m_idle->stop();
    if (!m_inTransaction)
        return;
    try {
        if (!m_broken)
            run(QStringLiteral("COMMIT"));
    } catch (const DbError &e) {
        qWarning("ending the list reader's transaction failed: %s", e.what());
    }
    // Its cursors are gone: a list read on declares its statement again.
    m_inTransaction = false;
    if (m_open > 0)
        ++m_generation;
    m_open = 0;
}

QString CursorReader::declare(const QString &sql, const QVariantList &values)
{
    if (m_broken)
        reconnect();
    // DECLARE cannot be prepared, so the values go into its text the way Qt's PostgreSQL
    // driver sends every bound value of a prepared statement (EXECUTE with the driver's own
    // quoting of each value), as every one-off statement of the workstation goes.
    const QString text = statementWithLiterals(QSqlDatabase::database(m_name, false).driver(), sql, values);
    if (text.isEmpty())
        throw DbError(QStringLiteral("语句的参数不足"), sql);
    const QString name = QStringLiteral("jc_list_%1").arg(++m_counter);
    // The transaction begins in the same round trip as its first cursor.
    run(QStringLiteral("%1DECLARE %2 NO SCROLL CURSOR FOR %3")
            .arg(m_inTransaction ? QString() : QStringLiteral("BEGIN READ ONLY; "), name, text));
    m_inTransaction = true;
    ++m_open;
    touch();
    return name;
}

void appendRows(QSqlQuery &q, QSqlRecord &record, std::vector<QList<QVariant>> &rows)
{
    record = q.record();
    const int columns = record.count();
    while (q.next()) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(q.value(c));
        rows.push_back(std::move(row));
    }
}

void CursorReader::fetch(const QString &cursor, int n, QSqlRecord &record, std::vector<QList<QVariant>> &rows)
{
    QSqlQuery q = run(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(n).arg(cursor));
    appendRows(q, record, rows);
    touch();
}

void CursorReader::skip(const QString &cursor, qint64 n)
{
    if (n > 0)
        run(QStringLiteral("MOVE FORWARD %1 IN %2").arg(n).arg(cursor));
    touch();
}

void CursorReader::close(const QString &cursor)
{
    if (!m_inTransaction || m_open <= 0)
        return;
    try {
        if (--m_open == 0) {
            // Ending the transaction closes its cursors.
            m_inTransaction = false;
            if (m_idle)
                m_idle->stop();
            run(QStringLiteral("COMMIT"));
        } else {
            run(QStringLiteral("CLOSE %1").arg(cursor));
        }
    } catch (const DbError &e) {
        qWarning("closing a list cursor failed: %s", e.what());
    }
}

} // namespace store
