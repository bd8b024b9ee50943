#pragma once
// The connection recovery: when the database cannot be reached (or holds none of this
// program's tables), the user names the server (or the SQLite file), the settings are
// saved, a blank database or a backup is restored, and the program ends so the next start
// connects afresh. A database that holds a shop's rows is replaced only after a question
// naming what it holds, the super-user's password, and a copy kept in the backup folder.
// The first start of a workstation: the same connect dialog, with the choice of this
// computer only (the embedded SQLite database, made from the blank database) or a
// server; the settings file is written once the choice works, and the start goes on.

#include "shell/core/settings.h"

#include <functional>

class QWidget;

namespace shell {

// The steps that talk to the user; tests replace them with scripted answers.
struct RecoveryDialogs {
    // Edits the connection; returns false when cancelled. It must only return true
    // once the connection opens (the dialog retries itself).
    std::function<bool(store::ConnectionSettings &)> connect;
    // The backup or blank database to restore; empty when cancelled. offerBlank: the
    // dialog opens on the blank database (only when the database holds no shop's rows).
    std::function<QString(const WorkstationSettings &, bool offerBlank)> chooseFile;
    // The super-user's password, asked before a database holding rows is replaced;
    // empty when cancelled.
    std::function<QString()> superUserPassword;
};

RecoveryDialogs interactiveRecoveryDialogs(QWidget *parent);

// The shipped blank database ("Data.BAK"), beside the program or installed.
QString blankDatabaseFile();

enum class RecoveryOutcome { Cancelled, Restored, Failed };

// Runs the recovery. settingsFile: where the settings are written (default: the first
// writable candidate). The settings are written as soon as a connection succeeds, even
// when no file is chosen afterwards. reason: what failed, shown with the first message.
RecoveryOutcome runRecovery(WorkstationSettings settings, const RecoveryDialogs &dialogs, QWidget *parent,
                            const QString &settingsFile = {}, const QString &reason = {});

// The connection a workstation would use opens and holds this program's database:
// empty, else the reason in the user's words.
QString testConnection(const store::ConnectionSettings &connection);

// No settings file, and no database in the default place.
bool isFirstStart();

// The first start's dialog: this computer only, or a server (host, port, database, user,
// password) tested before it closes. False when cancelled.
bool firstStartDialog(QWidget *parent, WorkstationSettings &settings);

enum class FirstStartOutcome { Cancelled, Ready, Failed };

// Runs the first start: choose (the dialog, or a test's answer) edits the settings; for
// this computer only the database is made from the blank database unless it exists; then
// the settings are written (mode 0600) to settingsFile.
FirstStartOutcome runFirstStart(WorkstationSettings &settings, const std::function<bool(WorkstationSettings &)> &choose,
                                QWidget *parent, const QString &settingsFile = userSettingsFile());

} // namespace shell
