/*
 * Reads and writes the shop-wide options (service interval, print-archive folder, ticket printer)
 * that sit as extra INI keys in the same settings file as the workstation connection. Reads fall
 * back to a default when the file or key is missing. Each save first writes the connection part to
 * the target path with saveSettings, loaded from the file in use, and only then adds its own keys
 * with QSettings. Success is judged by saveSettings' result and the QSettings status after sync().
 */
#include "shell/core/shopsettings.h"
#include "shell/core/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace shell {

namespace {

QVariant setting(const QString &file, const QString &key)
{
    // An empty file argument means readableSettingsFile(); when that is also empty or the file
    // does not exist, an invalid QVariant comes back and each caller falls to its default.
    const QString path = file.isEmpty() ? readableSettingsFile() : file;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return QSettings(path, QSettings::IniFormat).value(key);
}

} // namespace

int serviceIntervalKm(const QString &file)
{
    bool ok = false;
    // The value is read as trimmed text, so " 8000 " counts as 8000; zero, a negative number or
    // text such as "abc" gives kDefaultServiceIntervalKm.
    const int km = setting(file, QStringLiteral("Reminder/ServiceIntervalKm")).toString().trimmed().toInt(&ok);
    return ok && km > 0 ? km : kDefaultServiceIntervalKm;
}

QString noteArchiveFolder(const QString &file)
{
    const QString folder = setting(file, QStringLiteral("Archive/Folder")).toString().trimmed();
    if (!folder.isEmpty())
        return folder;
    const QString backups = loadSettings(file).backupFolder;
    // cleanPath drops a trailing slash first, so "/data/backup/" becomes "/data/backup", whose
    // dir() is "/data"; the archive folder is then "/data/" plus the fixed name. Without
    // cleanPath, dir() would give the backup folder itself.
    return QFileInfo(QDir::cleanPath(backups)).dir().filePath(QStringLiteral("打印存档"));
}

SystemSettings loadSystemSettings(const QString &file)
{
    const WorkstationSettings w = loadSettings(file);
    SystemSettings s;
    s.backupFolder = w.backupFolder;
    s.autoBackup = w.autoBackup;
    s.backupPolicy = w.backupPolicy;
    s.archiveFolder = noteArchiveFolder(file);
    s.serviceIntervalKm = serviceIntervalKm(file);
    return s;
}

QString saveSystemSettings(const SystemSettings &s, const QString &file)
{
    // Read from the file in use (the shop-wide default carries its connection over), written
    // to the user's own.
    WorkstationSettings w = loadSettings(file);
    const QString path = file.isEmpty() ? userSettingsFile() : file;
    w.backupFolder = s.backupFolder;
    w.autoBackup = s.autoBackup;
    w.backupPolicy = s.backupPolicy;
    // saveSettings returns an empty path on failure; the extra keys are only set once it has
    // written the file.
    if (saveSettings(w, path).isEmpty())
        return {};
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Archive/Folder"), s.archiveFolder);
    ini.setValue(QStringLiteral("Reminder/ServiceIntervalKm"), s.serviceIntervalKm);
    ini.sync();
    return ini.status() == QSettings::NoError ? path : QString();
}

TicketPrinterSetting ticketPrinterSetting(const QString &file)
{
    // The file in use is read directly, with no existence check. chosen follows whether the Paper
    // key exists, not its value, so a saved empty paper still counts as chosen.
    const QSettings ini(file.isEmpty() ? settingsFileInUse() : file, QSettings::IniFormat);
    TicketPrinterSetting t;
    t.printer = ini.value(QStringLiteral("Ticket/Printer")).toString();
    t.paper = ini.value(QStringLiteral("Ticket/Paper")).toString();
    t.chosen = ini.contains(QStringLiteral("Ticket/Paper"));
    return t;
}

bool saveTicketPrinterSetting(const TicketPrinterSetting &t, const QString &file)
{
    // Read from the file in use, written to the user's own (made owner-only when there is none).
    const QString path = file.isEmpty() ? userSettingsFile() : file;
    // Writes the connection settings, unchanged, to the target path so the file exists before the
    // ticket keys are added to it.
    if (saveSettings(loadSettings(file), path).isEmpty())
        return false;
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QStringLiteral("Ticket/Printer"), t.printer);
    ini.setValue(QStringLiteral("Ticket/Paper"), t.paper);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace shell
