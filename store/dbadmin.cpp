#include "store/dbadmin.h"
#include "store/pgadmin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace store {

bool databaseExists(const ConnectionSettings &target)
{
    if (target.backend == Backend::Postgres)
        return pgDatabaseExists(target);
    const QFileInfo file(target.sqliteFile);
    return file.exists() && file.size() > 0;
}

void prepareEmptyDatabase(const ConnectionSettings &target)
{
    if (target.backend == Backend::Postgres) {
        if (!pgDatabaseExists(target))
            pgCreateDatabase(target);
        return;
    }
    const QString folder = QFileInfo(target.sqliteFile).absolutePath();
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isWritable())
        throw DbError(QStringLiteral("无法在 %1 中建立数据库文件").arg(target.sqliteFile));
}

void dropDatabase(const ConnectionSettings &target)
{
    if (target.backend == Backend::Postgres) {
        pgDropDatabase(target);
        return;
    }
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(target.sqliteFile + suffix);
}

} // namespace store
