// The first start of a workstation (this computer only, or a server), the connect dialog
// that offers it, the facts of the about box, and the login role that
// `juncheng-admin create --pg --role` makes for the workstations.
#include "app/admincli.h"
#include "shell/aboutform.h"
#include "shell/recovery.h"
#include "shell/core/settings.h"
#include "store/backupschedule.h"
#include "store/blankdb.h"
#include "store/journal.h"
#include "store/pgadmin.h"
#include "store/schema.h"
#include "store/tables.h"
#include "tests/support/filemode.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/messagerecorder.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace ui = testsupport::ui;

class FirstStartTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_home;
    // Set once in initTestCase and handed to the program through JUNCHENG_DATA_DIR in init.
    QString m_blankFolder;

private slots:
    void initTestCase()
    {
        if (QFileInfo::exists(shell::shopSettingsFile()))
            QSKIP("a Database.bin lies beside the test program");
        // The blank database the installation ships, made once.
        static QTemporaryDir data;
        m_blankFolder = data.path();
        store::ConnectionSettings s;
        s.sqliteFile = data.filePath(QStringLiteral("Data.BAK"));
        // Made new in Create mode; createBlankDatabase then fills it, as the installation would
        // ship it.
        store::Db db(s, store::OpenMode::Create);
        store::createBlankDatabase(db);
    }

    // Every test in a home of its own: no settings file, no database.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        // Settings and data go into the fresh home, so each test starts with neither.
        qputenv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("JUNCHENG_DATA_DIR", m_blankFolder.toLocal8Bit());
    }

    void firstStartOnlyWithoutSettingsAndDatabase()
    {
        // A fresh home with no settings and no database is a first start.
        QVERIFY(shell::isFirstStart());
        // A database made by `scripts/run.sh` (no settings file) is no first start.
        QDir().mkpath(QFileInfo(shell::defaultSqliteFile()).absolutePath());
        // A copied database without a settings file ends the first start.
        QFile::copy(shell::blankDatabaseFile(), shell::defaultSqliteFile());
        QVERIFY(!shell::isFirstStart());
        QFile::remove(shell::defaultSqliteFile());
        // An empty database file counts as none, so the first start comes back.
        QVERIFY(QFile(shell::defaultSqliteFile()).open(QIODevice::WriteOnly));   // left empty by a crash
        QVERIFY(shell::isFirstStart());
        // A settings file alone also ends the first start.
        QVERIFY(!shell::saveSettings(shell::loadSettings(), shell::userSettingsFile()).isEmpty());
        QVERIFY(!shell::isFirstStart());
    }

    // "This computer only": the database is made from the blank one, the settings written
    // with mode 0600, and the program can log in with the first super-user.
    void thisComputerOnly()
    {
        shell::WorkstationSettings settings = shell::loadSettings();
        ui::MessageRecorder messages;
        // The chooser returning true accepts the choice without showing a dialog; the defaults
        // mean this computer only.
        QCOMPARE(shell::runFirstStart(settings, [](shell::WorkstationSettings &) { return true; }, nullptr),
                 shell::FirstStartOutcome::Ready);
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY(!shell::isFirstStart());
        QCOMPARE(testsupport::fileMode(shell::userSettingsFile()), 0600);
        QCOMPARE(testsupport::fileMode(shell::defaultSqliteFile()), 0600);
        // No "*.before-restore" file may be left beside the new database.
        QCOMPARE(QDir(QFileInfo(shell::defaultSqliteFile()).absolutePath()).entryList({QStringLiteral("*.before-restore")}, QDir::Files),
                 QStringList());
        const shell::WorkstationSettings saved = shell::loadSettings(shell::userSettingsFile());
        QCOMPARE(saved.connection.backend, store::Backend::Sqlite);
        QCOMPARE(saved.connection.sqliteFile, shell::defaultSqliteFile());
        QVERIFY(saved.autoBackup);
        QCOMPARE(saved.backupPolicy.daily, 14);
        QCOMPARE(saved.backupPolicy.monthly, 12);
        QCOMPARE(saved.backupPolicy.at, QTime(12, 30));
        auto db = store::openDatabase(saved.connection);
        // The super-user's code finds the super-user's name in the new database, so the first
        // login works.
        QCOMPARE(db->scalar(QStringLiteral("SELECT 操作员姓名 FROM 操作员信息表 WHERE 操作员代号 = ?"), {store::kSuperUserCode}).toString(),
                 store::kSuperUserName);
    }

    // Without the blank database the start fails in words, and leaves nothing behind that
    // would make the next start skip the question.
    void missingBlankDatabaseIsReported()
    {
        QTemporaryDir empty;
        // An empty data folder, so no blank database can be copied.
        qputenv("JUNCHENG_DATA_DIR", empty.path().toLocal8Bit());
        // If a blank database is found elsewhere the failure cannot be produced.
        if (QFileInfo::exists(shell::blankDatabaseFile()))
            QSKIP("an installed blank database is found");
        shell::WorkstationSettings settings = shell::loadSettings();
        ui::MessageRecorder messages;
        QCOMPARE(shell::runFirstStart(settings, [](shell::WorkstationSettings &) { return true; }, nullptr),
                 shell::FirstStartOutcome::Failed);
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("无法建立数据库: ")), qPrintable(messages.lastText()));
        // Still a first start and no settings file, so the next start asks again.
        QVERIFY(shell::isFirstStart());
        QVERIFY(!QFileInfo::exists(shell::userSettingsFile()));
    }

    void cancelWritesNothing()
    {
        shell::WorkstationSettings settings = shell::loadSettings();
        // The chooser returning false cancels; neither the settings file nor the database is made.
        QCOMPARE(shell::runFirstStart(settings, [](shell::WorkstationSettings &) { return false; }, nullptr),
                 shell::FirstStartOutcome::Cancelled);
        QVERIFY(!QFileInfo::exists(shell::userSettingsFile()));
        QVERIFY(!QFileInfo::exists(shell::defaultSqliteFile()));
    }

    // A server: the connection is tested as the program uses it, the settings keep the
    // server's address, and the workstation leaves the backups to the server.
    void server()
    {
        if (testsupport::testBackend() != store::Backend::Postgres)
            QSKIP("the server case runs in the PostgreSQL run");
        testsupport::TestDatabase t;
        store::ConnectionSettings wrong = t.settings();
        // A database that does not exist on the test server, so the connection must fail.
        wrong.database = QStringLiteral("jc_no_such_database");
        // testConnection returns the error text starting with the connection's description, and an
        // empty string when the connection works.
        QVERIFY(shell::testConnection(wrong).startsWith(QStringLiteral("无法连接数据库 %1: ").arg(wrong.describe())));
        QCOMPARE(shell::testConnection(t.settings()), QString());

        shell::WorkstationSettings settings = shell::loadSettings();
        QCOMPARE(shell::runFirstStart(settings, [&](shell::WorkstationSettings &s) {
                     s.connection = t.settings();
                     // The quote and the '=' in the password must survive saving and loading
                     // unchanged.
                     s.connection.password = QStringLiteral("pa'ss=word");
                     return true;
                 }, nullptr),
                 shell::FirstStartOutcome::Ready);
        QCOMPARE(testsupport::fileMode(shell::userSettingsFile()), 0600);
        // A server choice makes no local SQLite file.
        QVERIFY(!QFileInfo::exists(shell::defaultSqliteFile()));
        const shell::WorkstationSettings saved = shell::loadSettings(shell::userSettingsFile());
        QCOMPARE(saved.connection.backend, store::Backend::Postgres);
        QCOMPARE(saved.connection.host, t.settings().host);
        QCOMPARE(saved.connection.port, t.settings().port);
        QCOMPARE(saved.connection.database, t.settings().database);
        QCOMPARE(saved.connection.user, t.settings().user);
        QCOMPARE(saved.connection.password, QStringLiteral("pa'ss=word"));
        // Server settings switch the automatic backup off.
        QVERIFY(!saved.autoBackup);
    }

    // The dialog as a person meets it: this computer only is the default; the server's boxes
    // wait until the server is chosen; a server without a name is refused and the dialog stays.
    void connectDialog()
    {
        ui::MessageRecorder messages;
        shell::WorkstationSettings settings = shell::loadSettings();
        bool serverBoxesIdle = false;
        // The handler runs on the next modal dialog while firstStartDialog waits in it.
        ui::onNextModal([&](QDialog *d) {
            serverBoxesIdle = !ui::box(d, QStringLiteral("服务器名称"))->isEnabled()
                              && !ui::box(d, QStringLiteral("端口"))->isEnabled()
                              && !ui::box(d, QStringLiteral("密码"))->isEnabled();
            QVERIFY(ui::click(d, QStringLiteral("确定")));
        });
        // firstStartDialog returns true when the dialog is accepted with the default choice.
        QVERIFY(shell::firstStartDialog(nullptr, settings));
        QVERIFY(serverBoxesIdle);
        QCOMPARE(settings.connection.backend, store::Backend::Sqlite);
        QCOMPARE(messages.texts(), QStringList());

        bool stayed = false;
        ui::onNextModal([&](QDialog *d) {
            // Choosing the server option enables its boxes and fills the database name with
            // "ve0z160_db".
            QVERIFY(ui::click(d, QStringLiteral("连接数据库服务器（多台电脑共用一个数据库）")));
            QVERIFY(ui::box(d, QStringLiteral("服务器名称"))->isEnabled());
            QCOMPARE(qobject_cast<QLineEdit *>(ui::box(d, QStringLiteral("数据库名")))->text(), QStringLiteral("ve0z160_db"));
            // OK with no server name is refused with a message, and the dialog stays open.
            QVERIFY(ui::click(d, QStringLiteral("确定")));
            stayed = d->isVisible();
            QVERIFY(ui::click(d, QStringLiteral("取消")));
        });
        // Cancelling returns false and leaves settings with its SQLite backend.
        QVERIFY(!shell::firstStartDialog(nullptr, settings));
        QVERIFY(stayed);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("请输入服务器名称")});
        QCOMPARE(settings.connection.backend, store::Backend::Sqlite);
    }

    void aboutFacts()
    {
        testsupport::TestDatabase t;
        const bool sqlite = t.db().isSqlite();
        // Default settings plus the open database give five lines: name and version, backend,
        // schema version, location, and the program's data folder.
        const QStringList facts = shell::programFacts(shell::WorkstationSettings(), &t.db());
        QCOMPARE(facts, QStringList({QStringLiteral("骏程汽车维修管理系统 6.01版"),
                                     sqlite ? QStringLiteral("数据库: SQLite (本机)") : QStringLiteral("数据库: PostgreSQL (服务器)"),
                                     QStringLiteral("数据库结构版本: %1").arg(store::Schema::version),
                                     QStringLiteral("数据库位置: %1").arg(sqlite ? t.settings().sqliteFile : t.settings().describe()),
                                     QStringLiteral("程序数据: %1").arg(m_blankFolder)}));
    }

    // The workstations' role reads and writes rows (and takes backups) but changes no table,
    // and is no superuser; a superuser role is refused.
    void workstationRole()
    {
        if (testsupport::testBackend() != store::Backend::Postgres)
            QSKIP("a PostgreSQL matter");
        // The process id makes the database and role names unique, so runs at the same time do not
        // collide.
        const QString suffix = QString::number(QCoreApplication::applicationPid());
        store::ConnectionSettings owner = testsupport::pgServer();
        owner.database = QStringLiteral("jc_role_") + suffix;
        const QString role = QStringLiteral("jc_clerk_") + suffix, superRole = QStringLiteral("jc_super_") + suffix,
                      memberRole = QStringLiteral("jc_member_") + suffix;
        store::Db admin(testsupport::pgServer());
        // Drops the database and all three roles; run before the test for leftovers and after it.
        const auto cleanup = [&] {
            store::pgDropDatabase(owner);
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(superRole));
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(memberRole));
        };
        cleanup();
        // The role password holds an apostrophe and Chinese characters, which must reach the
        // server intact.
        QCOMPARE(app::runAdminCli({QStringLiteral("juncheng-admin"), QStringLiteral("create"), QStringLiteral("--pg"), testsupport::conninfo(owner),
                                   QStringLiteral("--role"), role, QStringLiteral("--role-password"), QStringLiteral("it's 密码")}),
                 0);
        const auto flags = admin.one(QStringLiteral("SELECT rolsuper, rolcreatedb, rolcreaterole, rolcanlogin, rolpassword IS NOT NULL "
                                                    "FROM pg_authid WHERE rolname = ?"), {role});
        QVERIFY(flags);
        // In order: no superuser, no database creation, no role creation, may log in, has a
        // password.
        QCOMPARE(QList<bool>({store::toBool(flags->value(0)), store::toBool(flags->value(1)), store::toBool(flags->value(2)),
                              store::toBool(flags->value(3)), store::toBool(flags->value(4))}),
                 QList<bool>({false, false, false, true, true}));
        {
            store::ConnectionSettings clerk = owner;
            clerk.user = role;
            // Opening as the new role also runs the program's schema check as that role.
            auto db = store::openDatabase(clerk);   // the program's own connection and schema check
            // Writing a journal row, updating a row, emptying a table and taking a backup must all
            // work as the workstation role.
            store::writeJournal(*db, QStringLiteral("登录"), QStringLiteral("陈芳"));
            db->execWrite(QStringLiteral("UPDATE 部门信息 SET 部门电话 = ? WHERE 部门编号 = '0000'"), {QStringLiteral("123")});
            store::emptyTable(*db, QStringLiteral("操作流水表"));   // the system initialisation
            QTemporaryDir backups;
            store::runScheduledBackup(*db, backups.path(), QDate::currentDate(), store::BackupPolicy());
            // Each of these statements changes tables or databases and must throw for the role.
            for (const char *refused : {"CREATE TABLE 偷偷 (a INTEGER)", "DROP TABLE 操作流水表", "ALTER TABLE 部门信息 ADD COLUMN x INTEGER",
                                        "CREATE DATABASE jc_other"}) {
                bool failed = false;
                try { db->exec(QString::fromUtf8(refused)); } catch (const store::DbError &) { failed = true; }
                QVERIFY2(failed, refused);
            }
        }
        // Granting again (with a new password) is allowed; the owner, a superuser and a member
        // of the owner's role are refused. The password reaches the server hashed: a server
        // logging every statement never writes it.
        const QStringList grant{QStringLiteral("juncheng-admin"), QStringLiteral("grant"), QStringLiteral("--pg"), testsupport::conninfo(owner),
                                QStringLiteral("--role")};
        // The host is a directory here; the server's log lies one level above it.
        QFile log(QDir(owner.host).filePath(QStringLiteral("../server.log")));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        // Reading from the current end means only what this grant logs is read.
        log.seek(log.size());
        // Every statement on this database is logged from now on, so the password would show if it
        // were sent in clear.
        admin.exec(QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(owner.database));
        // A new password unique to the run, so finding it in the log cannot be a coincidence.
        const QString secret = QStringLiteral("Clear-Pw-") + suffix;
        QCOMPARE(app::runAdminCli(grant + QStringList{role, QStringLiteral("--role-password"), secret}), 0);
        const QByteArray logged = log.readAll();
        // Without a logged ALTER ROLE the next check would prove nothing.
        QVERIFY2(logged.contains("ALTER ROLE"), "the server logged no statement");
        QVERIFY2(!logged.contains(secret.toUtf8()), "the clear password is in the server's log");
        // The stored password is a SCRAM-SHA-256 hash.
        QVERIFY(admin.scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {role}).toString()
                    .startsWith(QLatin1String("SCRAM-SHA-256$")));
        // Granting to the database's owner is refused with exit code 1.
        QCOMPARE(app::runAdminCli(grant + QStringList{owner.user}), 1);
        admin.exec(QStringLiteral("CREATE ROLE %1 SUPERUSER LOGIN").arg(superRole));
        QCOMPARE(app::runAdminCli(grant + QStringList{superRole}), 1);
        // The refusal leaves the superuser role as it was.
        QVERIFY(store::toBool(admin.scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = ?"), {superRole})));
        // A role that is a member of the owner's role is refused too.
        admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE %2").arg(memberRole, owner.user));
        QCOMPARE(app::runAdminCli(grant + QStringList{memberRole}), 1);
        cleanup();
    }
};

JC_TEST_MAIN(FirstStartTest)
#include "tst_firststart.moc"
