#include "shell/core/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTime>
#include <algorithm>

namespace shell {

namespace {
const QString kFileName = QStringLiteral("Database.bin");

QString dataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : xdg;
}
QString configHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg;
}
} // namespace

QStringList settingsFileCandidates()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(kFileName),
            configHome() + QStringLiteral("/juncheng/") + kFileName};
}

QString defaultSqliteFile()
{
    return dataHome() + QStringLiteral("/juncheng/ve0z160_db.sqlite");
}

QString defaultBackupFolder()
{
    return dataHome() + QStringLiteral("/juncheng/备份");
}

QString userSettingsFile()
{
    return settingsFileCandidates().constLast();
}

bool hasSettingsFile()
{
    const QStringList candidates = settingsFileCandidates();
    return std::any_of(candidates.begin(), candidates.end(), [](const QString &c) { return QFileInfo::exists(c); });
}

QString autoBackupStateFile()
{
    return dataHome() + QStringLiteral("/juncheng/自动备份.ini");
}

QString layoutSettingsFile()
{
    return configHome() + QStringLiteral("/juncheng/窗口布局.ini");
}

QString findDataFile(const QString &relativePath)
{
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList candidates;
    const QString chosen = qEnvironmentVariable("JUNCHENG_DATA_DIR");   // a data folder of the administrator's choice
    if (!chosen.isEmpty())
        candidates << QDir(chosen).filePath(relativePath);
    candidates << program.filePath(relativePath)
               << QDir::cleanPath(program.filePath(QStringLiteral("../share/juncheng/") + relativePath));
#ifdef JUNCHENG_INSTALLED_DATA_DIR
    candidates << QDir(QStringLiteral(JUNCHENG_INSTALLED_DATA_DIR)).filePath(relativePath);
#endif
    for (const QString &c : candidates)
        if (QFileInfo::exists(c))
            return c;
    return candidates.constFirst();
}

namespace {
// A value out of range keeps the default rather than switching the backups off.
void readSchedule(const QSettings &ini, WorkstationSettings &s)
{
    s.autoBackup = ini.value(QStringLiteral("Backup/Auto"), s.connection.backend == store::Backend::Sqlite).toBool();
    const QTime at = QTime::fromString(ini.value(QStringLiteral("Backup/Time")).toString().trimmed(), QStringLiteral("H:mm"));
    if (at.isValid())
        s.backupPolicy.at = at;
    bool ok = false;
    const int daily = ini.value(QStringLiteral("Backup/Daily")).toInt(&ok);
    if (ok && daily >= 1)
        s.backupPolicy.daily = daily;
    const int monthly = ini.value(QStringLiteral("Backup/Monthly")).toInt(&ok);
    if (ok && monthly >= 0)
        s.backupPolicy.monthly = monthly;
}
} // namespace

WorkstationSettings loadSettings(const QString &file)
{
    QString path = file;
    if (path.isEmpty()) {
        for (const QString &c : settingsFileCandidates())
            if (QFileInfo::exists(c)) { path = c; break; }
    }
    WorkstationSettings s;
    s.backupFolder = defaultBackupFolder();
    store::ConnectionSettings &c = s.connection;
    c.backend = store::Backend::Sqlite;
    c.sqliteFile = defaultSqliteFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return s;   // the embedded database, backed up daily
    QSettings ini(path, QSettings::IniFormat);
    const QString backend = ini.value(QStringLiteral("Database/Backend")).toString().trimmed().toLower();
    const QString server = ini.value(QStringLiteral("Server/Server")).toString().trimmed();
    c.user = ini.value(QStringLiteral("User/User"), c.user).toString();
    c.password = ini.value(QStringLiteral("Password/PWD"), c.password).toString();
    if (backend == QLatin1String("postgresql") || backend == QLatin1String("pg")) {
        c.backend = store::Backend::Postgres;
        c.host = server.isEmpty() ? QStringLiteral("localhost") : server;
        c.port = ini.value(QStringLiteral("Database/Port"), 5432).toInt();
        c.database = ini.value(QStringLiteral("Database/Name"), c.database).toString();
    } else if (!server.isEmpty()) {
        c.sqliteFile = server;
    }
    const QString folder = ini.value(QStringLiteral("Backup/Folder")).toString().trimmed();
    if (!folder.isEmpty())
        s.backupFolder = folder;
    readSchedule(ini, s);
    return s;
}

QString saveSettings(const WorkstationSettings &s, const QString &file)
{
    QStringList targets = file.isEmpty() ? settingsFileCandidates() : QStringList{file};
    for (const QString &path : targets) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        {
            QFile probe(path);
            if (!probe.open(QIODevice::ReadWrite))
                continue;
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QSettings ini(path, QSettings::IniFormat);
        const store::ConnectionSettings &c = s.connection;
        const bool pg = c.backend == store::Backend::Postgres;
        ini.setValue(QStringLiteral("Server/Server"), pg ? c.host : c.sqliteFile);
        ini.setValue(QStringLiteral("User/User"), c.user);
        ini.setValue(QStringLiteral("Password/PWD"), c.password);
        ini.setValue(QStringLiteral("Database/Backend"), pg ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
        if (pg) {
            ini.setValue(QStringLiteral("Database/Port"), c.port);
            ini.setValue(QStringLiteral("Database/Name"), c.database);
        }
        ini.setValue(QStringLiteral("Backup/Folder"), s.backupFolder);
        ini.setValue(QStringLiteral("Backup/Auto"), s.autoBackup ? 1 : 0);
        ini.setValue(QStringLiteral("Backup/Time"), s.backupPolicy.at.toString(QStringLiteral("HH:mm")));
        ini.setValue(QStringLiteral("Backup/Daily"), s.backupPolicy.daily);
        ini.setValue(QStringLiteral("Backup/Monthly"), s.backupPolicy.monthly);
        ini.sync();
        if (ini.status() == QSettings::NoError)
            return path;
    }
    return {};
}

} // namespace shell
