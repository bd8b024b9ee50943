#pragma once
// Long database work (a backup of years of a shop takes minutes) run on a thread of its
// own over a connection of its own, so the program keeps painting meanwhile.
//
// BesideWork starts it and says when it has ended; work goes on around it (the daily
// automatic backup). runBeside() waits for it behind a small window saying what is being
// done, input held until it ends (the backup at exit):
//
//   const QString failure = shell::runBeside(this, QStringLiteral("正在备份数据库,请稍候..."),
//       [&](store::Db &db) { store::takeBackup(db, folder, store::BackupKind::OnExit); });

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>

class QWidget;

#include "store/db.h"

namespace shell {

class BesideWork : public QObject {
    Q_OBJECT
public:
    // Starts work over a new connection to the program's database.
    explicit BesideWork(std::function<void(store::Db &)> work, QObject *parent = nullptr,
                        QThread::Priority priority = QThread::InheritPriority);
    // Starts work over a new connection to this database (before the login, or a database
    // the restore makes).
    BesideWork(const store::ConnectionSettings &settings, store::OpenMode mode, std::function<void(store::Db &)> work,
               QObject *parent = nullptr, QThread::Priority priority = QThread::InheritPriority);
    // Waits for the work: it cannot stop halfway.
    ~BesideWork() override;

    bool running() const { return !m_ended; }
    // Why the work failed; empty when it was done (or still runs).
    QString failure() const { return m_failure; }

signals:
    // On the thread that started the work, once it has ended.
    void ended();

private:
    std::unique_ptr<QThread> m_thread;
    QString m_failure;
    bool m_ended = false;
};

// Runs work beside the window and waits for it; the failure's message, or empty when done.
QString runBeside(QWidget *parent, const QString &text, const std::function<void(store::Db &)> &work);

// How far long work has come, 0-100, read every few tenths of a second; -1 when unknown.
using BesideProgress = std::function<int()>;

// The same over a connection to this database, with a progress bar when progress is given.
QString runBeside(QWidget *parent, const QString &text, const store::ConnectionSettings &settings, store::OpenMode mode,
                  const std::function<void(store::Db &)> &work, const BesideProgress &progress = {});

// Shows text in the same kind of window until done() holds, checked as events arrive.
void waitBeside(QWidget *parent, const QString &text, const std::function<bool()> &done);

} // namespace shell
