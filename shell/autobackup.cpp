#include "shell/autobackup.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "store/journal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

namespace shell {

namespace {
const QString kJournalName = QStringLiteral("自动备份");

QString journalName()
{
    const QString name = currentOperator().name;
    return name.isEmpty() ? kJournalName : name;
}
} // namespace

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
    return state.value(QStringLiteral("Failure/Time")).toString() + QLatin1Char('|') + reason;
}

void AutoBackup::recordFailure(const QString &reason)
{
    QDir().mkpath(QFileInfo(m_stateFile).absolutePath());
    QSettings state(m_stateFile, QSettings::IniFormat);
    state.setValue(QStringLiteral("Failure/Time"), m_clock().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    state.setValue(QStringLiteral("Failure/Reason"), reason);
}

void AutoBackup::clearFailure()
{
    if (QFileInfo::exists(m_stateFile)) {
        QSettings state(m_stateFile, QSettings::IniFormat);
        state.remove(QStringLiteral("Failure"));
    }
}

AutoBackup::Result AutoBackup::runIfDue(QString *reason)
{
    if (!m_settings.autoBackup || !hasDatabase())
        return Result::NotDue;
    const QDateTime now = m_clock();
    const store::BackupPolicy &policy = m_settings.backupPolicy;
    const QDate scheduled = store::lastScheduledDay(now, policy.at);
    if (scheduled == m_failedDay
        || !store::backupDue(now, policy.at, store::scheduledBackupDays(m_settings.backupFolder)))
        return Result::NotDue;
    store::Db &db = database();
    // A save waiting on a question holds its transaction open; the next minute will do.
    if (db.inTransaction())
        return Result::NotDue;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        const store::ScheduledBackup done =
            store::runScheduledBackup(db, m_settings.backupFolder, now.date(), policy, m_writer);
        store::writeJournal(db, QStringLiteral("自动备份数据库: %1").arg(QFileInfo(done.file).fileName()), journalName());
        m_failedDay = QDate();
        return Result::Done;
    } catch (const store::DbError &e) {
        *reason = e.message();
    }
    m_failedDay = scheduled;
    try {
        store::writeJournal(db, QStringLiteral("自动备份失败: %1").arg(*reason), journalName());
    } catch (const store::DbError &) {
        // The database itself failed; the message still reaches the user.
    }
    return Result::Failed;
}

void AutoBackup::atStart()
{
    const QString earlier = pendingFailure();
    if (!earlier.isEmpty()) {
        clearFailure();
        Messages::warning(m_window, QStringLiteral("%1 的自动备份没有完成: %2\n请检查备份目录 %3。")
                                        .arg(earlier.section(QLatin1Char('|'), 0, 0),
                                             earlier.section(QLatin1Char('|'), 1), m_settings.backupFolder));
    }
    QString reason;
    if (runIfDue(&reason) == Result::Failed)
        Messages::warning(m_window, QStringLiteral("自动备份没有完成: %1\n请检查备份目录 %2。")
                                        .arg(reason, m_settings.backupFolder));
    if (m_settings.autoBackup && !m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(60 * 1000);
        connect(m_timer, &QTimer::timeout, this, &AutoBackup::checkNow);
        m_timer->start();
    }
}

bool AutoBackup::checkNow()
{
    QString reason;
    switch (runIfDue(&reason)) {
    case Result::Failed:
        recordFailure(reason);
        return false;
    case Result::Done:
        clearFailure();
        return true;
    case Result::NotDue:
        return true;
    }
    return true;
}

} // namespace shell
