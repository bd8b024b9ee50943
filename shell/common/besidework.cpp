#include "shell/common/besidework.h"
#include "shell/common/database.h"
#include "store/db.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <memory>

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

QString runBeside(QWidget *parent, const QString &text, const std::function<void(store::Db &)> &work)
{
    const store::ConnectionSettings settings = database().settings();
    QString failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            store::Db db(settings);
            work(db);
        } catch (const store::DbError &e) {
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }));
    const auto dialog = busyWindow(parent, text);
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    return failure;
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
