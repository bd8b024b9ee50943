// Backups that restore: the demo shop is backed up and restored row for row; a backup
// file cut short or damaged anywhere is refused before anything is replaced; and a
// restore killed half-way (the `juncheng-admin restore` process and its tools) leaves
// the database whole: the old rows or the new ones, never a mix.

#include "app/demodata.h"
#include "store/backup.h"
#include "store/pgadmin.h"
#include "store/schema.h"
#include "store/sqlitelease.h"
#include "tests/support/snapshot.h"
#include "tests/support/testdb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QTest>

#include <csignal>

using namespace store;
using testsupport::Snapshot;

namespace {

int rowsOf(const Snapshot &s)
{
    int n = 0;
    for (const QStringList &rows : s)
        n += int(rows.size());
    return n;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A SQLite database of some other program.
QByteArray otherProgramsDatabase(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(QStringLiteral("CREATE TABLE contacts (id INTEGER PRIMARY KEY, name TEXT)"), db).exec();
        QSqlQuery(QStringLiteral("INSERT INTO contacts (name) VALUES ('Ann')"), db).exec();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return readAll(path);
}

// A custom-format dump of a database of another schema on the test server.
QByteArray otherSchemasDump(const QString &path)
{
    ConnectionSettings s = testsupport::pgServer();
    s.database = QStringLiteral("jc_other_%1").arg(QCoreApplication::applicationPid());
    pgDropDatabase(s);
    pgCreateDatabase(s);
    {
        Db other(s);
        other.exec(QStringLiteral("CREATE TABLE invoices (id serial PRIMARY KEY, amount numeric)"));
        other.exec(QStringLiteral("INSERT INTO invoices (amount) VALUES (12.5)"));
        backupToFile(other, path);
    }
    pgDropDatabase(s);
    return readAll(path);
}

// The process and everything it started, children first (a tool left running would
// finish the restore on its own).
QList<qint64> processTree(qint64 pid)
{
    QList<qint64> tree;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray &c : children.readAll().split(' '))
            if (!c.trimmed().isEmpty())
                tree += processTree(c.trimmed().toLongLong());
    tree << pid;
    return tree;
}

QByteArray commandLine(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class BackupRestoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TestDatabase> m_shop;
    Snapshot m_demo;            // the demo shop as loaded
    QString m_backup;           // its backup
    int m_restoresCompared = 0;

    Db &db() { return m_shop->db(); }

    void changeEverything()
    {
        db().execWrite(QStringLiteral("DELETE FROM 现金帐表"));
        db().execWrite(QStringLiteral("UPDATE 物品库存表 SET 物品数量 = 物品数量 + 1"));
        db().execWrite(QStringLiteral("DELETE FROM 结算单子表"));
    }

private slots:
    void initTestCase()
    {
        m_shop = std::make_unique<testsupport::TestDatabase>();
        app::loadDemoData(db(), {20240501, QDate(2024, 6, 30)});
        m_demo = testsupport::snapshot(db());
        m_backup = m_shop->tempPath(QStringLiteral("demo.bak"));
        backupToFile(db(), m_backup);
    }

    void theDemoShopRestoresRowForRow()
    {
        changeEverything();
        QVERIFY(!testsupport::snapshotDifference(m_demo, testsupport::snapshot(db())).isEmpty());
        restoreFromFile(db(), m_backup);
        QCOMPARE(testsupport::snapshotDifference(m_demo, testsupport::snapshot(db())), QString());
        QCOMPARE(checkSchema(db()), QStringList());
        db().execWrite(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES ('恢复后')"));   // writable again
        db().execWrite(QStringLiteral("DELETE FROM 服务项目类别信息表 WHERE 服务项目类别 = '恢复后'"));
        ++m_restoresCompared;
        qInfo("demo shop: %d tables, %d rows restored and compared", int(m_demo.size()), rowsOf(m_demo));
    }

    void aDamagedBackupIsRefusedBeforeAnythingIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        const QByteArray good = readAll(m_backup);
        const qsizetype n = good.size();
        auto flipped = [&](qsizetype at, int count) {
            QByteArray b = good;
            for (qsizetype i = at; i < at + count && i < n; ++i)
                b[i] = char(~b[i]);
            return b;
        };
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("cut after the header") << good.left(100);
        QTest::newRow("cut at a quarter") << good.left(n / 4);
        QTest::newRow("cut at half") << good.left(n / 2);
        QTest::newRow("cut 4 KiB short") << good.left(n - 4096);
        QTest::newRow("last byte missing") << good.left(n - 1);
        QTest::newRow("16 bytes flipped in the middle") << flipped(n / 2, 16);
        QTest::newRow("one byte flipped at three quarters") << flipped(n * 3 / 4, 1);
        QTest::newRow("another program's file") << QByteArray("\x89PNG\r\n\x1a\n").append(good.mid(8, 4000));
        QTest::newRow("another program's SQLite database")
            << otherProgramsDatabase(m_shop->tempPath(QStringLiteral("contacts.db")));
        if (!db().isSqlite())
            QTest::newRow("a dump of another schema") << otherSchemasDump(m_shop->tempPath(QStringLiteral("other.dump")));
        else
            QTest::newRow("a PostgreSQL dump") << QByteArray("PGDMP\x01\x0e\x00").append(good.mid(8, 4000));
    }

    void aDamagedBackupIsRefusedBeforeAnythingIsReplaced()
    {
        QFETCH(QByteArray, damaged);
        const QString file = m_shop->tempPath(QStringLiteral("damaged.bak"));
        writeAll(file, damaged);
        QString refusal;
        try {
            restoreFromFile(db(), file);
        } catch (const DbError &e) {
            refusal = e.message();
        }
        QVERIFY2(!refusal.isEmpty(), "the damaged file was restored");
        QCOMPARE(testsupport::snapshotDifference(m_demo, testsupport::snapshot(db())), QString());
        QVERIFY(db().exists(QStringLiteral("SELECT 1 FROM 部门信息")));
        QCOMPARE(readAll(file), damaged);   // the check left the file as it was
    }

    void anInterruptedRestoreLeavesTheDatabaseWhole()
    {
        // The file to restore holds other rows than the database.
        changeEverything();
        const Snapshot changed = testsupport::snapshot(db());
        const QString newer = m_shop->tempPath(QStringLiteral("changed.bak"));
        backupToFile(db(), newer);
        restoreFromFile(db(), m_backup);

        const ConnectionSettings &s = m_shop->settings();
        const QStringList target = db().isSqlite() ? QStringList{QStringLiteral("--sqlite"), s.sqliteFile}
                                                   : QStringList{QStringLiteral("--pg"), testsupport::conninfo(s)};
        QRandomGenerator random(42);
        int keptOld = 0, completed = 0, toolsKilled = 0;
        const int kills = 10;
        for (int k = 0; k < kills; ++k) {
            db().close();
            QProcess admin;
            admin.start(QStringLiteral(JUNCHENG_ADMIN_TOOL),
                        QStringList{QStringLiteral("restore")} + target + QStringList{QStringLiteral("--from"), newer});
            QVERIFY(admin.waitForStarted());
            if (!db().isSqlite()) {
                // Wait for the restoring pg_restore (the checks before it run the tool too).
                QElapsedTimer clock;
                clock.start();
                auto restoring = [&] {
                    const QList<qint64> tree = processTree(admin.processId());
                    return std::any_of(tree.begin(), tree.end(),
                                       [](qint64 pid) { return commandLine(pid).contains("--single-transaction"); });
                };
                while (admin.state() == QProcess::Running && clock.elapsed() < 5000 && !restoring())
                    QThread::msleep(1);
            }
            QThread::msleep(random.bounded(db().isSqlite() ? 120 : 60));
            const QList<qint64> tree = processTree(admin.processId());
            toolsKilled += int(tree.size()) - 1;   // pg_restore at work
            for (const qint64 pid : tree)
                ::kill(pid_t(pid), SIGKILL);
            admin.waitForFinished();
            QThread::msleep(50);   // the server notices the lost connection and rolls back

            db().reopen();
            QCOMPARE(checkSchema(db()), QStringList());
            const Snapshot now = testsupport::snapshot(db());
            if (testsupport::snapshotDifference(m_demo, now).isEmpty()) {
                ++keptOld;
            } else {
                QCOMPARE(testsupport::snapshotDifference(changed, now), QString());
                ++completed;
                restoreFromFile(db(), m_backup);
            }
            ++m_restoresCompared;
        }
        qInfo("%d restores killed (%d with a tool at work): %d left the old rows, %d had finished; none half done",
              kills, toolsKilled, keptOld, completed);
        QVERIFY(keptOld > 0);
    }

    // A restore killed while it had its staging copy open leaves that copy's log beside it
    // (under the fixed name older versions staged under, or in a staging folder of its own);
    // the next restore must not play the old log's pages into its new copy, and sweeps what
    // was left, but not the folder of a restore still at work (it holds its copy's lease).
    void aLogLeftByAKilledRestoreIsNotPlayed()
    {
        if (!db().isSqlite())
            QSKIP("the log of a SQLite file");
        const QFileInfo target(db().settings().sqliteFile);
        const QString legacyStaging = target.absoluteFilePath() + QStringLiteral(".restoring");
        const QString killedFolder = legacyStaging + QStringLiteral("-killed"), busyFolder = legacyStaging + QStringLiteral("-at-work");
        const auto stagedIn = [&](const QString &folder) { return folder + QLatin1Char('/') + target.fileName(); };
        {
            ConnectionSettings s;
            s.sqliteFile = m_shop->tempPath(QStringLiteral("stale.db"));
            Db other(s, OpenMode::Create);
            other.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            createSchema(other);
            for (int i = 0; i < 50; ++i)
                other.execWrite(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES (?)"), {QStringLiteral("类别%1").arg(i)});
            QFile::remove(legacyStaging + QStringLiteral("-wal"));
            QVERIFY(QFile::copy(s.sqliteFile + QStringLiteral("-wal"), legacyStaging + QStringLiteral("-wal")));
            for (const QString &folder : {killedFolder, busyFolder}) {
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(QFile::copy(s.sqliteFile + QStringLiteral("-wal"), stagedIn(folder) + QStringLiteral("-wal")));
                SqliteLease(stagedIn(folder));   // leaves its lease file, as a restore does
            }
        }
        {
            const SqliteLease atWork(stagedIn(busyFolder));
            restoreFromFile(db(), m_backup);
        }
        QCOMPARE(db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM 服务项目类别信息表 WHERE 服务项目类别 LIKE '类别%'")).toInt(), 0);
        QVERIFY(!QFile::exists(legacyStaging + QStringLiteral("-wal")));
        QVERIFY(!QFileInfo::exists(killedFolder));
        QVERIFY(QFileInfo::exists(busyFolder));
        QDir(busyFolder).removeRecursively();
        // the folders of the killed restores before this test went too, and this restore's own
        const QStringList beside = target.absoluteDir().entryList({target.fileName() + QStringLiteral(".restoring*")},
                                                                  QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(beside, QStringList());
    }

    // A restore reads the backup and never writes it: it stays sealed for the next time.
    // (On PostgreSQL a SQLite backup moves onto the server.)
    void aRestoredBackupStaysAsItWas()
    {
        ConnectionSettings s;
        s.sqliteFile = m_shop->tempPath(QStringLiteral("blank.db"));
        const QString file = m_shop->tempPath(QStringLiteral("blank.bak"));
        {
            Db blank(s, OpenMode::Create);
            createSchema(blank);
            blank.execWrite(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES ('机修')"));
            backupToFile(blank, file);
        }
        const QByteArray sealed = readAll(file);
        restoreFromFile(db(), file);
        QCOMPARE(db().scalar(QStringLiteral("SELECT 服务项目类别 FROM 服务项目类别信息表")).toString(), QStringLiteral("机修"));
        QCOMPARE(readAll(file), sealed);
        QCOMPARE(checkBackupFile(db(), file), QStringList());
        restoreFromFile(db(), m_backup);
        QCOMPARE(readAll(m_backup).size(), QFileInfo(m_backup).size());
        QCOMPARE(checkBackupFile(db(), m_backup), QStringList());
    }

    void cleanupTestCase()
    {
        qInfo("%d restores compared row for row", m_restoresCompared);
        m_shop.reset();
    }
};

JC_TEST_MAIN(BackupRestoreTest)
#include "tst_backuprestore.moc"
