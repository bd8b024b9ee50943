#include "store/backup.h"
#include "store/searchkeys.h"
#include "store/schema.h"
#include "store/upgrade.h"
#include "tests/support/olderschema.h"
#include "tests/support/snapshot.h"
#include "tests/support/testdb.h"

#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace store;

namespace {
int categories(Db &db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM 服务项目类别信息表")).toInt(); }
void addCategory(Db &db, const QString &name)
{
    db.execWrite(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES (?)"), {name});
}

// The message of a backup taken while files may grow to `limit` bytes and no further (a
// disk that fills up), or empty when it went through.
QString backupMessageUnder(Db &db, const QString &folder, const QDate &day, qint64 limit)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &small);
    QString message;
    try {
        takeBackup(db, folder, BackupKind::OnExit, day);
    } catch (const DbError &e) {
        message = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    return message;
}
} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    void backupChangeRestoreGivesBackEarlierRows()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCategory(db, QStringLiteral("机修"));
        const QString folder = t.tempPath(QStringLiteral("备份"));
        const QString file = takeBackup(db, folder, BackupKind::OnDemand, QDate(2026, 12, 11));
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("数据库2026-12-11备份.bak"));
        addCategory(db, QStringLiteral("钣金"));
        db.execWrite(QStringLiteral("DELETE FROM 部门信息"));
        restoreFromFile(db, file);
        QCOMPARE(categories(db), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 部门名称 FROM 部门信息")).toString(), QStringLiteral("骏程汽车维修中心"));
        QCOMPARE(checkSchema(db), QStringList());
        QVERIFY(hasSearchTrigrams(db));   // left out of the restore, made again after it
        addCategory(db, QStringLiteral("美容"));   // the reopened connection writes
        QCOMPARE(categories(db), 2);
    }

    void onDemandKeepsEarlierBackupsAndExitBackupReplacesTheDay()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        const QString folder = t.tempPath(QStringLiteral("bk"));
        const QDate day(2026, 1, 5);
        const QString first = takeBackup(db, folder, BackupKind::OnDemand, day);
        const QString second = takeBackup(db, folder, BackupKind::OnDemand, day);
        QVERIFY(first != second);
        QVERIFY(QFileInfo::exists(first) && QFileInfo::exists(second));

        const QString exit1 = takeBackup(db, folder, BackupKind::OnExit, day);
        addCategory(db, QStringLiteral("洗车"));
        const QString exit2 = takeBackup(db, folder, BackupKind::OnExit, day);
        QCOMPARE(exit1, exit2);
        QCOMPARE(QFileInfo(exit2).fileName(), QStringLiteral("ve0z160_db2026-01-05最后备份.bak"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
        for (const QString &file : {first, second, exit2})   // readable by the shop's account only
            QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                     QFile::ReadOwner | QFile::WriteOwner);
        // The exit file holds the second backup.
        addCategory(db, QStringLiteral("喷漆"));
        restoreFromFile(db, exit2);
        QCOMPARE(categories(db), 1);
    }

    void aFileThatIsNoBackupIsRefusedAndChangesNothing()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCategory(db, QStringLiteral("机修"));
        const QString junk = t.tempPath(QStringLiteral("junk.bak"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
        f.close();
        QVERIFY_THROWS_EXCEPTION(DbError, restoreFromFile(db, junk));
        QVERIFY_THROWS_EXCEPTION(DbError, restoreFromFile(db, t.tempPath(QStringLiteral("missing.bak"))));
        QCOMPARE(categories(db), 1);
    }

    // A backup taken before a program upgrade is restored and brought up to this schema;
    // one taken by a newer program is refused by its version and changes nothing.
    void olderBackupIsRestoredAndUpgraded_data()
    {
        QTest::addColumn<int>("version");
        for (int v = 1; v < Schema::version; ++v)
            QTest::addRow("version %d", v) << v;
    }
    void olderBackupIsRestoredAndUpgraded()
    {
        QFETCH(int, version);
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCategory(db, QStringLiteral("机修"));
        const testsupport::Snapshot rows = testsupport::snapshot(db);
        testsupport::makeOlderSchema(db, version);
        const QString file = takeBackup(db, t.tempPath(QStringLiteral("bk")), BackupKind::OnDemand);
        QCOMPARE(backupSchemaVersion(db, file), version);
        QCOMPARE(checkBackupFile(db, file), QStringList());
        addCategory(db, QStringLiteral("钣金"));
        restoreFromFile(db, file);
        QCOMPARE(storedSchemaVersion(db), Schema::version);
        QCOMPARE(checkSchema(db), QStringList());
        QVERIFY(hasSearchTrigrams(db));
        QCOMPARE(testsupport::snapshotDifference(rows, testsupport::snapshot(db)), QString());
    }

    void newerBackupIsRefusedByItsVersion()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCategory(db, QStringLiteral("机修"));
        setStoredSchemaVersion(db, Schema::version + 1);
        const QString file = takeBackup(db, t.tempPath(QStringLiteral("bk")), BackupKind::OnDemand);
        setStoredSchemaVersion(db, Schema::version);
        addCategory(db, QStringLiteral("钣金"));
        const QString expected = QStringLiteral("数据库结构版本为 %1, 本程序只认识到 %2, 请先升级本程序。")
                                     .arg(Schema::version + 1).arg(Schema::version);
        try {
            restoreFromFile(db, file);
            QFAIL("a backup of a newer schema was restored");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
        QCOMPARE(categories(db), 2);
        QCOMPARE(storedSchemaVersion(db), Schema::version);
    }

    // A backup holding more than this program's tables (a view, a trigger, a function) would
    // run or answer in the program's place once restored: refused before anything is touched.
    void foreignObjectsAreRefused_data()
    {
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("pg");
        QTest::newRow("view") << QStringLiteral("CREATE VIEW 视图 AS SELECT 1 AS x") << QStringLiteral("CREATE VIEW 视图 AS SELECT 1 AS x");
        QTest::newRow("trigger / function")
            << QStringLiteral("CREATE TRIGGER 清空 AFTER INSERT ON 服务项目类别信息表 BEGIN DELETE FROM 部门信息; END")
            << QStringLiteral("CREATE FUNCTION 清空() RETURNS integer LANGUAGE sql AS 'SELECT 1'");
    }
    void foreignObjectsAreRefused()
    {
        QFETCH(QString, sqlite);
        QFETCH(QString, pg);
        testsupport::TestDatabase t;
        Db &db = t.db();
        db.exec(db.isSqlite() ? sqlite : pg);
        const QString file = takeBackup(db, t.tempPath(QStringLiteral("bk")), BackupKind::OnDemand);
        db.exec(QStringLiteral("DROP %1").arg(QTest::currentDataTag() == QByteArray("view") ? QStringLiteral("VIEW 视图")
                                              : db.isSqlite() ? QStringLiteral("TRIGGER 清空") : QStringLiteral("FUNCTION 清空")));
        addCategory(db, QStringLiteral("机修"));
        QString message;
        try {
            restoreFromFile(db, file);
        } catch (const DbError &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("本系统数据库以外的内容")), qPrintable(message));
        QCOMPARE(categories(db), 1);
    }

    // Another connection or program on the SQLite file would go on writing into the file
    // the restore replaces, its saves lost: the restore waits for it to end.
    void restoreIsRefusedWhileTheFileIsInUse()
    {
        testsupport::TestDatabase t;
        if (!t.db().isSqlite())
            QSKIP("a SQLite file only");
        Db &db = t.db();
        const QString file = takeBackup(db, t.tempPath(QStringLiteral("bk")), BackupKind::OnDemand);
        const auto refused = [&] {
            try {
                restoreFromFile(db, file);
                return QString();
            } catch (const DbError &e) {
                return e.message();
            }
        };
        {
            auto idle = t.connect();   // a second workstation, idle
            QVERIFY(refused().contains(QStringLiteral("正在使用数据库")));
            addCategory(*idle, QStringLiteral("机修"));   // its save stays in the database
        }
        QCOMPARE(categories(db), 1);
        if (!QStandardPaths::findExecutable(QStringLiteral("flock")).isEmpty()) {
            QProcess other;   // another program holding the database open (its lease, as ours)
            other.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$0\"; flock -s 9; exec sleep 30"),
                                               db.settings().sqliteFile + QStringLiteral("-lease")});
            QVERIFY(other.waitForStarted());
            QTest::qWait(300);
            QVERIFY(refused().contains(QStringLiteral("正在使用数据库")));
            other.kill();
            other.waitForFinished();
            QCOMPARE(categories(db), 1);
        }
        QCOMPARE(refused(), QString());   // alone, it goes through
        QCOMPARE(categories(db), 0);
    }

    // A disk that fills up during a backup: the user is told, no part of a file is left,
    // the earlier backup of the name is as it was.
    void fullDiskLeavesNoPartialFile()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        const QString folder = t.tempPath(QStringLiteral("bk"));
        const QDate day(2026, 5, 1);
        const QString earlier = takeBackup(db, folder, BackupKind::OnExit, day);
        QFile read(earlier);
        QVERIFY(read.open(QIODevice::ReadOnly));
        const QByteArray earlierBytes = read.readAll();
        read.close();
        {
            Transaction tx(db);
            for (int i = 0; i < 3000; ++i)
                db.execWrite(QStringLiteral("INSERT INTO 服务项目信息表 (服务项目类别, 服务项目名称) VALUES (?, ?)"),
                             {QStringLiteral("机修"), QStringLiteral("项目%1").arg(i) + QString(40, QLatin1Char('x'))});
            tx.commit();
        }
        // Files may grow no further than the earlier backup (the database file is larger).
        const QString message = backupMessageUnder(db, folder, day, earlierBytes.size() + 4096);
        QVERIFY2(message.startsWith(QStringLiteral("备份没有完成, 没有留下不完整的文件")), qPrintable(message));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(earlier).fileName()});
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), earlierBytes);

        // A folder without the room is refused before a byte is written, naming the sizes.
        try {
            requireFreeSpace(folder, qint64(1) << 60);
            QFAIL("no refusal");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("剩余空间不足")) && e.message().contains(QStringLiteral(" MB")),
                     qPrintable(e.message()));
        }
    }

    // The same database backed up again where the disk fills up one byte short of the copy's
    // end: the last bytes written are those of its seal. The failure is reported and the
    // earlier backup of the name stays as it was.
    void aDiskFullUnderTheSealLeavesTheEarlierBackup()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        const QString folder = t.tempPath(QStringLiteral("bk"));
        const QDate day(2026, 5, 1);
        QFile earlier(takeBackup(db, folder, BackupKind::OnExit, day));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        const QByteArray earlierBytes = earlier.readAll();
        earlier.close();
        const QString message = backupMessageUnder(db, folder, day, earlierBytes.size() - 1);
        QVERIFY2(message.startsWith(QStringLiteral("备份没有完成, 没有留下不完整的文件")), qPrintable(message));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(earlier).fileName()});
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), earlierBytes);
    }
};

JC_TEST_MAIN(BackupTest)
#include "tst_backup.moc"
