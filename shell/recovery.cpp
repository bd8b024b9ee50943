/*
 * Drives the connection recovery and the first start. Both flows share connectDialog. In
 * first-start mode it offers a local or server choice and tests a server before closing. Otherwise
 * it probes the edited connection before accepting it. runRecovery saves the settings and reads
 * what the target holds. It then asks for a file and, when the target holds a shop's rows,
 * requires a question and the super-user's password. Finally it prepares the empty database and
 * restores beside the window, backing up existing rows first. runFirstStart builds a local
 * database from the blank one when none exists, then writes the settings file.
 */
#include "shell/recovery.h"
#include "shell/common/besidework.h"
#include "shell/common/messages.h"
#include "store/blankdb.h"
#include "store/password.h"
#include "store/backup.h"
#include "store/dbadmin.h"
#include "store/upgrade.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace shell {

// Resolved through findDataFile; both the file dialog's starting place and the first start's local
// database come from this path.
QString blankDatabaseFile()
{
    return findDataFile(QStringLiteral("Data.BAK"));
}

namespace {

// "数据库选择": server (host, or database file for SQLite), user, password. At the first
// start it also offers this computer only, and a server's port and database name.
bool connectDialog(QWidget *parent, store::ConnectionSettings &s, bool firstStart)
{
    // The dialog lives on the stack and the lambdas below capture locals by reference; this works
    // because every signal they handle fires inside d.exec(), before the function returns.
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("数据库选择"));
    auto *form = new QFormLayout(&d);
    // Outside the first start, pg alone decides what the server box edits: the host for Postgres,
    // the SQLite file path otherwise.
    const bool pg = s.backend == store::Backend::Postgres;
    QRadioButton *local = nullptr, *remote = nullptr;
    if (firstStart) {
        auto *intro = new QLabel(QStringLiteral("第一次在这台电脑上运行本系统, 请选择数据库:"), &d);
        form->addRow(intro);
        local = new QRadioButton(QStringLiteral("本机使用（不连接服务器）"), &d);
        remote = new QRadioButton(QStringLiteral("连接数据库服务器（多台电脑共用一个数据库）"), &d);
        (pg ? remote : local)->setChecked(true);
        form->addRow(local);
        form->addRow(remote);
    }
    // At the first start with SQLite the box starts empty, since it is only read when the server
    // choice is picked.
    auto *server = new QLineEdit(firstStart ? (pg ? s.host : QString()) : (pg ? s.host : s.sqliteFile), &d);
    auto *port = new QSpinBox(&d);
    port->setRange(1, 65535);
    port->setValue(s.port);
    auto *name = new QLineEdit(s.database, &d);
    // A first start offers the server's usual login role, not the embedded database's.
    const bool serverLogin = !firstStart || pg;
    auto *user = new QLineEdit(serverLogin ? s.user : QStringLiteral("juncheng"), &d);
    // The stored password is never shown (the dialog comes before any login); left empty,
    // it stays as stored.
    auto *password = new QLineEdit(&d);
    password->setEchoMode(QLineEdit::Password);
    if (serverLogin && !s.password.isEmpty())
        password->setPlaceholderText(QStringLiteral("不填写则沿用已保存的密码"));
    QList<QWidget *> serverOnly;
    // Every labelled row is also recorded in serverOnly, so at the first start the local choice
    // disables all of them, the user and password included.
    auto row = [&](const QString &label, QWidget *box) {
        auto *l = new QLabel(label, &d);
        l->setBuddy(box);
        form->addRow(l, box);
        serverOnly << l << box;
    };
    row(QStringLiteral("服务器名称"), server);
    if (firstStart) {
        row(QStringLiteral("端口"), port);
        row(QStringLiteral("数据库名"), name);
    } else {
        // Outside the first start port and database name are neither shown nor read back;
        // trialSettings keeps the stored values for them.
        port->hide();
        name->hide();
    }
    row(QStringLiteral("用户名"), user);
    row(QStringLiteral("密码"), password);
    auto *buttons = new QDialogButtonBox(&d);
    // The test button exists only at the first start; it stays null otherwise, and both follow and
    // the click handler below are reached only when it exists.
    QPushButton *testButton = firstStart ? buttons->addButton(QStringLiteral("测试连接"), QDialogButtonBox::ActionRole) : nullptr;
    QPushButton *connectButton =
        buttons->addButton(firstStart ? QStringLiteral("确定") : QStringLiteral("连接"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (firstStart) {
        const auto follow = [&] {
            for (QWidget *w : serverOnly) w->setEnabled(remote->isChecked());
            testButton->setEnabled(remote->isChecked());
        };
        QObject::connect(remote, &QRadioButton::toggled, &d, follow);
        // Run once at once, so the enabled state matches the preselected choice before the user
        // touches anything.
        follow();
    }

    // The settings as the boxes say; whether the local database is chosen.
    const auto trialSettings = [&] {
        store::ConnectionSettings trial = s;
        // Outside the first start the backend cannot change: the stored pg decides.
        const bool toServer = firstStart ? remote->isChecked() : pg;
        trial.backend = toServer ? store::Backend::Postgres : store::Backend::Sqlite;
        if (toServer) trial.host = server->text().trimmed();
        else if (!firstStart) trial.sqliteFile = server->text().trimmed();
        if (firstStart && toServer) {
            trial.port = port->value();
            trial.database = name->text().trimmed();
        }
        if (toServer || !firstStart) {
            trial.user = user->text();
            // An empty password box keeps the stored password, except when the stored login was
            // not offered. For example, a first start from SQLite that picks the server takes the
            // typed text even when it is empty.
            if (!password->text().isEmpty() || !serverLogin)
                trial.password = password->text();
        }
        return trial;
    };
    // The first start tests a server as the program will use it: its database must be there.
    const auto firstStartProblem = [&](const store::ConnectionSettings &trial) -> QString {
        // For a server, only an empty host is caught here; otherwise testConnection's text, which
        // is empty on success, is the answer. Locally, it fails only when neither the chosen file
        // nor the blank database exists.
        if (trial.backend == store::Backend::Postgres) {
            if (trial.host.isEmpty())
                return QStringLiteral("请输入服务器名称");
            return testConnection(trial);
        }
        if (!QFileInfo::exists(trial.sqliteFile) && !QFileInfo::exists(blankDatabaseFile()))
            return QStringLiteral("找不到空白数据库 %1, 请重新安装本系统").arg(blankDatabaseFile());
        return {};
    };
    if (testButton) {
        QObject::connect(testButton, &QPushButton::clicked, &d, [&] {
            const QString problem = firstStartProblem(trialSettings());
            if (problem.isEmpty()) Messages::info(&d, QStringLiteral("连接成功!"));
            else Messages::error(&d, problem);
        });
    }
    // At the first start nothing is created here; the settings are committed only after
    // firstStartProblem reports no problem.
    QObject::connect(connectButton, &QPushButton::clicked, &d, [&] {
        store::ConnectionSettings trial = trialSettings();
        if (firstStart) {
            const QString problem = firstStartProblem(trial);
            if (!problem.isEmpty()) {
                Messages::error(&d, problem);
                return;
            }
            s = trial;
            d.accept();
            return;
        }
        try {
            // A server is probed through its postgres database, so the check passes even when the
            // shop's database is missing; the name is put back before the settings are taken.
            if (pg) {
                trial.database = QStringLiteral("postgres");   // the server itself, like a maintenance connection
                store::Db probe(trial);
                trial.database = s.database;
            } else {
                // For SQLite the chosen file is prepared already here; a DbError shows its message
                // and keeps the dialog open for another try.
                store::prepareEmptyDatabase(trial);
            }
            s = trial;
            d.accept();
        } catch (const store::DbError &e) {
            Messages::error(&d, e.message());
        }
    });
    // True only after a connect handler called accept; on cancel s is left as it was.
    return d.exec() == QDialog::Accepted;
}

QString chooseFileDialog(QWidget *parent, const WorkstationSettings &s, bool offerBlank)
{
    // Falls back to the blank database's folder when the backup folder is not an existing
    // directory.
    QString folder = s.backupFolder;
    if (!QFileInfo(folder).isDir())
        folder = QFileInfo(blankDatabaseFile()).absolutePath();
    // A database that holds a shop's rows is never one Enter away from the blank one.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("请选择数据库文件"),
                                        offerBlank ? QFileInfo(blankDatabaseFile()).absoluteFilePath() : folder,
                                        QStringLiteral("数据库备份文件 (*.BAK *.bak)"));
}

QString superUserPasswordDialog(QWidget *parent)
{
    QInputDialog d(parent);
    d.setWindowTitle(QStringLiteral("替换数据库"));
    d.setLabelText(QStringLiteral("请输入超级用户 %1 的密码:").arg(store::kSuperUserCode));
    d.setTextEchoMode(QLineEdit::Password);
    d.setOkButtonText(QStringLiteral("确定"));
    d.setCancelButtonText(QStringLiteral("取消"));
    // Cancel yields an empty string; runRecovery treats that, and an accepted empty text, as
    // cancelled.
    return d.exec() == QDialog::Accepted ? d.textValue() : QString();
}

// What the database named by the settings holds now; nothing when it cannot be read.
store::ShopContents currentContents(const store::ConnectionSettings &target)
{
    try {
        // A missing database is not opened; it and any DbError both give default-constructed
        // contents.
        if (!store::databaseExists(target))
            return {};
        store::Db db(target);
        return store::readShopContents(db);
    } catch (const store::DbError &) {
        return {};
    }
}

// The super-user's password checked against the database about to be replaced.
bool superUserPasswordMatches(const store::ConnectionSettings &target, const QString &typed)
{
    try {
        store::Db db(target);
        // The stored value goes to verifyPassword as read. No row (an invalid QVariant) or a
        // DbError both count as no match.
        const QVariant stored = db.scalar(QStringLiteral("SELECT 操作员密码 FROM 操作员信息表 WHERE 操作员代号 = ?"),
                                          {store::kSuperUserCode});
        return stored.isValid() && store::verifyPassword(stored.toString(), typed);
    } catch (const store::DbError &) {
        return false;
    }
}

} // namespace

RecoveryDialogs interactiveRecoveryDialogs(QWidget *parent)
{
    // Each step captures parent by value; the connect step always uses the dialog's
    // non-first-start mode.
    return {[parent](store::ConnectionSettings &s) { return connectDialog(parent, s, false); },
            [parent](const WorkstationSettings &s, bool offerBlank) { return chooseFileDialog(parent, s, offerBlank); },
            [parent] { return superUserPasswordDialog(parent); }};
}

RecoveryOutcome runRecovery(WorkstationSettings settings, const RecoveryDialogs &dialogs, QWidget *parent,
                            const QString &settingsFile, const QString &reason)
{
    const QString first = QStringLiteral("数据库连接出错,请输入你的的服务器名称和密码!");
    // A given reason is appended after a blank line to the fixed prompt.
    Messages::warning(parent, reason.isEmpty() ? first : first + QStringLiteral("\n\n") + reason);
    // The dialog edits this function's own copy of the settings; cancelling ends the recovery
    // before anything is written.
    if (!dialogs.connect(settings.connection))
        return RecoveryOutcome::Cancelled;
    // The settings are saved before any file is chosen; an empty return means they were not saved,
    // which only warns and lets the recovery go on.
    if (saveSettings(settings, settingsFile).isEmpty())
        Messages::warning(parent, QStringLiteral("无法保存连接设置文件 Database.bin"));
    const store::ConnectionSettings target = settings.connection;
    // Read once, before the file choice: the contents decide where the file dialog opens and
    // whether the replacement gate below applies.
    const store::ShopContents current = currentContents(target);
    Messages::info(parent, QStringLiteral("请选择导入新空白数据库文件或备份数据库文件!"));
    const QString file = dialogs.chooseFile(settings, !current.holdsShopRows);
    if (file.isEmpty())
        return RecoveryOutcome::Cancelled;
    if (current.holdsShopRows) {
        // A shop's rows are replaced only knowingly, by the super-user, with a copy kept.
        if (!Messages::question(parent,
                                QStringLiteral("数据库 %1 中已有数据: %2。\n确实要用 %3 替换这些数据吗?\n"
                                               "替换前会先把现有数据备份到 %4。")
                                    .arg(target.describe(), current.describe(), file, settings.backupFolder),
                                QStringLiteral("替换数据库"), QMessageBox::Warning))
            return RecoveryOutcome::Cancelled;
        // A dialogs set without a password step counts as a cancel.
        const QString typed = dialogs.superUserPassword ? dialogs.superUserPassword() : QString();
        if (typed.isEmpty())
            return RecoveryOutcome::Cancelled;
        // Checked against the operator table of the very database about to be replaced.
        if (!superUserPasswordMatches(target, typed)) {
            Messages::error(parent, QStringLiteral("超级用户密码不正确, 数据库没有改动。"));
            return RecoveryOutcome::Cancelled;
        }
    }
    QString keptCopy;
    QString failure;
    try {
        // A database still in use stops the recovery before it is prepared; the DbError's message
        // becomes the failure and skips the restore.
        store::requireDatabaseUnused(target);
        store::prepareEmptyDatabase(target);
    } catch (const store::DbError &e) {
        failure = e.message();
    }
    // The restore puts the database in place, so a missing SQLite file may be created. Years
    // of a shop take minutes: the window keeps painting meanwhile.
    if (failure.isEmpty())
        failure = runBeside(parent, QStringLiteral("正在恢复数据库,请稍候..."), target, store::OpenMode::Create,
                            [&](store::Db &db) {
                                // The copy is taken through the same connection just before the
                                // restore, only when the target held rows. Its path is kept so
                                // that the failure and the success message can both name it.
                                if (current.holdsShopRows)
                                    keptCopy = store::takeBackup(db, settings.backupFolder, store::BackupKind::BeforeRestore);
                                store::restoreFromFile(db, file);
                            });
    if (!failure.isEmpty()) {
        Messages::error(parent, keptCopy.isEmpty() ? failure
                                                   : QStringLiteral("%1\n替换前的数据已备份到 %2").arg(failure, keptCopy));
        return RecoveryOutcome::Failed;
    }
    const QString done = QStringLiteral("新数据库连接完成,请重新运行程序!");
    Messages::info(parent, keptCopy.isEmpty() ? done : QStringLiteral("%1\n替换前的数据已备份到 %2").arg(done, keptCopy));
    return RecoveryOutcome::Restored;
}

QString testConnection(const store::ConnectionSettings &connection)
{
    try {
        // Success returns an empty string; a DbError becomes a message naming the connection.
        store::openDatabase(connection);
        return {};
    } catch (const store::DbError &e) {
        return QStringLiteral("无法连接数据库 %1: %2").arg(connection.describe(), e.message());
    }
}

bool isFirstStart()
{
    // An existing settings file means this is not a first start. Otherwise only a non-empty file
    // at the default SQLite place does, so a zero-byte file still counts as a first start.
    if (hasSettingsFile())
        return false;
    const QFileInfo db(defaultSqliteFile());
    return !(db.exists() && db.size() > 0);
}

bool firstStartDialog(QWidget *parent, WorkstationSettings &settings)
{
    return connectDialog(parent, settings.connection, true);
}

FirstStartOutcome runFirstStart(WorkstationSettings &settings, const std::function<bool(WorkstationSettings &)> &choose,
                                QWidget *parent, const QString &settingsFile)
{
    if (!choose(settings))
        return FirstStartOutcome::Cancelled;
    store::ConnectionSettings &c = settings.connection;
    // A server's copies are taken on the server by its own timer (see the set-up guide).
    settings.autoBackup = c.backend == store::Backend::Sqlite;
    if (c.backend == store::Backend::Sqlite) {
        // A local first start can leave the path empty; the default file is used then.
        if (c.sqliteFile.isEmpty())
            c.sqliteFile = defaultSqliteFile();
        // An existing database is kept as it is; only a missing one is built.
        if (!store::databaseExists(c)) {
            try {
                // A DbError at any of these steps drops the half-made database, ignores a further
                // error from the drop, and fails the start.
                store::prepareEmptyDatabase(c);
                store::Db db(c, store::OpenMode::Create);
                store::restoreFromFile(db, blankDatabaseFile());
            } catch (const store::DbError &e) {
                try { store::dropDatabase(c); } catch (const store::DbError &) {}
                Messages::error(parent, QStringLiteral("无法建立数据库: %1").arg(e.message()));
                return FirstStartOutcome::Failed;
            }
            // The restore keeps the file it replaced; here that was the empty new file.
            QFile::remove(c.sqliteFile + QStringLiteral(".before-restore"));
            // The new database file gets owner-only read and write.
            QFile::setPermissions(c.sqliteFile, QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    // Written only once the database exists. Unlike the recovery, a failed save here fails the
    // start.
    if (saveSettings(settings, settingsFile).isEmpty()) {
        Messages::error(parent, QStringLiteral("无法保存连接设置文件 %1").arg(settingsFile));
        return FirstStartOutcome::Failed;
    }
    return FirstStartOutcome::Ready;
}

} // namespace shell
