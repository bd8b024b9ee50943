#include "shell/common/besidework.h"
#include "shell/common/database.h"
#include "store/db.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace shell {

namespace {
std::unique_ptr<QProgressDialog> busyWindow(QWidget *parent, const QString &text)
{
    auto dialog = std::make_unique<QProgressDialog>(text, QString(), 0, 0, parent);
    dialog->setWindowTitle(QStringLiteral("请稍候"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setCancelButton(nullptr);
    dialog->setMinimumDuration(0);
    dialog->show();
    return dialog;
}
} // namespace

BesideWork::BesideWork(std::function<void(store::Db &)> work, QObject *parent, QThread::Priority priority)
    : QObject(parent)
{
    const store::ConnectionSettings settings = database().settings();
    // m_failure is written by the thread only, and read once it has ended.
    m_thread.reset(QThread::create([this, settings, work = std::move(work)] {
        try {
            store::Db db(settings);
            work(db);
        } catch (const store::DbError &e) {
            m_failure = e.message();
        } catch (const std::exception &e) {
            m_failure = QString::fromLocal8Bit(e.what());
        }
    }));
    connect(m_thread.get(), &QThread::finished, this, [this] {
        m_thread->wait();
        m_ended = true;
        emit ended();
    });
    m_thread->start(priority);
}

BesideWork::~BesideWork()
{
    m_thread->wait();
}

QString runBeside(QWidget *parent, const QString &text, const std::function<void(store::Db &)> &work)
{
    BesideWork job(work);
    QEventLoop loop;
    QObject::connect(&job, &BesideWork::ended, &loop, &QEventLoop::quit);
    const auto dialog = busyWindow(parent, text);
    if (job.running())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.failure();
}

void waitBeside(QWidget *parent, const QString &text, const std::function<bool()> &done)
{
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
