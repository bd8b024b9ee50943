#pragma once
// The program-wide database connection that forms and their services use.
// The main window sets it after connecting; tests set their own.

namespace store { class ChangeWatcher; class Db; }

namespace shell {

// Throws std::logic_error when no connection has been set.
store::Db &database();
bool hasDatabase();
// Does not take ownership; nullptr clears it.
void setDatabase(store::Db *db);
// The watcher of committed work on that connection (store::Db::changeWatcher); pages with
// live figures connect to its changed(). Throws std::logic_error when none has been set.
store::ChangeWatcher &changeWatcher();

} // namespace shell
