#include "shell/application.h"
#include "shell/autobackup.h"
#include "shell/common/besidework.h"
#include "shell/common/modal.h"
#include "shell/common/database.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/core/errorlog.h"
#include "shell/core/instance.h"
#include "shell/core/programinfo.h"
#include "shell/loginform.h"
#include "shell/mainwindow.h"
#include "shell/recovery.h"
#include "store/reservednotes.h"
#include "store/schema.h"
#include "store/upgrade.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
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

// An older database is upgraded after one question, on a verified copy kept first; a role
// that may not alter the tables is told the administrator's command. False: the program ends.
static bool upgradeAtStart(QWidget *window, const WorkstationSettings &settings, std::unique_ptr<store::Db> &db)
{
    const int from = store::storedSchemaVersion(*db);
    if (!store::mayAlterTables(*db)) {
        Messages::warning(window, QStringLiteral("数据库结构版本为 %1, 本程序的结构版本为 %2, 需要先升级数据库。\n"
                                                 "这台工作站的登录角色不能修改数据表, 请服务器管理员运行:\n%3\n然后再启动本程序。")
                                      .arg(QString::number(from), QString::number(store::Schema::version),
                                           store::adminUpgradeCommand(settings.connection, store::tableOwner(*db))),
                          QStringLiteral("升级数据库"));
        return false;
    }
    if (!Messages::question(window, QStringLiteral("数据库 %1 的结构版本为 %2, 本程序的结构版本为 %3。\n是否现在升级数据库?\n"
                                                   "升级前会先把整个数据库备份到 %4 并检查备份。")
                                        .arg(settings.connection.describe(), QString::number(from),
                                             QString::number(store::Schema::version), settings.backupFolder),
                            QStringLiteral("升级数据库")))
        return false;
    // The upgrade (and putting the copy back if a step fails) wants the database to itself.
    db.reset();
    store::KeptUpgrade done;
    const QString failure = runBeside(window, QStringLiteral("正在备份并升级数据库,请稍候..."), settings.connection,
                                      store::OpenMode::Existing,
                                      [&](store::Db &beside) { done = store::upgradeKeepingCopy(beside, settings.backupFolder); });
    if (!failure.isEmpty()) {
        Messages::error(window, failure, QStringLiteral("升级数据库"));
        return false;
    }
    Messages::info(window, QStringLiteral("数据库已升级到结构版本 %1。\n升级前的备份: %2")
                               .arg(QString::number(store::Schema::version), done.backupFile),
                   QStringLiteral("升级数据库"));
    try {
        db = store::openDatabase(settings.connection);
    } catch (const store::DbError &e) {
        Messages::error(window, e.message());
        return false;
    }
    return true;
}

// Opens the program's database, telling the cases apart: an older one is upgraded, a newer
// one refused by its version, and only an unreachable server, a missing file or a
// database without this program's tables go to the connection recovery, whose first
// message says what failed. False: the program ends.
static bool openProgramDatabase(QWidget *window, const WorkstationSettings &settings, std::unique_ptr<store::Db> &db)
{
    QString failure;
    try {
        // No login is built in: a server's settings must name one.
        if (settings.connection.backend == store::Backend::Postgres && settings.connection.user.trimmed().isEmpty())
            throw store::DbError(QStringLiteral("连接设置文件中没有服务器的登录用户名 ([User] User=)"));
        db = std::make_unique<store::Db>(settings.connection);
        switch (store::schemaState(*db)) {
        case store::SchemaState::Current:
            return true;
        case store::SchemaState::Newer:
            Messages::error(window, store::newerSchemaMessage(store::storedSchemaVersion(*db)));
            db.reset();
            return false;
        case store::SchemaState::Older:
            if (upgradeAtStart(window, settings, db))
                return true;
            db.reset();
            return false;
        case store::SchemaState::NoTables:
            failure = store::noTablesMessage(settings.connection);
            break;
        }
    } catch (const store::DbError &e) {
        failure = e.message();
    }
    db.reset();
    runRecovery(settings, interactiveRecoveryDialogs(window), window, {}, failure);
    return false;
}

// After the main window is first shown: connect, log in, show the reminders, open on
// "业务录入". Returns false when the program must end.
static bool firstActivation(TMainForm &window, const WorkstationSettings &settings, std::unique_ptr<store::Db> &db)
{
    if (!openProgramDatabase(&window, settings, db))
        return false;
    ErrorLog::write(LogLevel::Info, QStringLiteral("已连接数据库 %1, 结构版本 %2")
                                        .arg(db->settings().describe(), QString::number(store::Schema::version)));
    setDatabase(db.get());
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

int runApplication(int argc, char **argv, const std::function<std::optional<int>()> &checkArguments)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("juncheng"));
    // The installed desktop entry and icon (juncheng.desktop, hicolor "juncheng").
    QGuiApplication::setDesktopFileName(QStringLiteral("juncheng"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("juncheng")));
    // No application display name: Qt would append it to every window title on X11, and each
    // window's title is exactly its own caption. Message boxes name the application themselves.
    useChineseQtTexts();
    if (checkArguments)
        if (const std::optional<int> status = checkArguments())
            return *status;

    // The support person's error log: every run's start and end, every warning shown.
    ErrorLog::open();
    ErrorLog::logQtMessages();
    int rc = 0;
    struct RunEnd {
        const int &rc;
        ~RunEnd() { ErrorLog::write(LogLevel::Info, QStringLiteral("程序结束, 退出代码 %1").arg(rc)); }
    } runEnd{rc};

    SingleInstance instance;
    if (!instance.acquired()) {
        Messages::warning(nullptr, QStringLiteral("骏程汽车维修管理系统已经在运行,确定后程序将会自动退出!"), QStringLiteral("警告!"));
        return 0;
    }
    for (auto registrar : registrars())
        registrar();

    WorkstationSettings settings = loadSettings();
    ErrorLog::addSecret(settings.connection.password);
    const QString settingsFile = readableSettingsFile();
    ErrorLog::write(LogLevel::Info, QStringLiteral("程序启动 (设置文件 %1): %2")
                                        .arg(settingsFile.isEmpty() ? QStringLiteral("无") : settingsFile,
                                             programFacts(settings).join(QStringLiteral("; "))));
    if (isFirstStart()
        && runFirstStart(settings, [](WorkstationSettings &s) { return firstStartDialog(nullptr, s); }, nullptr)
               != FirstStartOutcome::Ready)
        return 0;
    ErrorLog::addSecret(settings.connection.password);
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
    rc = app.exec();
    // The day's automatic backup is finished before the program ends (it cannot stop halfway).
    if (AutoBackup *backups = window.findChild<AutoBackup *>(); backups && backups->backupRunning())
        waitBeside(nullptr, QStringLiteral("正在完成今天的自动备份,完成后系统将自动退出,请稍候..."),
                   [backups] { return !backups->backupRunning(); });
    setDatabase(nullptr);
    return rc;
}

} // namespace shell
