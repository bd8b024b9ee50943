#pragma once
// Whole databases, on either backend: whether one exists, making an empty one to restore
// or create into, and dropping one. The admin tool and the connection recovery use these;
// nothing else of the program makes or removes databases.

#include "store/db.h"

namespace store {

// The SQLite file exists (and is not empty), or the PostgreSQL database is on the server.
bool databaseExists(const ConnectionSettings &target);
// Makes room for a new database: the SQLite file's folder (the file itself is made by the
// restore or the create), the PostgreSQL database, empty. Throws DbError.
void prepareEmptyDatabase(const ConnectionSettings &target);
// Removes the SQLite file with its journal files, or drops the PostgreSQL database.
void dropDatabase(const ConnectionSettings &target);

} // namespace store
