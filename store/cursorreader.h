#pragma once
// Lists on PostgreSQL read through server-side cursors on a connection of their own.
// Qt's PostgreSQL driver takes in a statement's every row when it runs, so a year's list
// would cost the whole transfer before its first screen; a cursor hands over one page at a
// time. The cursors live in a read transaction on a connection of its own, never on the
// connection saves run on, so an open list holds no save back.
//
// The read transaction is never left open while the lists are idle: a short while after the
// last page was read (kIdleMilliseconds, measured by a timer of the thread's event loop) it
// ends, and with it its cursors. A list scrolled later declares its statement again and
// goes on from the row where it stopped (see generation()). So a list left open on a
// form holds no lock: 系统初始化's TRUNCATE, a restore or an upgrade never waits for it.
// The server ends the session anyway if it sits in a transaction longer than
// kIdleInTransactionSeconds (a thread without an event loop).
//
// A connection found broken (a server restart, a network drop) is opened again by the next
// statement; its cursors are lost with it and declared again like an idle one.
//
// Round trips are what a branch on a long link waits for: open() declares the cursors of
// several lists, reads their first pages and their totals in one; a cursor closed while
// others stay open is closed with the next statement; the COMMIT that ends the transaction
// with the last cursor (and a ROLLBACK after a failure) is sent at once and its answer read,
// and checked, before the next statement on the connection.

#include "store/db.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace store {

class PgTrip;

// A list statement beginning with this is planned for its first rows (a search as you type:
// the clerk reads a screen of it and types on): its cursor alone is declared with a lower
// cursor_tuple_fraction, the lists declared beside it keep the server's. A comment, so the
// statement runs as it stands everywhere else.
inline const QString kPlanForFirstRows = QStringLiteral("/* first rows */ ");

// The rest of the query's rows, appended to rows; record takes the columns.
void appendRows(QSqlQuery &q, QSqlRecord &record, std::vector<QList<QVariant>> &rows);

class CursorReader {
public:
    static constexpr int kIdleMilliseconds = 3000;

    // Connects with the workstation's settings. Throws DbError.
    explicit CursorReader(const ConnectionSettings &settings);
    ~CursorReader();
    CursorReader(const CursorReader &) = delete;
    CursorReader &operator=(const CursorReader &) = delete;

    // Declares a cursor over the statement with its values (already bindable); returns the
    // cursor's name. Throws DbError; a failed statement ends the read transaction, so the
    // other cursors are lost then (see generation()).
    QString declare(const QString &sql, const QVariantList &values);

    // A list to open: its statement and values (already bindable), the rows of its first
    // page, and a statement over the same values whose one row is read with it (the footer's
    // totals; empty: none).
    struct Opening {
        QString sql;
        QVariantList values;
        int firstPage = 0;
        QString totalsSql;
    };
    struct Opened {
        QString cursor;         // empty: every row is read and the cursor closed
        QSqlRecord record;
        std::vector<QList<QVariant>> rows;
        std::optional<QSqlRecord> totals;   // the totals statement's row
    };
    // Declares a cursor for each list and reads its first page and totals, all in one round
    // trip, which also closes the cursors `closing` (lists shown anew). Throws DbError with
    // the failing statement's own error (nothing of it is kept then, and the other cursors
    // are lost as with declare()).
    std::vector<Opened> open(const std::vector<Opening> &lists, const QStringList &closing = {});
    // Up to n further rows of the cursor, appended to rows; record takes the columns.
    // Throws DbError.
    void fetch(const QString &cursor, int n, QSqlRecord &record, std::vector<QList<QVariant>> &rows);
    // Skips n rows (picking up a lost cursor where it was).
    void skip(const QString &cursor, qint64 n);
    // Closes the cursor; the read transaction ends with the last one. Never throws.
    void close(const QString &cursor);
    // Ends the read transaction now, with every cursor in it (what the idle timer does).
    // Never throws.
    void endTransaction();
    bool inTransaction() const { return m_inTransaction; }
    // Grows each time the read transaction ended with cursors open (idle, lost connection,
    // failed statement): a cursor declared in an earlier generation is gone.
    int generation() const { return m_generation; }
    // How many times the connection was opened again after it was found broken.
    int reconnects() const { return m_reconnects; }

private:
    // Runs the statements in one round trip (with the CLOSEs waiting); the last one's rows.
    QSqlQuery run(const QStringList &statements);
    // Sends statements whose answer nothing waits for; collect() reads and checks it
    // before the next statement.
    void sendUnanswered(const QStringList &statements);
    void collect();
    // The session found gone: its cursors with it.
    void broken();
    // Closes cursors read to their end (the transaction with the last one), unanswered.
    void finish(const QStringList &cursors);
    void lose();
    void touch();
    void reconnect();
    ConnectionSettings m_settings;
    QString m_name;
    int m_open = 0;
    int m_counter = 0;
    int m_generation = 0;
    int m_reconnects = 0;
    bool m_inTransaction = false;
    bool m_broken = false;
    std::unique_ptr<QTimer> m_idle;
    std::unique_ptr<PgTrip> m_unanswered;
    QStringList m_closing;          // cursors closed by the lists, to close with the next statement
};

} // namespace store
