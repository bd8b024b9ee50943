#pragma once
// Settings of the reminders and the print archive, kept in Database.bin beside the
// connection (shell/core/settings.h):
//   [Reminder] ServiceIntervalKm=  km between two services (default 5000)
//   [Archive]  Folder=             where printed notes are kept as PDF (default "打印存档"
//                                  beside the backup folder)
//   [Ticket]   Printer=, Paper=    this workstation's ticket printer (empty: the system's
//                                  default) and its paper ("55mm", "58mm", "80mm", "A5", "A4")
// A missing file or key gives the default.

#include "shell/core/settings.h"
#include "store/backupschedule.h"
#include "store/serviceestimates.h"

#include <QString>

namespace shell {

// The same default the kept estimates start from.
constexpr int kDefaultServiceIntervalKm = store::kDefaultServiceIntervalKm;

int serviceIntervalKm(const QString &file = {});
QString noteArchiveFolder(const QString &file = {});

// What the super-user sets in "系统设置": the backups, the print archive and the reminders.
struct SystemSettings {
    QString backupFolder;
    bool autoBackup = true;
    store::BackupPolicy backupPolicy;
    QString archiveFolder;
    int serviceIntervalKm = kDefaultServiceIntervalKm;
};

// The workstation's ticket printer; `chosen` is false until someone chose one (the first
// ticket printed asks).
struct TicketPrinterSetting {
    QString printer;
    QString paper;
    bool chosen = false;
};
TicketPrinterSetting ticketPrinterSetting(const QString &file = {});
// False when the settings file cannot be written.
bool saveTicketPrinterSetting(const TicketPrinterSetting &setting, const QString &file = {});

SystemSettings loadSystemSettings(const QString &file = {});
// Writes them into the user's own settings file (made, with the connection the program
// reads now, when there is none), owner-only. Returns the file written, or empty when it cannot be written.
QString saveSystemSettings(const SystemSettings &settings, const QString &file = {});

} // namespace shell
