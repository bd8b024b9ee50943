#pragma once
// Settings of the reminders and the print archive, kept in Database.bin beside the
// connection (shell/settings.h):
//   [Reminder] ServiceIntervalKm=  km between two services (default 5000)
//   [Archive]  Folder=             where printed notes are kept as PDF (default "打印存档"
//                                  beside the backup folder)
// A missing file or key gives the default.

#include <QString>

namespace shell {

constexpr int kDefaultServiceIntervalKm = 5000;

int serviceIntervalKm(const QString &file = {});
QString noteArchiveFolder(const QString &file = {});

} // namespace shell
