// Outages a shop's network and server have: the server restarted (pg_ctl restart -m fast, a
// private server of this test) or a workstation's sessions killed (pg_terminate_backend)
// while a list is open and in the middle of a save; a workstation stopped (SIGSTOP) inside a
// save; a list left open while 系统初始化 runs elsewhere; on SQLite an open list beside
// another connection's commit; a list whose page fails to load, exported. The list reads on,
// the save is told it was not done and goes through the next time, nobody waits past the
// busy timeout, and no row is lost or doubled.

#include "admin/init/initservice.h"
#include "customers/customerservice.h"
#include "reports/stockreport.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "store/blankdb.h"
#include "store/cursorreader.h"
#include "store/journal.h"
#include "store/pgadmin.h"
#include "store/querymodel.h"
#include "tests/support/fixtures.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdb.h"
#include "tests/workshop/workshopfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <thread>


namespace {

using namespace workshoptest;

const QDate kToday(2024, 5, 10);
constexpr int kListRows = 300;

// kListRows journal entries: a list longer than its first page (256 rows).
void fillJournal(store::Db &db)
{
    store::Transaction tx(db);
    for (int i = 0; i < kListRows; ++i)
        store::writeJournal(db, QStringLiteral("记录%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("管理员"));
    tx.commit();
}

const QString kJournalList = QStringLiteral("SELECT 业务内容, 操作员 FROM 操作流水表 ORDER BY 业务内容");

// The journal list open with its first page read, more to come.
void openHalfRead(store::Db &db, store::QueryModel &list)
{
    fillJournal(db);
    list.run(kJournalList);
    QCOMPARE(list.rowCount(), 256);
    QVERIFY(list.canFetchMore());
}

// The list reads every row, each once, in order.
void verifyWholeList(store::QueryModel &list)
{
    QVERIFY2(list.readError().isEmpty(), qPrintable(list.readError()));
    QCOMPARE(list.rowCount(), kListRows);
    for (int i = 0; i < kListRows; ++i)
        QCOMPARE(list.data(list.index(i, 0)).toString(), QStringLiteral("记录%1").arg(i, 3, 10, QLatin1Char('0')));
}

QString savedOrdersWhere()
{
    return QStringLiteral("车牌号码 IS NOT NULL");
}

// A list open with its first page read; the connection broken (`breakIt`); the list reads on.
// A save after it goes through; a save in whose middle the connection breaks is told so,
// keeps nothing, and goes through when made again.
void carryOnThroughOutages(store::Db &db, const std::function<void()> &breakIt)
{
    store::QueryModel list(db);
    openHalfRead(db, list);

    breakIt();
    list.fetchAll();
    verifyWholeList(list);

    // The first save after it: the main connection is opened again unnoticed.
    const QString first = workshop::beginRepairOrder(db, kDept);
    workshop::saveRepairOrder(db, sampleOrder(first, QStringLiteral("粤A10001")), orderNewMode());

    // Broken in the middle of a save.
    const QString number = workshop::beginRepairOrder(db, kDept);
    const workshop::RepairOrder order = sampleOrder(number, QStringLiteral("粤A10002"));
    bool broke = false;
    db.setStatementHook([&](int statement) {
        if (statement == 3 && !broke) {
            broke = true;
            breakIt();
        }
    });
    QString told;
    try {
        workshop::saveRepairOrder(db, order, orderNewMode());
    } catch (const store::DbError &e) {
        told = e.message();
    }
    db.setStatementHook({});
    QVERIFY(broke);
    QCOMPARE(told, QStringLiteral("与服务器的连接中断,本次保存没有完成,请稍后再保存一次!"));
    QVERIFY(!db.inTransaction());
    QCOMPARE(testsupport::count(db, QStringLiteral("托修单主表"), savedOrdersWhere()), 1);
    QCOMPARE(testsupport::count(db, QStringLiteral("托修单子表"), QStringLiteral("托修单编号 = ?"), {number}), 0);

    // "保存" again: it goes through, once.
    workshop::saveRepairOrder(db, order, orderNewMode());
    QCOMPARE(testsupport::count(db, QStringLiteral("托修单主表"), savedOrdersWhere()), 2);
    QCOMPARE(testsupport::count(db, QStringLiteral("托修单子表"), QStringLiteral("托修单编号 = ?"), {number}),
             int(order.lines.size()));
    QCOMPARE(testsupport::count(db, QStringLiteral("客户信息表"), QStringLiteral("车牌号码 = ?"), {QStringLiteral("粤A10002")}), 1);
    // And once more: refused as saved.
    QVERIFY_THROWS_EXCEPTION(store::RuleError, workshop::saveRepairOrder(db, order, orderNewMode()));

    // A new list after it all reads through the list connection again.
    store::QueryModel again(db);
    again.run(kJournalList);
    again.fetchAll();
    QVERIFY(again.rowCount() > kListRows);   // with the saves' journal entries
    qInfo("main connection reopened %d times", db.reconnects());
    QVERIFY(db.reconnects() >= 2);
}

bool onPostgres()
{
    return testsupport::testBackend() == store::Backend::Postgres;
}

} // namespace

class OutagesTest : public QObject {
    Q_OBJECT
private slots:
    void serverVersionsSupported()
    {
        QVERIFY_THROWS_EXCEPTION(store::DbError, store::checkServerVersion(110022));
        try {
            store::checkServerVersion(110022);
        } catch (const store::DbError &e) {
            QCOMPARE(e.message(), QStringLiteral("数据库服务器是 PostgreSQL 11,本系统需要 PostgreSQL 12 或更新的版本,"
                                                 "请升级数据库服务器后再连接!"));
        }
        store::checkServerVersion(120000);
        store::checkServerVersion(170002);
        // The stock report's planner setting exists from 14 on; on 12 and 13 nothing is set.
        QVERIFY(reports::stockReportPlannerSettings(120000).isEmpty());
        QVERIFY(reports::stockReportPlannerSettings(130015).isEmpty());
        QCOMPARE(reports::stockReportPlannerSettings(140000), QStringList{QStringLiteral("SET LOCAL enable_memoize TO off")});
        if (!onPostgres())
            return;
        testsupport::TestDatabase t;
        QVERIFY(t.db().serverVersion() >= store::kOldestPostgresVersion);
        // Every setting the report would make runs on this server.
        store::Transaction tx(t.db());
        for (const QString &s : reports::stockReportPlannerSettings(t.db().serverVersion()))
            t.db().exec(s);
    }

    void everyConnectionBoundsItsWaits()
    {
        if (!onPostgres())
            QSKIP("PostgreSQL only");
        testsupport::TestDatabase t;
        QCOMPARE(t.db().scalar(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("15s"));
        QCOMPARE(t.db().scalar(QStringLiteral("SHOW idle_in_transaction_session_timeout")).toString(), QStringLiteral("1min"));
        QVERIFY(store::pgConnectOptions(t.settings()).contains(QStringLiteral("keepalives=1")));
    }

    // A workstation stopped while it holds the repair-order counter: the other one's "新增"
    // ends within 20 s with the busy message; once the stopped one goes on or is killed,
    // everything works again.
    void aStoppedWorkstationHoldsNobodyLong()
    {
        if (!onPostgres())
            QSKIP("PostgreSQL only");
        testsupport::TestDatabase t;
        const store::ConnectionSettings &s = t.settings();
        QProcess holder;
        holder.start(testsupport::pgTool(QStringLiteral("psql")),
                     {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                      testsupport::conninfo(s)});
        QVERIFY(holder.waitForStarted());
        holder.write("BEGIN;\nUPDATE 部门信息 SET 最后托修单号 = 最后托修单号 WHERE 部门编号 = '0000';\nSELECT 'held';\n");
        QElapsedTimer wait;
        wait.start();
        while (!holder.readAllStandardOutput().contains("held") && wait.elapsed() < 20000)
            holder.waitForReadyRead(500);
        QVERIFY2(wait.elapsed() < 20000, "psql did not take the lock");
        QVERIFY(::kill(pid_t(holder.processId()), SIGSTOP) == 0);

        QElapsedTimer clock;
        clock.start();
        QString told;
        try {
            workshop::beginRepairOrder(t.db(), kDept);
        } catch (const store::DbError &e) {
            told = e.message();
        }
        const qint64 waited = clock.elapsed();
        qInfo("the other workstation's 新增 ended after %lld ms", waited);
        QCOMPARE(told, QStringLiteral("另一个工作站正在保存同样的数据,本次保存没有完成,请稍后再保存一次!"));
        QVERIFY(waited < 20000);
        QVERIFY(!t.db().inTransaction());

        QVERIFY(::kill(pid_t(holder.processId()), SIGCONT) == 0);
        holder.closeWriteChannel();   // psql ends; its transaction is rolled back
        QVERIFY(holder.waitForFinished(20000));
        const QString number = workshop::beginRepairOrder(t.db(), kDept);
        QVERIFY(!number.isEmpty());
    }

    // The same, killed: kill -9 of the stopped holder frees the lock at once.
    void aKilledWorkstationFreesItsLocks()
    {
        if (!onPostgres())
            QSKIP("PostgreSQL only");
        testsupport::TestDatabase t;
        auto other = t.connect();
        other->begin();
        other->execWrite(QStringLiteral("UPDATE 部门信息 SET 最后托修单号 = 最后托修单号 WHERE 部门编号 = '0000'"));
        // The server ends the holder's session (as it would a dead workstation's).
        const int pid = other->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        t.db().scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
        QVERIFY(!workshop::beginRepairOrder(t.db(), kDept).isEmpty());
        // The killed one is told its save was not done, and its next one goes through.
        QString told;
        try {
            other->execWrite(QStringLiteral("UPDATE 部门信息 SET 最后托修单号 = 最后托修单号 WHERE 部门编号 = '0000'"));
            other->commit();
        } catch (const store::DbError &e) {
            told = e.message();
            other->rollback();
        }
        QCOMPARE(told, QStringLiteral("与服务器的连接中断,本次保存没有完成,请稍后再保存一次!"));
        QVERIFY(!workshop::beginRepairOrder(*other, kDept).isEmpty());
    }

    // The client library may notice a killed session outside any statement of ours (here a
    // finished prepared statement freeing itself): the connection then counts as closed, and
    // the next statement is refused without a word of the server. It is a lost connection all
    // the same: told in the system's words inside a save, opened again outside one.
    void aBreakNoticedBetweenStatements()
    {
        if (!onPostgres())
            QSKIP("PostgreSQL only");
        testsupport::TestDatabase t;
        auto other = t.connect();
        const auto killNoticedLater = [&] {
            std::optional<QSqlQuery> finished(std::in_place, other->handle());
            QVERIFY(finished->prepare(QStringLiteral("SELECT 1")));
            const int pid = other->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
            t.db().scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid});
            finished.reset();
            QVERIFY(!other->handle().isOpen());
        };
        killNoticedLater();
        QCOMPARE(other->scalar(QStringLiteral("SELECT 1")).toInt(), 1);

        other->begin();
        killNoticedLater();
        QString told;
        try {
            other->scalar(QStringLiteral("SELECT 1"));
        } catch (const store::DbError &e) {
            told = e.message();
        }
        other->rollback();
        QCOMPARE(told, QStringLiteral("与服务器的连接中断,本次保存没有完成,请稍后再保存一次!"));
        QVERIFY(!workshop::beginRepairOrder(*other, kDept).isEmpty());
    }

    void theServerRestarted()
    {
        if (!onPostgres())
            QSKIP("PostgreSQL only");
        testsupport::PrivateServer server;
        if (!server.start())
            QSKIP("no private PostgreSQL server could be started here");
        const store::ConnectionSettings settings = server.settings(QStringLiteral("jc_outages"));
        store::pgCreateDatabase(settings);
        store::Db db(settings);
        store::createBlankDatabase(db);
        carryOnThroughOutages(db, [&] { QVERIFY(server.restart()); });
    }

    void theSessionsKilled()
    {
        if (!onPostgres())
            QSKIP("PostgreSQL only");
        testsupport::TestDatabase t;
        auto admin = t.connect();
        carryOnThroughOutages(t.db(), [&] {
            admin->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                       "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
        });
    }

    // A list of 300 rows left open on a form: 系统初始化 on another workstation empties the
    // list's table within the busy timeout.
    void aListLeftOpenHoldsNoInitialisation()
    {
        testsupport::TestDatabase t;
        store::QueryModel list(t.db());
        openHalfRead(t.db(), list);

        QTemporaryDir backups;
        const admin::CompanyInfo company{QStringLiteral("骏程汽修"), {}, {}, {}, {}, QStringLiteral("湘A")};
        const store::OperatorContext who{store::kSuperUserCode, store::kSuperUserName, QStringLiteral("管理员"),
                                         store::kHeadOfficeName, {}};
        std::atomic<bool> done{false};
        QString failed;
        qint64 took = 0;
        std::thread init([&] {
            QElapsedTimer clock;
            clock.start();
            try {
                store::Db other(t.settings());   // a connection belongs to its thread
                admin::initialiseSystem(other, company, backups.path(), who);
            } catch (const std::exception &e) {
                failed = QString::fromUtf8(e.what());
            }
            took = clock.elapsed();
            done = true;
        });
        // The form stays open, its window idle.
        QElapsedTimer clock;
        clock.start();
        while (!done && clock.elapsed() < 60000)
            QTest::qWait(50);
        init.join();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        qInfo("系统初始化 beside the open list took %lld ms", took);
        QVERIFY(took < 15000);
        // Scrolled later, the list reads what is there now (only the initialisation's entry).
        list.fetchAll();
        QVERIFY(list.readError().isEmpty());
    }

    // An open list of 300 rows, another workstation commits, this one saves: it goes through
    // (on SQLite a half-read list once held this connection's snapshot, and every save failed
    // as busy until the list was closed).
    void aSaveBesideAnOpenList()
    {
        testsupport::TestDatabase t;
        store::QueryModel list(t.db());
        openHalfRead(t.db(), list);
        auto other = t.connect();
        customers::CustomerRecord r;
        r.plate = QStringLiteral("粤B20001");
        customers::addCustomer(*other, r, testsupport::clerk(), kToday);
        r.plate = QStringLiteral("粤B20002");
        QElapsedTimer clock;
        clock.start();
        customers::addCustomer(t.db(), r, testsupport::clerk(), kToday);
        QVERIFY(clock.elapsed() < 5000);
        const QString number = workshop::beginRepairOrder(t.db(), kDept);
        workshop::saveRepairOrder(t.db(), sampleOrder(number, QStringLiteral("粤B20003")), orderNewMode());
        list.fetchAll();
        // SQLite reads each page when it is shown, so the later pages hold the new entries too.
        QVERIFY(list.rowCount() >= kListRows);
        QVERIFY(list.readError().isEmpty());
    }

    // A list whose next page cannot be read ends with the message, and its export fails and
    // leaves no file.
    void anInterruptedListIsNotExported()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        db.exec(QStringLiteral("CREATE TABLE jc_rows (n INTEGER)"));
        {
            store::Transaction tx(db);
            for (int i = 0; i < kListRows; ++i)
                db.execWrite(QStringLiteral("INSERT INTO jc_rows (n) VALUES (?)"), {i});
            tx.commit();
        }
        QStringList shown;
        shell::Messages::setTestHook([&](const shell::MessageBoxText &m) {
            shown << m.text;
            return QMessageBox::Ok;
        });
        shell::DataGrid grid;
        grid.showQuery(db, QStringLiteral("SELECT n FROM jc_rows ORDER BY n"));
        QCOMPARE(grid.rowCount(), 256);
        // The rest is gone before it is read: the list's transaction ends (idle) and another
        // workstation drops the table.
        if (const auto reader = db.cursorReader())
            reader->endTransaction();
        t.connect()->exec(QStringLiteral("DROP TABLE jc_rows"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        const shell::WorkbookResult written = shell::writeGridWorkbook(&grid, path);
        QVERIFY(!written.written);
        QVERIFY2(written.error.startsWith(QStringLiteral("数据读取中断")), qPrintable(written.error));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        QCOMPARE(grid.readError(), store::listReadInterrupted(256));
        QTest::qWait(50);   // the grid's own message comes after the read
        QCOMPARE(shown, QStringList{store::listReadInterrupted(256)});
        shell::Messages::setTestHook({});

        // The model itself: fetchAll of such a list fails too.
        auto again = std::make_unique<store::QueryModel>(db);
        db.exec(QStringLiteral("CREATE TABLE jc_rows (n INTEGER)"));
        {
            store::Transaction tx(db);
            for (int i = 0; i < kListRows; ++i)
                db.execWrite(QStringLiteral("INSERT INTO jc_rows (n) VALUES (?)"), {i});
            tx.commit();
        }
        again->run(QStringLiteral("SELECT n FROM jc_rows ORDER BY n"));
        if (const auto reader = db.cursorReader())
            reader->endTransaction();
        t.connect()->exec(QStringLiteral("DROP TABLE jc_rows"));
        QVERIFY_THROWS_EXCEPTION(store::DbError, again->fetchAll());
    }
};

JC_TEST_MAIN(OutagesTest)
#include "tst_outages.moc"
