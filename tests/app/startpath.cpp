// The program as a person starts it: the real entry (app::runProgram, as main calls it) on a
// fresh database made by juncheng-admin, in a private home, on the offscreen platform. A
// driver answers the login form (a wrong password first), then opens every installed
// command through the main window's menu as a click would, closes each form through its
// own "退出"/"返回" button, and leaves through "退出系统" with the exit backup.
//
//   test_startpath admin|admin-demo|clerk
//
// admin: the super-user on the blank database; admin-demo: the super-user on the demo shop;
// clerk: the demo shop's counter clerk, whom the permission gate refuses most commands.
// The exit status is 0 only when the program ended normally and every check held.

#include "app/demodata.h"
#include "app/program.h"
#include "shell/application.h"
#include "shell/core/commandtable.h"
#include "shell/common/messages.h"
#include "shell/mainwindow.h"
#include "store/db.h"
#include "tests/support/ui/messagerecorder.h"
#include "tests/support/ui/uidriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace ui = testsupport::ui;

namespace {

struct Run {
    QString mode;
    QString code;
    QString password;
    QString home;
    QStringList failures;
    QStringList messages;           // every box the program showed, "caption|text"
    QStringList opened;             // commands whose form was shown and closed
    QStringList refused;            // commands the gate refused
    QStringList afterLogin;         // titles of the forms shown between the login and the main window
    bool leaving = false;
};
Run run;

void fail(const QString &what)
{
    run.failures << what;
    std::fprintf(stderr, "FAIL: %s\n", qPrintable(what));
}

shell::TMainForm *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<shell::TMainForm *>(w))
            return m;
    return nullptr;
}

// The function form on top, if any (message boxes never show: the hook answers them).
QDialog *modalForm()
{
    return qobject_cast<QDialog *>(QApplication::activeModalWidget());
}

// Runs step on the event loop after the program had a moment to react; steps that click
// schedule their follow-up first, because the click may open a form and block in its loop.
void later(std::function<void()> step, int ms = 20)
{
    QTimer::singleShot(ms, qApp, std::move(step));
}

// Waits until cond holds (polling, also inside nested loops), then runs next.
void when(std::function<bool()> cond, std::function<void()> next, const QString &what, int triesLeft = 500)
{
    if (cond()) {
        next();
        return;
    }
    if (triesLeft == 0) {
        fail(QStringLiteral("timed out waiting for %1").arg(what));
        std::fflush(stderr);
        std::_Exit(3);
    }
    later([=] { when(cond, next, what, triesLeft - 1); });
}

QAction *menuAction(shell::TMainForm *window, const QString &caption)
{
    for (QAction *top : window->menuBar()->actions())
        if (QMenu *menu = top->menu())
            for (QAction *a : menu->actions())
                if (a->text() == caption)
                    return a;
    return nullptr;
}

// Every command whose form is installed, in table order, each once.
QList<const shell::Command *> installedForms()
{
    QList<const shell::Command *> list;
    for (const shell::Command &c : shell::commands()) {
        const bool isForm = c.action == shell::CommandAction::OpenForm || c.action == shell::CommandAction::SuperUserForm
                            || c.action == shell::CommandAction::About;
        if (isForm && shell::TMainForm::isAvailable(c))
            list << &c;
    }
    return list;
}

void leaveProgram();
void openCommand(int index);

void closeForm(QDialog *form, int index, const QString &caption)
{
    QPointer<QDialog> guard(form);
    if (!form->isVisible())
        fail(caption + QStringLiteral(": form not shown"));
    if (form->windowTitle().isEmpty())
        fail(caption + QStringLiteral(": form has no title"));
    QAbstractButton *exit = ui::button(form, QStringLiteral("退出"));
    if (!exit || !exit->isEnabled())
        exit = ui::button(form, QStringLiteral("返回"));
    if (!exit || !exit->isEnabled())
        exit = ui::button(form, QStringLiteral("关闭"));   // the goods import's own caption
    if (!exit || !exit->isEnabled()) {
        fail(caption + QStringLiteral(": no enabled 退出/返回 button"));
        form->reject();
    } else {
        exit->click();
    }
    when([guard] { return guard.isNull(); },
         [=] {
             run.opened << caption;
             openCommand(index + 1);
         },
         caption + QStringLiteral(" to close"));
}

void openCommand(int index)
{
    const QList<const shell::Command *> list = installedForms();
    if (index >= list.size()) {
        leaveProgram();
        return;
    }
    shell::TMainForm *window = mainWindow();
    const shell::Command *c = list[index];
    // The menu item, or the panel button for a command the menus do not carry.
    QAction *action = menuAction(window, c->caption);
    QAbstractButton *button = action ? nullptr : ui::button(window, c->caption);
    if (!action && !button) {
        fail(c->caption + QStringLiteral(": neither a menu item nor a panel button"));
        openCommand(index + 1);
        return;
    }
    if (action ? !action->isEnabled() : !button->isEnabled()) {
        fail(c->caption + QStringLiteral(": menu item disabled although its form is installed"));
        openCommand(index + 1);
        return;
    }
    const int boxesBefore = run.messages.size();
    const QString caption = c->caption;
    auto returned = std::make_shared<bool>(false);
    // The follow-up runs inside the form's own loop, or once the command came back refused.
    later([=] {
        when([=] { return modalForm() || *returned; },
             [=] {
                 if (QDialog *form = modalForm()) {
                     closeForm(form, index, caption);
                 } else {
                     if (run.messages.size() > boxesBefore)
                         run.refused << caption;
                     else
                         fail(caption + QStringLiteral(": neither a form nor a refusal"));
                     openCommand(index + 1);
                 }
             },
             caption + QStringLiteral(" to open"));
    });
    if (action) action->trigger(); else button->click();
    *returned = true;
}

void leaveProgram()
{
    run.leaving = true;
    shell::TMainForm *window = mainWindow();
    if (QAbstractButton *quit = ui::button(window, QStringLiteral("退出系统")))
        quit->click();
    else
        fail(QStringLiteral("no 退出系统 button"));
}

QString sectionPanel(const QString &section)
{
    for (const shell::PanelLayout &p : shell::sectionPanels())
        if (p.section == section)
            return p.panel;
    return {};
}

void afterLogin()
{
    shell::TMainForm *window = mainWindow();
    const QString expected = sectionPanel(QStringLiteral("业务录入"));
    if (window->currentPanel() != expected)
        fail(QStringLiteral("main window opens on %1, not on 业务录入 (%2)").arg(window->currentPanel(), expected));
    if (window->windowTitle() != QStringLiteral("骏程汽车维修管理系统 6.01版"))
        fail(QStringLiteral("main window title: ") + window->windowTitle());
    if (window->statusPanelText(1) != run.code)
        fail(QStringLiteral("status panel shows operator %1").arg(window->statusPanelText(1)));
    // The due reminders come first after every login, whatever the operator's rights; the
    // super-user on the initial password is asked for a new one before them.
    QStringList shown{QStringLiteral("客户到期提醒")};
    if (run.code == QStringLiteral("000000") && run.password == QStringLiteral("888888"))
        shown.prepend(QStringLiteral("修改密码"));
    if (run.afterLogin != shown)
        fail(QStringLiteral("after the login the program showed: ") + run.afterLogin.join(QLatin1Char(',')));
    openCommand(0);
}

// After the login: whatever the program shows once (the due reminders) is closed through its
// own button, until the main window is left alone on its first section.
void settleAfterLogin(int triesLeft = 500)
{
    if (QDialog *form = modalForm()) {
        if (form->windowTitle() == QStringLiteral("系统登录")) {
            fail(QStringLiteral("the login form stayed open after the right password"));
            std::_Exit(3);
        }
        run.afterLogin << form->windowTitle();
        QAbstractButton *exit = ui::button(form, QStringLiteral("退出"));
        if (!exit) exit = ui::button(form, QStringLiteral("返回"));
        if (exit) exit->click(); else form->reject();
    } else if (mainWindow() && mainWindow()->currentPanel() == sectionPanel(QStringLiteral("业务录入"))) {
        afterLogin();
        return;
    }
    if (triesLeft == 0) {
        fail(QStringLiteral("timed out waiting for the main window after the login"));
        std::_Exit(3);
    }
    later([=] { settleAfterLogin(triesLeft - 1); });
}

void logIn()
{
    auto *form = modalForm();
    auto *code = qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("用户编号")));
    auto *password = qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("用户密码")));
    if (!code || !password) {
        fail(QStringLiteral("login form boxes not found by their labels"));
        std::_Exit(3);
    }
    ui::activate(form);
    ui::type(code, run.code);
    ui::pressEnter(code);
    // A wrong password first: refused, the form stays.
    ui::type(password, run.password + QStringLiteral("x"));
    const int before = run.messages.size();
    ui::click(form, QStringLiteral("登录"));
    if (run.messages.size() == before || !form->isVisible())
        fail(QStringLiteral("a wrong password was not refused"));
    ui::type(password, run.password);
    later([] { settleAfterLogin(); });
    ui::click(form, QStringLiteral("登录"));
}

void startDriver()
{
    when([] {
        QDialog *form = modalForm();
        return form && form->windowTitle() == QStringLiteral("系统登录");
    }, logIn, QStringLiteral("the login form"));
}

QString makeHome()
{
    const QString home = QDir::temp().filePath(QStringLiteral("juncheng-startpath-%1-%2")
                                               .arg(run.mode).arg(QCoreApplication::applicationPid()));
    QDir(home).removeRecursively();
    for (const char *sub : {"config", "data", "runtime"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (home + QStringLiteral("/state")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    return home;
}

} // namespace

int main(int argc, char **argv)
{
    run.mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("admin");
    const bool demo = run.mode != QLatin1String("admin");
    const bool clerk = run.mode == QLatin1String("clerk");
    run.code = clerk ? app::kDemoClerkCode : QStringLiteral("000000");
    run.password = clerk ? app::kDemoClerkPassword : QStringLiteral("888888");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    run.home = makeHome();

    // The database, made by the admin tool into the place the program uses without settings.
    const QString dbFile = run.home + QStringLiteral("/data/juncheng/ve0z160_db.sqlite");
    QDir().mkpath(QFileInfo(dbFile).absolutePath());
    const std::string create = std::string("\"" JUNCHENG_ADMIN_TOOL "\" create --sqlite \"") + dbFile.toStdString()
                               + "\"" + (demo ? " --demo" : "") + " >/dev/null";
    if (std::system(create.c_str()) != 0) {
        std::fprintf(stderr, "FAIL: juncheng-admin create\n");
        return 2;
    }

    shell::Messages::setTestHook([](const shell::MessageBoxText &box) {
        run.messages << box.caption + QLatin1Char('|') + box.text;
        if (box.icon == QMessageBox::Critical)
            fail(QStringLiteral("error box: ") + box.text);
        // Every question is answered "是" / "确定": the discard questions, the exit, the backup.
        return ui::agreeingAnswer(box);
    });
    shell::addFormRegistrar(&startDriver);
    const int rc = app::runProgram(argc, argv);
    shell::Messages::setTestHook({});

    if (rc != 0)
        fail(QStringLiteral("the program ended with status %1").arg(rc));
    if (!run.leaving)
        fail(QStringLiteral("the program ended before 退出系统"));
    const QString backup = run.home + QStringLiteral("/data/juncheng/备份/ve0z160_db%1最后备份.bak")
                                          .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QFile file(backup);
    if (!file.open(QIODevice::ReadOnly) || !file.read(16).startsWith("SQLite format 3"))
        fail(QStringLiteral("no exit backup at ") + backup);
    // Without settings the embedded database is backed up daily; the first start takes it.
    QFile automatic(run.home + QStringLiteral("/data/juncheng/备份/数据库%1自动备份.bak")
                        .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    if (!automatic.open(QIODevice::ReadOnly) || !automatic.read(16).startsWith("SQLite format 3"))
        fail(QStringLiteral("no automatic backup at ") + automatic.fileName());
    if (run.opened.isEmpty() && !clerk)
        fail(QStringLiteral("no command opened"));
    if (clerk) {
        if (run.refused.isEmpty())
            fail(QStringLiteral("the clerk was refused nothing"));
        for (const char *command : {"托修单录入", "客户清单", "修改密码"})
            if (!run.opened.contains(QString::fromUtf8(command)))
                fail(QStringLiteral("the clerk could not open ") + QString::fromUtf8(command));
        for (const char *command : {"用户管理", "系统初始化", "操作流水"})
            if (!run.refused.contains(QString::fromUtf8(command)))
                fail(QStringLiteral("the clerk was not refused ") + QString::fromUtf8(command));
    } else {
        if (!run.refused.isEmpty())
            fail(QStringLiteral("the super-user was refused: ") + run.refused.join(QLatin1Char(',')));
        for (const char *command : {"用户管理", "用户清单", "修改密码", "系统初始化", "登录日志", "操作流水",
                                    "物品出库", "入库单查询", "出库单查询", "盘盈损查询"})
            if (!run.opened.contains(QString::fromUtf8(command)))
                fail(QStringLiteral("the super-user could not open ") + QString::fromUtf8(command));
    }
    // Opening and closing every form, the system initialisation's included, changed no data.
    {
        store::ConnectionSettings settings;
        settings.sqliteFile = dbFile;
        store::Db db(settings);
        if (db.exists(QStringLiteral("SELECT 1 FROM 操作流水表 WHERE 业务内容 LIKE '系统数据初始化%'")))
            fail(QStringLiteral("the system was initialised"));
        if (demo && !db.exists(QStringLiteral("SELECT 1 FROM 托修单主表")))
            fail(QStringLiteral("the demo shop lost its repair orders"));
    }
    std::printf("%s: opened %lld commands, refused %lld, %lld message boxes\n", qPrintable(run.mode),
                qlonglong(run.opened.size()), qlonglong(run.refused.size()), qlonglong(run.messages.size()));
    std::printf("opened: %s\n", qPrintable(run.opened.join(QLatin1Char(' '))));
    if (!run.failures.isEmpty()) {
        std::printf("boxes:\n  %s\n", qPrintable(run.messages.join(QStringLiteral("\n  "))));
        return 1;
    }
    QDir(run.home).removeRecursively();
    return 0;
}
