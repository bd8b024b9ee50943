// The program's real entry (app::runProgram) on a given SQLite database, offscreen, in a
// private home, for the start-up bench. It writes "login" on stdout when the login form
// shows; in "main" mode it then waits for a line on stdin, logs in (operator and password
// from the arguments) and writes "main <ms>" when the main window shows, the time from
// the click on "登录". Either way it ends there at once, without the exit backup.
//
//   juncheng-startbench login|main DATABASE [CODE PASSWORD]

#include "app/program.h"
#include "shell/application.h"
#include "shell/common/messages.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace {

QString g_mode, g_code, g_password;
QElapsedTimer g_clicked;

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void when(std::function<bool()> cond, std::function<void()> next, int triesLeft = 20000)
{
    if (cond()) {
        next();
        return;
    }
    if (triesLeft == 0) {
        say("timeout");
        std::_Exit(3);
    }
    QTimer::singleShot(1, qApp, [=] { when(cond, next, triesLeft - 1); });
}

QDialog *loginForm()
{
    auto *form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    return form && form->windowTitle() == QStringLiteral("系统登录") && form->isVisible() ? form : nullptr;
}

bool mainWindowShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<shell::TMainForm *>(w) && w->isVisible())
            return true;
    return false;
}

void logIn()
{
    QDialog *form = loginForm();
    QLineEdit *code = nullptr, *password = nullptr;
    for (QLineEdit *box : form->findChildren<QLineEdit *>()) {
        if (box->echoMode() == QLineEdit::Password)
            password = box;
        else if (!code)
            code = box;
    }
    QPushButton *button = nullptr;
    for (QPushButton *b : form->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("登录"))
            button = b;
    if (!code || !password || !button) {
        say("no login boxes");
        std::_Exit(3);
    }
    QApplication::setActiveWindow(form);
    code->setFocus();
    code->setText(g_code);
    password->setFocus();   // leaving the code box looks the operator up
    password->setText(g_password);
    g_clicked.start();
    QTimer::singleShot(0, qApp, [] {
        when(mainWindowShown, [] {
            say(QByteArray("main ") + QByteArray::number(double(g_clicked.nsecsElapsed()) / 1e6, 'f', 2));
            std::_Exit(0);
        });
    });
    button->click();
}

void driver()
{
    when([] { return loginForm() != nullptr; }, [] {
        say("login");
        if (g_mode != QLatin1String("main"))
            std::_Exit(0);
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
        QObject::connect(input, &QSocketNotifier::activated, qApp, [input] {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                std::_Exit(0);
            input->setEnabled(false);
            logIn();
        });
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: juncheng-startbench login|main DATABASE [CODE PASSWORD]\n");
        return 2;
    }
    g_mode = QString::fromLocal8Bit(argv[1]);
    const QString database = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    g_code = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("000101");
    g_password = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("888888");

    // A private home whose data folder holds the database where the program looks for it
    // without settings.
    const QString home = QDir::temp().filePath(QStringLiteral("juncheng-startbench-%1").arg(::getpid()));
    QDir(home).removeRecursively();
    for (const char *sub : {"config", "data/juncheng", "runtime"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::link(database, home + QStringLiteral("/data/juncheng/ve0z160_db.sqlite"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (home + QStringLiteral("/state")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    shell::Messages::setTestHook([](const shell::MessageBoxText &box) {
        std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
        return box.defaultButton;
    });
    shell::addFormRegistrar(&driver);
    return app::runProgram(argc, argv);
}
