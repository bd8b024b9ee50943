#pragma once
// Full backups of the database into files, and the restore of one.
// SQLite: an online copy with VACUUM INTO. PostgreSQL: pg_dump / pg_restore.

#include "store/db.h"
#include "store/schema.h"

#include <QDate>
#include <functional>

namespace store {

enum class BackupKind {
    OnDemand,       // "数据库{date}备份.bak": never replaces an earlier backup of the day
    OnExit,         // "ve0z160_db{date}最后备份.bak": one file per day, holding the newest
    BeforeUpgrade,  // "数据库{date}升级前备份.bak": the copy an upgrade keeps first
    BeforeRestore,  // "数据库{date}恢复前备份.bak": the copy a restore keeps of what it replaces
    BeforeInit,     // "数据库{date}初始化前备份.bak": the copy before the system initialisation
};

// The file name of a backup of this kind taken on this date, in the folder.
// For OnDemand, the first name not yet taken ("...备份.bak", "...备份(2).bak", ...).
QString backupFilePath(const QString &folder, BackupKind kind, const QDate &date);

// Takes a backup into the folder (created if missing); returns the written file.
// Throws DbError with the server's or the tool's message.
QString takeBackup(Db &db, const QString &folder, BackupKind kind, const QDate &date = QDate::currentDate());

// Writes a full backup of the open database to exactly this file (replaced atomically).
// The file is readable by its owner only from its first byte. The folder's free space is
// checked first; a write that fails (a full disk) leaves no file and the earlier file of
// the name as it was.
void backupToFile(Db &db, const QString &file);

// About how many bytes a backup of the database takes (for the free-space check and the
// progress of a running backup).
qint64 expectedBackupSize(Db &db);
// Throws DbError naming the space needed and free when the folder cannot hold `needed` bytes.
void requireFreeSpace(const QString &folder, qint64 needed);
// The file a backup is written to before it takes its name (its size shows the progress).
QString backupStagingFile(const QString &file);

// Flushes a file, or a folder's entries (a rename), to the disk; false when that failed
// (a full disk may show only here).
bool syncToDisk(const QString &path);

// What kind of backup a file holds, judged by its first bytes.
enum class BackupFormat { Unknown, Sqlite, PgDump };
BackupFormat backupFormat(const QString &file);

// Checks that the file is a backup of this program's schema for the db's backend;
// returns the problems found (empty when it can be restored). A backup of an older
// schema version passes (the restore upgrades it); a newer one is refused by name.
QStringList checkBackupFile(Db &db, const QString &file);

// The schema version a backup file holds (0 when it cannot be read).
int backupSchemaVersion(Db &db, const QString &file);

// Checks a SQLite database file in full: every page reads back (PRAGMA integrity_check)
// and the schema is this program's. `shownAs` names the file in the problems returned.
// The file is opened for writing (its log is checkpointed): pass a copy to keep one as is.
QStringList checkSqliteDatabase(const QString &path, const QString &shownAs,
                                SchemaAge accept = SchemaAge::CurrentOrOlder);

// Replaces the database's contents by the backup, all or nothing. The file is checked
// first, in full (a file cut short or damaged anywhere is refused), and nothing is
// touched if it is not a whole backup of this schema.
// SQLite: the backup is copied beside the database, checked again and renamed over it in
// one step; the old file stays as "<file>.before-restore". Refused while another
// connection keeps the database's log from being emptied.
// PostgreSQL: pg_restore --single-transaction, so a restore cut off half-way (the tool
// killed, the connection lost) is rolled back by the server and the old rows stay.
// The connection is reopened afterwards.
// A backup of an older schema version is upgraded by the numbered steps once it has
// passed the checks (SQLite: the copy, before it is put in place), unless told not to
// (putting back the copy a failed upgrade kept).
// SQLite: refused while any other program or connection holds the database's lease.
enum class RestoreUpgrade { Yes, No };
// SQLite: throws DbError when another program or connection has the database open (asked
// before a restore copies anything). Nothing for PostgreSQL.
void requireDatabaseUnused(const ConnectionSettings &target);
void restoreFromFile(Db &db, const QString &file, RestoreUpgrade upgrade = RestoreUpgrade::Yes);

// Finds a PostgreSQL client tool (pg_dump, pg_restore, psql) on PATH or in Debian's
// versioned folders.
QString findPgTool(const QString &name);

} // namespace store
