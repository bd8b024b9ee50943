/*
 * Names each daily automatic backup file by its day, reads the day back out of those names and out
 * of the on-demand and on-exit names, and decides which days are due and which are kept.
 * runScheduledBackup ties these together: it writes to a staging file, checks it with
 * checkBackupFile, renames it over the day's name and syncs the folder, then lists the folder's
 * automatic backups and removes those daysToKeep drops. removeOldBackups applies the same
 * retention to the other dated kinds, and futureDatedBackups only reports files whose day lies
 * after today. Every clock value comes from the caller.
 */
#include "store/backupschedule.h"
#include "store/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace store {

QString scheduledBackupName(const QDate &day)
{
    // The day is written as yyyy-MM-dd, the same form scheduledName captures, so a name built here
    // always yields its day again.
    return QStringLiteral("数据库%1自动备份.bak").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

namespace {
QDate dayIn(const QString &fileName, const QRegularExpression &name)
{
    const QRegularExpressionMatch m = name.match(fileName);
    // A name that matches the pattern but holds an impossible day, such as month 13, gives an
    // invalid QDate, so callers treat it like any foreign name.
    return m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")) : QDate();
}

const QRegularExpression &scheduledName()
{
    // Static, so the pattern is compiled once, and anchored at both ends, so a name with extra
    // text before or after it is not taken for a backup.
    static const QRegularExpression name(QStringLiteral("^数据库(\\d{4}-\\d{2}-\\d{2})自动备份\\.bak$"));
    return name;
}

// The backup files of the folder with the day their name carries, by one name pattern.
QList<std::pair<QDate, QString>> datedFiles(const QString &folder, const std::function<QDate(const QString &)> &day)
{
    // Only regular files ending in .bak are listed, so a staging file ending in .checking is never
    // counted; names that give no valid day are dropped.
    QList<std::pair<QDate, QString>> files;
    for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.bak")}, QDir::Files))
        if (const QDate d = day(f.fileName()); d.isValid())
            files.append({d, f.absoluteFilePath()});
    return files;
}
} // namespace

QDate scheduledBackupDay(const QString &fileName)
{
    return dayIn(fileName, scheduledName());
}

QDate backupDay(const QString &fileName, BackupKind kind)
{
    // The optional "(n)" group accepts the numbered names a second on-demand backup of a day gets,
    // while capture 1 stays the date.
    static const QRegularExpression onDemand(QStringLiteral("^数据库(\\d{4}-\\d{2}-\\d{2})备份(\\(\\d+\\))?\\.bak$"));
    static const QRegularExpression onExit(QStringLiteral("^ve0z160_db(\\d{4}-\\d{2}-\\d{2})最后备份\\.bak$"));
    switch (kind) {
    case BackupKind::OnDemand: return dayIn(fileName, onDemand);
    case BackupKind::OnExit: return dayIn(fileName, onExit);
    case BackupKind::BeforeUpgrade:
    case BackupKind::BeforeRestore:
    case BackupKind::BeforeInit: break;   // kept until someone removes them
    }
    // These kinds get an invalid day, so datedFiles lists none of them and removeOldBackups never
    // deletes them.
    return {};
}

QList<QDate> scheduledBackupDays(const QString &folder)
{
    QList<QDate> days;
    for (const auto &[day, file] : datedFiles(folder, scheduledBackupDay))
        days << day;
    std::sort(days.begin(), days.end(), std::greater<>());
    return days;
}

QStringList futureDatedBackups(const QString &folder, const QDate &today)
{
    QStringList future;
    // Each pattern is run over the folder in turn, so the report joins future-dated automatic,
    // on-demand and on-exit files.
    for (const auto &day : {std::function<QDate(const QString &)>(scheduledBackupDay),
                            std::function<QDate(const QString &)>([](const QString &n) { return backupDay(n, BackupKind::OnDemand); }),
                            std::function<QDate(const QString &)>([](const QString &n) { return backupDay(n, BackupKind::OnExit); })})
        for (const auto &[d, file] : datedFiles(folder, day))
            if (d > today)
                future << file;
    future.sort();
    return future;
}

QStringList removeOldBackups(const QString &folder, BackupKind kind, const BackupPolicy &policy, const QDate &today)
{
    // Files dated after today are listed but left out of the days counted here and out of removal
    // below.
    const auto files = datedFiles(folder, [kind](const QString &n) { return backupDay(n, kind); });
    QList<QDate> days;
    for (const auto &[d, file] : files)
        if (d <= today)
            days << d;
    const QList<QDate> keep = daysToKeep(days, policy.daily, policy.monthly);
    QStringList removed;
    for (const auto &[d, file] : files)
        if (d < today && !keep.contains(d) && QFile::remove(file))
            removed << file;
    return removed;
}

QDate lastScheduledDay(const QDateTime &now, const QTime &at)
{
    // With the time set to 12:30, at 09:00 the day due is yesterday; from 12:30 on it is today.
    return now.time() >= at ? now.date() : now.date().addDays(-1);
}

bool backupDue(const QDateTime &now, const QTime &at, const QList<QDate> &taken)
{
    const QDate due = lastScheduledDay(now, at);
    // Only a backup dated between the due day and today counts, so a future-dated file can never
    // suppress the next backup.
    return std::none_of(taken.begin(), taken.end(), [&](const QDate &d) { return d >= due && d <= now.date(); });
}

QList<QDate> daysToKeep(QList<QDate> days, int daily, int monthly)
{
    std::sort(days.begin(), days.end(), std::greater<>());
    // std::unique only removes adjacent equal days, so it needs the sort above; duplicates would
    // otherwise fill daily slots twice.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    // A daily of 0 or less still keeps the newest day, so the retention can never remove every
    // backup.
    QList<QDate> keep = days.mid(0, std::max(daily, 1));
    int months = 0;
    int lastMonth = -1;
    for (const QDate &d : days) {
        // year * 12 + month gives each calendar month its own number, so the same month in
        // different years never compares equal.
        const int month = d.year() * 12 + d.month();
        if (month == lastMonth)
            continue;   // newest first: the first day met of a month is its newest
        lastMonth = month;
        // Example: daily 1, monthly 2, days 20 and 3 of month M, day 28 of M-1, day 15 of M-2:
        // daily keeps 20; M adds nothing new, M-1 adds 28, and M-2 is the third month, so the loop
        // stops.
        if (++months > monthly)
            break;
        if (!keep.contains(d))
            keep << d;
    }
    std::sort(keep.begin(), keep.end(), std::greater<>());
    return keep;
}

ScheduledBackup runScheduledBackup(Db &db, const QString &folder, const QDate &day, const BackupPolicy &policy,
                                   const BackupWriter &writer)
{
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("无法建立备份目录 %1").arg(folder));
    const QDir dir(folder);
    ScheduledBackup result;
    result.file = dir.filePath(scheduledBackupName(day));
    // Written and checked beside its place first, so a faulty file never replaces a good
    // backup of the same day.
    const QString staging = result.file + QStringLiteral(".checking");
    // A staging file left behind by an interrupted run is removed, so the writer starts from
    // nothing.
    QFile::remove(staging);
    try {
        // Any exception from the writer removes the partial staging file and is rethrown; the
        // day's earlier backup under the final name is not touched.
        if (writer) writer(db, staging); else backupToFile(db, staging);
    } catch (...) {
        QFile::remove(staging);
        throw;
    }
    // The file is checked at its staging name, so a check that fails never reaches the day's name.
    const QStringList problems = checkBackupFile(db, staging);
    if (!problems.isEmpty()) {
        QFile::remove(staging);
        throw DbError(QStringLiteral("备份文件检查未通过: %1").arg(problems.join(QStringLiteral("; "))));
    }
    // One rename over the day's earlier backup: at every moment one whole backup has the name.
    if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(result.file).constData()) != 0) {
        // When the rename fails, the staging file is removed and the earlier backup of the day
        // stays under its name.
        QFile::remove(staging);
        throw DbError(QStringLiteral("无法写入备份文件 %1").arg(result.file));
    }
    syncToDisk(folder);   // the rename is on the disk once the folder is
    QList<QDate> days = scheduledBackupDays(folder);
    days.removeIf([&](const QDate &d) { return d > day; });   // dated ahead: never counted, never removed
    const QList<QDate> keep = daysToKeep(days, policy.daily, policy.monthly);
    // Only days up to the backup's day are looked at, so future-dated files are neither kept nor
    // removed.
    for (const QDate &d : days) {
        if (d == day || keep.contains(d))
            continue;   // never the backup just written, even with the clock set back
        const QString old = dir.filePath(scheduledBackupName(d));
        // Only removed files are reported; one that cannot be removed stays, and the next run
        // tries it again.
        if (QFile::remove(old))
            result.removed << old;
    }
    return result;
}

} // namespace store
