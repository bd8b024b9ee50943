// What the shop's support person relies on: where Database.bin is read from and written
// to, the error log (rotation, owner-only, nothing secret), and "复制诊断信息" in 关于软件.
#include "shell/aboutform.h"
#include "shell/common/messages.h"
#include "shell/core/errorlog.h"
#include "shell/core/settings.h"
#include "store/schema.h"
#include "tests/support/filemode.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace ui = testsupport::ui;

namespace {

void writeIni(const QString &path, const QString &server, int mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Server/Server"), server);
        ini.setValue(QStringLiteral("Password/PWD"), QStringLiteral("pw-") + server);
        ini.setValue(QStringLiteral("Ticket/Paper"), server);   // a setting no save writes
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Runs the look-up as a user other than the file's owner would: as root (who reads every
// file) the real and effective user become "nobody" meanwhile.
template <class F> auto asOrdinaryUser(F lookUp)
{
    if (::geteuid() != 0)
        return lookUp();
    const uid_t nobody = 65534;
    if (::setresuid(nobody, nobody, 0) != 0)
        qFatal("cannot act as an ordinary user");
    auto result = lookUp();
    if (::setresuid(0, 0, 0) != 0)
        qFatal("cannot return to root");
    return result;
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class SupportTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_home;

    bool sqlitePass() const { return testsupport::testBackend() == store::Backend::Sqlite; }

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        // Open to others, so that the look-up as "nobody" reaches the files.
        QFile::setPermissions(m_home->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        qputenv("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_home->filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_STATE_HOME", m_home->filePath(QStringLiteral("state")).toLocal8Bit());
    }
    void cleanup()
    {
        shell::ErrorLog::close();
    }

    // The user's own folders come from the XDG variables; Qt names no state folder.
    void foldersFollowXdg()
    {
        QCOMPARE(shell::userSettingsFile(), m_home->filePath(QStringLiteral("config/juncheng/Database.bin")));
        QCOMPARE(shell::defaultSqliteFile(), m_home->filePath(QStringLiteral("data/juncheng/ve0z160_db.sqlite")));
        QCOMPARE(shell::ErrorLog::defaultFile(), m_home->filePath(QStringLiteral("state/juncheng/juncheng.log")));
        QCOMPARE(shell::settingsFileCandidates(), QStringList({shell::userSettingsFile(), shell::shopSettingsFile()}));
        qputenv("XDG_STATE_HOME", "relative/state");
        QCOMPARE(shell::userStateFolder(), QDir::homePath() + QStringLiteral("/.local/state/juncheng"));
    }

    // The user's own Database.bin wins over the shop-wide default beside the program, one
    // that only root may read is passed over, and a save goes to the user's own file only,
    // owner-only, leaving the shop-wide file as it was.
    void lookupAndSave_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<int>("shopMode");   // 0: no shop-wide file
        QTest::addColumn<QString>("read");   // the server read: "user", "shop" or "" (defaults)
        QTest::newRow("only shop-wide") << false << 0644 << QStringLiteral("shop");
        QTest::newRow("only the user's") << true << 0 << QStringLiteral("user");
        QTest::newRow("both") << true << 0644 << QStringLiteral("user");
        QTest::newRow("root-only beside, and the user's") << true << 0600 << QStringLiteral("user");
        QTest::newRow("root-only beside only") << false << 0600 << QString();
    }
    void lookupAndSave()
    {
        if (!sqlitePass())
            QSKIP("no database is read; the SQLite pass covers it");
        QFETCH(bool, user);
        QFETCH(int, shopMode);
        QFETCH(QString, read);
        const QString userFile = shell::userSettingsFile();
        const QString shopFile = m_home->filePath(QStringLiteral("program/Database.bin"));
        // The program's own order, with the test's stand-in for the folder of the program.
        QStringList candidates = shell::settingsFileCandidates();
        candidates.replace(candidates.indexOf(shell::shopSettingsFile()), shopFile);
        if (user)
            writeIni(userFile, QStringLiteral("user"), 0644);
        if (shopMode) {
            // Beside the program, as a `sudo juncheng` leaves it: root's, and maybe root's alone.
            writeIni(shopFile, QStringLiteral("shop"), ::geteuid() == 0 ? shopMode : (shopMode == 0600 ? 0 : shopMode));
        }
        const QString found = asOrdinaryUser([&] { return shell::readableSettingsFile(candidates); });
        QCOMPARE(found, read.isEmpty() ? QString() : read == QLatin1String("user") ? userFile : shopFile);
        shell::WorkstationSettings s = shell::loadSettings(found);
        QCOMPARE(s.connection.sqliteFile, read.isEmpty() ? shell::defaultSqliteFile() : read);

        // The next save: the user's own file, 0600 even where an older one was 0644.
        const QByteArray shopBefore = digest(shopFile);
        const QString besideProgram = shell::shopSettingsFile();
        const bool besideBefore = QFileInfo::exists(besideProgram);
        s.connection.password = QStringLiteral("new secret");
        // As the save does with the shop-wide file beside the program: what it says beyond the
        // connection reaches the user's first file.
        shell::startUserSettingsFrom(asOrdinaryUser([&] { return shell::readableSettingsFile({shopFile}); }), userFile);
        const QString written = shell::saveSettings(s);
        if (!besideBefore && QFileInfo::exists(besideProgram))
            QFile::remove(besideProgram);   // never the program's folder
        QCOMPARE(written, userFile);
        QCOMPARE(testsupport::fileMode(userFile), 0600);
        if (!user)
            QCOMPARE(testsupport::fileMode(QFileInfo(userFile).absolutePath()), 0700);   // made by the save
        QCOMPARE(digest(shopFile), shopBefore);
        QCOMPARE(QSettings(userFile, QSettings::IniFormat).value(QStringLiteral("Ticket/Paper")).toString(), read);
        QCOMPARE(shell::loadSettings(userFile).connection.password, QStringLiteral("new secret"));
        QCOMPARE(shell::loadSettings(userFile).connection.sqliteFile, s.connection.sqliteFile);
    }

    // The log is rotated by size into a fixed number of files, each owner-only, and its tail
    // reads on across the newest two.
    void logRotates()
    {
        if (!sqlitePass())
            QSKIP("no database is read; the SQLite pass covers it");
        const QString file = m_home->filePath(QStringLiteral("state/juncheng/juncheng.log"));
        shell::ErrorLog::open(file, {400, 3});
        for (int i = 0; i < 40; ++i)
            shell::ErrorLog::write(shell::LogLevel::Warning, QStringLiteral("第 %1 行").arg(i, 2, 10, QLatin1Char('0')));
        QCOMPARE(testsupport::fileMode(QFileInfo(file).absolutePath()), 0700);
        for (const QString &name : {file, file + QStringLiteral(".1"), file + QStringLiteral(".2")}) {
            QVERIFY2(QFileInfo::exists(name), qPrintable(name));
            QVERIFY(QFileInfo(name).size() <= 400);
            QCOMPARE(testsupport::fileMode(name), 0600);
        }
        QVERIFY(!QFileInfo::exists(file + QStringLiteral(".3")));
        QVERIFY(readAll(file + QStringLiteral(".2")).contains(QStringLiteral("[warning] 第 ")));
        const QStringList tail = shell::ErrorLog::tail(12);
        QCOMPARE(tail.size(), 12);
        for (int i = 0; i < 12; ++i)
            QVERIFY2(tail[i].endsWith(QStringLiteral("[warning] 第 %1 行").arg(28 + i)), qPrintable(tail[i]));
        // Closed, it writes nothing.
        shell::ErrorLog::close();
        const qint64 size = QFileInfo(file).size();
        shell::ErrorLog::write(shell::LogLevel::Error, QStringLiteral("after close"));
        QCOMPARE(QFileInfo(file).size(), size);
    }

    // What is written (boxes, Qt's warnings, anything) never holds a password: the
    // connection's own, nor one in a connection text.
    void logHoldsNoPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("kept");
        QTest::newRow("the connection's password") << QStringLiteral("无法连接数据库 shop@db:5432/ve0z160_db: 口令 Zq9-secret 错误")
                                                   << QStringLiteral("Zq9-secret") << QStringLiteral("shop@db:5432/ve0z160_db");
        QTest::newRow("conninfo") << QStringLiteral("host=db user=shop password=hunter2x dbname=ve0z160_db")
                                  << QStringLiteral("hunter2x") << QStringLiteral("dbname=ve0z160_db");
        QTest::newRow("quoted conninfo") << QStringLiteral("host=db password='two words' port=5432")
                                         << QStringLiteral("two words") << QStringLiteral("port=5432");
        QTest::newRow("INI line") << QStringLiteral("[Password] PWD=letmein7") << QStringLiteral("letmein7")
                                  << QStringLiteral("[Password]");
        QTest::newRow("URL") << QStringLiteral("postgresql://shop:s3cr3t@db:5432/ve0z160_db") << QStringLiteral("s3cr3t")
                             << QStringLiteral("@db:5432/ve0z160_db");
    }
    void logHoldsNoPassword()
    {
        if (!sqlitePass())
            QSKIP("no database is read; the SQLite pass covers it");
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QFETCH(QString, kept);
        const QString file = m_home->filePath(QStringLiteral("state/juncheng/juncheng.log"));
        shell::ErrorLog::open(file);
        shell::ErrorLog::addSecret(QStringLiteral("Zq9-secret"));
        const QtMessageHandler testsOwn = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(testsOwn);
        shell::ErrorLog::logQtMessages();
        testsupport::ui::MessageRecorder boxes;
        shell::Messages::error(nullptr, text);           // an error box
        shell::Messages::warning(nullptr, text, QStringLiteral("警告"));
        shell::Messages::info(nullptr, QStringLiteral("只是提示 ") + text);   // not a warning: not logged
        shell::Messages::question(nullptr, QStringLiteral("只是提示 ") + text, QStringLiteral("警告信息"),
                                  QMessageBox::Warning);   // a question, whatever its icon
        qWarning("%s", qPrintable(text));                // Qt's warnings
        shell::ErrorLog::write(shell::LogLevel::Info, text);
        const QString log = readAll(file);
        QCOMPARE(log.count(QLatin1Char('\n')), 4);
        QVERIFY2(!log.contains(secret), qPrintable(log));
        QCOMPARE(log.count(kept), 4);
        QVERIFY(log.contains(QStringLiteral("[error] 骏程汽车美容信息管理系统: ")));
        QVERIFY(log.contains(QStringLiteral("[warning] 警告: ")));
        QVERIFY(log.contains(QStringLiteral("[warning] Qt ")));
        QVERIFY(!log.contains(QStringLiteral("只是提示")));
        QVERIFY(!shell::diagnosticReport(shell::WorkstationSettings()).contains(secret));
        qInstallMessageHandler(testsOwn);
    }

    // 关于软件 → 复制诊断信息: the facts, the files in use and the log's last lines on the
    // clipboard; 第三方软件声明 shows the notices built into the program.
    void aboutCopiesDiagnostics()
    {
        ui::FormFixture f;
        const QString log = m_home->filePath(QStringLiteral("state/juncheng/juncheng.log"));
        shell::ErrorLog::open(log);
        shell::ErrorLog::write(shell::LogLevel::Error, QStringLiteral("保存失败: 磁盘已满"));
        shell::WorkstationSettings settings;
        settings.connection = f.database().settings();
        settings.backupFolder = m_home->filePath(QStringLiteral("备份"));
        QVERIFY(!shell::saveSettings(settings).isEmpty());
        QApplication::clipboard()->clear();

        auto *about = f.show(new shell::TAbortSoftForm(f.owner()));
        about->setAttribute(Qt::WA_DeleteOnClose, true);
        QVERIFY(ui::click(about, QStringLiteral("复制诊断信息")));
        QCOMPARE(f.messages().lastCaption(), QStringLiteral("关于软件"));
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        const bool sqlite = f.db().isSqlite();
        for (const QString &expected :
             {QStringLiteral("骏程汽车维修管理系统 6.01版"),
              sqlite ? QStringLiteral("数据库: SQLite (本机)") : QStringLiteral("数据库: PostgreSQL (服务器)"),
              QStringLiteral("数据库结构版本: %1").arg(store::Schema::version),
              QStringLiteral("数据库位置: %1").arg(sqlite ? settings.connection.sqliteFile : settings.connection.describe()),
              QStringLiteral("程序的数据库结构版本: %1").arg(store::Schema::version),
              QStringLiteral("设置文件: %1").arg(shell::userSettingsFile()),
              QStringLiteral("备份目录: %1").arg(settings.backupFolder), QStringLiteral("错误日志: %1").arg(log)})
            QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + lines.join('\n')));
        QVERIFY(lines.constLast().isEmpty());
        QVERIFY(lines.at(lines.size() - 2).endsWith(QStringLiteral("[error] 保存失败: 磁盘已满")));
        if (!settings.connection.password.isEmpty())
            QVERIFY(!lines.join('\n').contains(settings.connection.password));

        ui::onNextModal([](QDialog *notices) {
            const QString text = notices->findChild<QPlainTextEdit *>()->toPlainText();
            for (const char *library : {"Qt 6", "libsodium", "zlib", "FreeXL", "ICU", "libpq", "LGPL-3"})
                QVERIFY2(text.contains(QLatin1String(library)), library);
            QCOMPARE(notices->windowTitle(), QStringLiteral("第三方软件声明"));
            ui::click(notices, QStringLiteral("退出"));
        });
        QVERIFY(ui::click(about, QStringLiteral("第三方软件声明")));
        QVERIFY(ui::click(about, QStringLiteral("退出")));
        ui::flushDeletes();
    }
};

JC_TEST_MAIN(SupportTest)
#include "tst_support.moc"
