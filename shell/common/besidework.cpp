/*
 * Runs database work on a QThread of its own, over a store::Db opened inside that thread, and
 * reports its end as ended() on the thread that started it. runBeside waits for such a job behind
 * a modal progress window that has no cancel button, and waitBeside does the same for any
 * condition. The thread catches store::DbError and std::exception into m_failure, which is read
 * only after finished has been handled and the thread joined. The destructor joins the thread, so
 * a job on the stack has always ended before its function returns.
 */
#include "shell/common/besidework.h"
#include "shell/common/database.h"
#include "store/db.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace shell {

namespace {
std::unique_ptr<QProgressDialog> busyWindow(QWidget *parent, const QString &text, bool withBar = false)
{
    // A range of 0 to 0 makes QProgressDialog show a busy bar with no figure; with progress the
    // range is 0 to 100.
    auto dialog = std::make_unique<QProgressDialog>(text, QString(), 0, withBar ? 100 : 0, parent);
    dialog->setWindowTitle(QStringLiteral("请稍候"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setCancelButton(nullptr);
    // A zero minimum duration together with show() puts the window up at once, not after the
    // dialog's usual delay.
    dialog->setMinimumDuration(0);
    dialog->show();
    return dialog;
}
} // namespace

// Takes its settings from database(), so it throws std::logic_error when no program connection has
// been set.
BesideWork::BesideWork(std::function<void(store::Db &)> work, QObject *parent, QThread::Priority priority)
    : BesideWork(database().settings(), store::OpenMode::Existing, std::move(work), parent, priority)
{
}

BesideWork::BesideWork(const store::ConnectionSettings &settings, store::OpenMode mode,
                       std::function<void(store::Db &)> work, QObject *parent, QThread::Priority priority)
    : QObject(parent)
{
    // m_failure is written by the thread only, and read once it has ended.
    m_thread.reset(QThread::create([this, settings, mode, work = std::move(work)] {
        try {
            // The Db is made inside the thread, so the connection is opened, used and closed on
            // that thread only.
            store::Db db(settings, mode);
            work(db);
        } catch (const store::DbError &e) {
            m_failure = e.message();
        } catch (const std::exception &e) {
            m_failure = QString::fromLocal8Bit(e.what());
        }
    }));
    // finished is emitted on the worker thread while this object lives on the starting thread, so
    // this slot runs there as a queued call; wait() makes sure the thread has fully returned
    // before m_ended allows m_failure to be read.
    connect(m_thread.get(), &QThread::finished, this, [this] {
        m_thread->wait();
        m_ended = true;
        emit ended();
    });
    m_thread->start(priority);
}

BesideWork::~BesideWork()
{
    // Destroying a running job blocks the caller until the work is done.
    m_thread->wait();
}

namespace {
QString waitForJob(BesideWork &job, QWidget *parent, const QString &text, const BesideProgress &progress)
{
    QEventLoop loop;
    QObject::connect(&job, &BesideWork::ended, &loop, &QEventLoop::quit);
    const auto dialog = busyWindow(parent, text, bool(progress));
    QTimer poll;
    if (progress) {
        QObject::connect(&poll, &QTimer::timeout, dialog.get(), [&] {
            // Capped at 99 so the bar never reads done before ended() arrives; a negative reading
            // leaves the bar as it is.
            if (const int percent = progress(); percent >= 0)
                dialog->setValue(std::min(percent, 99));
        });
        poll.start(250);
    }
    // When ended() was already handled while the window was being set up, no quit would follow, so
    // the loop runs only while the job still runs.
    if (job.running())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.failure();
}
} // namespace

QString runBeside(QWidget *parent, const QString &text, const std::function<void(store::Db &)> &work)
{
    BesideWork job(work);
    return waitForJob(job, parent, text, {});
}

QString runBeside(QWidget *parent, const QString &text, const store::ConnectionSettings &settings, store::OpenMode mode,
                  const std::function<void(store::Db &)> &work, const BesideProgress &progress)
{
    BesideWork job(settings, mode, work);
    return waitForJob(job, parent, text, progress);
}

void waitBeside(QWidget *parent, const QString &text, const std::function<bool()> &done)
{
    // Already true: no window is shown at all.
    if (done())
        return;
    const auto dialog = busyWindow(parent, text);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(100);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace shell
