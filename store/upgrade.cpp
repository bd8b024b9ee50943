#include "store/upgrade.h"
#include "store/schema.h"
#include "store/ledgertotals.h"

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
        // A goods sale charges its receiver (a department, partner or plate of up to 50
        // bytes) on the consumption row, and the stock-out query finds notes by 实际单号.
        {4, "客户消费表.车牌号码 加宽到50、出库单主表.实际单号 加索引", [](Db &db) {
             if (!db.isSqlite())   // SQLite does not hold text to a declared width
                 db.exec(QStringLiteral("ALTER TABLE 客户消费表 ALTER COLUMN 车牌号码 TYPE VARCHAR(50)"));
             db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_出库单主表_4 ON 出库单主表 (实际单号)"));
         }},
        // Month-end running totals of the movement ledger, so the stock in/out report sums
        // a period without reading every ledger row after it. Rows without quantities are
        // markers an older stock report left behind; they are no movements.
        {5, "业务流水月末累计 表", [](Db &db) {
             for (QString sql : Schema::instance().ddl(db.backend())) {
                 if (sql.startsWith(QStringLiteral("CREATE TABLE %1 ").arg(kLedgerMonthTotals)))
                     db.exec(sql.replace(0, 12, QStringLiteral("CREATE TABLE IF NOT EXISTS")));
                 else if (sql.startsWith(QStringLiteral("CREATE INDEX")) && sql.contains(QStringLiteral(" ON %1 ").arg(kLedgerMonthTotals)))
                     db.exec(sql.replace(0, 12, QStringLiteral("CREATE INDEX IF NOT EXISTS")));
             }
             db.exec(QStringLiteral("DELETE FROM 业务流水 WHERE 入库数量 IS NULL AND 出库数量 IS NULL"));
             rebuildLedgerMonthTotals(db);
         }},
        // The unpaid notes of the pending-charges list, by partial indexes: a plain index on
        // the 0/1 flag misleads the planner, and the unpaid rows are few among years of notes.
        {6, "待收费单据(付款标志=0) 加部分索引", [](Db &db) {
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
