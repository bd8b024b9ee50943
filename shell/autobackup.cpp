/*
 * Runs database backups on a separate connection, off the user interface. takeBackupBeside takes
 * one backup at once and reports its progress as a percentage. AutoBackup starts with atStart,
 * which checks right away and then every minute whether a scheduled backup is due and runs it as a
 * low-priority job. When a job ends, its outcome goes to the journal, and a failure blocks retries
 * until the next scheduled day. A failure after start-up is kept in an INI state file, so the next
 * start warns about it.
 */
#include "shell/autobackup.h"
#include "shell/common/besidework.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "store/journal.h"

#include <QEventLoop>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>
#include <atomic>
#include <memory>

namespace shell {

namespace {
// The journal names this when no operator is logged in.
const QString kJournalName = QStringLiteral("自动备份");

QString journalName()
{
    const QString name = currentOperator().name;
    return name.isEmpty() ? kJournalName : name;
}
} // namespace

QString takeBackupBeside(QWidget *parent, const QString &text, const WorkstationSettings &settings,
                         store::BackupKind kind, QString *file)
{
    const QString folder = settings.backupFolder;
    const QDate today = QDate::currentDate();
    const QString target = store::backupFilePath(folder, kind, today);
    // This value is shared by the work, which runs on another thread, and the progress callback.
    // It stays 0 until the size is known, so progress reads -1 at first.
    auto expected = std::make_shared<std::atomic<qint64>>(0);
    const QString failure = runBeside(
        parent, text, database().settings(), store::OpenMode::Existing,
        [=](store::Db &db) {
            if (!QDir().mkpath(folder))
                throw store::DbError(QStringLiteral("无法建立备份目录 %1").arg(folder));
            // The floor of 1 keeps the percentage from dividing by zero. For example, an expected
            // 2000 bytes with 500 staged gives 25.
            expected->store(std::max<qint64>(store::expectedBackupSize(db), 1));
            store::backupToFile(db, target);
            store::removeOldBackups(folder, kind, settings.backupPolicy, today);
        },
        [=] {
            const qint64 whole = expected->load();
            return whole > 0 ? int(QFileInfo(store::backupStagingFile(target)).size() * 100 / whole) : -1;
        });
    // The target path is handed back whatever the outcome, so callers check the returned failure
    // first.
    if (file)
        *file = target;
    return failure;
}

AutoBackup::AutoBackup(const WorkstationSettings &settings, QWidget *parent, const QString &stateFile)
    : QObject(parent), m_settings(settings), m_window(parent), m_stateFile(stateFile),
      m_clock([] { return QDateTime::currentDateTime(); })
{
}

QString AutoBackup::pendingFailure() const
{
    if (!QFileInfo::exists(m_stateFile))
        return {};
    QSettings state(m_stateFile, QSettings::IniFormat);
    const QString reason = state.value(QStringLiteral("Failure/Reason")).toString();
    if (reason.isEmpty())
        return {};
    // The time and reason are joined by '|'. atStart takes section 1 to the end, so a reason
    // containing '|' stays whole.
    return state.value(QStringLiteral("Failure/Time")).toString() + QLatin1Char('|') + reason;
}

void AutoBackup::recordFailure(const QString &reason)
{
    // The folder is created first so QSettings can write a state file in a new folder.
    QDir().mkpath(QFileInfo(m_stateFile).absolutePath());
    QSettings state(m_stateFile, QSettings::IniFormat);
    state.setValue(QStringLiteral("Failure/Time"), m_clock().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    state.setValue(QStringLiteral("Failure/Reason"), reason);
}

void AutoBackup::clearFailure()
{
    if (QFileInfo::exists(m_stateFile)) {
        QSettings state(m_stateFile, QSettings::IniFormat);
        // Removes the whole Failure group, so pendingFailure then finds no reason.
        state.remove(QStringLiteral("Failure"));
    }
}

void AutoBackup::startIfDue(bool atStart)
{
    // Only one job runs at a time, and nothing starts without the setting or a database.
    if (m_job || !m_settings.autoBackup || !hasDatabase())
        return;
    const QDateTime now = m_clock();
    const store::BackupPolicy policy = m_settings.backupPolicy;
    const QDate scheduled = store::lastScheduledDay(now, policy.at);
    // A scheduled day whose backup failed is not retried until the next scheduled day; success
    // clears m_failedDay.
    if (scheduled == m_failedDay
        || !store::backupDue(now, policy.at, store::scheduledBackupDays(m_settings.backupFolder)))
        return;
    // This string is shared because the work fills it on another thread and the ended handler
    // reads it afterwards.
    auto file = std::make_shared<QString>();   // written by the work, read when it has ended
    const QString folder = m_settings.backupFolder;
    // The writer is copied so that a later change to m_writer does not reach a job already
    // running.
    const store::BackupWriter writer = m_writer;
    m_job = new BesideWork([=](store::Db &db) { *file = store::runScheduledBackup(db, folder, now.date(), policy, writer).file; },
                           this, QThread::LowPriority);
    connect(m_job, &BesideWork::ended, this, [this, file, scheduled, atStart] {
        // The failure is read before deleteLater, because this handler runs inside the job's own
        // signal.
        const QString failure = m_job->failure();
        m_job->deleteLater();
        m_job = nullptr;
        m_failedDay = failure.isEmpty() ? QDate() : scheduled;
        ended(atStart, *file, failure);
    });
}

void AutoBackup::ended(bool atStart, const QString &file, const QString &failure)
{
    m_lastOk = failure.isEmpty();
    try {
        store::Db &db = database();
        store::writeJournal(db, m_lastOk ? QStringLiteral("自动备份数据库: %1").arg(QFileInfo(file).fileName())
                                         : QStringLiteral("自动备份失败: %1").arg(failure),
                            journalName());
    } catch (const store::DbError &) {
        // The database itself failed; a failure still reaches the user.
    }
    // Success clears any stored failure. At start-up a failure is shown at once; later failures
    // are stored and shown at the next start.
    if (m_lastOk)
        clearFailure();
    else if (atStart)
        Messages::warning(m_window, QStringLiteral("自动备份没有完成: %1\n请检查备份目录 %2。")
                                        .arg(failure, m_settings.backupFolder));
    else
        recordFailure(failure);
    emit backupEnded(m_lastOk);
}

bool AutoBackup::waitForBackup()
{
    // With no job running there is nothing to wait for, so this returns true even after an earlier
    // failure.
    if (!m_job)
        return true;
    QEventLoop loop;
    // backupEnded comes from ended, which the nested loop lets run, and it then quits the loop.
    connect(this, &AutoBackup::backupEnded, &loop, &QEventLoop::quit);
    loop.exec();
    return m_lastOk;
}

void AutoBackup::atStart()
{
    const QString earlier = pendingFailure();
    if (!earlier.isEmpty()) {
        // The stored failure is cleared before the warning, so it is reported only once.
        clearFailure();
        Messages::warning(m_window, QStringLiteral("%1 的自动备份没有完成: %2\n请检查备份目录 %3。")
                                        .arg(earlier.section(QLatin1Char('|'), 0, 0),
                                             earlier.section(QLatin1Char('|'), 1), m_settings.backupFolder));
    }
    // A clock set wrong once leaves backups dated ahead: said, and never taken for today's.
    const QDate today = m_clock().date();
    if (const QStringList ahead = store::futureDatedBackups(m_settings.backupFolder, today); !ahead.isEmpty())
        Messages::warning(m_window, QStringLiteral("备份目录 %1 中有日期在今天 (%2) 之后的备份:\n%3\n"
                                                   "请检查这台电脑的日期。这些文件不算作今天的备份, 自动备份照常进行。")
                                        .arg(m_settings.backupFolder, today.toString(QStringLiteral("yyyy-MM-dd")),
                                             ahead.join(QLatin1Char('\n'))));
    startIfDue(true);
    // The guard creates only one timer however often atStart runs, and only when automatic backup
    // is on at that call.
    if (m_settings.autoBackup && !m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(60 * 1000);
        connect(m_timer, &QTimer::timeout, this, &AutoBackup::checkNow);
        m_timer->start();
    }
}

void AutoBackup::checkNow()
{
    startIfDue(false);
}

} // namespace shell
