#pragma once
// The login role the workstations use on a shared PostgreSQL server: it reads and writes
// the rows of every table of the program's database and nothing more. It is no
// superuser, creates no databases or roles, and cannot change the tables: the owner
// (who ran `juncheng-admin create --pg`) creates, upgrades and restores the database.

#include "store/db.h"

namespace app {

// server: the owner's connection (dbname: the program's database, which must exist).
// Creates the role when it does not exist (password optional: a server that trusts its
// local socket needs none), else sets its password when one is given; the password is
// hashed here and only its hash is sent. Refuses a superuser role, the owner itself, or a
// member of the owner's role. Throws store::DbError.
void grantWorkstationRole(const store::ConnectionSettings &server, const QString &role, const QString &password);

} // namespace app
