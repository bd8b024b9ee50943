#include "store/backupschedule.h"
#include "store/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace store {

QString scheduledBackupName(const QDate &day)
{
    return QStringLiteral("数据库%1自动备份.bak").arg(day.toString(QStringLiteral("yyyy-MM-dd")));
}

QDate scheduledBackupDay(const QString &fileName)
{
    static const QRegularExpression name(QStringLiteral("^数据库(\\d{4}-\\d{2}-\\d{2})自动备份\\.bak$"));
    const QRegularExpressionMatch m = name.match(fileName);
    return m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")) : QDate();
}

QList<QDate> scheduledBackupDays(const QString &folder)
{
    QList<QDate> days;
    for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.bak")}, QDir::Files)) {
        const QDate d = scheduledBackupDay(f.fileName());
        if (d.isValid())
            days << d;
    }
    std::sort(days.begin(), days.end(), std::greater<>());
    return days;
}

QDate lastScheduledDay(const QDateTime &now, const QTime &at)
{
    return now.time() >= at ? now.date() : now.date().addDays(-1);
}

bool backupDue(const QDateTime &now, const QTime &at, const QList<QDate> &taken)
{
    const QDate due = lastScheduledDay(now, at);
    return std::none_of(taken.begin(), taken.end(), [&](const QDate &d) { return d >= due; });
}

QList<QDate> daysToKeep(QList<QDate> days, int daily, int monthly)
{
    std::sort(days.begin(), days.end(), std::greater<>());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    QList<QDate> keep = days.mid(0, std::max(daily, 1));
    int months = 0;
    int lastMonth = -1;
    for (const QDate &d : days) {
        const int month = d.year() * 12 + d.month();
        if (month == lastMonth)
            continue;   // newest first: the first day met of a month is its newest
        lastMonth = month;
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
    QFile::remove(staging);
    try {
        if (writer) writer(db, staging); else backupToFile(db, staging);
    } catch (...) {
        QFile::remove(staging);
        throw;
    }
    const QStringList problems = checkBackupFile(db, staging);
    if (!problems.isEmpty()) {
        QFile::remove(staging);
        throw DbError(QStringLiteral("备份文件检查未通过: %1").arg(problems.join(QStringLiteral("; "))));
    }
    QFile::remove(result.file);
    if (!QFile::rename(staging, result.file)) {
        QFile::remove(staging);
        throw DbError(QStringLiteral("无法写入备份文件 %1").arg(result.file));
    }
    // The copy holds every customer and the operators' password hashes.
    QFile::setPermissions(result.file, QFile::ReadOwner | QFile::WriteOwner);
    const QList<QDate> days = scheduledBackupDays(folder);
    const QList<QDate> keep = daysToKeep(days, policy.daily, policy.monthly);
    for (const QDate &d : days) {
        if (d == day || keep.contains(d))
            continue;   // never the backup just written, even with the clock set back
        const QString old = dir.filePath(scheduledBackupName(d));
        if (QFile::remove(old))
            result.removed << old;
    }
    return result;
}

} // namespace store
