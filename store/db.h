#pragma once
// One database connection of a workstation, over SQLite or PostgreSQL.
// Every value reaches the server as a bound parameter; SQL text never carries user input.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <unordered_map>
#include <stdexcept>

namespace store {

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

// How a connection treats a SQLite file that is not there. PostgreSQL databases are
// created on the server (store/pgadmin.h), so the mode changes nothing there.
enum class OpenMode {
    Existing,   // the file must exist; it is opened read-write and never created
    Create,     // a missing file is created empty (creating or restoring a database)
    ReadOnly,   // SQLite: a file read as it is, never written, locked or logged (checking a backup)
};

// The settings every PostgreSQL connection of the program starts its session with.
QStringList pgSessionSettings();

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

    // For tests: the n-th statement (1-based) run inside the next outermost transactions
    // fails with a DbError, as a lost connection or a full disk would; n = statements of
    // the save + 1 makes its COMMIT fail. 0 turns it off. Every transaction counts anew.
    void injectFaultAt(int statement) { m_faultAt = statement; }
    // Statements run inside the current or last outermost transaction (BEGIN, COMMIT and
    // ROLLBACK not counted).
    int statementsInTransaction() const { return m_statements; }

private:
    void countStatement();
    void controlStatement(const QString &sql);
    void open();
    void failOn(const QSqlQuery &q, const QString &sql) const;
    ConnectionSettings m_settings;
    OpenMode m_mode;
    QString m_name;
    int m_depth = 0;
    bool m_failed = false;
    int m_faultAt = 0;
    int m_statements = 0;
    bool m_controlStatement = false;    // BEGIN, COMMIT, ROLLBACK: not counted
    // Prepared statements by SQL text. execWrite, scalar, one and exists run through
    // it and finish their statement before returning, so reusing one is safe; on
    // PostgreSQL this saves the PREPARE and DEALLOCATE round trips of every call.
    QSqlQuery *cachedQuery(const QString &sql);
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
    std::shared_ptr<CursorReader> m_reader;
    std::unique_ptr<SqliteLease> m_lease;   // SQLite: held while open (store/sqlitelease.h)
    bool m_readerFailed = false;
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
