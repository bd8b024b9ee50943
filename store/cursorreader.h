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

#include "store/db.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

class QTimer;

namespace store {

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
    QSqlQuery run(const QString &sql);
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
};

} // namespace store
