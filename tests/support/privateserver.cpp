/*
 * Runs a throwaway PostgreSQL server for one test. start calls the project script on a temporary
 * folder and parses the connection settings from its output. restart calls pg_ctl on the data
 * folder, and the destructor stops the server through the script, but only if start succeeded.
 */
#include "tests/support/privateserver.h"
#include "store/pgadmin.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

#include <unistd.h>

namespace testsupport {

namespace {
const QString kScript = QStringLiteral(JC_SOURCE_DIR "/scripts/pg-server.sh");
}

// Version folders are compared as numbers, so "16" ranks above "9". The result is empty when PATH
// has no such tool and no folder is installed.
QString pgTool(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : lib.filePath(versions.last() + QStringLiteral("/bin/") + name);
}

bool PrivateServer::start()
{
    if (!m_dir.isValid())
        return false;
    QProcess p;
    p.start(kScript, {QStringLiteral("start"), m_dir.path()});
    // Waits up to two minutes; a timeout or a non-zero exit both count as failure, with the
    // script's error output logged.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        qWarning("a private PostgreSQL server did not start: %s", p.readAllStandardError().constData());
        return false;
    }
    m_server = store::parsePgConnInfo(QString::fromUtf8(p.readAllStandardOutput()).trimmed());
    // The host is used as a folder path here, and the data folder is taken as its sibling "data".
    m_data = QDir(m_server.host).absoluteFilePath(QStringLiteral("../data"));
    m_started = true;
    return true;
}

PrivateServer::~PrivateServer()
{
    if (m_started)
        QProcess::execute(kScript, {QStringLiteral("stop"), m_dir.path()});
}

store::ConnectionSettings PrivateServer::settings(const QString &database) const
{
    store::ConnectionSettings s = m_server;
    s.database = database;
    return s;
}

bool PrivateServer::restart() const
{
    QString program = pgTool(QStringLiteral("pg_ctl"));
    QStringList args{QStringLiteral("-D"), m_data, QStringLiteral("-l"), QDir(m_data).absoluteFilePath(QStringLiteral("../restart.log")),
                     QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("restart")};
    // The server refuses to run as root: its owner restarts it.
    if (::geteuid() == 0) {
        // Runs it as "runuser -u postgres -- pg_ctl …".
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args;
        program = QStringLiteral("runuser");
    }
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    // True only for a normal exit with code 0 within 60 seconds; -w makes pg_ctl wait until the
    // server is back up.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace testsupport
