#pragma once
// One database connection of a workstation, over SQLite or PostgreSQL.
// Every value reaches the server as a bound parameter; SQL text never carries user input.

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <stdexcept>
#include <vector>

namespace store {

class ChangeWatcher;
class CursorReader;
class SqliteLease;

enum class Backend { Sqlite, Postgres };

struct ConnectionSettings {
    Backend backend = Backend::Sqlite;
    QString sqliteFile;            // SQLite: the database file
    QString host;                  // PostgreSQL: host name or socket folder
    int port = 5432;
    QString database = QStringLiteral("ve0z160_db");
    QString user;
    QString password;
    int connectTimeoutSeconds = 8;
    // PostgreSQL: how long a statement waits for another workstation's lock before it gives up
    // with kBusyMessage (SQLite: its busy timeout is the same 15 s).
    int lockTimeoutSeconds = 15;

    QString describe() const;      // for messages: file path or user@host:port/db
};

// A failed statement or connection; what() and message() carry the server's own text,
// except for a text too long for its column: message() then names the column and its
// width in the words of a refusal, field() is the column (empty when the server's text
// does not tell which one) and serverText() keeps what the server said.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &sql = {});
    DbError(const QString &message, const QString &sql, const QString &field, const QString &serverText);
    const QString &message() const { return m_message; }
    const QString &sql() const { return m_sql; }
    const QString &field() const { return m_field; }
    const QString &serverText() const { return m_serverText.isEmpty() ? m_message : m_serverText; }
private:
    QString m_message;
    QString m_sql;
    QString m_field;
    QString m_serverText;
};

// The text of a save that waited too long for another workstation (its lock held past the
// busy timeout, or a lock wait the server broke off); nothing of the save is kept.
inline const QString kBusyMessage =
    QStringLiteral("另一个工作站正在保存同样的数据,本次保存没有完成,请稍后再保存一次!");

// The text of a save whose connection to the server broke before its commit: the server has
// rolled it back, the form keeps what was typed, and the next "保存" (once the server answers
// again) goes through on a new connection.
inline const QString kConnectionLostMessage =
    QStringLiteral("与服务器的连接中断,本次保存没有完成,请稍后再保存一次!");
// The connection broke while the save's commit was on its way: the server may have kept it.
// Saving again is safe: a note already saved is refused as such, nothing is moved twice.
inline const QString kCommitUnknownMessage =
    QStringLiteral("与服务器的连接在保存的最后一步中断,不能确定本次保存是否完成,请稍后再保存一次!"
                   "(已经保存的单据会提示不能重复保存)");
// A statement outside a save (a list, a look-up) found the server away and could not connect again.
inline const QString kServerAwayMessage =
    QStringLiteral("与服务器的连接中断,暂时无法连接数据库服务器,请稍后再试一次!");

// The PostgreSQL servers the program supports: this major version and newer. Connecting to an
// older one is refused with unsupportedServerMessage().
constexpr int kOldestPostgresVersion = 120000;   // server_version_num of PostgreSQL 12
QString unsupportedServerMessage(int serverVersionNum);
// Throws DbError(unsupportedServerMessage) for a server older than kOldestPostgresVersion.
void checkServerVersion(int serverVersionNum);

// How a connection treats a SQLite file that is not there. PostgreSQL databases are
// created on the server (store/pgadmin.h), so the mode changes nothing there.
enum class OpenMode {
    Existing,   // the file must exist; it is opened read-write and never created
    Create,     // a missing file is created empty (creating or restoring a database)
    ReadOnly,   // SQLite: a file read as it is, never written, locked or logged (checking a backup)
};

// The settings every PostgreSQL connection of the program starts its session with: planner
// settings, lock_timeout (a lock wait ends after settings.lockTimeoutSeconds with kBusyMessage)
// and idle_in_transaction_session_timeout (a session left inside a transaction, e.g. by a
// workstation stopped in the middle of a save, is ended by the server and its locks freed).
QStringList pgSessionSettings(const ConnectionSettings &settings = {});
// The libpq connection options of every PostgreSQL connection: the connect timeout and TCP
// keepalives, so a server that went away is noticed in seconds rather than hours.
QString pgConnectOptions(const ConnectionSettings &settings);
// Sets a PostgreSQL connection's server, database, user, password and pgConnectOptions (with
// extraOptions after them, "key=value;..."), for every connection the program opens.
void configurePgConnection(QSqlDatabase &db, const ConnectionSettings &settings, const QString &extraOptions = {});
// Whether a failed statement's error says the connection to the server is gone (the server's
// connection-class SQLSTATE 08xxx, an administrator or crash shutdown 57P01/57P02/57P03, a
// session ended by a server timeout, or a client-side failure with no SQLSTATE).
bool isConnectionFailure(const QSqlError &error);
// The same for a statement that failed: also when the client library had already found the
// session gone (a statement freeing itself noticed it), and so refused to send one without
// any error of the server's.
bool isConnectionFailure(const QSqlQuery &failed);
// The words of a failed statement or connection: the server's, else the driver's.
QString errorText(const QSqlError &error);
QString errorText(const QSqlQuery &failed);

// The statement with each ? (outside quotes and comments) replaced by its value written as
// the driver writes the values of an EXECUTE; empty when the count of ? and values differ
// or a value is better sent apart (bytes).
QString statementWithLiterals(const QSqlDriver *driver, const QString &sql, const QVariantList &params);
// How long, in seconds, a session may sit idle inside a transaction before the server ends it.
constexpr int kIdleInTransactionSeconds = 60;

class Db {
public:
    // Connects; throws DbError (also for a missing SQLite file in Existing mode).
    explicit Db(const ConnectionSettings &settings, OpenMode mode = OpenMode::Existing);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    Backend backend() const { return m_settings.backend; }
    bool isSqlite() const { return m_settings.backend == Backend::Sqlite; }
    const ConnectionSettings &settings() const { return m_settings; }
    QSqlDatabase handle() const;
    QString connectionName() const { return m_name; }

    // Runs one statement with bound positional ('?') values. The returned query is
    // positioned before the first row. Throws DbError with the server's message.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {});
    // Affected row count of a write statement.
    int execWrite(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // The first row, if any.
    std::optional<QSqlRecord> one(const QString &sql, const QVariantList &params = {});
    bool exists(const QString &sql, const QVariantList &params = {});

    // A write whose answer nobody reads (no row count, no RETURNING), inside a transaction:
    // on PostgreSQL it waits and goes with the writes queued after it in one DO block, sent
    // before the next statement that needs an answer or the commit (one round trip for
    // several, what a branch on a long link waits for). Its failure then shows on that
    // statement, which fails the transaction as it would have. It runs at once on SQLite,
    // outside a transaction and when its values cannot be written into the text.
    // A SELECT (a lock taken for its effect) is run for its effect only.
    void execLater(const QString &sql, const QVariantList &params = {});
    // execLater of a write that must touch exactly `rows` rows: otherwise the transaction
    // fails with DbError(message), where the write stands or (PostgreSQL) when the queue goes.
    void execLaterExpecting(const QString &sql, const QVariantList &params, int rows, const QString &message);
    // Statements whose answers are all wanted, none depending on another's answer: on
    // PostgreSQL inside a transaction one round trip (with its BEGIN and the queued writes),
    // every result checked in order; one by one elsewhere. A failure throws for the statement
    // that failed (those after it do not run). Each query is positioned before its first row.
    std::vector<QSqlQuery> execTogether(const QList<QPair<QString, QVariantList>> &statements);

    // A statement prepared once per connection, for hot loops (bulk loads, bench).
    // Do not nest two uses of the same text. The reference stays valid until close().
    QSqlQuery &prepared(const QString &sql);
    void run(QSqlQuery &query, const QVariantList &params);

    // Transactions nest: only the outermost begin/commit reach the server.
    // SQLite write transactions begin IMMEDIATE so two workstations queue for the
    // write lock instead of failing on a lock upgrade.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

    // Told the tables each piece of committed work wrote (store/changes.h), after its
    // commit (or after a write outside a transaction). On PostgreSQL the commit also
    // notifies every other workstation, listener or not.
    void setCommitListener(std::function<void(const QSet<QString> &tables)> listener)
    {
        m_commitListener = std::move(listener);
    }
    // The watcher of this connection's and the other workstations' commits
    // (store/changewatcher.h): made when first asked for, gone with the connection.
    ChangeWatcher &changeWatcher();

    // A lock on a name until the transaction ends, for a check-then-insert of a row that is not
    // there yet (a new plate, the next supplier code): on PostgreSQL two workstations doing the
    // same queue here, and the second's check then sees the first one's row. SQLite's write
    // transaction already holds the database's one write lock: nothing to do there.
    void lockKey(const QString &key);

    // Dialect pieces.
    QString forUpdate() const;                 // row lock suffix of a SELECT
    QString likeOperator() const;              // case-insensitive LIKE
    QString limitOne() const { return QStringLiteral(" LIMIT 1"); }

    // Converts a value for binding: dates and date-times become the one text form
    // per kind on SQLite; money becomes an exact decimal on PostgreSQL.
    QVariant toBindable(const QVariant &value) const;

    // PostgreSQL: the connection lists page through with server-side cursors
    // (store::QueryModel), opened on first use and closed with this one. Null on SQLite,
    // inside a transaction (a list must then see the transaction's own rows) or when it
    // cannot connect.
    std::shared_ptr<CursorReader> cursorReader();

    // Closes the connection (used before a restore replaces the database).
    void close();
    void reopen();

    // PostgreSQL: the server's server_version_num (e.g. 150004); 0 on SQLite.
    int serverVersion() const { return m_serverVersion; }
    // PostgreSQL: whether the connection was found broken and is not open again yet. It is
    // reopened by the next statement outside a transaction (or the next begin()).
    bool isBroken() const { return m_broken; }
    // Reopens a broken connection now (outside a transaction). Throws DbError
    // (kServerAwayMessage) while the server cannot be reached.
    void ensureConnected();
    // How many times the connection was reopened after a failure (for tests and the soak).
    int reconnects() const { return m_reconnects; }

    // For tests: the n-th statement (1-based) run inside the next outermost transactions
    // fails with a DbError, as a lost connection or a full disk would; n = statements of
    // the save + 1 makes its COMMIT fail. 0 turns it off. Every transaction counts anew.
    void injectFaultAt(int statement) { m_faultAt = statement; }
    // Statements run inside the current or last outermost transaction (BEGIN, COMMIT and
    // ROLLBACK not counted).
    int statementsInTransaction() const { return m_statements; }
    // For tests: the next outermost COMMIT goes through on the server and its reply is then
    // lost, as when the network drops right after it: commit() throws a DbError
    // (kCommitUnknownMessage) although everything was kept.
    void injectLostReply() { m_lostReply = true; }
    // For tests: called with the statement's number before each statement inside an outermost
    // transaction runs (e.g. to restart the server in the middle of a save). Empty: none.
    void setStatementHook(std::function<void(int statement)> hook) { m_statementHook = std::move(hook); }

private:
    void countStatement();
    void controlStatement(const QString &sql);
    void open();
    void startSession();
    void reconnect();
    // Runs f; a connection found broken outside a transaction is opened again and f run once more.
    template <class F> auto retried(F &&f) -> decltype(f());
    QSqlQuery execOnce(const QString &sql, const QVariantList &params);
    // The statement with its values written in (PostgreSQL), or empty when they cannot be.
    QString inlined(const QString &sql, const QVariantList &params, QVariantList *bound) const;
    // Sends the writes execLater queued (one DO block) through Qt's driver; a no-op when none are queued.
    void sendLater();
    void dropLater();
    QString laterBlock() const;
    // PostgreSQL, inside a transaction: whether its BEGIN or queued writes wait to go with the
    // next round trip.
    bool tripWaiting() const;
    // Sends what waits (the BEGIN, the queued writes) and then the statements (none when empty)
    // as one round trip, every result checked: a failure throws as failOn does, for the
    // statement that failed. rows takes the statements' rows, tag the last one's command tag.
    // commits: the last statement is the COMMIT (a connection lost on the way leaves its fate
    // unknown). False, with nothing sent, while Qt's driver still reads another statement's
    // rows on the connection.
    // statements: the texts as sent, sqls and bound as written (for messages).
    bool sendTrip(const QStringList &statements, const QStringList &sqls, const QList<QVariantList> &bound,
                  std::vector<QSqlQuery> *rows, QString *tag = nullptr, bool commits = false);
    // Sends what waits, in a round trip of its own.
    void flushWaiting();
    // A statement that went through: a write's table is kept for the commit's notice.
    void noteWritten(const QString &sql);
    // bound: the values of a statement sent with them written in (the query holds none).
    [[noreturn]] void failOn(const QSqlQuery &q, const QString &sql, const QVariantList *bound = nullptr);
    // connectionGone: the session is lost; text: the words of the failure.
    [[noreturn]] void failWith(const QSqlError &error, bool connectionGone, const QString &text, const QString &sql,
                               const QVariantList &bound);
    ConnectionSettings m_settings;
    OpenMode m_mode;
    QString m_name;
    int m_depth = 0;
    bool m_failed = false;
    int m_faultAt = 0;
    int m_statements = 0;
    bool m_controlStatement = false;    // BEGIN, COMMIT, ROLLBACK: not counted
    bool m_beginPending = false;        // PostgreSQL: BEGIN goes with the transaction's first round trip
    QStringList m_later;                // writes queued by execLater, values written in
    qsizetype m_laterSize = 0;
    // Prepared statements by SQL text. execWrite, scalar, one and exists run through
    // it and finish their statement before returning, so reusing one is safe; on
    // PostgreSQL this saves the PREPARE and DEALLOCATE round trips of every call.
    QSqlQuery *cachedQuery(const QString &sql);
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
    std::shared_ptr<CursorReader> m_reader;
    std::unique_ptr<SqliteLease> m_lease;   // SQLite: held while open (store/sqlitelease.h)
    bool m_readerFailed = false;
    int m_serverVersion = 0;
    bool m_broken = false;
    bool m_reconnecting = false;
    bool m_lostReply = false;
    std::function<void(int)> m_statementHook;
    QSet<QString> m_written;            // tables the open transaction wrote
    std::function<void(const QSet<QString> &)> m_commitListener;
    std::unique_ptr<ChangeWatcher> m_watcher;
    int m_reconnects = 0;
};

// Commits on commit(), rolls back when destroyed without it (an exception unwinding).
class Transaction {
public:
    explicit Transaction(Db &db) : m_db(db) { m_db.begin(); }
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    Db &m_db;
    bool m_done = false;
};

// Reading values back in one form whatever the backend returned.
// NULL of the integer type (a count left empty): both backends store it as NULL.
inline QVariant nullInteger() { return QVariant(QMetaType::fromType<int>()); }
QDate toDate(const QVariant &v);
QDateTime toDateTime(const QVariant &v);
bool toBool(const QVariant &v);

// Text widths of the data model are bytes of the GBK code page: a character
// outside ASCII takes two bytes (one outside the basic plane, a surrogate pair, four).
int gbkWidth(const QString &text);
// The longest start of the text within the bytes; never half a surrogate pair.
QString gbkTruncate(const QString &text, int bytes);

// The one text of a value too wide for its box or column:
// "部门名称最长50个字节(25个汉字),请重新输入!".
QString tooWideMessage(const QString &label, int bytes);

} // namespace store
