/*
 * A single file-static pointer holds the program-wide connection; database() and changeWatcher()
 * throw std::logic_error while it is null.
 */
#include "shell/common/database.h"
#include "store/db.h"

#include <stdexcept>

namespace shell {

namespace {
store::Db *g_db = nullptr;
}

store::Db &database()
{
    if (!g_db)
        throw std::logic_error("no database connection has been set");
    return *g_db;
}

bool hasDatabase()
{
    return g_db != nullptr;
}

void setDatabase(store::Db *db)
{
    g_db = db;
}

store::ChangeWatcher &changeWatcher()
{
    return database().changeWatcher();
}

} // namespace shell
