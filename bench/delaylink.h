#pragma once
// A branch's long link to the head office's server, on one machine: a loopback TCP relay
// in front of the PostgreSQL server that holds every chunk of bytes for half the round
// trip in each direction, and counts the round trips that cross it (each time the client
// speaks again after the server has answered). The kernel here has no netem, and a relay
// of our own also tells the round trips of each case.

#include <QString>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace bench {

class DelayLink {
public:
    // Relays to the server at `host` (a Unix socket folder when it starts with '/', else a
    // host name) and `port`, adding roundTripMs to every round trip.
    DelayLink(const QString &host, int port, int roundTripMs);
    ~DelayLink();
    DelayLink(const DelayLink &) = delete;
    DelayLink &operator=(const DelayLink &) = delete;

    // Where the bench connects instead: 127.0.0.1 at this port.
    int port() const { return m_port; }
    // Round trips of every connection through the link so far.
    qint64 roundTrips() const { return m_roundTrips.load(); }

    struct Connection;

private:
    void acceptLoop();
    int connectToServer() const;

    QString m_host;
    int m_serverPort = 0;
    int m_halfDelayMs = 0;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<qint64> m_roundTrips{0};
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::list<std::unique_ptr<Connection>> m_connections;
    std::thread m_acceptor;
};

} // namespace bench
