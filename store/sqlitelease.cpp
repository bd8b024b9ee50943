/*
 * Keeps a database's lease as a flock on a side file: the constructor takes it shared,
 * tryHoldAlone turns it exclusive without waiting, share returns it to shared, and closing the
 * descriptor releases it.
 */
#include "store/sqlitelease.h"
#include "store/db.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace store {

QString SqliteLease::leaseFile(const QString &databaseFile)
{
    return QFileInfo(databaseFile).absoluteFilePath() + QStringLiteral("-lease");
}

SqliteLease::SqliteLease(const QString &databaseFile)
{
    const QByteArray path = QFile::encodeName(leaseFile(databaseFile));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw DbError(QStringLiteral("无法打开数据库锁文件 %1: %2")
                          .arg(leaseFile(databaseFile), QString::fromLocal8Bit(std::strerror(errno))));
    // Blocks while another holder has it exclusive; only a signal interrupting the wait restarts
    // the call.
    while (::flock(m_fd, LOCK_SH) != 0 && errno == EINTR) {
    }
}

bool SqliteLease::inUse(const QString &databaseFile)
{
    if (!QFileInfo::exists(databaseFile))
        return false;
    SqliteLease probe(databaseFile);
    // The probe's own shared lock is the only one when no one else holds the file, so failing to
    // go exclusive means another holder exists.
    return !probe.tryHoldAlone();
}

SqliteLease::~SqliteLease()
{
    if (m_fd >= 0)
        ::close(m_fd);   // drops the lock
}

bool SqliteLease::tryHoldAlone()
{
    return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
}

void SqliteLease::share()
{
    while (::flock(m_fd, LOCK_SH) != 0 && errno == EINTR) {
    }
}

} // namespace store
