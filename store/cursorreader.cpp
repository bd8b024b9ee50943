#include "store/cursorreader.h"
#include "store/pgtrip.h"

#include <QAbstractEventDispatcher>
#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimer>
#include <utility>

namespace store {

namespace {
QAtomicInt g_readerCounter;

// The session is gone (lost, or ended by the server) and its cursors with it.
bool sessionGone(const PgTrip &trip)
{
    return trip.connectionGone() || isConnectionFailure(trip.error());
}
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
        run(pgSessionSettings(settings));   // in one round trip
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
    m_unanswered.reset();   // its answer goes with the connection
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
    run(pgSessionSettings(m_settings));
}

QSqlQuery CursorReader::run(const QStringList &statements)
{
    collect();
    if (m_broken)
        reconnect();
    // The cursors closed since the last statement go with this one.
    QStringList texts;
    for (const QString &c : std::exchange(m_closing, {}))
        texts << QStringLiteral("CLOSE %1").arg(c);
    texts += statements;
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    PgTrip trip;
    if (!trip.run(idlePgConnection(db), texts)) {
        const QString message = errorText(trip.error());
        const QString failed = texts.value(qMax(trip.failedAt(), 0));
        if (sessionGone(trip)) {
            qWarning("list reader connection lost: %s", qPrintable(message));
            broken();
        } else {
            lose();
        }
        throw DbError(message, failed);
    }
    return queryOver(db.driver(), trip.take(int(texts.size()) - 1), texts.last());
}

void CursorReader::broken()
{
    // The session is gone with its cursors; the next statement connects again.
    m_unanswered.reset();
    m_closing.clear();
    m_broken = true;
    m_inTransaction = false;
    m_open = 0;
    ++m_generation;
    if (m_idle)
        m_idle->stop();
}

void CursorReader::lose()
{
    // A failed statement aborts the transaction and every cursor in it (also one begun
    // in the same text as the failed statement).
    m_closing.clear();
    m_inTransaction = false;
    m_open = 0;
    ++m_generation;
    if (m_idle)
        m_idle->stop();
    sendUnanswered({QStringLiteral("ROLLBACK")});
}

void CursorReader::sendUnanswered(const QStringList &statements)
{
    collect();
    if (m_broken)
        return;   // the session, and whatever it held, is gone already
    auto trip = std::make_unique<PgTrip>();
    if (!trip->send(idlePgConnection(QSqlDatabase::database(m_name, false)), statements)) {
        qWarning("list reader statement not sent: %s", qPrintable(errorText(trip->error())));
        if (sessionGone(*trip))
            broken();
        return;
    }
    m_unanswered = std::move(trip);
}

void CursorReader::collect()
{
    if (!m_unanswered)
        return;
    const std::unique_ptr<PgTrip> trip = std::move(m_unanswered);
    if (trip->collect())
        return;
    // A COMMIT or ROLLBACK that ends a read transaction: nothing of it to keep or redo.
    qWarning("list reader statement failed: %s", qPrintable(errorText(trip->error())));
    if (sessionGone(*trip))
        broken();
}

void CursorReader::finish(const QStringList &cursors)
{
    if (cursors.isEmpty() || !m_inTransaction)
        return;
    m_open -= int(cursors.size());
    if (m_open > 0) {
        // Closed with the next statement: the transaction stays for the other cursors anyway.
        m_closing += cursors;
        return;
    }
    // Ending the transaction closes its cursors, and frees what it held at once.
    m_open = 0;
    m_closing.clear();
    m_inTransaction = false;
    if (m_idle)
        m_idle->stop();
    sendUnanswered({QStringLiteral("COMMIT")});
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
    collect();
    if (!m_inTransaction)
        return;
    m_closing.clear();   // the COMMIT closes them
    try {
        if (!m_broken)
            run({QStringLiteral("COMMIT")});
    } catch (const DbError &e) {
        qWarning("ending the list reader's transaction failed: %s", e.what());
    }
    // Its cursors are gone: a list read on declares its statement again.
    m_inTransaction = false;
    if (m_open > 0)
        ++m_generation;
    m_open = 0;
}

namespace {
// The statements that declare a cursor over `text` (the statement `sql` with its values):
// planned for a hundredth of its rows where the statement asks for its first rows (the
// server's default, a tenth, made a merge join that read every customer up to the first
// screen of a text found in one key of fifty: 10–50 ms against 2–9), the setting put back
// for the cursors declared after it.
QStringList declaring(const QString &name, const QString &sql, const QString &text)
{
    const QString declare = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2").arg(name, text);
    if (!sql.startsWith(kPlanForFirstRows))
        return {declare};
    return {QStringLiteral("SET LOCAL cursor_tuple_fraction = 0.01"), declare, QStringLiteral("SET LOCAL cursor_tuple_fraction TO DEFAULT")};
}
} // namespace

QString CursorReader::declare(const QString &sql, const QVariantList &values)
{
    collect();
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
    QStringList statements;
    if (!m_inTransaction)
        statements << QStringLiteral("BEGIN READ ONLY");
    statements << declaring(name, sql, text);
    run(statements);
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
    QSqlQuery q = run({QStringLiteral("FETCH FORWARD %1 FROM %2").arg(n).arg(cursor)});
    appendRows(q, record, rows);
    touch();
}

void CursorReader::skip(const QString &cursor, qint64 n)
{
    if (n > 0)
        run({QStringLiteral("MOVE FORWARD %1 IN %2").arg(n).arg(cursor)});
    touch();
}

void CursorReader::close(const QString &cursor)
{
    if (!m_inTransaction || m_open <= 0)
        return;
    finish({cursor});
}

std::vector<CursorReader::Opened> CursorReader::open(const std::vector<Opening> &lists, const QStringList &closing)
{
    collect();
    if (m_broken)
        reconnect();
    const QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const QSqlDriver *driver = db.driver();
    std::vector<Opened> out(lists.size());
    // What was sent, and the statement each one stands for in a message.
    QStringList texts, sqls;
    const auto add = [&](const QString &text, const QString &sql) {
        texts << text;
        sqls << sql;
    };
    const bool begins = !m_inTransaction;
    if (begins)
        add(QStringLiteral("BEGIN READ ONLY"), QStringLiteral("BEGIN READ ONLY"));
    // A new transaction has none of them.
    const QStringList closes = begins ? QStringList() : std::exchange(m_closing, {}) + closing;
    for (const QString &c : closes)
        add(QStringLiteral("CLOSE %1").arg(c), QStringLiteral("CLOSE %1").arg(c));
    int counter = m_counter;
    std::vector<int> declared;   // the statements declaring each cursor
    for (size_t i = 0; i < lists.size(); ++i) {
        const Opening &l = lists[i];
        // The values go into the text as declare() writes them.
        const QString text = statementWithLiterals(driver, l.sql, l.values);
        const QString totals = l.totalsSql.isEmpty() ? QString() : statementWithLiterals(driver, l.totalsSql, l.values);
        if (text.isEmpty() || (!l.totalsSql.isEmpty() && totals.isEmpty()))
            throw DbError(QStringLiteral("语句的参数不足"), text.isEmpty() ? l.sql : l.totalsSql);
        out[i].cursor = QStringLiteral("jc_list_%1").arg(++counter);
        const QStringList declare = declaring(out[i].cursor, l.sql, text);
        declared.push_back(int(declare.size()));
        for (const QString &d : declare)
            add(d, l.sql);
        add(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(l.firstPage).arg(out[i].cursor), l.sql);
        if (!totals.isEmpty())
            add(totals, l.totalsSql);
    }
    m_counter = counter;
    PgTrip trip;
    pg_conn *connection = idlePgConnection(db);
    if (!connection)
        throw DbError(QStringLiteral("列表的读取连接正忙"), sqls.value(begins ? 1 : 0));
    if (!trip.run(connection, texts)) {
        const QString message = errorText(trip.error());
        if (sessionGone(trip)) {
            qWarning("list reader connection lost: %s", qPrintable(message));
            broken();
        } else {
            lose();
        }
        throw DbError(message, sqls.value(trip.failedAt()));
    }
    m_inTransaction = true;
    m_open += int(lists.size()) - (begins ? 0 : int(closing.size()));
    int at = int(begins) + int(closes.size());
    QStringList done;
    for (size_t i = 0; i < lists.size(); ++i) {
        at += declared[i];   // the DECLARE (and the settings around it)
        QSqlQuery rows = queryOver(driver, trip.take(at), sqls.value(at));
        ++at;
        appendRows(rows, out[i].record, out[i].rows);
        if (!lists[i].totalsSql.isEmpty()) {
            QSqlQuery totals = queryOver(driver, trip.take(at), sqls.value(at));
            ++at;
            if (totals.next())
                out[i].totals = totals.record();
        }
        if (int(out[i].rows.size()) < lists[i].firstPage)
            done << std::exchange(out[i].cursor, QString());
    }
    touch();
    finish(done);
    return out;
}

} // namespace store
