/*
 * Makes a throwaway copy of a loaded data set, times an on-demand backup on it and then the system
 * initialisation, and finally removes the copy and its backups. SQLite is copied to a file in
 * workDir through the store's backup, and PostgreSQL gets a second database created from the
 * original. The figures come back as a JSON object and as one line through say.
 */
#include "bench/initcopy.h"
#include "admin/init/initservice.h"
#include "store/backup.h"
#include "store/blankdb.h"
#include "store/pgadmin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace bench {

namespace {

double seconds(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e9; }

qint64 fileSize(const QString &file) { return QFileInfo(file).size(); }

} // namespace

QJsonObject timeInitialisationOnCopy(store::Db &dataSet, const QString &workDir,
                                     const std::function<void(const QString &)> &say)
{
    QDir().mkpath(workDir);
    const QString backups = QDir(workDir).filePath(QStringLiteral("init-backups"));
    // Clears backups left by an earlier run, so the folder holds only this run's files.
    QDir(backups).removeRecursively();
    store::ConnectionSettings copy = dataSet.settings();
    if (dataSet.isSqlite()) {
        copy.sqliteFile = QDir(workDir).filePath(QStringLiteral("init-copy.sqlite"));
        // Removes a stale copy, along with SQLite's WAL and shared-memory companions, so the
        // backup writes a fresh file.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(copy.sqliteFile + suffix);
        store::backupToFile(dataSet, copy.sqliteFile);
    } else {
        copy.database = dataSet.settings().database + QStringLiteral("_initcopy");
        // Drops a copy left by an earlier run before creating it again.
        store::pgDropDatabase(copy);
        // The original's database name is passed to pgCreateDatabase as the one to copy; dataSet's
        // own connection stays closed until reopen.
        dataSet.close();
        store::pgCreateDatabase(copy, dataSet.settings().database);
        dataSet.reopen();
    }
    QJsonObject out;
    {
        // The block scope closes the copy's connection before the copy is deleted below.
        store::Db db(copy);
        const store::OperatorContext who{store::kSuperUserCode, store::kSuperUserName, QStringLiteral("管理员"),
                                         store::kHeadOfficeName, {}};
        QElapsedTimer t;
        t.start();
        const QString file = store::takeBackup(db, backups, store::BackupKind::OnDemand);
        out[QStringLiteral("backup_seconds")] = seconds(t);
        out[QStringLiteral("backup_bytes")] = double(fileSize(file));
        admin::CompanyInfo company = admin::companyInfo(db);
        company.name += QStringLiteral("(新)");
        // restart resets the clock, so the second figure covers initialiseSystem alone, including
        // the backup it makes itself.
        t.restart();
        const admin::InitResult r = admin::initialiseSystem(db, company, backups, who);
        out[QStringLiteral("backup_and_initialisation_seconds")] = seconds(t);
        // The size printed is that of the backup initialiseSystem made, not of the one timed
        // first.
        say(QStringLiteral("%1: backup %2 s (%3 MB); backup + initialisation %4 s")
                .arg(db.isSqlite() ? QStringLiteral("sqlite") : QStringLiteral("pg"))
                .arg(out[QStringLiteral("backup_seconds")].toDouble(), 0, 'f', 2)
                .arg(fileSize(r.backupFile) / 1e6, 0, 'f', 0)
                .arg(out[QStringLiteral("backup_and_initialisation_seconds")].toDouble(), 0, 'f', 2));
    }
    // Cleanup runs only when the steps above did not throw.
    if (dataSet.isSqlite()) {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(copy.sqliteFile + suffix);
    } else {
        store::pgDropDatabase(copy);
    }
    QDir(backups).removeRecursively();
    return out;
}

} // namespace bench
