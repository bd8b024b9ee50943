#pragma once
// Starts the .xls helper (juncheng-xls, shell/tools/xlshelper.cpp) as the workbook reader
// does: a new program, not a fork of this threaded one, with standard input /dev/null, its
// standard output a pipe back here and no other descriptor of the program.

#include <QByteArray>
#include <QList>
#include <QString>
#include <sys/types.h>

namespace shell {

struct XlsHelper {
    pid_t pid = -1;
    int out = -1;       // the read end of the helper's standard output; the caller closes it
    QString error;      // why it did not start; empty when it did
};

// Where the helper is: bin/../libexec/juncheng/juncheng-xls from the running program.
QString xlsHelperPath();
XlsHelper startXlsHelper(const QList<QByteArray> &arguments);

} // namespace shell
