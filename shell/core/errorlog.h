#pragma once
// The program's error log, for the shop's support person: every warning and error box,
// Qt's warnings, and the start and end of each run, one line each with its time, in
// juncheng.log in the user's state folder. The file is rotated by size (juncheng.log.1,
// .2, ... the oldest dropped), every file owner-only from its first byte. Nothing secret
// is written: registered secrets (the connection's password) and password keys of
// connection texts are masked before a line is written.
//
//   shell::ErrorLog::open();                       // once, at the start of the program
//   shell::ErrorLog::addSecret(connection.password);
//   shell::ErrorLog::logQtMessages();
//   shell::ErrorLog::write(shell::LogLevel::Error, text);
//
// Writing does nothing until the log is opened (tests, juncheng-admin).

#include <QString>
#include <QStringList>

namespace shell {

enum class LogLevel { Info, Warning, Error };

struct ErrorLogLimits {
    qint64 maxBytes = 1024 * 1024;   // a file is rotated before a line would take it past this
    int files = 3;                   // juncheng.log and its older copies together
};

class ErrorLog {
public:
    // juncheng.log in the user's state folder.
    static QString defaultFile();
    // Starts writing to the file (the folder is made owner-only when it is made).
    static void open(const QString &file = defaultFile(), ErrorLogLimits limits = {});
    static void close();
    // The file being written; empty while the log is closed.
    static QString file();

    static void write(LogLevel level, const QString &text);
    // A text that must never reach the log; it is written as "***".
    static void addSecret(const QString &secret);
    // The text as the log would hold it.
    static QString masked(const QString &text);
    // qWarning, qCritical and qFatal go to the log as well (still to the terminal too).
    static void logQtMessages();

    // The last lines of the log (from the older copy too when the current file is short).
    static QStringList tail(int lines, const QString &file = {});
};

} // namespace shell
