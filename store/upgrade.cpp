#include "store/upgrade.h"
#include "store/schema.h"
#include "store/ledgertotals.h"
#include "store/serviceestimates.h"
#include "store/backup.h"
#include "store/blankdb.h"
#include "store/boardtable.h"
#include "store/pinyin.h"
#include "store/searchkeys.h"
#include "store/cashdaysums.h"
#include "store/reminderdays.h"

#include <algorithm>

namespace store {

namespace {
// A table a step adds, with its indexes, as a new database has them.
void addTable(Db &db, const QString &table)
{
    for (QString sql : Schema::instance().ddl(db.backend())) {
        if (sql.startsWith(QStringLiteral("CREATE TABLE %1 ").arg(table)))
            db.exec(sql.replace(0, 12, QStringLiteral("CREATE TABLE IF NOT EXISTS")));
        else if (sql.startsWith(QStringLiteral("CREATE INDEX")) && sql.contains(QStringLiteral(" ON %1 ").arg(table)))
            db.exec(sql.replace(0, 12, QStringLiteral("CREATE INDEX IF NOT EXISTS")));
    }
}
// The partial indexes (those with a WHERE) the schema gives a table.
void addPartialIndexes(Db &db, const QString &table)
{
    for (QString sql : Schema::instance().ddl(db.backend()))
        if (sql.startsWith(QStringLiteral("CREATE INDEX")) && sql.contains(QStringLiteral(" ON %1 ").arg(table))
            && sql.contains(QStringLiteral(" WHERE ")))
            db.exec(sql.replace(0, 12, QStringLiteral("CREATE INDEX IF NOT EXISTS")));
}

// A new form's right for the shop's super user, once however often the step runs.
void grantSuperUser(Db &db, const QString &function)
{
    db.execWrite(QStringLiteral("INSERT INTO 权限信息表 (操作员代号, 功能名称) SELECT ?, ? WHERE NOT EXISTS "
                                "(SELECT 1 FROM 权限信息表 WHERE 操作员代号 = ? AND 功能名称 = ?)"),
                 {kSuperUserCode, function, kSuperUserCode, function});
}
} // namespace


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
             // Every index the schema names, under the name a new database gives it; those of
             // the tables later steps add come with their tables.
             const QStringList later = tablesAddedAfter(3);
             for (QString sql : Schema::instance().ddl(db.backend())) {
                 if (!sql.startsWith(QStringLiteral("CREATE INDEX"))
                     || std::any_of(later.begin(), later.end(),
                                    [&](const QString &t) { return sql.contains(QStringLiteral(" ON %1 ").arg(t)); }))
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
             addTable(db, kLedgerMonthTotals);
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
        // The next service by mileage per plate, so the reminder lists read an index range
        // instead of every repair order. Made for the default interval: a workstation set
        // to another one rebuilds it when it first opens a list.
        {7, "车辆保养估算 表", [](Db &db) {
             addTable(db, kServiceEstimates);
             rebuildServiceEstimates(db, kDefaultServiceIntervalKm);
         }},
        // The today page's form is a new right: a shop's super user gets it as a new
        // database's does (the others are granted it in 用户管理).
        {8, "权限: 今日营业", [](Db &db) {
             grantSuperUser(db, QStringLiteral("今日营业"));
         }},
        // The workshop board: its table, the index of the unfinished orders it reads, and its
        // right for a shop's super user.
        {9, "维修看板状态表、权限: 在修车辆看板", [](Db &db) {
             addTable(db, kWorkshopBoardStates);
             addPartialIndexes(db, QStringLiteral("托修单主表"));
             grantSuperUser(db, QStringLiteral("在修车辆看板"));
         }},
        // The today page counts the stock rows under their low limit among a chain's hundreds
        // of thousands: an index holding those rows only.
        {10, "物品库存表(物品数量<最低库存限额) 加部分索引", [](Db &db) {
             addPartialIndexes(db, QStringLiteral("物品库存表"));
         }},
        // Clerks find customers, goods, suppliers and service items by the pinyin initials of
        // their names: the key table, made for every row there is.
        {11, "检索简拼表 (客户、物品、供销商、服务项目的拼音首字母)", [](Db &db) {
             addTable(db, kSearchKeys);
             syncAllSearchKeys(db);
         }},
        // The closings and the today page sum a month of receipts by day: the day sums of the
        // cash book, made from the rows there are. The page counts the customers due by
        // mileage from the estimates alone, less those of plates without a customer.
        {12, "现金帐表日累计、车辆保养估算无客户 表", [](Db &db) {
             addTable(db, kCashDaySums);
             rebuildCashDaySums(db);
             addTable(db, kEstimatesWithoutCustomer);
             rebuildEstimatesWithoutCustomer(db);
         }},
        // A text typed into a search matches inside the keys, which no b-tree answers: a
        // trigram index, so a keystroke that finds little among years of customers is quick.
        {13, "检索简拼表 三元组索引 (SQLite FTS5 检索三元组, PostgreSQL pg_trgm)", [](Db &db) {
             addSearchTrigrams(db);
         }},
        // The customer import is a new right: a shop's super user gets it as a new
        // database's does (the others are granted it in 用户管理).
        {14, "权限: 客户资料导入", [](Db &db) {
             grantSuperUser(db, QStringLiteral("客户资料导入"));
         }},
        // A text of one or two characters has no trigram: on SQLite the trigram rows are made
        // again with an end that makes one begin with it, and a vocabulary to find those;
        // on PostgreSQL an index of the texts' one- and two-character pieces.
        {15, "检索简拼表 一两个字的查找 (SQLite 检索三元组词, PostgreSQL 检索短片索引)", [](Db &db) {
             addSearchTrigrams(db);
         }},
        // The today page counts the customers due for each reminder from day counts of their
        // dates instead of every customer whose date has passed: made from the customers.
        {16, "客户提醒日累计 表", [](Db &db) {
             addTable(db, kReminderDays);
             rebuildReminderDays(db);
         }},
        // 长 and 调 take their common readings' initials (长沙 cs, 空调 kt): the keys of the
        // names holding them are made again.
        {17, "检索简拼表 长、调 按常用读音", [](Db &db) {
             remakeSearchKeysHolding(db, charactersOfCommonReading());
         }},
        // The classified summary and the stock report look a period's totals up per goods
        // instead of summing a year of ledger rows: the totals per kind of movement by month
        // and every goods' totals to date, made from the ledger.
        {18, "业务流水分类月末累计、业务流水累计 表", [](Db &db) {
             addTable(db, kLedgerKindMonthTotals);
             addTable(db, kLedgerTotalsToDate);
             rebuildLedgerKindTotals(db);
         }},
        // A frequent text whose matches lie late in code order is read from where they can
        // begin: on PostgreSQL an index of the texts' pieces after their first character tells
        // whether any key holds the text elsewhere (SQLite counts that from its vocabulary).
        {19, "检索简拼表 后片索引 (PostgreSQL)", [](Db &db) {
             addSearchTrigrams(db);
         }},
        // A period from a year's first day (or to its last) joins every goods' totals at the
        // year's end instead of looking the latest month before it up goods by goods: the
        // totals at each year's end, made from the ledger.
        {20, "业务流水年末累计 表", [](Db &db) {
             addTable(db, kLedgerYearTotals);
             rebuildLedgerYearTotals(db);
         }},
        // SQLite answers the same question from an FTS5 table of the texts less their first
        // character (检索后三元组), made from the trigram rows and kept with them.
        {21, "检索简拼表 后片三元组 (SQLite)", [](Db &db) {
             addSearchTrigrams(db);
         }},
        // SQLite: the FTS5 tables made again with each kind's rows in a rowid range of their own,
        // so that a kind's rows holding a text are counted without reading the other kinds'.
        {22, "检索简拼表 三元组按种类分段 (SQLite)", [](Db &db) {
             remakeSearchTrigrams(db);
         }},
        // PostgreSQL: the short pieces' function gets its quicker body (the same pieces, so
        // the indexes made with the older one stay as they are).
        {23, "检索短片 函数 (PostgreSQL)", [](Db &db) {
             addSearchTrigrams(db);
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
    if (const int stored = storedSchemaVersion(db); stored > latest)
        throw DbError(newerSchemaMessage(stored));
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

QStringList tablesAddedAfter(int version)
{
    // Step 5 made the month totals of the movement ledger, step 7 the service estimates, step 9
    // the workshop board's states, step 11 the search keys, step 12 the cash book's day sums and
    // the plates of estimates without a customer, step 16 the customers' reminder day counts,
    // step 18 the ledger's totals per kind and to date, step 20 its totals at each year's end.
    QStringList added;
    if (version < 5)
        added << kLedgerMonthTotals;
    if (version < 7)
        added << kServiceEstimates;
    if (version < 9)
        added << kWorkshopBoardStates;
    if (version < 11)
        added << kSearchKeys;
    if (version < 12)
        added << kCashDaySums << kEstimatesWithoutCustomer;
    if (version < 16)
        added << kReminderDays;
    if (version < 18)
        added << kLedgerKindMonthTotals << kLedgerTotalsToDate;
    if (version < 20)
        added << kLedgerYearTotals;
    return added;
}

namespace {
QSqlQuery ownerOfTables(Db &db, const QString &what)
{
    return db.exec(QStringLiteral("SELECT %1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE c.relname = ? AND n.nspname = current_schema()").arg(what),
                   {QStringLiteral("部门信息")});
}
} // namespace

bool mayAlterTables(Db &db)
{
    if (db.isSqlite())
        return true;
    QSqlQuery q = ownerOfTables(db, QStringLiteral("pg_has_role(current_user, c.relowner, 'USAGE')"));
    return q.next() && toBool(q.value(0));
}

QString tableOwner(Db &db)
{
    if (db.isSqlite())
        return {};
    QSqlQuery q = ownerOfTables(db, QStringLiteral("pg_get_userbyid(c.relowner)"));
    return q.next() ? q.value(0).toString() : QString();
}

QString adminUpgradeCommand(const ConnectionSettings &s, const QString &owner)
{
    if (s.backend == Backend::Sqlite)
        return QStringLiteral("juncheng-admin upgrade --sqlite \"%1\"").arg(s.sqliteFile);
    return QStringLiteral("juncheng-admin upgrade --pg \"host=%1 port=%2 dbname=%3 user=%4\" --folder 备份目录")
        .arg(s.host, QString::number(s.port), s.database, owner.isEmpty() ? QStringLiteral("表的所有者") : owner);
}

KeptUpgrade upgradeKeepingCopy(Db &db, const QString &backupFolder)
{
    const int from = storedSchemaVersion(db);
    if (from > Schema::version)
        throw DbError(newerSchemaMessage(from));
    KeptUpgrade done;
    if (from == Schema::version)
        return done;
    done.backupFile = takeBackup(db, backupFolder, BackupKind::BeforeUpgrade);
    if (const QStringList problems = checkBackupFile(db, done.backupFile); !problems.isEmpty())
        throw DbError(QStringLiteral("升级前的备份 %1 检查未通过, 数据库没有升级, 也没有任何改动: %2")
                          .arg(done.backupFile, problems.join(QStringLiteral("; "))));
    try {
        done.steps = upgradeSchema(db);
    } catch (const DbError &e) {
        // The failing step left nothing; the steps before it are undone by putting the
        // copy back, so the database is exactly as it was before the upgrade.
        QString state = QStringLiteral("数据库没有改动");
        try {
            if (storedSchemaVersion(db) != from) {
                restoreFromFile(db, done.backupFile, RestoreUpgrade::No);
                state = QStringLiteral("数据库已恢复为升级前的样子");
            }
        } catch (const DbError &) {
            state = QStringLiteral("已完成的步骤保留, 数据库现为结构版本 %1").arg(storedSchemaVersion(db));
        }
        throw DbError(QStringLiteral("数据库升级没有完成: %1\n%2。升级前的备份: %3").arg(e.message(), state, done.backupFile));
    }
    return done;
}

} // namespace store
