// The start of the real program (app::runProgram, as main calls it) on databases an upgrade
// of the program meets: older schema versions (every one since the first), a newer one, a
// database without this program's tables and one that cannot be reached, on SQLite and on
// PostgreSQL as the tables' owner and as the workstations' restricted role.
//
//   test_upgradestart          runs every case, each in a child process of its own
//   test_upgradestart child    the program itself, driven: questions are answered "是",
//                              any dialog (the login, the connect dialog, a file dialog) is
//                              noted and closed, so the program ends after its start
//
// For each case: which messages came, whether the login, the connect dialog or the restore's
// file dialog appeared, every row of every table kept, the schema version afterwards.

#include "app/pgrole.h"
#include "app/program.h"
#include "shell/application.h"
#include "shell/common/messages.h"
#include "shell/core/settings.h"
#include "store/blankdb.h"
#include "store/pgadmin.h"
#include "store/schema.h"
#include "store/upgrade.h"
#include "tests/support/olderschema.h"
#include "tests/support/ui/messagerecorder.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// ---- the child: the program, driven ----

void say(const QString &line)
{
    // Line breaks become blanks so that the parent, which splits the output on newlines, keeps
    // each message on one line. Each line is flushed so it reaches the parent even if the child
    // ends abruptly.
    std::printf("%s\n", QString(line).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
    std::fflush(stdout);
}

// Each visible top-level dialog except a progress dialog is reported and rejected. A file dialog
// is reported as "file" instead of by its title.
void closeEveryDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(w);
        if (!dialog || !dialog->isVisible() || qobject_cast<QProgressDialog *>(dialog))
            continue;
        say(QStringLiteral("FORM|") + (qobject_cast<QFileDialog *>(dialog) ? QStringLiteral("file") : dialog->windowTitle()));
        dialog->reject();
    }
}

// Registered through addFormRegistrar, so the timer is created inside the program's start, with
// qApp as its parent. It then checks for dialogs every 30 ms until the program ends.
void startDriver()
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, &closeEveryDialog);
    timer->start(30);
}

// Each message box is logged and given the agreeing answer. The child always returns 0, and the
// parent judges the end from the RC line together with the process's exit status and code.
int runChild(int argc, char **argv)
{
    shell::Messages::setTestHook([](const shell::MessageBoxText &box) {
        say(QStringLiteral("MSG|") + box.text);
        return testsupport::ui::agreeingAnswer(box);
    });
    shell::addFormRegistrar(&startDriver);
    const int rc = app::runProgram(argc, argv);
    say(QStringLiteral("RC|%1").arg(rc));
    return 0;
}

// ---- the parent: the cases ----

enum class Kind { Older, Newer, NoTables, Unreachable };

struct Case {
    QString backend;    // sqlite, pg-owner, pg-station
    Kind kind;
    int version = 0;    // Older: the version made
    QString name() const
    {
        // The names follow the order of Kind, since it indexes them by int(kind).
        static const char *kinds[] = {"older", "newer", "no tables", "unreachable"};
        return QStringLiteral("%1 %2%3").arg(backend, QString::fromLatin1(kinds[int(kind)]),
                                             kind == Kind::Older ? QStringLiteral(" %1").arg(version) : QString());
    }
};

// Every row of every table there is, whatever the version: table -> hash of its sorted rows.
QMap<QString, QByteArray> digest(store::Db &db)
{
    // Covers whatever tables the database holds, so tables of any version are compared. Rows are
    // sorted before hashing so the query's row order does not matter. Each table maps to the SHA-1
    // hex, a colon and the row count, e.g. "…:2" for two rows.
    QMap<QString, QByteArray> out;
    for (const QString &table : store::databaseTables(db)) {
        QStringList rows;
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1").arg(table));
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(QLatin1Char('\x1f'));
        }
        rows.sort();
        out[table] = QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex()
                     + ':' + QByteArray::number(rows.size());
    }
    return out;
}

void addShopRows(store::Db &db)
{
    // All three rows go in under one transaction. The settlement row refers to work order 00000001
    // inserted just before it.
    store::Transaction tx(db);
    db.execWrite(QStringLiteral("INSERT INTO 托修单主表 (托修单编号, 接车时间, 车牌号码) VALUES ('00000001', ?, '粤B12345')"),
                 {QDate(2026, 12, 1)});
    db.execWrite(QStringLiteral("INSERT INTO 结算单主表 (结算单编号, 托修单编号, 完工时间, 车牌号码) VALUES ('00000001', '00000001', ?, '粤B12345')"),
                 {QDate(2026, 12, 2)});
    db.execWrite(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES ('机修')"));
    tx.commit();
}

struct Outcome {
    QStringList messages;
    QStringList forms;
    // Set only when an RC line was seen and the process exited normally with code 0.
    bool ended = false;     // normally, with status 0 (a sanitizer report fails it)
    QString errors;         // what the program wrote on its error channel
};

class Runner {
public:
    Runner(const QString &self, const QString &pg) : m_self(self), m_pg(pg) {}

    // Empty when the case held, else what went wrong.
    QString run(const Case &c, int n)
    {
        // Each case gets its own temporary home, used as HOME and for every XDG path of the child,
        // and removed when run returns.
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        // The blank database the installation ships, for the recovery.
        {
            store::ConnectionSettings blank;
            blank.sqliteFile = QDir(data).filePath(QStringLiteral("Data.BAK"));
            store::Db db(blank, store::OpenMode::Create);
            store::createBlankDatabase(db);
        }
        shell::WorkstationSettings ws;
        ws.backupFolder = home.filePath(QStringLiteral("备份"));
        // With automatic backup off, the only backup in backupFolder can come from the upgrade,
        // which the Older check requires to be exactly one file.
        ws.autoBackup = false;
        store::ConnectionSettings owner;
        if (c.backend == QLatin1String("sqlite")) {
            owner.sqliteFile = home.filePath(QStringLiteral("shop.db"));
        } else {
            owner = store::parsePgConnInfo(m_pg);
            // Each case gets its own PostgreSQL database by index, and one left over from an
            // earlier run is dropped first.
            owner.database = QStringLiteral("jc_upgradestart_%1").arg(n);
            if (store::pgDatabaseExists(owner))
                store::pgDropDatabase(owner);
            store::pgCreateDatabase(owner);
        }
        ws.connection = owner;
        QMap<QString, QByteArray> before;
        int versionBefore = 0;
        if (c.kind != Kind::Unreachable) {
            store::Db db(owner, store::OpenMode::Create);
            if (c.kind == Kind::NoTables) {
                // The database is not empty, but it has none of this program's tables.
                db.exec(QStringLiteral("CREATE TABLE 别的程序 (x INTEGER)"));
            } else {
                store::createBlankDatabase(db);
                addShopRows(db);
                if (c.kind == Kind::Older)
                    testsupport::makeOlderSchema(db, c.version);
                else
                    store::setStoredSchemaVersion(db, store::Schema::version + 1);
            }
            // The restricted role is granted after the tables exist. Only the workstation settings
            // log in as that role, while `owner` keeps the owner's connection for the checks after
            // the run.
            if (c.backend == QLatin1String("pg-station")) {
                app::grantWorkstationRole(owner, QStringLiteral("jc_station"), QStringLiteral("station-pw"));
                ws.connection.user = QStringLiteral("jc_station");
                ws.connection.password = QStringLiteral("station-pw");
            }
            // The digest and version before the run are taken through the owner's connection.
            before = digest(db);
            versionBefore = store::storedSchemaVersion(db);
        } else if (c.backend == QLatin1String("sqlite")) {
            ws.connection.sqliteFile = home.filePath(QStringLiteral("missing.db"));
        } else {
            // Port 1 makes the PostgreSQL connection fail while leaving the rest of the settings
            // valid.
            ws.connection.port = 1;   // nothing listens there
        }
        // This path lies under home/config, which runProgram passes to the child as
        // XDG_CONFIG_HOME.
        const QString settingsFile = home.filePath(QStringLiteral("config/juncheng/Database.bin"));
        QDir().mkpath(QFileInfo(settingsFile).absolutePath());
        // An empty result from saveSettings is treated as failure.
        if (shell::saveSettings(ws, settingsFile).isEmpty())
            return QStringLiteral("settings not written");

        const Outcome o = runProgram(home.path(), data);
        QStringList faults;
        const auto expect = [&](bool holds, const QString &what) {
            if (!holds)
                faults << what;
        };
        const bool login = o.forms.contains(QStringLiteral("系统登录"));
        const bool recovery = o.forms.contains(QStringLiteral("数据库选择"));
        expect(o.ended, QStringLiteral("the program did not end"));
        expect(!o.forms.contains(QStringLiteral("file")), QStringLiteral("the restore's file dialog appeared"));
        // value(0) gives an empty string when no message came, so the checks below fail instead of
        // reading past the end.
        const QString first = o.messages.value(0);
        const QString older = QString::number(c.version), current = QString::number(store::Schema::version);
        switch (c.kind) {
        case Kind::Older:
            expect(!recovery, QStringLiteral("the connection recovery ran"));
            // The restricted role cannot upgrade, so it expects a single message naming the stored
            // version and the administrator's upgrade command, and no login.
            if (c.backend == QLatin1String("pg-station")) {
                expect(o.messages.size() == 1 && first.contains(QStringLiteral("数据库结构版本为 ") + older)
                           && first.contains(QStringLiteral("juncheng-admin upgrade --pg")),
                       QStringLiteral("no message naming the administrator's upgrade"));
                expect(!login, QStringLiteral("the login came without the upgrade"));
            } else {
                // The owner's first message must name both versions, e.g. 3 and 5 give "结构版本为 3,
                // 本程序的结构版本为 5".
                expect(first.contains(QStringLiteral("结构版本为 %1, 本程序的结构版本为 %2").arg(older, current)),
                       QStringLiteral("no question naming both versions"));
                expect(o.messages.value(1).startsWith(QStringLiteral("数据库已升级到结构版本 ") + current),
                       QStringLiteral("no message that the upgrade was done"));
                expect(login, QStringLiteral("no login after the upgrade"));
                expect(QDir(ws.backupFolder).entryList({QStringLiteral("*升级前备份.bak")}, QDir::Files).size() == 1,
                       QStringLiteral("no backup kept before the upgrade"));
            }
            break;
        case Kind::Newer:
            // A newer database must produce exactly this one message and nothing more.
            expect(o.messages == QStringList{QStringLiteral("数据库结构版本为 %1, 本程序只认识到 %2, 请先升级本程序。")
                                                 .arg(store::Schema::version + 1).arg(store::Schema::version)},
                   QStringLiteral("not the one message naming both versions"));
            expect(!login && !recovery, QStringLiteral("the program went on"));
            break;
        case Kind::NoTables:
        case Kind::Unreachable:
            // The child writes a message on one line: its line breaks become blanks.
            expect(first.startsWith(QStringLiteral("数据库连接出错,请输入你的的服务器名称和密码!  "))
                       && first.size() > 30,
                   QStringLiteral("the recovery's first message does not say what failed"));
            expect(c.kind != Kind::NoTables || first.contains(QStringLiteral("没有本系统的数据表")),
                   QStringLiteral("the missing tables are not named"));
            expect(recovery && !login, QStringLiteral("no connection recovery"));
            break;
        }
        if (c.kind != Kind::Unreachable) {
            store::Db db(owner);
            const int versionAfter = store::storedSchemaVersion(db);
            // Only an Older case run by the owner is expected to raise the version. Every other
            // case must leave it as it was.
            const bool upgraded = c.kind == Kind::Older && c.backend != QLatin1String("pg-station");
            expect(versionAfter == (upgraded ? store::Schema::version : versionBefore),
                   QStringLiteral("version afterwards %1").arg(versionAfter));
            const QMap<QString, QByteArray> after = digest(db);
            // Every table present before the run must hash the same afterwards. Tables added by
            // the upgrade are not compared.
            for (auto it = before.begin(); it != before.end(); ++it)
                expect(after.value(it.key()) == it.value(), QStringLiteral("rows of %1 changed").arg(it.key()));
            if (upgraded)
                expect(store::checkSchema(db).isEmpty(), QStringLiteral("schema after the upgrade: ")
                                                             + store::checkSchema(db).join(QLatin1Char(';')));
        }
        if (c.backend != QLatin1String("sqlite"))
            store::pgDropDatabase(owner);
        if (faults.isEmpty())
            return {};
        // The report adds the messages, dialogs and the tail of the error channel after the
        // faults.
        return faults.join(QStringLiteral("; ")) + QStringLiteral("\n    messages: ") + o.messages.join(QStringLiteral(" | "))
               + QStringLiteral("\n    dialogs: ") + o.forms.join(QStringLiteral(", ")) + QStringLiteral("\n    errors: ") + o.errors;
    }

private:
    Outcome runProgram(const QString &home, const QString &data)
    {
        QProcess child;
        // The child gets its own home, config, data and state folders and the offscreen platform,
        // so it reads the settings written above and opens no window.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data-home"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
        env.insert(QStringLiteral("JUNCHENG_DATA_DIR"), data);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(m_self, {QStringLiteral("child")});
        Outcome o;
        // After 120 s the child is killed and an empty Outcome is returned, whose `ended` is
        // false.
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            return o;
        }
        for (const QString &line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("MSG|")))
                o.messages << line.mid(4);
            else if (line.startsWith(QLatin1String("FORM|")))
                o.forms << line.mid(5);
            else if (line.startsWith(QLatin1String("RC|")))
                o.ended = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        }
        // Only the last 2000 characters of the error channel are kept.
        o.errors = QString::fromLocal8Bit(child.readAllStandardError()).right(2000);
        return o;
    }

    QString m_self;
    QString m_pg;
};

} // namespace

int main(int argc, char **argv)
{
    // The child mode returns before a QCoreApplication is made here, because runProgram builds the
    // program's own application.
    if (argc > 1 && QByteArray(argv[1]) == "child")
        return runChild(argc, argv);
    QCoreApplication app(argc, argv);
    const QString pg = qEnvironmentVariable("JUNCHENG_TEST_PG");
    QList<Case> cases;
    for (const QString &backend : {QStringLiteral("sqlite"), QStringLiteral("pg-owner"), QStringLiteral("pg-station")}) {
        // PostgreSQL cases run only when JUNCHENG_TEST_PG is set.
        if (backend != QLatin1String("sqlite") && pg.isEmpty())
            continue;
        const bool station = backend == QLatin1String("pg-station");
        // The restricted role tries only the version just below the current one, while the others
        // try every older version from 1. For example, with version 5 the owner runs 1 to 4 and
        // the restricted role runs only 4.
        for (int v = station ? store::Schema::version - 1 : 1; v < store::Schema::version; ++v)
            cases << Case{backend, Kind::Older, v};
        cases << Case{backend, Kind::Newer};
        if (!station)
            cases << Case{backend, Kind::NoTables} << Case{backend, Kind::Unreachable};
    }
    Runner runner(QCoreApplication::applicationFilePath(), pg);
    int failed = 0;
    for (int i = 0; i < cases.size(); ++i) {
        QString problem;
        try {
            problem = runner.run(cases[i], i);
        } catch (const store::DbError &e) {
            problem = QStringLiteral("set-up failed: ") + e.message();
        }
        std::printf("%s %s%s\n", problem.isEmpty() ? "PASS" : "FAIL", qPrintable(cases[i].name()),
                    problem.isEmpty() ? "" : qPrintable(QStringLiteral("\n    ") + problem));
        failed += problem.isEmpty() ? 0 : 1;
    }
    std::printf("%lld cases, %d failed\n", qlonglong(cases.size()), failed);
    // The exit status is 1 if any case failed, else 0.
    return failed == 0 ? 0 : 1;
}
