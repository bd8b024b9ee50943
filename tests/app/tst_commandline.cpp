// The command lines of juncheng and juncheng-admin as a person types them: --help and
// --version answer without a display or a database, a wrong option is named with the help
// and exit status 2.
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include "tests/support/testdb.h"

// Starts the built programs as child processes in an empty home and checks the exit status and one
// line of each output stream.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    // Each row names the program, its arguments, the exit status, and the start of one line
    // expected on standard output and on standard error; an empty string skips that check.
    void answers_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");   // a line of standard output
        QTest::addColumn<QString>("err");   // a line of standard error
        const QString gui = QStringLiteral(JUNCHENG_PROGRAM), admin = QStringLiteral(JUNCHENG_ADMIN_TOOL);
        QTest::newRow("juncheng --help") << gui << QStringList{"--help"} << 0 << "  -v, --version" << "";
        QTest::newRow("juncheng -h") << gui << QStringList{"-h"} << 0 << "  -h, --help" << "";
        QTest::newRow("juncheng --version") << gui << QStringList{"--version"} << 0 << "骏程汽车维修管理系统 6.01版" << "";
        QTest::newRow("juncheng -v") << gui << QStringList{"-v"} << 0 << "骏程汽车维修管理系统 6.01版" << "";
        QTest::newRow("juncheng --bogus") << gui << QStringList{"--bogus"} << 2 << "" << "不认识的参数 --bogus";
        // -platform offscreen is taken as Qt's own option with its value, so only --nosuch is
        // reported as unknown.
        QTest::newRow("juncheng -platform is Qt's") << gui << QStringList{"-platform", "offscreen", "--nosuch"} << 2 << ""
                                                   << "不认识的参数 --nosuch";
        QTest::newRow("admin --help") << admin << QStringList{"--help"} << 0 << "用法: juncheng-admin <命令> <数据库> [选项]" << "";
        QTest::newRow("admin -h") << admin << QStringList{"-h"} << 0 << "用法: juncheng-admin <命令> <数据库> [选项]" << "";
        // Only the start of the version line is given, so the schema version number that follows
        // it may take any value.
        QTest::newRow("admin --version") << admin << QStringList{"--version"} << 0
                                         << "juncheng-admin (骏程汽车维修管理系统 6.01版), 数据库结构版本 " << "";
        QTest::newRow("admin without a command") << admin << QStringList{} << 2 << "" << "用法: juncheng-admin <命令> <数据库> [选项]";
        QTest::newRow("admin --bogus") << admin << QStringList{"check", "--bogus"} << 2 << "" << "不认识的参数 --bogus";
        QTest::newRow("admin -x") << admin << QStringList{"-x", "check"} << 2 << "" << "不认识的参数 -x";
        // --to is the last argument, so it has no value.
        QTest::newRow("admin missing value") << admin << QStringList{"backup", "--sqlite", "a.db", "--to"} << 2 << ""
                                             << "选项 --to 缺少参数";
        // A second bare word is reported as an unknown argument, not run as a second command.
        QTest::newRow("admin two commands") << admin << QStringList{"check", "backup"} << 2 << "" << "不认识的参数 backup";
        QTest::newRow("admin --daily 0") << admin << QStringList{"backup", "--daily", "0"} << 2 << ""
                                         << "选项 --daily 的参数应为正整数";
        // The --name=value form is parsed too; a negative value is refused while zero passes here,
        // but --daily refuses zero.
        QTest::newRow("admin --monthly -1") << admin << QStringList{"backup", "--monthly=-1"} << 2 << ""
                                            << "选项 --monthly 的参数应为非负整数";
        QTest::newRow("admin unknown command") << admin << QStringList{"bogus"} << 2 << "" << "不认识的命令 bogus";
        // A missing database gives status 1, not the status 2 of a usage error.
        QTest::newRow("admin no database") << admin << QStringList{"check"} << 1 << ""
                                           << "错误: 请用 --sqlite FILE 或 --pg CONNINFO 指定一个数据库";
    }
    void answers()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No display: --help and --version need none, and a refusal comes before any window.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // All five variables point at the same temporary directory, so anything the program writes
        // ends up under it, where the final check looks.
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            env.insert(QString::fromLatin1(name), home.path());
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        QVERIFY(p.waitForFinished(60000));
        const QStringList stdOut = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        const QStringList stdErr = QString::fromUtf8(p.readAllStandardError()).split(QLatin1Char('\n'));
        // Both streams joined into one text that every failure message prints in full.
        const QString both = stdOut.join('\n') + QStringLiteral("\n--- stderr:\n") + stdErr.join('\n');
        QVERIFY2(p.exitStatus() == QProcess::NormalExit, qPrintable(both));
        QVERIFY2(p.exitCode() == status, qPrintable(both));
        // Matches by startsWith, so an expected line only needs to begin the way the row gives it.
        auto hasLine = [](const QStringList &lines, const QString &start) {
            return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
        };
        if (!out.isEmpty())
            QVERIFY2(hasLine(stdOut, out), qPrintable(both));
        if (!err.isEmpty())
            QVERIFY2(hasLine(stdErr, err), qPrintable(both));
        // An answer or a refusal leaves nothing of the program's (settings, log) in the home.
        QVERIFY(!QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("juncheng"))));
    }

    // A command run on a database leaves its start and end in the user's error log, a role's
    // password never.
    void anAdminCommandIsLogged()
    {
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            env.insert(QString::fromLatin1(name), home.path());
        p.setProcessEnvironment(env);
        const QString db = QDir(home.path()).filePath(QStringLiteral("shop.db"));
        // The role password is passed so the log can be checked for it afterwards.
        p.start(QStringLiteral(JUNCHENG_ADMIN_TOOL), {QStringLiteral("create"), QStringLiteral("--sqlite"), db,
                                                      QStringLiteral("--role-password"), QStringLiteral("s3cret-pw")});
        QVERIFY(p.waitForFinished(120000));
        // The log lies directly under the temporary home, because HOME and every XDG variable
        // point there.
        QFile log(QDir(home.path()).filePath(QStringLiteral("juncheng/juncheng.log")));
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(p.readAllStandardError())));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(text.contains(QStringLiteral("juncheng-admin create 开始: ") + db), qPrintable(text));
        // The expected end line carries the exit code the process really returned, so the test
        // holds whatever status create ended with.
        QVERIFY2(text.contains(QStringLiteral("juncheng-admin create 结束, 退出代码 %1").arg(p.exitCode())), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("s3cret-pw")));
    }
};

JC_TEST_MAIN(CommandLineTest)
#include "tst_commandline.moc"
