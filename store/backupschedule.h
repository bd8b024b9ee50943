#pragma once
// The daily automatic backup: when one is due, what its file is called, and which of the
// automatic backups in the folder are kept (the newest N days and the newest file of each
// of the newest M months). Backups taken on demand or on exit are never removed here.
// The rules take the clock as an argument, so the program's timer, the admin tool run by
// cron and the tests share them.

#include "store/backup.h"
#include "store/db.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTime>
#include <functional>

namespace store {

struct BackupPolicy {
    QTime at = QTime(12, 30);   // the time of day the backup is taken
    int daily = 14;             // the newest days kept
    int monthly = 12;           // the newest months of which one file (the month's newest) is kept
};

// "数据库yyyy-MM-dd自动备份.bak"
QString scheduledBackupName(const QDate &day);
// The day in an automatic backup's file name; invalid for any other name.
QDate scheduledBackupDay(const QString &fileName);
// The days of the automatic backups in the folder, newest first.
QList<QDate> scheduledBackupDays(const QString &folder);

// The day whose backup should exist by now: today once the time of day has passed,
// else yesterday.
QDate lastScheduledDay(const QDateTime &now, const QTime &at);
// Due when no automatic backup was taken on or after the last scheduled day. A backup
// missed while the program was closed is so due at the next start, and at most one is
// taken a day. A backup dated after today (a clock that was set wrong) counts for nothing.
bool backupDue(const QDateTime &now, const QTime &at, const QList<QDate> &taken);

// Backups in the folder dated after today, of any kind (reported: the clock was wrong).
QStringList futureDatedBackups(const QString &folder, const QDate &today);

// The day in the name of a backup taken on demand or at exit; invalid for other names.
QDate backupDay(const QString &fileName, BackupKind kind);
// Removes the backups of this kind (on demand, at exit) whose day the policy does not keep,
// like the automatic ones; files dated after today are neither counted nor removed.
// Returns the files removed.
QStringList removeOldBackups(const QString &folder, BackupKind kind, const BackupPolicy &policy, const QDate &today);

// Of these days (one file each), the ones kept: the `daily` newest (at least one), and the
// newest day of each of the `monthly` newest months.
QList<QDate> daysToKeep(QList<QDate> days, int daily, int monthly);

struct ScheduledBackup {
    QString file;               // the backup written
    QStringList removed;        // older automatic backups removed by the retention
};

// Writes a full backup of the open database to a file; store::backupToFile by default.
using BackupWriter = std::function<void(Db &, const QString &file)>;

// Takes the automatic backup of this day into the folder (replacing one of the same day
// by one rename, never removing it first), checks the written file with checkBackupFile
// in place, then removes the automatic backups the policy does not keep. A failed write
// or check throws DbError: the faulty file is removed and no older backup is touched.
ScheduledBackup runScheduledBackup(Db &db, const QString &folder, const QDate &day, const BackupPolicy &policy,
                                   const BackupWriter &writer = {});

} // namespace store
