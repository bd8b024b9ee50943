#pragma once
// Lists on PostgreSQL read through server-side cursors on a connection of their own.
// Qt's PostgreSQL driver takes in a statement's every row when it runs, so a year's list
// would cost the whole transfer before its first screen; a cursor hands over one page at a
// time. The cursors live in a read transaction that is open only while one of them is, and
// never on the connection saves run on, so an open list holds no save back.

#include "store/db.h"

#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <vector>

namespace store {

class CursorReader {
public:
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
    // Grows each time the read transaction was lost: a cursor declared in an earlier
    // generation is gone.
    int generation() const { return m_generation; }

private:
    QSqlQuery run(const QString &sql);
    void lose();
    QString m_name;
    int m_open = 0;
    int m_counter = 0;
    int m_generation = 0;
    bool m_inTransaction = false;
};

} // namespace store
