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
// The password stays in this file: it is written with mode 0600 into the user's own
// configuration folder (docs/shop-setup.md says why no keyring is used).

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

// The places Database.bin is looked for: beside the program, then the user's
// configuration folder.
QStringList settingsFileCandidates();
QString defaultSqliteFile();
QString defaultBackupFolder();
// Database.bin in the user's configuration folder: where the first start writes it.
QString userSettingsFile();
// Whether any candidate settings file exists.
bool hasSettingsFile();
// Where the automatic backup records a failure until the next start shows it.
QString autoBackupStateFile();
// Where each operator's window sizes and grid columns are kept on this workstation.
QString layoutSettingsFile();

// A file shipped with the program (the blank database "Data.BAK", the user guide
// "Help/使用说明.html"): in $JUNCHENG_DATA_DIR when set, beside the program in a build,
// else in the installed data folder (../share/juncheng from the program, or the data
// folder the build was configured for). The first candidate when none exists.
QString findDataFile(const QString &relativePath);

// Reads the first existing candidate (or the given file); defaults for whatever is missing.
WorkstationSettings loadSettings(const QString &file = {});
// Writes to the given file, or the first writable candidate; mode 0600 since the file
// holds a password. Returns the file written, or empty on failure.
QString saveSettings(const WorkstationSettings &settings, const QString &file = {});

} // namespace shell
