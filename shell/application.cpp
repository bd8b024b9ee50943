#include "shell/application.h"
#include "shell/autobackup.h"
#include "shell/common/besidework.h"
#include "shell/common/modal.h"
#include "shell/common/database.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/instance.h"
#include "shell/loginform.h"
#include "shell/mainwindow.h"
#include "shell/recovery.h"
#include "store/reservednotes.h"
#include "store/schema.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <memory>

namespace shell {

namespace {
std::vector<void (*)()> &registrars()
{
    static std::vector<void (*)()> list;
    return list;
}
} // namespace

void addFormRegistrar(void (*registrar)())
{
    registrars().push_back(registrar);
}

// After the main window is first shown: connect, log in, show the reminders, open on
// "业务录入". Returns false when the program must end.
static bool firstActivation(TMainForm &window, const WorkstationSettings &settings, std::unique_ptr<store::Db> &db)
{
    try {
        db = store::openDatabase(settings.connection);
        setDatabase(db.get());
    } catch (const store::DbError &) {
        runRecovery(settings, interactiveRecoveryDialogs(&window), &window);
        return false;
    }
    auto *login = new TLoginForm(&window);
    window.setBanner(bannerText(login->headOffice(), window.bannerText()));
    if (runModal(login) != QDialog::Accepted)
        return false;
    window.showOperator();
    // Notes left reserved by a workstation that went down: marked now, removed a day later.
    // A failure here must not keep anyone out; the next login tries again.
    try {
        store::sweepReservedNotes(*db, currentOperator().name);
    } catch (const store::DbError &) {
    }
    for (const QString &reminder : {QStringLiteral("TAlterClientForm"), QStringLiteral("客户到期提醒")}) {
        if (hasForm(reminder)) {
            runModal(createForm(reminder, &window));
            break;
        }
    }
    window.showSection(QStringLiteral("业务录入"));
    (new AutoBackup(settings, &window))->atStart();
    return true;
}

int runApplication(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("juncheng"));
    // The installed desktop entry and icon (juncheng.desktop, hicolor "juncheng").
    QGuiApplication::setDesktopFileName(QStringLiteral("juncheng"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("juncheng")));
    // No application display name: Qt would append it to every window title on X11, and each
    // window's title is exactly its own caption. Message boxes name the application themselves.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    SingleInstance instance;
    if (!instance.acquired()) {
        Messages::warning(nullptr, QStringLiteral("骏程汽车维修管理系统已经在运行,确定后程序将会自动退出!"), QStringLiteral("警告!"));
        return 0;
    }
    for (auto registrar : registrars())
        registrar();

    WorkstationSettings settings = loadSettings();
    if (isFirstStart()
        && runFirstStart(settings, [](WorkstationSettings &s) { return firstStartDialog(nullptr, s); }, nullptr)
               != FirstStartOutcome::Ready)
        return 0;
    std::unique_ptr<store::Db> db;
    TMainForm window(settings);
    window.show();
    bool running = false;
    QTimer::singleShot(0, &window, [&] {
        running = firstActivation(window, settings, db);
        if (!running) {
            setDatabase(nullptr);
            QApplication::exit(0);
        }
    });
    const int rc = app.exec();
    // The day's automatic backup is finished before the program ends (it cannot stop halfway).
    if (AutoBackup *backups = window.findChild<AutoBackup *>(); backups && backups->backupRunning())
        waitBeside(nullptr, QStringLiteral("正在完成今天的自动备份,完成后系统将自动退出,请稍候..."),
                   [backups] { return !backups->backupRunning(); });
    setDatabase(nullptr);
    return rc;
}

} // namespace shell
