/*
 * Sends a batch of statements as one libpq simple query on the connection that sits under Qt's
 * PostgreSQL driver, and hands each result back to Qt as a QSqlQuery. idlePgConnection takes the
 * PGconn out of the driver's handle and drains results the driver left unread. PgTrip::send clears
 * the previous trip's state and queues the joined text; collect reads every PGresult until none
 * remain, keeping the successful ones and recording the first failure's index and error; take and
 * commandTag then read results by statement index. queryOver wraps a taken result in PgRows, a
 * forward-only QSqlResult that converts each field from text by its type oid. send must come
 * before collect, and nothing else may use the connection between them.
 */
#include "store/pgtrip.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <cmath>
#include <libpq-fe.h>
#include <limits>

namespace store {

pg_conn *idlePgConnection(const QSqlDatabase &db)
{
    // No driver or an invalid database gives null.
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver's handle names libpq's struct (pg_conn*), or its typedef in older Qt.
    const char *type = handle.typeName();
    // The handle is a QVariant holding a pointer, so its type name tells whether it is libpq's;
    // any other driver gives a null connection here.
    const bool pq = type && (qstrcmp(type, "pg_conn*") == 0 || qstrcmp(type, "PGconn*") == 0);
    PGconn *connection = pq ? *static_cast<PGconn *const *>(handle.constData()) : nullptr;
    // Null, or a connection not in CONNECTION_OK, is returned as it is, without draining.
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return connection;   // a broken one is for the trip to find out (and say so)
    // The driver leaves the end of a finished statement's results unread; it discards what is
    // left before it sends anything, and so does this.
    while (PQtransactionStatus(connection) == PQTRANS_ACTIVE) {
        // While a command is still ACTIVE, each PQgetResult hands over the next pending result;
        // null means none remain.
        PGresult *left = PQgetResult(connection);
        if (!left)
            break;
        const ExecStatusType status = PQresultStatus(left);
        PQclear(left);
        // Reading results cannot end a COPY in progress, so such a connection counts as not idle
        // and gives null.
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH)
            return nullptr;
    }
    // Still active or busy after draining means the connection cannot take a new query, so null is
    // returned.
    return PQtransactionStatus(connection) == PQTRANS_ACTIVE || PQisBusy(connection) ? nullptr : connection;
}

// Deleter of PgResult: each owned result is freed once, with PQclear.
void PgResultFree::operator()(pg_result *r) const
{
    PQclear(r);
}

namespace {
QSqlError errorOf(PGconn *connection, const PGresult *result)
{
    // As Qt's driver words a failed statement: the server's message, then its SQLSTATE.
    QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
    QString code;
    if (result) {
        if (const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE))
            code = QString::fromLatin1(state);
    }
    // A result with a blank message falls back to the connection's own message.
    if (message.trimmed().isEmpty())
        message = QString::fromUtf8(PQerrorMessage(connection));
    // The SQLSTATE goes in parentheses at the end, e.g. a message followed by "(42P01)".
    if (!code.isEmpty())
        message += QStringLiteral("(%1)").arg(code);
    // The SQLSTATE is also the native code, which collect checks before putting a generic
    // connection error in its place.
    return QSqlError(QStringLiteral("Unable to create query"), message, QSqlError::StatementError, code);
}
} // namespace

bool PgTrip::send(pg_conn *connection, const QStringList &statements)
{
    // Every field is reset, so one PgTrip can be reused for trip after trip.
    m_results.clear();
    m_failedAt = -1;
    m_sent = false;
    m_gone = false;
    m_collected = false;
    m_connection = connection;
    m_expected = statements.size();
    m_error = QSqlError();
    // With no connection nothing is sent and m_sent stays false, so collect returns false at once.
    if (!connection) {
        m_gone = true;
        m_error = QSqlError(QStringLiteral("Unable to create query"), QStringLiteral("no connection to the server"),
                            QSqlError::ConnectionError);
        return false;
    }
    // Each statement ends on a line of its own, so a trailing comment cannot swallow the next.
    QString text;
    // {"A", "B"} becomes "A\n;\nB\n;\n".
    for (const QString &s : statements)
        text += s + QStringLiteral("\n;\n");
    // PQsendQuery only queues the text; a refusal counts as the first statement failing, and as a
    // lost connection if the status is no longer OK.
    if (!PQsendQuery(connection, text.toUtf8().constData())) {
        m_gone = PQstatus(connection) != CONNECTION_OK;
        m_error = errorOf(connection, nullptr);
        m_failedAt = 0;
        return false;
    }
    m_sent = true;
    return true;
}

bool PgTrip::collect()
{
    // Nothing to read unless send succeeded.
    if (!m_sent)
        return false;
    // A second call reads nothing again and returns the outcome already recorded.
    if (m_collected)
        return m_error.type() == QSqlError::NoError;
    m_collected = true;
    PGconn *connection = m_connection;
    bool failed = false;
    // Each result is wrapped in a PgResult at once, so skipped results are freed too.
    while (PGresult *r = PQgetResult(connection)) {
        PgResult result(r);
        const ExecStatusType status = PQresultStatus(r);
        // After a failure the rest is still read and freed, leaving the connection idle.
        if (failed)
            continue;   // read to the end: the connection must be idle again
        // Only COMMAND_OK and TUPLES_OK count as success; any other status fails the trip.
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            m_results.push_back(std::move(result));
            continue;
        }
        failed = true;
        // Each earlier statement answered once, so the count of results kept is the failing index:
        // two successes, then a failure, gives 2.
        m_failedAt = int(m_results.size());
        m_error = errorOf(connection, r);
    }
    // A broken connection with no statement error yet blames the statement after the last success.
    if (PQstatus(connection) != CONNECTION_OK) {
        m_gone = true;
        if (!failed) {
            failed = true;
            m_failedAt = int(m_results.size());
            m_error = errorOf(connection, nullptr);
        }
    } else if (!failed && qsizetype(m_results.size()) != m_expected) {
        // Every statement answers once; anything else is not what was sent.
        failed = true;
        // failedAt stays -1 here, since no single statement is to blame for the count.
        m_error = QSqlError(QStringLiteral("Unable to create query"),
                            QStringLiteral("%1 statements sent, %2 answered").arg(m_expected).arg(m_results.size()),
                            QSqlError::StatementError);
    }
    // When the connection is gone and the error carries neither a SQLSTATE nor server text, it is
    // replaced by a plain connection error.
    if (failed && m_gone && m_error.nativeErrorCode().isEmpty() && m_error.databaseText().trimmed().isEmpty())
        m_error = QSqlError(QStringLiteral("Unable to create query"), QStringLiteral("no connection to the server"),
                            QSqlError::ConnectionError);
    return !failed;
}

PgResult PgTrip::take(int i)
{
    // An index out of range gives a null PgResult.
    if (i < 0 || i >= int(m_results.size()))
        return {};
    // Moving out leaves the slot null, so a second take, and commandTag, then give nothing.
    return std::move(m_results[size_t(i)]);
}

QString PgTrip::commandTag(int i) const
{
    if (i < 0 || i >= int(m_results.size()) || !m_results[size_t(i)])
        return {};
    return QString::fromLatin1(PQcmdStatus(m_results[size_t(i)].get()));
}

namespace {
// PostgreSQL type oids (pg_type.dat) of the kinds Qt's driver reads as other than text.
enum : Oid {
    kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kRegproc = 24, kOid = 26, kXid = 28, kCid = 29,
    kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184,
    kTimeTz = 1266, kNumeric = 1700
};

// Unknown oids read as QString; NUMERIC is typed double even when number() returns its text.
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case kBool: return QMetaType::fromType<bool>();
    case kInt8: return QMetaType::fromType<qlonglong>();
    case kInt2: case kInt4: return QMetaType::fromType<int>();
    case kOid: case kRegproc: case kXid: case kCid: return QMetaType::fromType<uint>();
    case kNumeric: case kFloat4: case kFloat8: return QMetaType::fromType<double>();
    case kDate: return QMetaType::fromType<QDate>();
    case kTime: case kTimeTz: return QMetaType::fromType<QTime>();
    case kTimestamp: case kTimestampTz: return QMetaType::fromType<QDateTime>();
    case kBytea: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

class PgRows final : public QSqlResult {
public:
    // Owns the result; only TUPLES_OK counts as a select, so command results report size -1.
    // Reading starts before the first row.
    PgRows(const QSqlDriver *driver, PgResult result, const QString &sql)
        : QSqlResult(driver), m_result(std::move(result))
    {
        setQuery(sql);
        setForwardOnly(true);
        setSelect(PQresultStatus(m_result.get()) == PGRES_TUPLES_OK);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    QVariant data(int field) override
    {
        // at() is negative before the first row, which gives an invalid QVariant.
        if (field < 0 || field >= PQnfields(m_result.get()) || at() < 0)
            return {};
        const Oid type = PQftype(m_result.get(), field);
        const QMetaType meta = metaTypeOf(type);
        // NULL gives a null QVariant of the column's type, not an invalid one.
        if (PQgetisnull(m_result.get(), at(), field))
            return QVariant(meta);
        const char *value = PQgetvalue(m_result.get(), at(), field);
        switch (type) {
        case kBool: return QVariant(value[0] == 't');
        case kInt8:   // as the driver reads one: unsigned unless negative
            // "-5" reads as qlonglong -5, "5" as qulonglong 5.
            return value[0] == '-' ? QVariant(QByteArray(value).toLongLong()) : QVariant(QByteArray(value).toULongLong());
        case kInt2: case kInt4: return QString::fromLatin1(value).toInt();
        case kOid: case kRegproc: case kXid: case kCid: return QString::fromLatin1(value).toUInt();
        case kNumeric: case kFloat4: case kFloat8: return number(type, value);
        case kDate: return QDate::fromString(QString::fromLatin1(value), Qt::ISODate);
        case kTime: case kTimeTz: return QTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        case kTimestamp: case kTimestampTz: return QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        case kBytea: {
            size_t length = 0;
            // PQunescapeBytea allocates the bytes, which are copied into the QByteArray and then
            // freed with PQfreemem.
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &length);
            const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
            PQfreemem(bytes);
            return out;
        }
        default: return QString::fromUtf8(value);
        }
    }
    bool isNull(int field) override
    {
        // Any position outside the current row and the field range counts as null.
        return at() < 0 || field < 0 || field >= PQnfields(m_result.get()) || PQgetisnull(m_result.get(), at(), field);
    }
    // This result cannot run a new text.
    bool reset(const QString &) override { return false; }
    bool fetch(int row) override
    {
        // Any row from 0 to PQntuples-1 is accepted.
        if (row < 0 || row >= PQntuples(m_result.get()))
            return false;
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With no rows this asks for row -1, so it returns false.
    bool fetchLast() override { return fetch(PQntuples(m_result.get()) - 1); }
    int size() override { return isSelect() ? PQntuples(m_result.get()) : -1; }
    // A command without a row count gives empty text, which reads as 0.
    int numRowsAffected() override { return QString::fromLatin1(PQcmdTuples(m_result.get())).toInt(); }
    QSqlRecord record() const override
    {
        QSqlRecord out;
        // Names and types come from the result itself, typed the same way data() types them.
        for (int i = 0; i < PQnfields(m_result.get()); ++i)
            out.append(QSqlField(QString::fromUtf8(PQfname(m_result.get(), i)), metaTypeOf(PQftype(m_result.get(), i))));
        return out;
    }

private:
    QVariant number(Oid type, const char *value) const
    {
        const QString text = QString::fromLatin1(value);
        // Under HighPrecision, NUMERIC is returned as the server's text, keeping every digit.
        if (type == kNumeric && numericalPrecisionPolicy() == QSql::HighPrecision)
            return text;
        double d;
        // PostgreSQL writes its special values as these words, and each is mapped to its double
        // here.
        if (text == QLatin1String("Infinity"))
            d = std::numeric_limits<double>::infinity();
        else if (text == QLatin1String("-Infinity"))
            d = -std::numeric_limits<double>::infinity();
        else if (text == QLatin1String("NaN"))
            d = std::numeric_limits<double>::quiet_NaN();
        else
            d = text.toDouble();
        // The low-precision policies cast, which truncates toward zero: 12.75 becomes 12 or 12LL.
        switch (numericalPrecisionPolicy()) {
        case QSql::LowPrecisionInt32: return int(d);
        case QSql::LowPrecisionInt64: return qlonglong(d);
        default: return d;
        }
    }

    PgResult m_result;
};
} // namespace

QSqlQuery queryOver(const QSqlDriver *driver, PgResult result, const QString &sql)
{
    // The QSqlQuery takes the PgRows, and the PgRows owns the PGresult until it is destroyed.
    return QSqlQuery(new PgRows(driver, std::move(result), sql));
}

} // namespace store
