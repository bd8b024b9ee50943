/*
 * Checks the schema layer on a fresh test database: a blank database has every table and column
 * the program's schema lists, and both backends build the same ones. It also checks the head
 * office and super user rows, how passwords are verified, and that upgrade steps run once each, in
 * order. The upgrade tests use makeOlderSchema to put a database back to an older version, then
 * check that upgradeSchema returns it to Schema::version and that checkSchema finds nothing wrong.
 * Each slot builds its own TestDatabase, so no slot depends on another.
 */
#include "store/blankdb.h"
#include "store/functions.h"
#include "store/password.h"
#include "store/schema.h"
#include "store/upgrade.h"
#include "tests/support/olderschema.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using namespace store;

class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    void blankDatabaseHasEveryTableInDocumentedOrder()
    {
        testsupport::TestDatabase t;
        // The count is fixed: adding or removing a table in the schema must change it.
        QCOMPARE(Schema::instance().tables().size(), size_t(45));
        QCOMPARE(checkSchema(t.db()), QStringList());
        QStringList expected = Schema::instance().tableNames();
        QStringList actual = databaseTables(t.db());
        // Both lists are sorted so only which tables exist is compared; column order is checked
        // separately below.
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
        // A newly built database is stamped with the program's own schema version.
        QCOMPARE(storedSchemaVersion(t.db()), Schema::version);
        // A few documented orders, spot-checked against the server's own listing.
        QCOMPARE(databaseColumns(t.db(), QStringLiteral("物品类别")),
                 QStringList({QStringLiteral("物品类别编号"), QStringLiteral("物品类别"), QStringLiteral("最后编号")}));
        // QStringList::value gives an empty string past the end, so a table with fewer columns
        // fails the compare instead of crashing.
        QCOMPARE(databaseColumns(t.db(), QStringLiteral("托修单主表")).value(5), QStringLiteral("车牌号码"));
    }

    void bothBackendsBuildTheSameTables()
    {
        // On the PostgreSQL run, build a SQLite database beside it and compare the two.
        if (testsupport::testBackend() != Backend::Postgres)
            QSKIP("compared on the PostgreSQL run");
        testsupport::TestDatabase pg;
        QTemporaryDir dir;
        ConnectionSettings s;
        // The SQLite file lives in a QTemporaryDir, which is removed with its contents when the
        // slot returns.
        s.sqliteFile = dir.filePath(QStringLiteral("x.db"));
        Db lite(s, OpenMode::Create);
        createBlankDatabase(lite);
        QStringList a = databaseTables(pg.db()), b = databaseTables(lite);
        a.sort();
        b.sort();
        QCOMPARE(a, b);
        // Columns are compared unsorted, so a column placed differently on one backend fails here
        // even when both have it.
        for (const QString &table : b) {
            QStringList pgCols = databaseColumns(pg.db(), table), liteCols;
            for (const QString &c : databaseColumns(lite, table)) liteCols << c.toLower();  // PG folds ASCII
            QCOMPARE(pgCols, liteCols);
        }
    }

    void headOfficeRows()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        auto dept = db.one(QStringLiteral("SELECT * FROM 部门信息 WHERE 部门编号 = '0000'"));
        QVERIFY(dept);
        QCOMPARE(dept->value(QStringLiteral("部门名称")).toString(), kHeadOfficeName);
        // The department's counters start as zero-filled text: eight digits for repair orders,
        // four for operators.
        QCOMPARE(dept->value(QStringLiteral("最后托修单号")).toString(), QStringLiteral("00000000"));
        QCOMPARE(dept->value(QStringLiteral("最后操作员号")).toString(), QStringLiteral("0000"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 仓库名称 FROM 仓库信息表 WHERE 仓库编号 = '0000'")).toString(), kHeadOfficeName);
        auto op = db.one(QStringLiteral("SELECT * FROM 操作员信息表 WHERE 操作员代号 = ?"), {kSuperUserCode});
        QVERIFY(op);
        QCOMPARE(op->value(QStringLiteral("操作员类别")).toString(), QStringLiteral("管理员"));
        const QString stored = op->value(QStringLiteral("操作员密码")).toString();
        // The super user's password is stored as a hash, and a trailing blank does not match it,
        // so the typed password is not trimmed.
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(stored, kInitialPassword));
        QVERIFY(!verifyPassword(stored, kInitialPassword + QLatin1Char(' ')));
        // The super user holds exactly one rights row per grantable function.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 权限信息表 WHERE 操作员代号 = ?"), {kSuperUserCode}).toInt(),
                 int(grantableFunctions().size()));
    }

    void plainStoredPasswordIsComparedExactly()
    {
        // A stored value that is not a hash is compared as plain text, with case and trailing
        // blanks counting.
        QVERIFY(verifyPassword(QStringLiteral("Abc"), QStringLiteral("Abc")));
        QVERIFY(!verifyPassword(QStringLiteral("Abc"), QStringLiteral("abc")));
        QVERIFY(!verifyPassword(QStringLiteral("Abc"), QStringLiteral("Abc ")));
    }

    void upgradeStepsRunOnceEachInOrder()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        int applied = 0;
        // Both steps are numbered past Schema::version, so a fresh database has them pending; each
        // lambda counts its own runs.
        const std::vector<UpgradeStep> steps = {
            {Schema::version + 1, "二", [&](Db &d) { ++applied; d.execWrite(QStringLiteral("UPDATE 部门信息 SET 联系人 = 'v2'")); }},
            {Schema::version + 2, "三", [&](Db &) { ++applied; }},
        };
        // upgradeSchema returns the names of the steps it applied, in version order.
        QCOMPARE(upgradeSchema(db, steps), QStringList({QStringLiteral("二"), QStringLiteral("三")}));
        QCOMPARE(storedSchemaVersion(db), Schema::version + 2);
        QCOMPARE(upgradeSchema(db, steps), QStringList());   // a second run does nothing
        // Two runs of the two steps, but applied stays 2, so the second run applied neither.
        QCOMPARE(applied, 2);
        // A step that fails leaves its own changes and the version untouched.
        const std::vector<UpgradeStep> failing = {
            {Schema::version + 3, "坏", [](Db &d) {
                 d.execWrite(QStringLiteral("UPDATE 部门信息 SET 联系人 = 'v4'"));
                 d.exec(QStringLiteral("SELECT * FROM 不存在的表"));
             }}};
        // The step's UPDATE succeeds, then the SELECT on a missing table throws DbError out of
        // upgradeSchema.
        QVERIFY_THROWS_EXCEPTION(DbError, upgradeSchema(db, failing));
        QCOMPARE(storedSchemaVersion(db), Schema::version + 2);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 联系人 FROM 部门信息")).toString(), QStringLiteral("v2"));
        // A database newer than the program is refused.
        QVERIFY_THROWS_EXCEPTION(DbError, upgradeSchema(db));
    }

    void versionOneDatabaseIsUpgraded()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        // As a version-1 database was made: without the transfer-number index.
        db.exec(QStringLiteral("DROP INDEX ix_入库单主表_2"));
        {
            // The stored version is written and committed before checkSchema, which must see
            // version 1.
            Transaction tx(db);
            setStoredSchemaVersion(db, 1);
            tx.commit();
        }
        QVERIFY(!checkSchema(db).isEmpty());
        // From version 1 every step in upgradeSteps() is pending, so all of them run.
        QCOMPARE(upgradeSchema(db).size(), qsizetype(upgradeSteps().size()));
        QCOMPARE(storedSchemaVersion(db), Schema::version);
        QVERIFY(checkSchema(db).isEmpty());
        // Each backend lists its indexes in its own catalogue, so the query is chosen by backend.
        const QString indexQuery = db.isSqlite()
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_入库单主表_2'")
            : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_入库单主表_2'");
        QCOMPARE(db.scalar(indexQuery).toInt(), 1);
    }

    // A shop's database from before a new form's right (the today page, step 8; the workshop
    // board, step 9, which also adds its table and the index of the unfinished orders; the
    // customer import, step 14): its
    // super user gets the right once, however often the upgrade runs; another operator does not.
    void aNewRightIsGrantedToTheSuperUserOnce_data()
    {
        // Each row gives the right to check, the version to go back to, and the step names
        // upgradeSchema must return.
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("olderVersion");
        QTest::addColumn<QStringList>("steps");
        // These are the step names as upgradeSchema reports them; a new step must be appended to
        // every row's list.
        const QString board = QStringLiteral("维修看板状态表、权限: 在修车辆看板");
        const QString lowStock = QStringLiteral("物品库存表(物品数量<最低库存限额) 加部分索引");
        const QString searchKeys = QStringLiteral("检索简拼表 (客户、物品、供销商、服务项目的拼音首字母)");
        const QString cashDaySums = QStringLiteral("现金帐表日累计、车辆保养估算无客户 表");
        const QString trigrams = QStringLiteral("检索简拼表 三元组索引 (SQLite FTS5 检索三元组, PostgreSQL pg_trgm)");
        const QString importRight = QStringLiteral("权限: 客户资料导入");
        const QString shortTexts = QStringLiteral("检索简拼表 一两个字的查找 (SQLite 检索三元组词, PostgreSQL 检索短片索引)");
        const QString reminderDays = QStringLiteral("客户提醒日累计 表");
        const QString commonReadings = QStringLiteral("检索简拼表 长、调 按常用读音");
        const QString ledgerKinds = QStringLiteral("业务流水分类月末累计、业务流水累计 表");
        const QString laterPieces = QStringLiteral("检索简拼表 后片索引 (PostgreSQL)");
        const QString yearTotals = QStringLiteral("业务流水年末累计 表");
        const QString laterTrigrams = QStringLiteral("检索简拼表 后片三元组 (SQLite)");
        const QString kindRowids = QStringLiteral("检索简拼表 三元组按种类分段 (SQLite)");
        const QString piecesFunction = QStringLiteral("检索短片 函数 (PostgreSQL)");
        // Going back to version 7 adds the today page's step in front; the other two rows start at
        // 8, so their lists begin with the board.
        QTest::newRow("today page") << QStringLiteral("今日营业") << 7
                                    << QStringList{QStringLiteral("权限: 今日营业"), board, lowStock, searchKeys, cashDaySums,
                                                   trigrams, importRight, shortTexts, reminderDays, commonReadings, ledgerKinds, laterPieces, yearTotals, laterTrigrams,
                                                       kindRowids, piecesFunction};
        QTest::newRow("workshop board") << QStringLiteral("在修车辆看板") << 8
                                        << QStringList{board, lowStock, searchKeys, cashDaySums, trigrams, importRight, shortTexts,
                                                       reminderDays, commonReadings, ledgerKinds, laterPieces, yearTotals, laterTrigrams,
                                                       kindRowids, piecesFunction};
        QTest::newRow("customer import") << QStringLiteral("客户资料导入") << 8
                                         << QStringList{board, lowStock, searchKeys, cashDaySums, trigrams, importRight, shortTexts,
                                                        reminderDays, commonReadings, ledgerKinds, laterPieces, yearTotals, laterTrigrams,
                                                       kindRowids, piecesFunction};
    }

    void aNewRightIsGrantedToTheSuperUserOnce()
    {
        QFETCH(QString, right);
        QFETCH(int, olderVersion);
        QFETCH(QStringList, steps);
        testsupport::TestDatabase t;
        Db &db = t.db();
        // The right is removed first, so any holder afterwards was granted by the upgrade.
        db.execWrite(QStringLiteral("DELETE FROM 权限信息表 WHERE 功能名称 = ?"), {right});
        // Codes are trimmed before the comparison.
        const auto holders = [&] {
            QStringList codes;
            QSqlQuery q = db.exec(QStringLiteral("SELECT 操作员代号 FROM 权限信息表 WHERE 功能名称 = ? ORDER BY 操作员代号"), {right});
            while (q.next())
                codes << q.value(0).toString().trimmed();
            return codes;
        };
        // This is the index that the workshop board step adds for the unfinished orders.
        const QString boardIndex = db.isSqlite()
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_托修单主表_5'")
            : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'ix_托修单主表_5'");
        // The second run rolls the database back again over a super user who already holds the
        // right, and must still find a single holder.
        for (int run = 0; run < 2; ++run) {
            testsupport::makeOlderSchema(db, olderVersion);
            QVERIFY(!databaseTables(db).contains(QStringLiteral("维修看板状态表")));
            QCOMPARE(db.scalar(boardIndex).toInt(), 0);
            // CurrentOrOlder accepts a schema behind the program, whereas the plain checkSchema
            // after the upgrade accepts only the current one.
            QVERIFY(checkSchema(db, SchemaAge::CurrentOrOlder).isEmpty());
            QCOMPARE(upgradeSchema(db), steps);
            // Only the super user '000000' gets the new right; no other operator is granted it.
            QCOMPARE(holders(), QStringList({QStringLiteral("000000")}));
            QVERIFY(checkSchema(db).isEmpty());
            QCOMPARE(db.scalar(boardIndex).toInt(), 1);
        }
    }

    void rightsPanelHoldsFiftyEightBoxes()
    {
        size_t boxes = 0;
        // The boxes are counted across every tab of the rights panel.
        for (const RightTab &t : rightTabs()) boxes += t.boxes.size();
        QCOMPARE(boxes, size_t(58));
        // The rights list uses the name 服务项目设置 and not 维修项目设置.
        QVERIFY(grantableFunctions().contains(QStringLiteral("服务项目设置")));
        QVERIFY(!grantableFunctions().contains(QStringLiteral("维修项目设置")));
    }
};

JC_TEST_MAIN(SchemaTest)
#include "tst_schema.moc"
