/*
 * Locates and reads the workstation's INI settings and writes them back owner-only. The folder
 * helpers build every path from a QStandardPaths location plus the program folder.
 * readableSettingsFile picks the first candidate this user can open, the user's file before the
 * one beside the program. loadSettings starts from embedded-SQLite defaults and overlays what the
 * file holds, with readSchedule filling the backup schedule. saveSettings first seeds a missing
 * user file from the shop-wide one through startUserSettingsFrom, then makes the file owner-only
 * and writes every key it knows.
 */
#include "shell/core/settings.h"
#include "store/ownerfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTime>

namespace shell {

namespace {
const QString kFileName = QStringLiteral("Database.bin");
// It starts with a slash so it can be appended directly to a standard location.
const QString kProgramFolder = QStringLiteral("/juncheng");
} // namespace

QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + kProgramFolder;
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + kProgramFolder;
}

QString userStateFolder()
{
    // As QStandardPaths treats the other XDG variables: a relative path is ignored.
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value such as XDG_STATE_HOME=state is ignored, which gives
    // ~/.local/state/juncheng.
    const QString base = !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.local/state");
    return base + kProgramFolder;
}

QStringList settingsFileCandidates()
{
    return {userSettingsFile(), shopSettingsFile()};
}

QString userSettingsFile()
{
    return userConfigFolder() + QLatin1Char('/') + kFileName;
}

QString shopSettingsFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(kFileName);
}

QString readableSettingsFile(const QStringList &candidates)
{
    // Opened, not asked about: what counts is whether this user can read it.
    for (const QString &c : candidates) {
        QFile file(c);
        // isFile keeps a folder of that name from counting; the QFile closes itself as it goes out
        // of scope.
        if (QFileInfo(c).isFile() && file.open(QIODevice::ReadOnly))
            return c;
    }
    return {};
}

QString settingsFileInUse()
{
    const QString found = readableSettingsFile();
    // The user's own path is named even when it does not exist yet, since that is where a save
    // goes.
    return found.isEmpty() ? userSettingsFile() : found;
}

bool hasSettingsFile()
{
    return !readableSettingsFile().isEmpty();
}

QString defaultSqliteFile()
{
    return userDataFolder() + QStringLiteral("/ve0z160_db.sqlite");
}

QString defaultBackupFolder()
{
    return userDataFolder() + QStringLiteral("/备份");
}

QString autoBackupStateFile()
{
    return userDataFolder() + QStringLiteral("/自动备份.ini");
}

QString findDataFile(const QString &relativePath)
{
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList candidates;
    const QString chosen = qEnvironmentVariable("JUNCHENG_DATA_DIR");   // a data folder of the administrator's choice
    // Order decides: the administrator's folder comes first, then beside the program, then
    // ../share/juncheng relative to it, then the configured install folder.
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
    // When JUNCHENG_DATA_DIR is set this is the path inside it; otherwise it is the path beside
    // the program.
    return candidates.constFirst();
}

namespace {
// A value out of range keeps the default rather than switching the backups off.
void readSchedule(const QSettings &ini, WorkstationSettings &s)
{
    // The default for Auto follows the backend, so this must run after loadSettings has settled
    // the backend.
    s.autoBackup = ini.value(QStringLiteral("Backup/Auto"), s.connection.backend == store::Backend::Sqlite).toBool();
    const QTime at = QTime::fromString(ini.value(QStringLiteral("Backup/Time")).toString().trimmed(), QStringLiteral("H:mm"));
    if (at.isValid())
        s.backupPolicy.at = at;
    bool ok = false;
    const int daily = ini.value(QStringLiteral("Backup/Daily")).toInt(&ok);
    // Daily must be at least 1 and Monthly at least 0: Daily=0 or a non-number keeps the default,
    // but Monthly=0 is taken.
    if (ok && daily >= 1)
        s.backupPolicy.daily = daily;
    const int monthly = ini.value(QStringLiteral("Backup/Monthly")).toInt(&ok);
    if (ok && monthly >= 0)
        s.backupPolicy.monthly = monthly;
}
} // namespace

WorkstationSettings loadSettings(const QString &file)
{
    const QString path = file.isEmpty() ? readableSettingsFile() : file;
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
    // Login name and password are read whatever the backend; a missing key keeps
    // ConnectionSettings' own default.
    c.user = ini.value(QStringLiteral("User/User"), c.user).toString();
    c.password = ini.value(QStringLiteral("Password/PWD"), c.password).toString();
    // The value is trimmed and lower-cased first, so " PG " also selects PostgreSQL; any other
    // value, empty included, means SQLite.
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

void startUserSettingsFrom(const QString &shopWide, const QString &userFile)
{
    // Nothing is done when the user's file already exists, so the shop's settings never overwrite
    // a user's own.
    if (shopWide.isEmpty() || shopWide == userFile || QFileInfo::exists(userFile) || !QFileInfo::exists(shopWide))
        return;
    store::OwnerOnlyFiles ownerOnly;
    if (!QDir().mkpath(QFileInfo(userFile).absolutePath()))
        return;
    {
        QFile target(userFile);
        // The empty file is created with owner-only rights first, so the copied password never
        // sits in a file others can read.
        if (!target.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
            return;
    }
    const QSettings defaults(shopWide, QSettings::IniFormat);
    QSettings ini(userFile, QSettings::IniFormat);
    // Every key is copied, including those saveSettings does not write, so they survive the user's
    // first save.
    for (const QString &key : defaults.allKeys())
        ini.setValue(key, defaults.value(key));
}

QString saveSettings(const WorkstationSettings &s, const QString &file)
{
    const QString path = file.isEmpty() ? userSettingsFile() : file;
    // The folder and the file are made owner-only as they come into being; a file of an older
    // version is closed to others before the password goes into it. QSettings writes
    // through a temporary file that takes the target's rights.
    store::OwnerOnlyFiles ownerOnly;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {};
    if (path == userSettingsFile())
        startUserSettingsFrom(readableSettingsFile({shopSettingsFile()}), path);
    {
        QFile target(path);
        // ReadWrite creates a missing file without truncating an existing one, whose other keys
        // must be kept.
        if (!target.open(QIODevice::ReadWrite, QFile::ReadOwner | QFile::WriteOwner))
            return {};
    }
    // This covers a file that already existed with wider rights, because the open above sets
    // rights only on a file it creates.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        return {};
    QSettings ini(path, QSettings::IniFormat);
    const store::ConnectionSettings &c = s.connection;
    const bool pg = c.backend == store::Backend::Postgres;
    // One key holds the host for PostgreSQL or the database file for SQLite, matching how
    // loadSettings reads it back.
    ini.setValue(QStringLiteral("Server/Server"), pg ? c.host : c.sqliteFile);
    ini.setValue(QStringLiteral("User/User"), c.user);
    ini.setValue(QStringLiteral("Password/PWD"), c.password);
    ini.setValue(QStringLiteral("Database/Backend"), pg ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    // Port and Name are written only for PostgreSQL; under SQLite any older values stay in the
    // file untouched.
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
    // sync flushes to disk so that the status reflects the write; an empty name tells the caller
    // it failed.
    return ini.status() == QSettings::NoError ? path : QString();
}

} // namespace shell
