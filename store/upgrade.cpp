#include "store/upgrade.h"
#include "store/schema.h"

namespace store {

const std::vector<UpgradeStep> &upgradeSteps()
{
    static const std::vector<UpgradeStep> steps = {
        // A transfer note is received once: the stock-in save looks its number up.
        {2, "入库单主表.实际单号 加索引", [](Db &db) {
             db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_入库单主表_2 ON 入库单主表 (实际单号)"));
         }},
        // Plates are compared without case (upper on both sides) and customers are found by
        // name on their cards and consumption rows: indexes for those look-ups.
        {3, "车牌号码不分大小写查找、客户名称查找 加索引", [](Db &db) {
             // Every index the schema names, under the name a new database gives it.
             for (QString sql : Schema::instance().ddl(db.backend())) {
                 if (!sql.startsWith(QStringLiteral("CREATE INDEX")))
                     continue;
                 db.exec(sql.replace(0, 12, QStringLiteral("CREATE INDEX IF NOT EXISTS")));
             }
         }},
        // The unpaid notes of the pending-charges list, by partial indexes: a plain index on
        // the 0/1 flag misleads the planner, and the unpaid rows are few among years of notes.
        {4, "待收费单据(付款标志=0) 加部分索引", [](Db &db) {
             for (QString sql : Schema::instance().ddl(db.backend())) {
                 if (!sql.startsWith(QStringLiteral("CREATE INDEX")) || !sql.contains(QStringLiteral(" WHERE ")))
                     continue;
                 db.exec(sql.replace(0, 12, QStringLiteral("CREATE INDEX IF NOT EXISTS")));
             }
         }},
    };
    return steps;
}

void setStoredSchemaVersion(Db &db, int version)
{
    if (db.isSqlite())
        db.exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
    else
        db.exec(QStringLiteral("COMMENT ON TABLE 部门信息 IS 'juncheng-schema:%1'").arg(version));
}

QStringList upgradeSchema(Db &db, const std::vector<UpgradeStep> &steps)
{
    QStringList done;
    const int latest = steps.empty() ? Schema::version : steps.back().toVersion;
    if (storedSchemaVersion(db) > latest)
        throw DbError(QStringLiteral("数据库结构版本 %1 比本程序新 (%2),请使用新版程序").arg(storedSchemaVersion(db)).arg(latest));
    for (const UpgradeStep &step : steps) {
        if (storedSchemaVersion(db) >= step.toVersion)
            continue;
        Transaction tx(db);
        step.apply(db);
        setStoredSchemaVersion(db, step.toVersion);
        tx.commit();
        done << QString::fromUtf8(step.description);
    }
    return done;
}

} // namespace store
