/*
 * Answers whole-database questions for both backends and summarises what a database already holds.
 * Each function branches on the backend: PostgreSQL goes to the pgadmin helpers, while SQLite
 * works on the file and its folder. readShopContents reads through an open Db and lists the
 * present tables first, so a database of another schema version never queries a missing table.
 */
#include "store/dbadmin.h"
#include "store/pgadmin.h"
#include "store/schema.h"
#include "store/blankdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace store {

bool databaseExists(const ConnectionSettings &target)
{
    if (target.backend == Backend::Postgres)
        return pgDatabaseExists(target);
    const QFileInfo file(target.sqliteFile);
    // A zero-byte file counts as no database.
    return file.exists() && file.size() > 0;
}

void prepareEmptyDatabase(const ConnectionSettings &target)
{
    if (target.backend == Backend::Postgres) {
        // An existing PostgreSQL database is kept as it is; only a missing one is created.
        if (!pgDatabaseExists(target))
            pgCreateDatabase(target);
        return;
    }
    const QString folder = QFileInfo(target.sqliteFile).absolutePath();
    QDir().mkpath(folder);
    // The result of mkpath is not checked; a folder that could not be made fails this test and
    // throws.
    if (!QFileInfo(folder).isWritable())
        throw DbError(QStringLiteral("无法在 %1 中建立数据库文件").arg(target.sqliteFile));
}

void dropDatabase(const ConnectionSettings &target)
{
    if (target.backend == Backend::Postgres) {
        pgDropDatabase(target);
        return;
    }
    // A file that is not there is skipped, and the result of QFile::remove is not reported.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(target.sqliteFile + suffix);
}

QString ShopContents::describe() const
{
    return QStringLiteral("托修单 %1 张, 结算单 %2 张, 最新单据日期 %3")
        .arg(QString::number(repairOrders), QString::number(settlements),
             newestNote.isValid() ? newestNote.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("无"));
}

ShopContents readShopContents(Db &db)
{
    ShopContents c;
    const QStringList present = databaseTables(db);
    const auto count = [&](const QString &table) {
        return present.contains(table) ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong() : 0;
    };
    const auto newest = [&](const QString &table, const QString &column) {
        return present.contains(table) ? toDate(db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)))
                                       : QDate();
    };
    c.repairOrders = count(QStringLiteral("托修单主表"));
    c.settlements = count(QStringLiteral("结算单主表"));
    // The later valid date of the two wins; an absent or empty table gives an invalid date, which
    // is skipped.
    for (const QDate &d : {newest(QStringLiteral("托修单主表"), QStringLiteral("接车时间")),
                           newest(QStringLiteral("结算单主表"), QStringLiteral("完工时间"))})
        if (d.isValid() && (!c.newestNote.isValid() || d > c.newestNote))
            c.newestNote = d;
    // The blank database holds the head office, its warehouse, the super-user and his rights.
    static const QStringList blankTables = {QStringLiteral("部门信息"), QStringLiteral("仓库信息表"),
                                            QStringLiteral("操作员信息表"), QStringLiteral("权限信息表")};
    for (const Table &t : Schema::instance().tables()) {
        if (!present.contains(t.name))
            continue;
        QString rowsBeyondBlank = QStringLiteral("SELECT 1 FROM %1").arg(t.name);
        QVariantList params;
        // The super-user's own rights come with the blank database, so only a right of another
        // operator counts.
        if (t.name == QStringLiteral("权限信息表")) {
            rowsBeyondBlank += QStringLiteral(" WHERE 操作员代号 <> ?");
            params << kSuperUserCode;
        } else {
            // Each blank table starts with one row, so only a second row (OFFSET 1) counts; any
            // other table counts from its first row.
            rowsBeyondBlank += blankTables.contains(t.name) ? QStringLiteral(" LIMIT 1 OFFSET 1") : QStringLiteral(" LIMIT 1");
        }
        if (db.exists(rowsBeyondBlank, params)) {
            c.holdsShopRows = true;
            break;
        }
    }
    return c;
}

} // namespace store
