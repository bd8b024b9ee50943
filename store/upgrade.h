#pragma once
// Upgrading an older database to the schema version of this program, one numbered step
// at a time. Each step runs in its own transaction and is safe to run twice.

#include "store/db.h"

#include <functional>
#include <vector>

namespace store {

struct UpgradeStep {
    int toVersion;                         // the version the database has after the step
    const char *description;
    std::function<void(Db &)> apply;       // must tolerate a database already upgraded
};

// The steps of this program, oldest first.
const std::vector<UpgradeStep> &upgradeSteps();

// Applies every step above the stored version; returns the descriptions of the steps run.
// Throws DbError when the database is newer than the program.
QStringList upgradeSchema(Db &db, const std::vector<UpgradeStep> &steps = upgradeSteps());

// Records the version (inside the caller's transaction).
void setStoredSchemaVersion(Db &db, int version);

// The tables that steps above this version add (an older database lacks them).
QStringList tablesAddedAfter(int version);

// Whether the connected role may alter the tables (SQLite: always; PostgreSQL: the
// tables' owner or a member of its role). A workstation's restricted role may not.
bool mayAlterTables(Db &db);
// The role owning the tables (PostgreSQL), for the administrator's command.
QString tableOwner(Db &db);
// The command the server's administrator runs to upgrade this database.
QString adminUpgradeCommand(const ConnectionSettings &settings, const QString &owner);

struct KeptUpgrade {
    QString backupFile;     // the verified copy taken before the first step
    QStringList steps;      // the steps run
};

// Upgrades an older database after a full backup into the folder, checked before any
// step runs. Every step is its own transaction: a failing step leaves nothing of itself,
// and the message says so and names the backup. Throws DbError.
KeptUpgrade upgradeKeepingCopy(Db &db, const QString &backupFolder);

} // namespace store
