/*
 * Appends timestamped, password-masked lines to one log file for the whole process, rotating it
 * into numbered copies before a size limit is passed, and can route Qt's warnings into it. One
 * leaked LogState holds the file name, limits and secrets under its mutex; while the name is
 * empty, before open() or after close(), write() does nothing. open() only records the name and
 * creates the folder; each write opens, appends and closes the file. tail() reads recent lines
 * back from the file and its first copy.
 */
#include "shell/core/errorlog.h"
#include "shell/core/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

namespace shell {

namespace {

constexpr QFile::Permissions kLogFileRights = QFile::ReadOwner | QFile::WriteOwner;

struct LogState {
    QMutex mutex;
    QString file;
    ErrorLogLimits limits;
    QStringList secrets;
    QtMessageHandler previousHandler = nullptr;
};

// Never destroyed: Qt may still warn while the program's statics are torn down, and the
// message handler then still writes through this.
LogState &logState()
{
    static LogState *state = new LogState;
    return *state;
}

// A warning raised while a line is written (by QFile, say) must not come back in.
thread_local bool t_writingLog = false;

QString rotatedLogName(const QString &file, int n)
{
    return n == 0 ? file : file + QLatin1Char('.') + QString::number(n);
}

// juncheng.log becomes juncheng.log.1, .1 becomes .2, ...; the oldest is dropped.
void rotateLog(const QString &file, int files)
{
    // With files = 3: remove .2, rename .1 to .2, then the file to .1; QFile::rename does not
    // overwrite, hence the removal and the descending order.
    QFile::remove(rotatedLogName(file, files - 1));
    for (int n = files - 2; n >= 0; --n)
        if (QFileInfo::exists(rotatedLogName(file, n)))
            QFile::rename(rotatedLogName(file, n), rotatedLogName(file, n + 1));
}

QString logLevelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return QStringLiteral("info");
    case LogLevel::Warning: return QStringLiteral("warning");
    case LogLevel::Error: return QStringLiteral("error");
    }
    return {};
}

void appendLogLine(LogState &s, const QByteArray &line)
{
    // Rotation needs more than one file and happens before the line that would pass maxBytes, so
    // that line starts the new file; with files of 1 or less the file grows unbounded.
    if (s.limits.files > 1 && QFileInfo(s.file).size() + line.size() > s.limits.maxBytes)
        rotateLog(s.file, s.limits.files);
    QFile out(s.file);
    // Made owner-only by the open itself, so no other user ever sees a line of it.
    if (out.open(QIODevice::WriteOnly | QIODevice::Append, kLogFileRights))
        out.write(line);
}

// With the state's mutex held.
QString maskedText(const LogState &s, const QString &text)
{
    // key=value connection texts (conninfo, INI lines) and user:password@ in URLs.
    static const QRegularExpression keyed(
        QStringLiteral(R"((password|passwd|pwd)(\s*[=:]\s*)('(?:[^'\\]|\\.)*'|"[^"]*"|[^\s;,&]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inUrl(QStringLiteral(R"((://[^\s:/@]*:)[^\s@/]+@)"));
    QString out = text;
    out.replace(keyed, QStringLiteral("\\1\\2***"));
    out.replace(inUrl, QStringLiteral("\\1***@"));
    for (const QString &secret : s.secrets)
        out.replace(secret, QStringLiteral("***"));
    return out;
}

void qtMessageToLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug and info messages go only to the previous handler, if any; critical and fatal both log
    // as errors, and the category is prefixed unless it is "default".
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        const QString where = context.category && qstrcmp(context.category, "default") != 0
                                  ? QString::fromLatin1(context.category) + QStringLiteral(": ")
                                  : QString();
        ErrorLog::write(type == QtWarningMsg ? LogLevel::Warning : LogLevel::Error, QStringLiteral("Qt ") + where + message);
    }
    if (QtMessageHandler previous = logState().previousHandler)
        previous(type, context, message);
}

} // namespace

QString ErrorLog::defaultFile()
{
    return userStateFolder() + QStringLiteral("/juncheng.log");
}

void ErrorLog::open(const QString &file, ErrorLogLimits limits)
{
    LogState &s = logState();
    const QMutexLocker lock(&s.mutex);
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo::exists(folder)) {
        // mkpath makes the parents with default rights, then mkdir makes the last folder
        // owner-only; an existing folder is left as it is.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    s.file = file;
    s.limits = limits;
}

void ErrorLog::close()
{
    LogState &s = logState();
    const QMutexLocker lock(&s.mutex);
    s.file.clear();
}

QString ErrorLog::file()
{
    LogState &s = logState();
    const QMutexLocker lock(&s.mutex);
    return s.file;
}

void ErrorLog::write(LogLevel level, const QString &text)
{
    if (t_writingLog)
        return;
    // The flag is set before the mutex is taken, so a Qt warning raised inside this block comes
    // back here on the same thread and returns instead of locking the non-recursive mutex again.
    t_writingLog = true;
    LogState &s = logState();
    {
        const QMutexLocker lock(&s.mutex);
        if (!s.file.isEmpty()) {
            QString body = maskedText(s, text);
            body.replace(QLatin1Char('\n'), QStringLiteral(" | "));   // one line per event
            const QString line = QStringLiteral("%1 [%2] %3\n")
                                     .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                          logLevelName(level), body);
            appendLogLine(s, line.toUtf8());
        }
    }
    t_writingLog = false;
}

void ErrorLog::addSecret(const QString &secret)
{
    if (secret.isEmpty())
        return;
    LogState &s = logState();
    const QMutexLocker lock(&s.mutex);
    if (!s.secrets.contains(secret))
        s.secrets << secret;
}

QString ErrorLog::masked(const QString &text)
{
    LogState &s = logState();
    const QMutexLocker lock(&s.mutex);
    return maskedText(s, text);
}

void ErrorLog::logQtMessages()
{
    QtMessageHandler previous = qInstallMessageHandler(qtMessageToLog);
    // Without this check a second call would record qtMessageToLog as its own predecessor and
    // recurse on every message.
    if (previous != qtMessageToLog)
        logState().previousHandler = previous;
}

QStringList ErrorLog::tail(int lines, const QString &file)
{
    const QString current = file.isEmpty() ? ErrorLog::file() : file;
    if (current.isEmpty() || lines <= 0)
        return {};
    QStringList out;
    // The newest file first; an older copy fills in when the newest is short.
    for (int n = 0; n < 2 && out.size() < lines; ++n) {
        QFile in(rotatedLogName(current, n));
        if (!in.open(QIODevice::ReadOnly))
            break;
        const qint64 window = 256 * 1024;   // far more than the lines asked for
        if (in.size() > window)
            in.seek(in.size() - window);
        QStringList fileLines = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (in.size() > window && !fileLines.isEmpty())
            fileLines.removeFirst();   // cut in the middle
        out = fileLines.mid(qMax(0, int(fileLines.size()) - (lines - int(out.size())))) + out;
    }
    return out;
}

} // namespace shell
