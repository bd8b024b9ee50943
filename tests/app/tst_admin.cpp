/*
 * Checks the demo shop loader and the admin command line against scratch databases. Three tests
 * load the demo data into their own TestDatabase and check it by SQL: table counts and cross-table
 * totals, that every dated row falls in the last 30 days and every number counter is past the
 * stored numbers, and that a fixed seed and day always give the same rows. The last test calls
 * runAdminCli in the same process through create, check, backup and restore and through wrong
 * uses, and runs only on the SQLite backend because it works on files.
 */
#include "app/admincli.h"
#include "app/demodata.h"
#include "store/pgadmin.h"
#include "store/numbering.h"
#include "store/schema.h"
#include "tests/support/fixtures.h"
#include "workshop/queries/notequeries.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QFile>
#include <QSqlRecord>
#include <QTest>

class AdminTest : public QObject {
    Q_OBJECT
private slots:
    void demoShopIsConsistent()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        app::loadDemoData(db);
        // The table name is spliced into the SQL text, not bound, so the lambda suits only the
        // fixed names passed to it here.
        auto count = [&](const char *table) {
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))).toInt();
        };
        // Departments and warehouses must match exactly; the other tables only need a minimum, so
        // the demo can grow without breaking the test.
        QCOMPARE(count("部门信息"), 3);
        QCOMPARE(count("仓库信息表"), 3);   // every branch has its warehouse
        QVERIFY(count("员工信息表") >= 5);
        QVERIFY(count("供销商信息表") >= 3);
        QVERIFY(count("服务项目信息表") >= 5);
        QVERIFY(count("客户信息表") >= 3);
        QVERIFY(count("会员类别信息表") >= 2);
        // The clerk the user guide names: the head office's first operator.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 操作员姓名 FROM 操作员信息表 WHERE 操作员代号 = '000001'")).toString(),
                 QStringLiteral("陈芳"));
        // Stock came in through stock-in notes only: every stock row holds what its ledger
        // rows brought in, and its newest ledger row shows the row as it stands.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 物品库存表 s WHERE s.物品数量 <> "
                                          "(SELECT SUM(l.入库数量) FROM 业务流水 l WHERE l.物品编号 = s.物品编号 AND l.部门名称 = s.仓库)"))
                     .toInt(), 0);
        // Joins each stock row to its ledger row with the largest 自动编号 for the same item and
        // warehouse. The count equals the stock table only when each of those newest rows carries
        // the same 当时库存 and 当时库存金额 as the stock row's 物品数量 and 总成本.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 物品库存表 s JOIN 业务流水 l ON l.物品编号 = s.物品编号 AND l.部门名称 = s.仓库 "
                                          "WHERE l.自动编号 = (SELECT MAX(x.自动编号) FROM 业务流水 x WHERE x.物品编号 = s.物品编号 "
                                          "AND x.部门名称 = s.仓库) AND l.当时库存 = s.物品数量 AND l.当时库存金额 = s.总成本")).toInt(),
                 count("物品库存表"));
        // One ledger row per stock-in detail row means nothing but the stock-in notes wrote to the
        // ledger.
        QCOMPARE(count("业务流水"), count("入库单子表"));
        // Every settlement has its one cash-book and consumption row with the same total.
        const int settlements = count("结算单主表");
        // Counts settlements that have a '汽车维修' cash-book row with the same total. Together with
        // the cash-book table count below, which must equal the number of settlements, no
        // settlement can lack its row.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 结算单主表 s JOIN 现金帐表 c ON c.单据编号 = s.结算单编号 "
                                          "WHERE c.业务名称 = '汽车维修' AND c.总收费金额 = s.整单金额合计")).toInt(),
                 settlements);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 结算单主表 s JOIN 客户消费表 c ON c.单据编号 = s.结算单编号 "
                                          "WHERE c.收费金额 = s.整单金额合计")).toInt(),
                 settlements);
        QCOMPARE(count("现金帐表"), settlements);
        // Every settled repair order is finished exactly when its settlement was paid in cash.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 结算单主表 s JOIN 托修单主表 o ON o.托修单编号 = s.托修单编号 "
                                          "WHERE o.完成标志 = s.付款标志")).toInt(),
                 settlements);
    }

    // A newcomer's first look at the queries finds the last few weeks filled.
    void demoHistoryFallsInTheQueryWindows()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        app::loadDemoData(db);
        // BETWEEN is inclusive, so the window spans 30 days: for a today of 2024-03-15, from is
        // 2024-02-15.
        const QDate today = QDate::currentDate(), from = today.addDays(-29);
        // Dates are bound as parameters while the table, column and extra condition are spliced
        // in; the default 1=1 keeps the trailing AND valid when no condition is given.
        auto countIn = [&](const char *table, const char *dateColumn, const QString &where = QStringLiteral("1=1")) {
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 BETWEEN ? AND ? AND %3")
                                 .arg(QString::fromUtf8(table), QString::fromUtf8(dateColumn), where),
                             {from, today}).toInt();
        };
        const int orders = testsupport::count(db, QStringLiteral("托修单主表"));
        QVERIFY2(orders >= 24, qPrintable(QString::number(orders)));
        QCOMPARE(countIn("托修单主表", "接车时间"), orders);
        const int settlements = testsupport::count(db, QStringLiteral("结算单主表"));
        // Fewer settlements than orders, so some orders in the window stay unsettled.
        QVERIFY(settlements >= 12 && settlements < orders);   // the latest orders are still in the workshop
        QCOMPARE(countIn("结算单主表", "完工时间"), settlements);
        QVERIFY(countIn("结算单主表", "完工时间", QStringLiteral("结算类型 = '现金' AND 付款标志 = 1")) > 0);
        QVERIFY(countIn("结算单主表", "完工时间", QStringLiteral("结算类型 = '记帐' AND 付款标志 = 0")) > 0);
        const int stockIns = testsupport::count(db, QStringLiteral("入库单主表"));
        QVERIFY(stockIns > 3);
        QCOMPARE(countIn("入库单主表", "入库日期"), stockIns);
        // At least one stock-in note must go to a warehouse other than the one named here, so more
        // than one warehouse receives stock.
        QVERIFY(countIn("入库单主表", "入库日期", QStringLiteral("收料仓库 <> '骏程汽车维修中心'")) > 0);
        QCOMPARE(countIn("业务流水", "发生时间"), testsupport::count(db, QStringLiteral("业务流水")));
        // The query forms' own default windows show rows at once.
        const workshop::NoteFilter recent{today.addDays(-workshop::kQueryFromDays), today, {}, {}};
        QVERIFY(workshop::runNoteQuery(db, workshop::NoteTable::RepairOrders, recent).rows > 0);
        QVERIFY(workshop::runNoteQuery(db, workshop::NoteTable::Settlements, recent).rows > 0);

        // Every counter is past the numbers stored under it, so the next note saved gets a
        // new number.
        struct Counted { store::CounterKind kind; const char *sql; };
        // Pairs each counter kind with the query that fetches the highest number stored under a
        // given prefix.
        const Counted counted[] = {
            {store::CounterKind::RepairOrder, "SELECT MAX(托修单编号) FROM 托修单主表 WHERE 托修单编号 LIKE ?"},
            {store::CounterKind::Settlement, "SELECT MAX(结算单编号) FROM 结算单主表 WHERE 结算单编号 LIKE ?"},
            {store::CounterKind::StockIn, "SELECT MAX(入库单编号) FROM 入库单主表 WHERE 入库单编号 LIKE ?"},
            {store::CounterKind::Operator, "SELECT MAX(操作员代号) FROM 操作员信息表 WHERE 操作员代号 LIKE ?"},
            {store::CounterKind::Employee, "SELECT MAX(员工编号) FROM 员工信息表 WHERE 员工编号 LIKE ?"},
        };
        QList<std::pair<QString, QString>> departments;
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT 部门编号, 部门名称 FROM 部门信息")); q.next();)
            departments.append({q.value(0).toString(), q.value(1).toString()});
        QCOMPARE(departments.size(), 3);
        for (const auto &[code, name] : departments) {
            for (const Counted &c : counted) {
                // The number the counter would give next for this department's code.
                const QString next = store::peekNumber(db, c.kind, code).number;
                const QString stored =
                    db.scalar(QString::fromUtf8(c.sql), {next.left(4) + QStringLiteral("%")}).toString();
                QVERIFY2(next > stored, qPrintable(QStringLiteral("%1: next %2, stored %3").arg(name, next, stored)));
            }
            // Each department's notes carry its own code.
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 托修单主表 WHERE 服务部门 = ? AND 托修单编号 NOT LIKE ?"),
                               {name, code + QStringLiteral("%")}).toInt(), 0);
            // Each department also needs at least one order, otherwise the NOT LIKE check above
            // would pass with nothing to check.
            QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 托修单主表 WHERE 服务部门 = ?"), {name}).toInt() > 0);
        }
    }

    // The same seed and day give the same shop; another seed another history.
    void demoHistoryIsDeterministic()
    {
        // A fixed day keeps the generated history independent of the date the test runs.
        const QDate day(2024, 3, 15);
        // Builds a new database on each call, loads it with the given seed and day, and flattens
        // the rows of five queries into '|'-joined strings. The ORDER BY clauses keep the row
        // order stable, so two lists can be compared directly. The newest 接车时间 is returned as
        // well.
        auto history = [&](quint64 seed) {
            testsupport::TestDatabase t;
            app::loadDemoData(t.db(), {seed, day});
            QStringList rows;
            for (const char *sql : {
                     "SELECT 托修单编号, 服务部门, 接车时间, 车牌号码, 接车里程, 附加管理费, 车辆状态, 维修技师 FROM 托修单主表 "
                     "ORDER BY 托修单编号",
                     "SELECT 托修单编号, 维修项目, 工时, 工时费, 物品编号, 物品成本价, 物品数量 FROM 托修单子表 "
                     "ORDER BY 托修单编号, 托修单明细编号",
                     "SELECT 结算单编号, 托修单编号, 完工时间, 结算类型, 整单金额合计 FROM 结算单主表 ORDER BY 结算单编号",
                     "SELECT 入库单编号, 入库日期, 收料仓库, 交货单位 FROM 入库单主表 ORDER BY 入库单编号",
                     "SELECT 入库单编号, 物品编号, 物品单价, 物品数量 FROM 入库单子表 ORDER BY 入库单明细编号"}) {
                QSqlQuery q = t.db().exec(QString::fromUtf8(sql));
                while (q.next()) {
                    QStringList values;
                    for (int i = 0; i < q.record().count(); ++i)
                        values << q.value(i).toString();
                    rows << values.join(QLatin1Char('|'));
                }
            }
            const QDate last = store::toDate(t.db().scalar(QStringLiteral("SELECT MAX(接车时间) FROM 托修单主表")));
            return std::pair{rows, last};
        };
        const auto [first, firstLast] = history(7);
        const auto [again, againLast] = history(7);
        // More than 50 rows, so the equality below compares real data and not two near-empty
        // lists.
        QVERIFY(first.size() > 50);
        QCOMPARE(again, first);
        // The newest order falls on the given day or up to three days before it.
        QVERIFY(firstLast <= day && firstLast >= day.addDays(-3));
        QVERIFY(history(8).first != first);
    }

    void createRefusesToOverwriteAndChecks()
    {
        // Only the SQLite pass runs this test, since it creates and removes database files.
        if (testsupport::testBackend() != store::Backend::Sqlite)
            QSKIP("the file cases run on the SQLite pass");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("shop.db"));
        const QString exe = QStringLiteral("juncheng-admin");
        // The first create is on a path with no file yet, so it succeeds without --force.
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("create"), QStringLiteral("--sqlite"), file}), 0);
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("check"), QStringLiteral("--sqlite"), file}), 0);
        // An existing database is never replaced without --force.
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("create"), QStringLiteral("--sqlite"), file, QStringLiteral("--demo")}), 1);
        // With --force the existing file is replaced, this time by the demo shop, which the backup
        // below then holds.
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("create"), QStringLiteral("--sqlite"), file, QStringLiteral("--demo"),
                                   QStringLiteral("--force")}), 0);
        const QString backup = dir.filePath(QStringLiteral("b.bak"));
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("backup"), QStringLiteral("--sqlite"), file, QStringLiteral("--to"), backup}), 0);
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("restore"), QStringLiteral("--sqlite"), file, QStringLiteral("--from"), backup}), 0);
        // A restore may put the database into a file that is not there yet; the program opens it.
        store::ConnectionSettings fresh;
        fresh.sqliteFile = dir.filePath(QStringLiteral("fresh.db"));
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("restore"), QStringLiteral("--sqlite"), fresh.sqliteFile,
                                   QStringLiteral("--from"), backup}),
                 0);
        // The restored file holds the demo shop's three departments, which shows the backup taken
        // from the --demo database came through.
        QCOMPARE(store::openDatabase(fresh)->scalar(QStringLiteral("SELECT COUNT(*) FROM 部门信息")).toInt(), 3);
        // Wrong use and missing databases fail with a non-zero status.
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("check"), QStringLiteral("--sqlite"), dir.filePath(QStringLiteral("none.db"))}), 1);
        // An unknown command gives status 2, and a create with no database gives 1.
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("bogus")}), 2);
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("create")}), 1);
        QCOMPARE(app::runAdminCli({exe, QStringLiteral("--help")}), 0);
        // The failed check on none.db did not create the file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.db"))));
    }
};

JC_TEST_MAIN(AdminTest)
#include "tst_admin.moc"
