#pragma once
// Long database work (a backup of years of a shop takes minutes) run on a thread of its
// own over a connection of its own, while a small window says what is being done: the
// program keeps painting instead of standing frozen, and input waits until it ends.
//
//   const QString failure = shell::runBeside(this, QStringLiteral("正在备份数据库,请稍候..."),
//       [&](store::Db &db) { store::takeBackup(db, folder, store::BackupKind::OnExit); });

#include <QString>
#include <functional>

class QWidget;

namespace store { class Db; }

namespace shell {

// Runs work over a new connection to the program's database; the failure's message, or
// empty when it was done.
QString runBeside(QWidget *parent, const QString &text, const std::function<void(store::Db &)> &work);

// Shows text in the same kind of window until done() holds, checked as events arrive.
void waitBeside(QWidget *parent, const QString &text, const std::function<bool()> &done);

} // namespace shell
