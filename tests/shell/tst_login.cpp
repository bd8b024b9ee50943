#include "shell/common/database.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/core/instance.h"
#include "shell/loginform.h"
#include "shell/core/loginservice.h"
#include "shell/recovery.h"
#include "shell/core/settings.h"
#include "store/blankdb.h"
#include "store/password.h"
#include "store/schema.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTest>
#include <limits>
#include <memory>

using namespace shell;

namespace {
// Answers every box with the given button and remembers the texts.
struct MessageRecorder {
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    MessageRecorder()
    {
        Messages::setTestHook([this](const MessageBoxText &box) {
            texts << box.text;
            return answer == QMessageBox::Ok && (box.buttons & QMessageBox::Yes) ? QMessageBox::Yes : answer;
        });
    }
    ~MessageRecorder() { Messages::setTestHook({}); }
};

void addOperator(store::Db &db, const QString &code, const QString &name, const QString &password, const QString &dept)
{
    db.execWrite(QStringLiteral("INSERT INTO 操作员信息表 (操作员代号, 操作员姓名, 操作员类别, 操作员密码, 所属部门, 部门编号) "
                                "VALUES (?, ?, '操作员', ?, ?, '0000')"),
                 {code, name, password, dept});
}
int loginRows(store::Db &db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM 登录日志表")).toInt(); }
} // namespace

class LoginTest : public QObject {
    Q_OBJECT
private slots:
    void passwordMustMatchExactly()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addOperator(db, QStringLiteral("000001"), QStringLiteral("李四"), QStringLiteral("Secret"), QStringLiteral("前台"));
        OperatorRecord who;
        for (const QString &wrong : {QStringLiteral("secret"), QStringLiteral("Secret "), QStringLiteral("' OR '1'='1"), QString()})
            QCOMPARE(logIn(db, QStringLiteral("000001"), wrong, QStringLiteral("前台"), &who), LoginResult::WrongPassword);
        QCOMPARE(logIn(db, QStringLiteral("00000'"), QStringLiteral("x"), {}, &who), LoginResult::WrongPassword);
        QCOMPARE(logIn(db, QStringLiteral("  "), QStringLiteral("x"), {}, &who), LoginResult::EmptyCode);
        QCOMPARE(loginRows(db), 0);

        // The plain stored password admits once exactly and is then replaced by its hash.
        QCOMPARE(logIn(db, QStringLiteral("000001"), QStringLiteral("Secret"), QStringLiteral("所在部门框"), &who), LoginResult::Ok);
        QCOMPARE(who.name, QStringLiteral("李四"));
        const QString stored = db.scalar(QStringLiteral("SELECT 操作员密码 FROM 操作员信息表 WHERE 操作员代号='000001'")).toString();
        QVERIFY(store::isPasswordHash(stored));
        QCOMPARE(logIn(db, QStringLiteral("000001"), QStringLiteral("Secret"), QStringLiteral("前台"), &who), LoginResult::Ok);
        QCOMPARE(logIn(db, QStringLiteral("000001"), QStringLiteral("secret"), QStringLiteral("前台"), &who), LoginResult::WrongPassword);
        QCOMPARE(loginRows(db), 2);
        auto row = db.one(QStringLiteral("SELECT 操作员, 所属部门 FROM 登录日志表 ORDER BY 流水编号"));
        QCOMPARE(row->value(0).toString(), QStringLiteral("李四"));
        QCOMPARE(row->value(1).toString(), QStringLiteral("所在部门框"));
    }

    // Each wrong password past the free ones doubles the code's wait, up to the longest; the
    // wait runs from the last failure, belongs to its code only, and a success forgets it.
    void wrongPasswordsMakeTheCodeWait()
    {
        qint64 now = 5000;
        LoginThrottle throttle([&] { return now; });
        const QString code = QStringLiteral("000000");
        QList<qint64> waits;
        for (int i = 0; i < 10; ++i) {
            throttle.failed(code);
            waits << throttle.waitFor(code);
        }
        QCOMPARE(waits, (QList<qint64>{0, 0, 1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000}));
        QCOMPARE(throttle.waitFor(QStringLiteral("000001")), 0);
        QCOMPARE(throttle.waitFor(QStringLiteral(" 000000 ")), 60000);   // blanks make no other code
        now += 59000;
        QCOMPARE(throttle.waitFor(code), 1000);
        now += 1000;
        QCOMPARE(throttle.waitFor(code), 0);
        throttle.failed(code);
        QCOMPARE(throttle.waitFor(code), 60000);
        throttle.succeeded(code);
        QCOMPARE(throttle.waitFor(code), 0);
        throttle.failed(code);
        QCOMPARE(throttle.waitFor(code), 0);
    }

    // An unknown code is refused no sooner than a wrong password of a known one: the answer's
    // time does not tell which codes exist. (Without the check it answers ~20 times sooner.)
    void anUnknownCodeTakesAsLongAsAWrongPassword()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addOperator(db, QStringLiteral("000001"), QStringLiteral("李四"), store::hashPassword(QStringLiteral("Secret")),
                    QStringLiteral("前台"));
        OperatorRecord who;
        // The quickest of several tries each, taken in turns, so that a busy machine slows both alike.
        const auto once = [&](const QString &code) {
            QElapsedTimer clock;
            clock.start();
            [&] { QCOMPARE(logIn(db, code, QStringLiteral("guess"), {}, &who), LoginResult::WrongPassword); }();
            return clock.nsecsElapsed();
        };
        qint64 known = std::numeric_limits<qint64>::max(), unknown = known;
        for (int i = 0; i < 6; ++i) {
            known = qMin(known, once(QStringLiteral("000001")));
            unknown = qMin(unknown, once(QStringLiteral("000009")));
        }
        QVERIFY2(unknown * 2 > known, qPrintable(QStringLiteral("unknown %1 µs, known %2 µs").arg(unknown / 1000).arg(known / 1000)));
    }

    // The login form: past the free failures the button is off and the status bar counts
    // down, while the form keeps answering; the time over, the button is back by itself.
    void theLoginFormMakesAGuesserWait()
    {
        testsupport::TestDatabase t;
        setDatabase(&t.db());
        auto now = std::make_shared<qint64>(0);   // outlives a failed test: the throttle keeps it
        loginThrottle() = LoginThrottle([now] { return *now; });
        MessageRecorder messages;
        QPointer<TLoginForm> form = new TLoginForm;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QPushButton *login = nullptr;
        for (QPushButton *b : form->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("登录")) login = b;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(login->isEnabled());
            form->passwordBox()->setText(QStringLiteral("123456"));
            login->click();
        }
        QCOMPARE(messages.texts.size(), 3);
        QVERIFY(!login->isEnabled());
        QCOMPARE(form->statusText(), QStringLiteral("密码错误次数过多,请1秒后再登录!"));
        // Another code may be tried at once; back to the guessed one, it waits again.
        form->codeBox()->setText(QStringLiteral("000001"));
        QVERIFY(login->isEnabled());
        form->codeBox()->setText(QStringLiteral("000000"));
        QVERIFY(!login->isEnabled());
        *now += 1000;
        QTRY_VERIFY(login->isEnabled());
        QCOMPARE(form->statusText(), QStringLiteral("请输入六位用户编号，与密码登录系统！"));
        form->passwordBox()->setText(QStringLiteral("123456"));
        login->click();
        QCOMPARE(form->statusText(), QStringLiteral("密码错误次数过多,请2秒后再登录!"));
        *now += 2000;
        QTRY_VERIFY(login->isEnabled());
        form->passwordBox()->setText(QStringLiteral("888888"));
        login->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(loginThrottle().waitFor(QStringLiteral("000000")), 0);
        delete form.data();
        loginThrottle() = LoginThrottle();
        setDatabase(nullptr);
    }

    void bannerRule()
    {
        const QString design = QStringLiteral("骏程汽车维修管理系统");
        QCOMPARE(bannerText({true, QStringLiteral("骏程汽车维修中心"), {}}, design), design);
        QCOMPARE(bannerText({true, QStringLiteral("星沙汽修厂"), {}}, design), QStringLiteral("星沙汽修厂"));
        QCOMPARE(bannerText({false, {}, {}}, design), QString());
    }

    void loginFormFlow()
    {
        testsupport::TestDatabase t;
        setDatabase(&t.db());
        t.db().execWrite(QStringLiteral("UPDATE 部门信息 SET 车牌字头 = '湘A' WHERE 部门编号 = '0000'"));
        MessageRecorder messages;
        // Heap-made and guarded: the form deletes itself once it has closed.
        QPointer<TLoginForm> form = new TLoginForm;
        QCOMPARE(currentOperator().platePrefix, QStringLiteral("湘A"));
        QCOMPARE(form->codeBox()->text(), QStringLiteral("000000"));
        QCOMPARE(form->codeBox()->maxLength(), 6);
        QCOMPARE(form->passwordBox()->maxLength(), 24);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        // An unknown code: message, box cleared, focus back.
        form->codeBox()->setFocus();
        form->codeBox()->setText(QStringLiteral("123'45"));
        QTest::keyClick(form->codeBox(), Qt::Key_Return);
        QCOMPARE(messages.texts.value(0), QStringLiteral("用户编号不正确!,请重新输入!"));
        QCOMPARE(form->codeBox()->text(), QString());

        // Empty code: only the top label speaks.
        auto *login = form->findChild<QPushButton *>(QString(), Qt::FindChildrenRecursively);
        for (QPushButton *b : form->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("登录")) login = b;
        login->click();
        QCOMPARE(form->topLabel()->text(), QStringLiteral("请输入用户编号!"));
        QCOMPARE(messages.texts.size(), 1);

        // A known code fills name and department; a wrong password clears only its own box.
        form->codeBox()->setFocus();
        form->codeBox()->setText(QStringLiteral("000000"));
        QTest::keyClick(form->codeBox(), Qt::Key_Return);
        QCOMPARE(form->topLabel()->text(), QStringLiteral("管理员"));
        QCOMPARE(form->departmentBox()->text(), QStringLiteral("骏程汽车维修中心"));
        form->passwordBox()->setText(QStringLiteral("888888 "));
        login->click();
        QCOMPARE(messages.texts.last(), QStringLiteral("您所输入的密码错误!请重新输入!!"));
        QCOMPARE(form->passwordBox()->text(), QString());
        QCOMPARE(form->codeBox()->text(), QStringLiteral("000000"));
        QCOMPARE(form->departmentBox()->text(), QStringLiteral("骏程汽车维修中心"));
        QVERIFY(form->isVisible());

        form->passwordBox()->setText(QStringLiteral("888888"));
        login->click();
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(currentOperator().code, QStringLiteral("000000"));
        QCOMPARE(currentOperator().category, QStringLiteral("管理员"));
        QCOMPARE(currentOperator().department, QStringLiteral("骏程汽车维修中心"));
        QCOMPARE(loginRows(t.db()), 1);
        delete form.data();
        setDatabase(nullptr);
    }

    // Leaving the code box looks the operator up, as leaving a box does on every form:
    // not when another window or a pop-up takes the focus, nor on the way out.
    void theCodeBoxIsLeftAsEveryBoxIs()
    {
        testsupport::TestDatabase t;
        setDatabase(&t.db());
        MessageRecorder messages;
        QPointer<TLoginForm> form = new TLoginForm;
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QPushButton *exit = nullptr;
        for (QPushButton *b : form->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("退出")) exit = b;

        form->codeBox()->setFocus(Qt::TabFocusReason);
        form->codeBox()->setText(QStringLiteral("999999"));
        for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            QFocusEvent away(QEvent::FocusOut, reason);
            QApplication::sendEvent(form->codeBox(), &away);
        }
        exit->setFocus(Qt::MouseFocusReason);
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(form->codeBox()->text(), QStringLiteral("999999"));

        form->codeBox()->setFocus(Qt::TabFocusReason);
        form->passwordBox()->setFocus(Qt::TabFocusReason);
        QCOMPARE(messages.texts, QStringList{QStringLiteral("用户编号不正确!,请重新输入!")});
        QCOMPARE(form->codeBox()->text(), QString());
        delete form.data();
        setDatabase(nullptr);
    }

    void settingsDefaultsAndRoundTrip()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Database.bin"));
        WorkstationSettings s = loadSettings(file);   // missing file
        QCOMPARE(s.connection.backend, store::Backend::Sqlite);
        QCOMPARE(s.connection.sqliteFile, defaultSqliteFile());
        {
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(QStringLiteral("Database/Backend"), QStringLiteral("postgresql"));
            ini.setValue(QStringLiteral("Server/Server"), QStringLiteral("db.shop.lan"));
        }
        s = loadSettings(file);   // missing user and password: no built-in login; the port's default
        QCOMPARE(s.connection.backend, store::Backend::Postgres);
        QCOMPARE(s.connection.host, QStringLiteral("db.shop.lan"));
        QCOMPARE(s.connection.user, QString());
        QCOMPARE(s.connection.password, QString());
        QCOMPARE(s.connection.port, 5432);
        s.connection.password = QStringLiteral("p'w=d");
        QCOMPARE(saveSettings(s, file), file);
        QCOMPARE(QFile(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QCOMPARE(loadSettings(file).connection.password, QStringLiteral("p'w=d"));
    }

    void secondCopyIsRefused()
    {
        QTemporaryDir dir;
        const QString lock = dir.filePath(QStringLiteral("x.lock"));
        SingleInstance first(lock);
        QVERIFY(first.acquired());
        SingleInstance second(lock);
        QVERIFY(!second.acquired());
    }

    void recoverySavesSettingsEvenWhenNoFileIsChosen()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Database.bin"));
        MessageRecorder messages;
        WorkstationSettings s;
        s.connection.sqliteFile = dir.filePath(QStringLiteral("old.db"));
        RecoveryDialogs dialogs;
        dialogs.connect = [&](store::ConnectionSettings &c) { c.sqliteFile = dir.filePath(QStringLiteral("new.db")); return true; };
        dialogs.chooseFile = [](const WorkstationSettings &, bool) { return QString(); };
        QCOMPARE(runRecovery(s, dialogs, nullptr, file), RecoveryOutcome::Cancelled);
        QCOMPARE(loadSettings(file).connection.sqliteFile, dir.filePath(QStringLiteral("new.db")));
        QCOMPARE(messages.texts.value(0), QStringLiteral("数据库连接出错,请输入你的的服务器名称和密码!"));
        // What failed is said with the first message.
        messages.texts.clear();
        QCOMPARE(runRecovery(s, dialogs, nullptr, file, QStringLiteral("数据库文件 x 不存在")), RecoveryOutcome::Cancelled);
        QCOMPARE(messages.texts.value(0), QStringLiteral("数据库连接出错,请输入你的的服务器名称和密码!\n\n数据库文件 x 不存在"));

        // Cancelling the connect dialog writes nothing.
        QFile::remove(file);
        dialogs.connect = [](store::ConnectionSettings &) { return false; };
        QCOMPARE(runRecovery(s, dialogs, nullptr, file), RecoveryOutcome::Cancelled);
        QVERIFY(!QFile::exists(file));
    }

    void recoveryRestoresTheBlankDatabase()
    {
        // A blank database restored into a new place (on PostgreSQL: copied onto the server).
        testsupport::TestDatabase source;
        source.db().execWrite(QStringLiteral("INSERT INTO 会员类别信息表 (会员类别) VALUES ('金卡')"));
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("Data.BAK"));
        if (testsupport::testBackend() == store::Backend::Sqlite) {
            source.db().exec(QStringLiteral("VACUUM INTO ?"), {backup});
        } else {
            store::ConnectionSettings lite;
            lite.sqliteFile = dir.filePath(QStringLiteral("lite.db"));
            {
                store::Db db(lite, store::OpenMode::Create);
                store::createBlankDatabase(db);
                db.execWrite(QStringLiteral("INSERT INTO 会员类别信息表 (会员类别) VALUES ('金卡')"));
                db.execWrite(QStringLiteral("INSERT INTO 登录日志表 (登录时间, 操作员) VALUES (?, 'x')"), {QDateTime::currentDateTime()});
            }
            QFile::copy(lite.sqliteFile, backup);
        }
        testsupport::TestDatabase target;
        MessageRecorder messages;
        WorkstationSettings s;
        s.connection = target.settings();
        RecoveryDialogs dialogs;
        dialogs.connect = [](store::ConnectionSettings &) { return true; };
        dialogs.chooseFile = [&](const WorkstationSettings &, bool) { return backup; };
        target.db().close();   // the restore wants the database to itself
        const RecoveryOutcome outcome = runRecovery(s, dialogs, nullptr, dir.filePath(QStringLiteral("Database.bin")));
        QVERIFY2(outcome == RecoveryOutcome::Restored, qPrintable(messages.texts.join(QLatin1Char('|'))));
        QCOMPARE(messages.texts.last(), QStringLiteral("新数据库连接完成,请重新运行程序!"));
        auto db = target.connect();
        QCOMPARE(db->scalar(QStringLiteral("SELECT 会员类别 FROM 会员类别信息表")).toString(), QStringLiteral("金卡"));
        // Identity numbers continue after the copied rows.
        db->execWrite(QStringLiteral("INSERT INTO 登录日志表 (登录时间, 操作员) VALUES (?, 'y')"), {QDateTime::currentDateTime()});
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(DISTINCT 流水编号) FROM 登录日志表")).toInt(),
                 db->scalar(QStringLiteral("SELECT COUNT(*) FROM 登录日志表")).toInt());

        // A workstation whose database file is missing: the start refuses it, the recovery
        // puts the backup in its place and the next start opens it.
        if (testsupport::testBackend() == store::Backend::Sqlite) {
            s.connection.sqliteFile = dir.filePath(QStringLiteral("missing.db"));
            QVERIFY_THROWS_EXCEPTION(store::DbError, store::openDatabase(s.connection));
            QVERIFY(!QFile::exists(s.connection.sqliteFile));
            QCOMPARE(runRecovery(s, dialogs, nullptr, dir.filePath(QStringLiteral("Database.bin"))),
                     RecoveryOutcome::Restored);
            QCOMPARE(store::openDatabase(s.connection)->scalar(QStringLiteral("SELECT 会员类别 FROM 会员类别信息表")).toString(),
                     QStringLiteral("金卡"));
        }
    }

    // A database holding a shop's rows is replaced only after a question naming them, the
    // super-user's password, and a copy kept in the backup folder that the last message
    // names; the file dialog no longer opens on the blank database.
    void recoveryKeepsACopyBeforeReplacingAShopsRows()
    {
        testsupport::TestDatabase target;
        target.db().execWrite(QStringLiteral("INSERT INTO 托修单主表 (托修单编号, 接车时间, 车牌号码) VALUES ('00000007', ?, '粤B12345')"),
                              {QDate(2026, 12, 1)});
        target.db().close();
        QTemporaryDir dir;
        const QString blank = dir.filePath(QStringLiteral("Data.BAK"));
        {
            store::ConnectionSettings lite;
            lite.sqliteFile = blank;
            store::Db db(lite, store::OpenMode::Create);
            store::createBlankDatabase(db);
        }
        WorkstationSettings s;
        s.connection = target.settings();
        s.backupFolder = dir.filePath(QStringLiteral("备份"));
        QString typed;
        bool offeredBlank = true;
        RecoveryDialogs dialogs;
        dialogs.connect = [](store::ConnectionSettings &) { return true; };
        dialogs.chooseFile = [&](const WorkstationSettings &, bool offerBlank) { offeredBlank = offerBlank; return blank; };
        dialogs.superUserPassword = [&] { return typed; };
        const QString settingsFile = dir.filePath(QStringLiteral("Database.bin"));
        const auto orders = [&] { return target.connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM 托修单主表")).toInt(); };

        MessageRecorder messages;
        for (const QString &wrong : {QString(), QStringLiteral("123456")}) {
            typed = wrong;
            messages.texts.clear();
            QCOMPARE(runRecovery(s, dialogs, nullptr, settingsFile), RecoveryOutcome::Cancelled);
            QVERIFY(!offeredBlank);
            QVERIFY2(messages.texts.value(2).contains(QStringLiteral("托修单 1 张, 结算单 0 张, 最新单据日期 2026-12-01")),
                     qPrintable(messages.texts.join(QLatin1Char('|'))));
            QCOMPARE(orders(), 1);
            QVERIFY(!QDir(s.backupFolder).exists() || QDir(s.backupFolder).isEmpty());
        }
        QCOMPARE(messages.texts.last(), QStringLiteral("超级用户密码不正确, 数据库没有改动。"));

        typed = store::kInitialPassword;
        messages.texts.clear();
        QCOMPARE(runRecovery(s, dialogs, nullptr, settingsFile), RecoveryOutcome::Restored);
        QCOMPARE(orders(), 0);
        const QStringList kept = QDir(s.backupFolder).entryList({QStringLiteral("*恢复前备份.bak")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        const QString copy = QDir(s.backupFolder).filePath(kept.first());
        QVERIFY2(messages.texts.last().contains(copy), qPrintable(messages.texts.last()));
        // The copy is a backup like any other: restored, the shop's order is back.
        {
            auto db = target.connect();
            store::restoreFromFile(*db, copy);
            QCOMPARE(db->scalar(QStringLiteral("SELECT 车牌号码 FROM 托修单主表")).toString(), QStringLiteral("粤B12345"));
        }
        // Restored, the copy holds the order again: the dialog again does not offer the blank database.
        typed.clear();
        QCOMPARE(runRecovery(s, dialogs, nullptr, settingsFile), RecoveryOutcome::Cancelled);
        QVERIFY(!offeredBlank);
    }

    // While the super-user still holds the initial password, each login asks for a new one
    // through the password form; "否" puts it off until the next login. (Last: it registers a
    // password form for the rest of the run.)
    void theInitialPasswordIsAskedAwayAtEachLogin()
    {
        testsupport::TestDatabase t;
        setDatabase(&t.db());
        int opened = 0;
        registerForm(QStringLiteral("修改密码"), [&](QWidget *parent) {
            auto *d = new QDialog(parent);
            d->setWindowTitle(QStringLiteral("修改密码"));
            QTimer::singleShot(0, d, &QDialog::reject);
            ++opened;
            return d;
        });
        const QString asked = QStringLiteral("您还在使用初始密码,为了系统安全,请修改密码!现在修改吗？");
        auto logInAs = [&](const QString &password, QMessageBox::StandardButton answer) {
            MessageRecorder messages;
            messages.answer = answer;
            QPointer<TLoginForm> form = new TLoginForm;
            form->passwordBox()->setText(password);
            for (QPushButton *b : form->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("登录"))
                    b->click();
            [&] { QCOMPARE(form->result(), int(QDialog::Accepted)); }();
            delete form.data();
            return messages.texts;
        };
        QCOMPARE(logInAs(QStringLiteral("888888"), QMessageBox::No), QStringList{asked});
        QCOMPARE(opened, 0);
        QCOMPARE(logInAs(QStringLiteral("888888"), QMessageBox::Yes), QStringList{asked});
        QCOMPARE(opened, 1);
        t.db().execWrite(QStringLiteral("UPDATE 操作员信息表 SET 操作员密码 = ? WHERE 操作员代号 = '000000'"),
                         {store::hashPassword(QStringLiteral("n3w"))});
        QCOMPARE(logInAs(QStringLiteral("n3w"), QMessageBox::Yes), QStringList());
        QCOMPARE(opened, 1);
        setDatabase(nullptr);
    }
};

JC_TEST_MAIN(LoginTest)
#include "tst_login.moc"
