#pragma once
// Database.bin: the connection settings of a workstation (an INI file).
//   [Server] Server=   host of the PostgreSQL server, or the SQLite database file
//   [User]   User=     login name
//   [Password] PWD=    login password
//   [Database] Backend=sqlite|postgresql  Port=5432  Name=ve0z160_db
//   [Backup] Folder=   where backups are written
//            Auto=1|0  the daily automatic backup (default: on for SQLite, off for a
//                      server, whose backups the server's own timer takes)
//            Time=HH:mm  Daily=14  Monthly=12   when it is taken and how many are kept
// A missing file, section or key falls back to the embedded SQLite database in the
// user's data folder.
// The user's own file is read first; a file beside the program is the shop-wide default
// for users who have none. The program writes only the user's own file, mode 0600 from its
// first byte: the password stays in it (docs/shop-setup.md says why no keyring is used).

#include "store/backupschedule.h"
#include "store/db.h"

#include <QString>
#include <QStringList>

namespace shell {

struct WorkstationSettings {
    store::ConnectionSettings connection;
    QString backupFolder;
    bool autoBackup = true;
    store::BackupPolicy backupPolicy;
};

// The program's folders in the user's home, from QStandardPaths ("juncheng" inside the
// generic configuration and data folders, whatever the running program is called). Qt 6.4
// names no state folder: it is $XDG_STATE_HOME, else ~/.local/state.
QString userConfigFolder();
QString userDataFolder();
QString userStateFolder();

// The places Database.bin is looked for: the user's configuration folder, then beside the
// program (the shop-wide default).
QStringList settingsFileCandidates();
// Database.bin in the user's configuration folder: the only one the program writes.
QString userSettingsFile();
// Database.bin beside the program.
QString shopSettingsFile();
// The first candidate this user can read (a file beside the program that only root may
// read is passed over); empty when there is none.
QString readableSettingsFile(const QStringList &candidates = settingsFileCandidates());
// The settings file the program reads now; the user's own when none can be read.
QString settingsFileInUse();
// Whether a settings file can be read.
bool hasSettingsFile();
QString defaultSqliteFile();
QString defaultBackupFolder();
// Where the automatic backup records a failure until the next start shows it.
QString autoBackupStateFile();

// A file shipped with the program (the blank database "Data.BAK", the user guide
// "Help/使用说明.html"): in $JUNCHENG_DATA_DIR when set, beside the program in a build,
// else in the installed data folder (../share/juncheng from the program, or the data
// folder the build was configured for). The first candidate when none exists.
QString findDataFile(const QString &relativePath);

// Makes the user's first settings file a copy of the shop-wide default it replaces, so the
// settings a save does not write (print archive, reminders, ticket printer) are not lost to
// this user. Nothing when the user's file exists or the shop-wide one is not there.
// saveSettings() does this before it writes the user's file.
void startUserSettingsFrom(const QString &shopWide, const QString &userFile);
// Reads the settings file in use (or the given file); defaults for whatever is missing.
WorkstationSettings loadSettings(const QString &file = {});
// Writes to the given file, or the user's own; owner-only from its first byte (an older
// file is made so before anything is written) since it holds a password. Returns the file
// written, or empty on failure.
QString saveSettings(const WorkstationSettings &settings, const QString &file = {});

} // namespace shell
