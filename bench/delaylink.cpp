/*
 * Delays and counts a client's traffic to the database server. An acceptor thread takes each
 * loopback connection, opens a fresh connection to the real server, and wraps the pair in a
 * Connection of two Direction relays. Each Direction has a reader thread that stamps chunks with a
 * due time and a writer thread that forwards them once that time has come, in order. The
 * Connection's callbacks share one flag to count round trips into the link's atomic counter.
 * Teardown stops the acceptor, shuts every socket so all threads end, then joins them and closes
 * the descriptors.
 */
#include "bench/delaylink.h"

#include "store/db.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

namespace {

// send may write only part of the data, so this loops until all of it is written. MSG_NOSIGNAL
// turns a closed peer into an error instead of SIGPIPE; an error or a zero write returns false.
bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// One direction of a connection: what is read from `from` is written to `to` half a round
// trip later, in the order it came.
class Direction {
public:
    Direction(int from, int to, std::chrono::milliseconds delay, std::function<void()> onChunk)
        : m_from(from), m_to(to), m_delay(delay), m_onChunk(std::move(onChunk))
    {
        // The threads start in the body, after every member they use has been initialised.
        m_reader = std::thread([this] { readLoop(); });
        m_writer = std::thread([this] { writeLoop(); });
    }
    // Joining only returns once both loops end, which needs the sockets shut, as Connection::close
    // does.
    ~Direction()
    {
        m_reader.join();
        m_writer.join();
    }

private:
    struct Chunk {
        Clock::time_point due;
        std::vector<char> bytes;   // empty: the sender closed its side
    };

    void readLoop()
    {
        for (;;) {
            // A fresh buffer for each read can be moved into the queue without a copy.
            std::vector<char> buffer(64 * 1024);
            const ssize_t n = ::recv(m_from, buffer.data(), buffer.size(), 0);
            // On close or error an empty chunk is queued behind any pending data, so the end
            // reaches the writer in order and the reader then stops.
            buffer.resize(n > 0 ? size_t(n) : 0);
            if (n > 0)
                m_onChunk();
            {
                std::lock_guard lock(m_mutex);
                // Chunks arrive in order with equal delays, so due times never decrease, and the
                // writer sleeping on the front chunk holds no later chunk back.
                m_queue.push_back({Clock::now() + m_delay, std::move(buffer)});
            }
            m_ready.notify_one();
            if (n <= 0)
                return;
        }
    }

    void writeLoop()
    {
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return !m_queue.empty(); });
                chunk = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // The writer sleeps outside the lock, so the reader keeps queueing meanwhile.
            std::this_thread::sleep_until(chunk.due);
            if (chunk.bytes.empty() || !writeAll(m_to, chunk.bytes.data(), chunk.bytes.size())) {
                // Pass the close on, and wake the other side's reader if the write failed.
                ::shutdown(m_to, SHUT_WR);
                ::shutdown(m_from, SHUT_RD);
                return;
            }
        }
    }

    int m_from, m_to;
    std::chrono::milliseconds m_delay;
    std::function<void()> m_onChunk;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Chunk> m_queue;
    std::thread m_reader, m_writer;
};

} // namespace

struct DelayLink::Connection {
    // up carries client to server and down server to client. The flag starts true, so the client's
    // first message counts one round trip, and a run of client chunks with no answer between them
    // counts once. The members are declared so that the fds and the flag exist before the
    // Direction threads start.
    Connection(int client, int server, std::chrono::milliseconds delay, std::atomic<qint64> &roundTrips)
        : client(client), server(server),
          up(client, server, delay,
             [this, &roundTrips] {
                 // The client speaks again after an answer: one more round trip.
                 if (serverSpokeLast.exchange(false))
                     ++roundTrips;
             }),
          down(server, client, delay, [this] { serverSpokeLast = true; })
    {
    }
    // Ends both directions; the members' destructors then join their threads.
    ~Connection() { close(); }
    // Shutting both sockets both ways wakes any blocked recv in all four threads. The descriptors
    // are closed by the owner only after the threads have joined, so their numbers are not reused
    // while still in use.
    void close()
    {
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    }
    int client, server;
    std::atomic<bool> serverSpokeLast{true};
    Direction up, down;
};

DelayLink::DelayLink(const QString &host, int port, int roundTripMs)
    : m_host(host), m_serverPort(port), m_halfDelayMs(roundTripMs / 2)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The zeroed port lets the kernel pick a free one, which getsockname reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 64) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw store::DbError(QStringLiteral("delay link: cannot listen on the loopback: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

DelayLink::~DelayLink()
{
    // This is set before the shutdown, so the accept that then fails ends the loop instead of
    // being retried.
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_acceptor.join();
    ::close(m_listener);
    std::lock_guard lock(m_mutex);
    // Every connection is shut first, so all of them wind down together before each is joined in
    // turn.
    for (auto &c : m_connections)
        c->close();
    for (auto &c : m_connections) {
        const int client = c->client, server = c->server;
        c.reset();   // joins its four threads
        ::close(client);
        ::close(server);
    }
}

int DelayLink::connectToServer() const
{
    if (m_host.startsWith(QLatin1Char('/'))) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // This follows PostgreSQL's socket file naming: "/tmp" with port 5432 gives
        // "/tmp/.s.PGSQL.5432". The path must leave room for the terminating zero.
        const QByteArray path = QStringLiteral("%1/.s.PGSQL.%2").arg(m_host).arg(m_serverPort).toLocal8Bit();
        if (size_t(path.size()) >= sizeof address.sun_path)
            return -1;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    if (::getaddrinfo(m_host.toLocal8Bit().constData(), QByteArray::number(m_serverPort).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    // Each resolved address is tried in turn until one connects.
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

void DelayLink::acceptLoop()
{
    for (;;) {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) {
            // Only EINTR is retried; any other failure, or a stop, ends the loop.
            if (m_stopping || errno != EINTR)
                return;
            continue;
        }
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const int server = connectToServer();
        // A client whose server connection fails is closed, and the loop goes on.
        if (server < 0) {
            ::close(client);
            continue;
        }
        std::lock_guard lock(m_mutex);
        m_connections.push_back(
            std::make_unique<Connection>(client, server, std::chrono::milliseconds(m_halfDelayMs), m_roundTrips));
    }
}

} // namespace bench
