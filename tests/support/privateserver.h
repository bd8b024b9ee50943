#pragma once
// A PostgreSQL server of one test alone (scripts/pg-server.sh in a folder of its own), for
// tests that restart the server: restarting the run's shared server would disturb every
// other test running beside them.

#include "store/db.h"

#include <QTemporaryDir>

namespace testsupport {

class PrivateServer {
public:
    PrivateServer() = default;
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // Initialises and starts the server; false (with a warning) when it cannot run here.
    bool start();
    // The server's settings with the given database.
    store::ConnectionSettings settings(const QString &database) const;
    // pg_ctl restart -m fast, as a server update or a power blip does: every session ends.
    // False when it failed.
    bool restart() const;

private:
    QTemporaryDir m_dir;
    store::ConnectionSettings m_server;
    QString m_data;
    bool m_started = false;
};

// The path of a PostgreSQL tool: from PATH, else from the newest server installed.
QString pgTool(const QString &name);

} // namespace testsupport
