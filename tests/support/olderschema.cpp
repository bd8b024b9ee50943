/*
 * Rolls a current database back to an older schema version for the upgrade tests, keeping its
 * rows. makeOlderSchema undoes the upgrade steps from the newest down, one "version < N" block per
 * step, inside one transaction, and then stores the older version number. The helpers in the
 * anonymous namespaces rebuild or drop the search trigram tables and indexes the way older
 * releases held them. runUpgradeStepAgain replays one step over an already upgraded database.
 */
#include "tests/support/olderschema.h"
#include "store/boardtable.h"
#include "store/cashdaysums.h"
#include "store/ledgertotals.h"
#include "store/reminderdays.h"
#include "store/searchkeys.h"
#include "store/serviceestimates.h"
#include "store/upgrade.h"

#include <QSqlQuery>

namespace testsupport {

namespace {
// The schema's own indexes ("ix_<table>_<n>"); partialOnly: those with a WHERE.
QStringList indexes(store::Db &db, bool partialOnly)
{
    // The underscore is escaped because in LIKE a bare "_" matches any single character, which
    // would also catch names such as "ixa...".
    QSqlQuery q = db.isSqlite()
        ? db.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND name LIKE 'ix\\_%' ESCAPE '\\'"))
        : db.exec(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                                 "AND indexname LIKE 'ix\\_%' ESCAPE '\\'"));
    QStringList names;
    // A partial index is recognised by " WHERE " anywhere in its stored definition text, in any
    // case.
    while (q.next())
        if (!partialOnly || q.value(1).toString().contains(QLatin1String(" WHERE "), Qt::CaseInsensitive))
            names << q.value(0).toString();
    return names;
}
} // namespace

namespace {
// The short texts' index taken away; SQLite's trigram rows as the older program made them
// (the keys' own texts, trigrams without case).
void makeOlderTrigrams(store::Db &db)
{
    // On PostgreSQL only the short-piece indexes and their function are removed; the SQLite path
    // below rebuilds the FTS5 table instead.
    if (!db.isSqlite()) {
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_检索简拼表_短片"));
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_检索简拼表_后片"));
        db.exec(QStringLiteral("DROP FUNCTION IF EXISTS 检索短片(text)"));
        return;
    }
    db.exec(QStringLiteral("DROP TABLE IF EXISTS 检索三元组词"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(store::kSearchTrigrams));
    db.exec(QStringLiteral("CREATE VIRTUAL TABLE 检索三元组 USING fts5(检索, 种类 UNINDEXED, 编号 UNINDEXED, 键, tokenize = 'trigram')"));
    // The key is the kind and the number joined by "|", for example kind "客户" and number "7" give
    // "客户|7".
    db.exec(QStringLiteral("INSERT INTO 检索三元组 (检索, 种类, 编号, 键) SELECT 检索, 种类, 编号, 种类 || '|' || 编号 FROM 检索简拼表"));
}
} // namespace

namespace {
// SQLite's FTS5 rows numbered as the older program wrote them: one after another, every kind
// in one run of rowids.
void makeUnrangedTrigrams(store::Db &db)
{
    // Nothing to renumber without the SQLite trigram table.
    if (!db.isSqlite() || !db.one(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {store::kSearchTrigrams}))
        return;
    // Copying the rows out and back in with ORDER BY 编号 gives them new consecutive rowids in
    // number order, with every kind mixed into one run.
    db.exec(QStringLiteral("CREATE TEMP TABLE older_trigrams AS SELECT 检索, 种类, 编号, 键 FROM 检索三元组"));
    db.exec(QStringLiteral("DELETE FROM 检索三元组"));
    db.exec(QStringLiteral("INSERT INTO 检索三元组 (检索, 种类, 编号, 键) SELECT 检索, 种类, 编号, 键 FROM older_trigrams ORDER BY 编号"));
    db.exec(QStringLiteral("DROP TABLE older_trigrams"));
    // The later-trigram table keeps the same rowids as the main one and holds each text without
    // its first character (substr from 2).
    if (db.one(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {store::kSearchLaterTrigrams})) {
        db.exec(QStringLiteral("DELETE FROM %1").arg(store::kSearchLaterTrigrams));
        db.exec(QStringLiteral("INSERT INTO %1 (rowid, 检索, 种类, 编号) SELECT rowid, substr(检索, 2), 种类, 编号 FROM 检索三元组")
                    .arg(store::kSearchLaterTrigrams));
    }
}
} // namespace

// SQLite drops its four trigram tables; PostgreSQL drops the three trigram and piece indexes on
// the search-key table.
void dropSearchTrigrams(store::Db &db)
{
    if (db.isSqlite()) {
        for (const char *table : {"检索后三元组词", "检索后三元组", "检索三元组词", "检索三元组"})
            db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromUtf8(table)));
        return;
    }
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_检索简拼表_三元组"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_检索简拼表_短片"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_检索简拼表_后片"));
}

void makeOlderSchema(store::Db &db, int version)
{
    // One transaction, so a failing statement leaves neither a half-dropped schema nor a changed
    // version number.
    store::Transaction tx(db);
    // For example, version 14 runs every block down to "< 15": it renumbers the trigrams, drops
    // the later trigrams, the yearly, kind-month and to-date ledger totals and the reminder days,
    // and rebuilds the old trigram rows.
    if (version < 22)
        makeUnrangedTrigrams(db);
    // The short pieces' function as the older program made it (the same pieces, by two
    // regular expressions); its indexes were made with it.
    if (version < 23 && version >= 15 && !db.isSqlite())
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION 检索短片(t text) RETURNS text[] LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
                               "$$SELECT string_to_array(t, NULL) || ARRAY(SELECT m[1] FROM regexp_matches(t, '(..)', 'g') m) "
                               "|| ARRAY(SELECT m[1] FROM regexp_matches(substr(t, 2), '(..)', 'g') m)$$"));
    if (version < 21 && db.isSqlite()) {
        db.exec(QStringLiteral("DROP TABLE IF EXISTS 检索后三元组词"));
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(store::kSearchLaterTrigrams));
    }
    if (version < 20)
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kLedgerYearTotals));
    if (version < 19 && !db.isSqlite())
        db.exec(QStringLiteral("DROP INDEX IF EXISTS ix_检索简拼表_后片"));
    if (version < 18) {
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kLedgerKindMonthTotals));
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kLedgerTotalsToDate));
    }
    if (version < 16)
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kReminderDays));
    if (version < 15)
        makeOlderTrigrams(db);
    if (version < 13)
        dropSearchTrigrams(db);
    if (version < 12) {
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kCashDaySums));
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kEstimatesWithoutCustomer));
    }
    if (version < 11)
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kSearchKeys));
    if (version < 10)
        db.exec(QStringLiteral("DROP INDEX ix_物品库存表_4"));
    if (version < 9) {
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kWorkshopBoardStates));
        db.exec(QStringLiteral("DROP INDEX ix_托修单主表_5"));
    }
    if (version < 7)
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kServiceEstimates));
    // Partial indexes go at "< 6"; the query at "< 3" runs afresh and finds only the indexes that
    // are still left.
    if (version < 6)
        for (const QString &ix : indexes(db, true))
            db.exec(QStringLiteral("DROP INDEX %1").arg(ix));
    if (version < 5)
        db.exec(QStringLiteral("DROP TABLE %1").arg(store::kLedgerMonthTotals));
    if (version < 4 && !db.isSqlite())
        db.exec(QStringLiteral("ALTER TABLE 客户消费表 ALTER COLUMN 车牌号码 TYPE VARCHAR(30)"));
    if (version < 3)
        for (const QString &ix : indexes(db, false))
            db.exec(QStringLiteral("DROP INDEX %1").arg(ix));
    // Set last, so the upgrade code sees the old number with the old schema.
    store::setStoredSchemaVersion(db, version);
    tx.commit();
}

// Applies every step whose target equals `version`; when none does, only an empty transaction
// commits.
void runUpgradeStepAgain(store::Db &db, int version)
{
    store::Transaction tx(db);
    for (const store::UpgradeStep &step : store::upgradeSteps())
        if (step.toVersion == version)
            step.apply(db);
    tx.commit();
}

} // namespace testsupport
