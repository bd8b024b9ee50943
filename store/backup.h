#pragma once
// Full backups of the database into files, and the restore of one.
// SQLite: an online copy with VACUUM INTO. PostgreSQL: pg_dump / pg_restore.

#include "store/db.h"

#include <QDate>
#include <functional>

namespace store {

enum class BackupKind {
    OnDemand,   // "数据库{date}备份.bak": never replaces an earlier backup of the day
    OnExit,     // "ve0z160_db{date}最后备份.bak": one file per day, holding the newest
};

// The file name of a backup of this kind taken on this date, in the folder.
// For OnDemand, the first name not yet taken ("...备份.bak", "...备份(2).bak", ...).
QString backupFilePath(const QString &folder, BackupKind kind, const QDate &date);

// Takes a backup into the folder (created if missing); returns the written file.
// Throws DbError with the server's or the tool's message.
QString takeBackup(Db &db, const QString &folder, BackupKind kind, const QDate &date = QDate::currentDate());

// Writes a full backup of the open database to exactly this file (replaced atomically).
void backupToFile(Db &db, const QString &file);

// What kind of backup a file holds, judged by its first bytes.
enum class BackupFormat { Unknown, Sqlite, PgDump };
BackupFormat backupFormat(const QString &file);

// Checks that the file is a backup of this program's schema for the db's backend;
// returns the problems found (empty when it can be restored).
QStringList checkBackupFile(Db &db, const QString &file);

// Checks a SQLite database file in full: every page reads back (PRAGMA integrity_check)
// and the schema is this program's. `shownAs` names the file in the problems returned.
// The file is opened for writing (its log is checkpointed): pass a copy to keep one as is.
QStringList checkSqliteDatabase(const QString &path, const QString &shownAs);

// Replaces the database's contents by the backup, all or nothing. The file is checked
// first, in full (a file cut short or damaged anywhere is refused), and nothing is
// touched if it is not a whole backup of this schema.
// SQLite: the backup is copied beside the database, checked again and renamed over it in
// one step; the old file stays as "<file>.before-restore". Refused while another
// connection keeps the database's log from being emptied.
// PostgreSQL: pg_restore --single-transaction, so a restore cut off half-way (the tool
// killed, the connection lost) is rolled back by the server and the old rows stay.
// The connection is reopened afterwards.
void restoreFromFile(Db &db, const QString &file);

// Finds a PostgreSQL client tool (pg_dump, pg_restore, psql) on PATH or in Debian's
// versioned folders.
QString findPgTool(const QString &name);

} // namespace store
