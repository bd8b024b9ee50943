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

// What a restore would replace: the notes a shop wrote and the newest of them.
struct ShopContents {
    qint64 repairOrders = 0;
    qint64 settlements = 0;
    QDate newestNote;           // the newest 接车时间 or 完工时间; invalid when none
    bool holdsShopRows = false; // any row beyond what the blank database holds
    // "托修单 60 张, 结算单 41 张, 最新单据日期 2026-12-13"
    QString describe() const;
};
// Reads them from a database of this program's tables (any version); nothing when the
// database holds none of them.
ShopContents readShopContents(Db &db);

} // namespace store
