/*
 * Tests how the store reports committed writes at three levels: tableWrittenBy must name the table
 * a statement writes, or nothing; Db's commit listener must hear each committed transaction's
 * tables once, and nothing for rollbacks or reads; and ChangeWatcher must emit changed() for
 * commits from other connections and its own. On SQLite, or after its listening connection is
 * lost, the watcher emits an empty set. The watcher tests share makeTables and nextChange.
 * nextChange consumes one signal at a time, so each check pauses and clears the spy first to drop
 * late signals from the step before.
 */
#include "store/changes.h"
#include "store/changewatcher.h"
#include "store/db.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace store;

namespace {
// Two tables, so that one transaction can write both and the listener's set can be checked for
// holding both names.
const QString kTable = QStringLiteral("变动测试表");
const QString kOther = QStringLiteral("变动测试表二");

// Creates both tables with a single integer column k, which every writing test below uses.
void makeTables(Db &db)
{
    for (const QString &t : {kTable, kOther})
        db.exec(QStringLiteral("CREATE TABLE %1 (k INTEGER)").arg(t));
}

// Waits for the next changed() of the spy and gives its tables.
std::optional<QSet<QString>> nextChange(QSignalSpy &spy, int ms = 5000)
{
    // A signal already captured is taken without waiting; otherwise it waits up to ms. On a
    // timeout it gives nullopt, so callers can tell "heard nothing" from "heard an empty set".
    if (spy.isEmpty() && !spy.wait(ms))
        return std::nullopt;
    // The first argument of changed() is the set of table names; takeFirst removes it so the next
    // call sees the next signal.
    return spy.takeFirst().at(0).value<QSet<QString>>();
}
} // namespace

class ChangesTest : public QObject {
    Q_OBJECT
private slots:
    void theTableAStatementWrites_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::newRow("insert") << "INSERT INTO 结算单主表 (a) VALUES (?)" << "结算单主表";
        QTest::newRow("quoted, lower case, leading space") << "  insert into \"库存表\"(a) values (1)" << "库存表";
        QTest::newRow("update") << "UPDATE 托修单主表 SET a = 1" << "托修单主表";
        QTest::newRow("delete") << "delete from 现金帐 where 1 = 1" << "现金帐";
        QTest::newRow("insert or replace") << "INSERT OR REPLACE INTO 参数表 VALUES (1)" << "参数表";
        // The DO UPDATE part does not count as a write of another table: the INSERT's target t is
        // the answer.
        QTest::newRow("upsert") << "INSERT INTO t (a) VALUES (1) ON CONFLICT (a) DO UPDATE SET a = 2" << "t";
        QTest::newRow("select") << "SELECT * FROM 结算单主表" << "";
        // A word like UPDATE inside a column name of a SELECT must not be taken for a write.
        QTest::newRow("select of an update's name") << "SELECT UPDATE_TIME FROM t" << "";
        QTest::newRow("pragma") << "PRAGMA data_version" << "";
        QTest::newRow("empty") << "" << "";
    }
    void theTableAStatementWrites()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QCOMPARE(tableWrittenBy(sql), table);
    }

    void aCommitTellsTheTablesItWroteOnce()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        makeTables(db);
        QList<QSet<QString>> heard;
        // Each call appends its set, so the comparisons below also check how many times the
        // listener was called.
        db.setCommitListener([&](const QSet<QString> &tables) { heard << tables; });

        db.begin();
        db.execWrite(QStringLiteral("INSERT INTO %1 (k) VALUES (1)").arg(kTable));
        // The queued write belongs to the same transaction as the immediate one, so both tables
        // land in one set.
        db.execLater(QStringLiteral("INSERT INTO %1 (k) VALUES (?)").arg(kOther), {2});
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kTable));
        QVERIFY(heard.isEmpty());   // nothing before the commit
        db.commit();
        // Exactly one call carrying both tables, not one call per statement.
        QCOMPARE(heard, (QList<QSet<QString>>{{kTable, kOther}}));

        heard.clear();
        db.begin();
        db.execWrite(QStringLiteral("UPDATE %1 SET k = 3").arg(kTable));
        db.rollback();
        db.begin();
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kTable));
        db.commit();
        QVERIFY2(heard.isEmpty(), "a rolled-back write or a read-only transaction tells nothing");

        // A write outside a transaction commits at once.
        db.execWrite(QStringLiteral("DELETE FROM %1").arg(kOther));
        // Only the DELETE's table, heard from its own implicit commit.
        QCOMPARE(heard, (QList<QSet<QString>>{{kOther}}));
    }

    // Another workstation's save reaches this one's watcher: on PostgreSQL with its tables,
    // on SQLite as "anything may have changed". The watcher's own connection's commits too.
    void anotherConnectionsCommitReachesTheWatcher()
    {
        testsupport::TestDatabase t;
        makeTables(t.db());
        ChangeWatcher watcher(t.db());
        watcher.setPollInterval(100);
        QSignalSpy spy(&watcher, &ChangeWatcher::changed);
        // Waiting and then clearing drops any signal sent while the watcher connects, so the next
        // signal comes from the commit below.
        QTest::qWait(300);   // the listening connection is up
        spy.clear();

        std::unique_ptr<Db> other = t.connect();
        other->begin();
        other->execWrite(QStringLiteral("INSERT INTO %1 (k) VALUES (1)").arg(kTable));
        other->commit();
        const auto fromOther = nextChange(spy);
        QVERIFY2(fromOther, "the other connection's commit was not heard");
        if (t.db().isSqlite())
            QCOMPARE(*fromOther, QSet<QString>());
        else
            QCOMPARE(*fromOther, QSet<QString>{kTable});

        // The pause lets any further signal from the previous commit arrive before the clear, so
        // fromOwn can only come from this commit.
        QTest::qWait(400);
        spy.clear();
        t.db().begin();
        t.db().execWrite(QStringLiteral("INSERT INTO %1 (k) VALUES (2)").arg(kOther));
        t.db().commit();
        const auto fromOwn = nextChange(spy);
        QVERIFY(fromOwn);
        QCOMPARE(*fromOwn, QSet<QString>{kOther});

        // A save that failed tells nobody.
        QTest::qWait(400);
        spy.clear();
        other->begin();
        other->execWrite(QStringLiteral("INSERT INTO %1 (k) VALUES (3)").arg(kTable));
        other->rollback();
        // 600 ms spans several 100 ms poll intervals, long enough for a change to have been
        // reported.
        QVERIFY(!spy.wait(600));
    }

    // The listening connection killed by the server (a restart, an administrator): the
    // watcher opens it again and says that anything may have changed meanwhile.
    void aLostListeningConnectionIsOpenedAgain()
    {
        testsupport::TestDatabase t;
        if (t.db().isSqlite())
            QSKIP("PostgreSQL only");
        makeTables(t.db());
        ChangeWatcher watcher(t.db());
        watcher.setPollInterval(200);
        QSignalSpy spy(&watcher, &ChangeWatcher::changed);
        QTest::qWait(400);
        spy.clear();
        // Terminates every backend of this database whose application name is the listener's own.
        const int killed = t.db().scalar(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                                        "WHERE datname = current_database() AND application_name = ?"),
                                                       {QString::fromLatin1(ChangeListener::kListenerName)}).toInt();
        // Exactly one terminated backend: the watcher keeps a single listening connection.
        QCOMPARE(killed, 1);
        const auto afterOutage = nextChange(spy);
        QVERIFY2(afterOutage, "the watcher did not come back");
        // The first signal after reconnecting carries no tables.
        QCOMPARE(*afterOutage, QSet<QString>());

        QTest::qWait(400);
        spy.clear();
        std::unique_ptr<Db> other = t.connect();
        // Without begin the write commits at once, and it must still be heard with its table
        // through the reopened connection.
        other->execWrite(QStringLiteral("INSERT INTO %1 (k) VALUES (1)").arg(kTable));
        const auto next = nextChange(spy);
        QVERIFY2(next, "nothing heard after the listening connection came back");
        QCOMPARE(*next, QSet<QString>{kTable});
    }
};

JC_TEST_MAIN(ChangesTest)
#include "tst_changes.moc"
