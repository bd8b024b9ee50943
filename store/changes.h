#pragma once
// What a committed piece of work changed, as the names of the tables it wrote. Pages that
// show live figures (the today page, the workshop board) re-read only what reads those tables.
//
// Every workstation hears the others' commits: on PostgreSQL the commit sends
// NOTIFY kChangeChannel with the tables as its payload ("表1,表2"); on SQLite the
// watcher sees another connection's commit by PRAGMA data_version, without the tables.

#include <QSet>
#include <QString>

namespace store {

inline constexpr char kChangeChannel[] = "juncheng_changes";

// The table an INSERT, UPDATE, DELETE or REPLACE writes ("INSERT INTO 表 ..." → "表");
// empty for any other statement.
QString tableWrittenBy(const QString &sql);

// Payload of a change notice and back. An empty set means "anything may have changed".
QString changePayload(const QSet<QString> &tables);
QSet<QString> tablesOfPayload(const QString &payload);

// Whether a statement reads one of the tables (empty tables: anything changed, so yes).
bool readsAnyOf(const QString &sql, const QSet<QString> &tables);

} // namespace store
