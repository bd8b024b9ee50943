#include "store/cursorreader.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

namespace store {

namespace {
QAtomicInt g_readerCounter;

QString errorText(const QSqlError &e)
{
    const QString text = e.databaseText().trimmed();
    return text.isEmpty() ? e.text().trimmed() : text;
}
} // namespace

CursorReader::CursorReader(const ConnectionSettings &settings)
    : m_name(QStringLiteral("juncheng-reader-%1").arg(g_readerCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(settings.connectTimeoutSeconds));
    if (!db.open()) {
        const QString message = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(message);
    }
    for (const QString &setting : pgSessionSettings())
        run(setting);
}

CursorReader::~CursorReader()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery CursorReader::run(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    if (!q.exec(sql)) {
        const QString message = errorText(q.lastError());
        lose();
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
}

QString CursorReader::declare(const QString &sql, const QVariantList &values)
{
    // DECLARE cannot be prepared, so the values go into its text the way Qt's PostgreSQL
    // driver sends every bound value of a prepared statement (EXECUTE with the driver's own
    // quoting of each value): the same text reaches the server as for any other statement.
    const QSqlDriver *driver = QSqlDatabase::database(m_name, false).driver();
    QString text;
    text.reserve(sql.size() + 16 * values.size());
    qsizetype next = 0;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            if (next >= values.size())
                throw DbError(QStringLiteral("语句的参数不足"), sql);
            const QVariant &v = values[next++];
            QSqlField field(QString(), v.metaType());
            field.setValue(v);
            text += driver->formatValue(field);
            continue;
        }
        text += c;
    }
    const QString name = QStringLiteral("jc_list_%1").arg(++m_counter);
    // The transaction begins in the same round trip as its first cursor.
    run(QStringLiteral("%1DECLARE %2 NO SCROLL CURSOR FOR %3")
            .arg(m_inTransaction ? QString() : QStringLiteral("BEGIN READ ONLY; "), name, text));
    m_inTransaction = true;
    ++m_open;
    return name;
}

void CursorReader::fetch(const QString &cursor, int n, QSqlRecord &record, std::vector<QList<QVariant>> &rows)
{
    QSqlQuery q = run(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(n).arg(cursor));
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

void CursorReader::skip(const QString &cursor, qint64 n)
{
    if (n > 0)
        run(QStringLiteral("MOVE FORWARD %1 IN %2").arg(n).arg(cursor));
}

void CursorReader::close(const QString &cursor)
{
    if (!m_inTransaction || m_open <= 0)
        return;
    try {
        if (--m_open == 0) {
            // Ending the transaction closes its cursors.
            run(QStringLiteral("COMMIT"));
            m_inTransaction = false;
        } else {
            run(QStringLiteral("CLOSE %1").arg(cursor));
        }
    } catch (const DbError &e) {
        qWarning("closing a list cursor failed: %s", e.what());
    }
}

} // namespace store
