/*
 * Reads single keys from the INI settings file, giving the default whenever the file, the key or
 * its value is unusable.
 */
#include "shell/shopsettings.h"
#include "shell/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace shell {

namespace {

// Without a file, the first existing candidate is used. No existing file gives an invalid
// QVariant, so each caller falls to its default.
QVariant setting(const QString &file, const QString &key)
{
    QString path = file;
    if (path.isEmpty())
        for (const QString &c : settingsFileCandidates())
            if (QFileInfo::exists(c)) { path = c; break; }
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return QSettings(path, QSettings::IniFormat).value(key);
}

} // namespace

int serviceIntervalKm(const QString &file)
{
    bool ok = false;
    const int km = setting(file, QStringLiteral("Reminder/ServiceIntervalKm")).toString().trimmed().toInt(&ok);
    // A non-numeric, zero or negative value gives the default: "abc" or "-3" both give 5000.
    return ok && km > 0 ? km : kDefaultServiceIntervalKm;
}

QString noteArchiveFolder(const QString &file)
{
    const QString folder = setting(file, QStringLiteral("Archive/Folder")).toString().trimmed();
    if (!folder.isEmpty())
        return folder;
    const QString backups = loadSettings(file).backupFolder;
    // cleanPath drops a trailing slash first: a backup folder "/x/backup/" gives "/x/打印存档".
    return QFileInfo(QDir::cleanPath(backups)).dir().filePath(QStringLiteral("打印存档"));
}

} // namespace shell
