#pragma once
// The daily automatic backup while the program runs: taken at the start when one was
// missed, and by a timer at the time of day in the settings. The copy is written beside
// the work (shell::BesideWork: a thread and connection of its own), so work goes on
// meanwhile (ten years of a shop take minutes to copy). A failure is journalled; one met
// at the start is shown at once, one met by the timer is kept in a small state file and
// shown at the next start (work is not interrupted for it).

#include "shell/core/settings.h"
#include "store/backupschedule.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class QTimer;
class QWidget;

namespace shell {

class BesideWork;

// A backup taken now (on demand, at exit) beside the window, its progress shown by the
// size of the file being written; then the backups of that kind the retention of the
// settings does not keep are removed. The failure's message, or empty; *file: the backup.
QString takeBackupBeside(QWidget *parent, const QString &text, const WorkstationSettings &settings,
                         store::BackupKind kind, QString *file = nullptr);

class AutoBackup : public QObject {
    Q_OBJECT
public:
    // parent: the window the messages belong to. stateFile: where an unseen failure waits.
    AutoBackup(const WorkstationSettings &settings, QWidget *parent, const QString &stateFile = autoBackupStateFile());

    // Tests set the clock and the writer of the backup file.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    void setWriter(store::BackupWriter writer) { m_writer = std::move(writer); }
    // New settings (the settings form): the next check uses them.
    void setSettings(const WorkstationSettings &settings) { m_settings = settings; }

    // After the login: shows a failure left by the timer of an earlier run, starts the
    // backup if one is due, and starts the timer.
    void atStart();
    // What the timer runs each minute: starts the backup when due and none is running.
    void checkNow();
    // Waits (events processed) until a running backup has ended; false when it failed.
    // True at once when none runs.
    bool waitForBackup();
    bool backupRunning() const { return m_job != nullptr; }

    // The failure waiting for the next start ("time|reason"), empty when none.
    QString pendingFailure() const;

signals:
    void backupEnded(bool ok);

private:
    // Starts the backup when due; atStart: a failure is shown at once (else kept for the next start).
    void startIfDue(bool atStart);
    void ended(bool atStart, const QString &file, const QString &failure);
    void recordFailure(const QString &reason);
    void clearFailure();

    WorkstationSettings m_settings;
    QWidget *m_window;
    QString m_stateFile;
    std::function<QDateTime()> m_clock;
    store::BackupWriter m_writer;
    QTimer *m_timer = nullptr;
    QDate m_failedDay;      // the scheduled day whose backup failed: not retried until the next start
    BesideWork *m_job = nullptr;   // the backup being written (a child: deleting this waits for it)
    bool m_lastOk = true;
};

} // namespace shell
