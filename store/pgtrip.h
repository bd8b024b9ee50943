#pragma once
// Several statements in one round trip on the libpq connection under Qt's PostgreSQL driver.
// Qt's driver reports only the first result of a text of several statements; here every
// result is read and checked, so each statement's failure surfaces with its own error.
// Only store/db.cpp uses it, and only while Qt's driver is idle on the connection.

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace store {

// The libpq connection of a Qt PostgreSQL connection, made idle: results of the driver's last
// statement left unread are discarded, as the driver itself does before its next statement.
// Null when it is not a PostgreSQL connection or cannot be made idle.
pg_conn *idlePgConnection(const QSqlDatabase &db);

struct PgResultFree {
    void operator()(pg_result *r) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultFree>;

class PgTrip {
public:
    // Sends the statements as one simple query and reads every result. Returns true when
    // all went through. Processing stops at a failing statement (the server skips the rest).
    bool run(pg_conn *connection, const QStringList &statements) { return send(connection, statements) && collect(); }
    // The two halves of run(): send() returns at once (false when the text could not be
    // sent), collect() waits for every result and checks them. Between the two the
    // connection must carry nothing else.
    bool send(pg_conn *connection, const QStringList &statements);
    bool collect();
    // Whether a text was sent whose results collect() has not read yet.
    bool awaited() const { return m_sent && !m_collected; }
    // Whether the text reached the connection at all (false: refused before sending).
    bool sent() const { return m_sent; }
    // The statement that failed (index into the list), -1 when none or unknown.
    int failedAt() const { return m_failedAt; }
    // Its error, worded as Qt's driver words one (SQLSTATE as the native code).
    const QSqlError &error() const { return m_error; }
    bool connectionGone() const { return m_gone; }
    // The result of statement i (taken: a second call gives null).
    PgResult take(int i);
    // The command tag of statement i ("COMMIT", "ROLLBACK", "INSERT 0 3"...).
    QString commandTag(int i) const;

private:
    std::vector<PgResult> m_results;
    pg_conn *m_connection = nullptr;
    qsizetype m_expected = 0;
    bool m_collected = false;
    QSqlError m_error;
    int m_failedAt = -1;
    bool m_sent = false;
    bool m_gone = false;
};

// A query over a result read by PgTrip, with its values as Qt's driver gives them.
QSqlQuery queryOver(const QSqlDriver *driver, PgResult result, const QString &sql);

} // namespace store
