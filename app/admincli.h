#pragma once
#include <QStringList>

namespace app {
// Whether a command run on a database is written into the user's error log: the program
// does; tests that run the command line inside their own process do not.
enum class AdminLog { Off, Write };
// The command line of juncheng-admin; returns the exit status.
int runAdminCli(const QStringList &arguments, AdminLog log = AdminLog::Off);
}
