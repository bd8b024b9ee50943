#include "store/db.h"
#include "store/changes.h"
#include "store/changewatcher.h"
#include "store/cursorreader.h"
#include "store/money.h"
#include "store/pgtrip.h"
#include "store/sqlitelease.h"

#include <QAtomicInt>
#include <algorithm>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QThread>
#include <QUrl>

namespace store {

QString errorText(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return text;
}

namespace {
QAtomicInt g_connectionCounter;
// The SQLSTATE of a queued write that touched other than the rows it must (execLaterExpecting).
const QString kRowsState = QStringLiteral("JCROW");

// Another workstation held what the statement needed: past SQLite's busy timeout, or a
// PostgreSQL lock wait given up (lock timeout, deadlock broken, serialization failure).
bool waitedOnAnotherWorkstation(const QSqlError &e, bool sqlite)
{
    const QString code = e.nativeErrorCode();
    if (sqlite) {
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        return ok && (primary == 5 || primary == 6);   // SQLITE_BUSY, SQLITE_LOCKED
    }
    return code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("55P03");
}

// The columns the '?' placeholders of a plain INSERT or UPDATE bind, in order ("" where
// a placeholder is not a column's whole value). Empty for other statements.
QStringList placeholderColumns(const QString &sql)
{
    static const QRegularExpression insert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+\\S+\\s*\\(([^)]*)\\)\\s*VALUES\\s*\\((.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression update(
        QStringLiteral("^\\s*UPDATE\\s+\\S+\\s+SET\\s+(.*?)(\\s+WHERE\\s.*)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList bound;
    if (const auto m = insert.match(sql); m.hasMatch()) {
        const QStringList columns = m.captured(1).split(QLatin1Char(','));
        const QStringList values = m.captured(2).split(QLatin1Char(','));
        if (columns.size() != values.size())
            return {};
        for (int i = 0; i < values.size(); ++i) {
            const QString v = values[i].trimmed();
            if (v == QLatin1String("?"))
                bound << columns[i].trimmed();
            else
                for (qsizetype n = v.count(QLatin1Char('?')); n > 0; --n) bound << QString();
        }
    } else if (const auto m = update.match(sql); m.hasMatch()) {
        for (const QString &assignment : m.captured(1).split(QLatin1Char(','))) {
            const qsizetype eq = assignment.indexOf(QLatin1Char('='));
            const QString value = assignment.mid(eq + 1).trimmed();
            if (eq > 0 && value == QLatin1String("?"))
                bound << assignment.left(eq).trimmed();
            else
                for (qsizetype n = value.count(QLatin1Char('?')); n > 0; --n) bound << QString();
        }
    }
    return bound;
}

// A text too long for its column, as SQLite's length check or PostgreSQL's
// "value too long for type character varying(n)" (SQLSTATE 22001) reports it, becomes
// a refusal naming the column where the statement tells which one it is.
std::optional<DbError> tooLongError(const QSqlError &e, const QString &sql, const QVariantList &bound)
{
    const QString text = errorText(e);
    static const QRegularExpression sqliteCheck(QStringLiteral("CHECK constraint failed: length\\(([^)]+)\\) <= (\\d+)"));
    if (const auto m = sqliteCheck.match(text); m.hasMatch()) {
        const QString column = m.captured(1).trimmed();
        return DbError(tooWideMessage(column, m.captured(2).toInt()), sql, column, text);
    }
    // The type's width is the first number in brackets; the driver adds the SQLSTATE
    // "(22001)" after the message.
    static const QRegularExpression pgWidth(QStringLiteral("\\((\\d+)\\)"));
    if (e.nativeErrorCode() != QLatin1String("22001") && !text.contains(QLatin1String("value too long for type")))
        return std::nullopt;
    const int width = pgWidth.match(text).captured(1).toInt();
    if (width <= 0)
        return std::nullopt;
    const QStringList columns = placeholderColumns(sql);
    QString column;
    for (int i = 0; i < bound.size() && i < columns.size(); ++i) {
        if (!columns[i].isEmpty() && bound[i].metaType().id() == QMetaType::QString
            && bound[i].toString().size() > width) {
            column = columns[i];
            break;
        }
    }
    return DbError(tooWideMessage(column.isEmpty() ? QStringLiteral("输入的内容") : column, width), sql, column, text);
}
// A value written into the statement as the driver writes the values of an EXECUTE. An
// integer is quoted so that the server takes its type from where it stands, as it does a
// parameter's (a code compared with a number). Empty for bytes, better sent apart.
QString literalOf(const QSqlDriver *driver, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    const int type = value.metaType().id();
    if (type == QMetaType::QByteArray)
        return {};
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    const QString text = driver->formatValue(field);
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return u'\'' + text + u'\'';
    default:
        return text;
    }
}
} // namespace

QString statementWithLiterals(const QSqlDriver *driver, const QString &sql, const QVariantList &params)
{
    QString out;
    out.reserve(sql.size() + params.size() * 8);
    qsizetype next = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside is two quoted runs side by side: copied alike.
            const qsizetype end = sql.indexOf(c, i + 1);
            if (end < 0)
                return {};
            out += QStringView(sql).mid(i, end - i + 1);
            i = end;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() - 1 : end;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'?') {
            const QString literal = next < params.size() ? literalOf(driver, params[next]) : QString();
            if (literal.isEmpty())
                return {};
            out += literal;
            ++next;
        } else {
            out += c;
        }
    }
    return next == params.size() ? out : QString();
}

QString ConnectionSettings::describe() const
{
    if (backend == Backend::Sqlite)
        return sqliteFile;
    return QStringLiteral("%1@%2:%3/%4").arg(user, host, QString::number(port), database);
}

DbError::DbError(const QString &message, const QString &sql)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql)
{
}

DbError::DbError(const QString &message, const QString &sql, const QString &field, const QString &serverText)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_field(field), m_serverText(serverText)
{
}

Db::Db(const ConnectionSettings &settings, OpenMode mode)
    : m_settings(settings),
      m_mode(mode),
      m_name(QStringLiteral("juncheng-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
    open();
}

Db::~Db()
{
    m_watcher.reset();   // its thread ends before the connection goes
    close();
}

void Db::open()
{
    const bool sqlite = isSqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
    if (sqlite) {
        const auto fail = [&](const QString &message) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw DbError(message);
        };
        if (m_settings.sqliteFile.isEmpty())
            fail(QStringLiteral("没有指定数据库文件"));
        // Two workstations on one file wait for each other's write lock.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000");
        if (m_mode != OpenMode::Create) {
            // The driver would create a missing file, and the program would then run on an
            // empty database; "mode=rw" makes SQLite itself refuse to create it.
            const QFileInfo file(m_settings.sqliteFile);
            if (!file.isFile())
                fail(QStringLiteral("数据库文件 %1 不存在").arg(m_settings.sqliteFile));
            db.setDatabaseName(QStringLiteral("file:%1?%2")
                                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(file.absoluteFilePath(), "/")),
                                        m_mode == OpenMode::ReadOnly ? QStringLiteral("mode=ro&immutable=1")
                                                                     : QStringLiteral("mode=rw")));
            options += QStringLiteral(";QSQLITE_OPEN_URI");
        } else {
            db.setDatabaseName(m_settings.sqliteFile);
        }
        db.setConnectOptions(options);
        if (m_mode != OpenMode::ReadOnly) {
            try {
                m_lease = std::make_unique<SqliteLease>(m_settings.sqliteFile);
            } catch (const DbError &e) {
                fail(e.message());
            }
        }
    } else {
        configurePgConnection(db, m_settings);
    }
    if (!db.open()) {
        const QString message = errorText(db.lastError());
        m_lease.reset();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(message.isEmpty() ? QStringLiteral("无法连接数据库 %1").arg(m_settings.describe()) : message);
    }
    try {
        startSession();
    } catch (...) {
        m_lease.reset();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
}

void Db::startSession()
{
    if (isSqlite() && m_mode == OpenMode::ReadOnly)
        return;   // a file read as it is: no log, no settings written
    if (isSqlite()) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA busy_timeout=15000"));
        return;
    }
    m_serverVersion = scalar(QStringLiteral("SELECT current_setting('server_version_num')")).toInt();
    checkServerVersion(m_serverVersion);
    for (const QString &setting : pgSessionSettings(m_settings))
        exec(setting);
}

QString unsupportedServerMessage(int serverVersionNum)
{
    const int major = serverVersionNum / 10000;
    const QString version = major >= 10 ? QString::number(major)
                                        : QStringLiteral("%1.%2").arg(serverVersionNum / 10000).arg(serverVersionNum / 100 % 100);
    return QStringLiteral("数据库服务器是 PostgreSQL %1,本系统需要 PostgreSQL %2 或更新的版本,请升级数据库服务器后再连接!")
        .arg(version)
        .arg(kOldestPostgresVersion / 10000);
}

void checkServerVersion(int serverVersionNum)
{
    if (serverVersionNum < kOldestPostgresVersion)
        throw DbError(unsupportedServerMessage(serverVersionNum));
}

QStringList pgSessionSettings(const ConnectionSettings &settings)
{
    // A shop's statements read a day, a month or a year of notes by their indexes, from a
    // database that sits in the server's memory or on a solid-state disk: priced as on a
    // spinning disk, a month's repair statistics were a scan of every order line (1.1 s
    // on ten years against 0.13 s). Compiling a statement to machine code (JIT) costs
    // more than any of them saves (0.28 s on that one).
    // A lock wait ends after the busy timeout, as on SQLite: a workstation that hangs or dies
    // inside a save holds nobody else for longer (the server would keep its session, and
    // every lock of it, for as long as TCP takes to notice: two hours by default). A session
    // left idle inside a transaction is ended by the server, which frees its locks for good.
    return {QStringLiteral("SET client_min_messages TO warning"), QStringLiteral("SET random_page_cost TO 1.1"),
            QStringLiteral("SET jit TO off"),
            QStringLiteral("SET lock_timeout TO '%1s'").arg(settings.lockTimeoutSeconds),
            QStringLiteral("SET idle_in_transaction_session_timeout TO '%1s'").arg(kIdleInTransactionSeconds)};
}

QString pgConnectOptions(const ConnectionSettings &settings)
{
    // Keepalives: an idle connection to a server that went away (power, network) is found
    // dead after 10 + 3 x 5 s; tcp_user_timeout ends a statement whose data the server never
    // acknowledged after 30 s. Neither matters on a Unix socket.
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=10;keepalives_interval=5;"
                          "keepalives_count=3;tcp_user_timeout=30000")
        .arg(settings.connectTimeoutSeconds);
}

void configurePgConnection(QSqlDatabase &db, const ConnectionSettings &settings, const QString &extraOptions)
{
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setConnectOptions(pgConnectOptions(settings) + (extraOptions.isEmpty() ? QString() : QLatin1Char(';') + extraOptions));
}

bool isConnectionFailure(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")))
        return true;
    // Administrator, crash and start-up shutdowns; sessions ended by the server's idle timeouts.
    static const QStringList sessionEnded{QStringLiteral("57P01"), QStringLiteral("57P02"), QStringLiteral("57P03"),
                                          QStringLiteral("57P05"), QStringLiteral("25P03")};
    if (sessionEnded.contains(code))
        return true;
    if (!code.isEmpty())
        return false;
    // No SQLSTATE: the client library's own failure.
    static const QStringList texts{QStringLiteral("server closed the connection"), QStringLiteral("no connection to the server"),
                                   QStringLiteral("could not receive data"), QStringLiteral("could not send data"),
                                   QStringLiteral("terminating connection"), QStringLiteral("connection to server"),
                                   QStringLiteral("connection pointer is NULL"), QStringLiteral("SSL SYSCALL"),
                                   QStringLiteral("Connection timed out"), QStringLiteral("Connection reset"),
                                   QStringLiteral("Broken pipe"), QStringLiteral("lost synchronization with server")};
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return text.contains(t, Qt::CaseInsensitive); });
}

namespace {
// A PostgreSQL connection counts as open only while the client library sees it healthy.
bool driverClosed(const QSqlQuery &failed)
{
    return failed.driver() && !failed.driver()->isOpen();
}
} // namespace

bool isConnectionFailure(const QSqlQuery &failed)
{
    return isConnectionFailure(failed.lastError()) || driverClosed(failed);
}

QString errorText(const QSqlQuery &failed)
{
    const QString text = errorText(failed.lastError());
    return text.isEmpty() && driverClosed(failed) ? QStringLiteral("no connection to the server") : text;
}

std::shared_ptr<CursorReader> Db::cursorReader()
{
    if (isSqlite() || m_depth > 0 || m_readerFailed || !QSqlDatabase::contains(m_name))
        return {};
    if (!m_reader) {
        try {
            m_reader = std::make_shared<CursorReader>(m_settings);
        } catch (const DbError &e) {
            // Lists then read the whole result on the main connection, as before.
            qWarning("list reader connection failed: %s", e.what());
            m_readerFailed = true;
        }
    }
    return m_reader;
}

void Db::close()
{
    m_reader.reset();
    m_readerFailed = false;
    dropLater();
    m_prepared.clear();
    m_broken = false;
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_lease.reset();
    m_depth = 0;
    m_beginPending = false;
}

void Db::reopen()
{
    close();
    open();
}

void Db::reconnect()
{
    // The list reader's connection finds out for itself (it may well be alive).
    m_readerFailed = false;
    m_depth = 0;
    m_beginPending = false;
    dropLater();
    QSqlDatabase db = handle();
    // The connection is closed first, so the statements prepared on it are freed with it
    // rather than each asking the lost server to free it (also when the client library found
    // the session gone, and so no longer counts the connection open).
    db.close();
    m_prepared.clear();
    m_broken = true;
    if (!db.open()) {
        const QString why = errorText(db.lastError());
        qWarning("reconnecting to %s failed: %s", qPrintable(m_settings.describe()), qPrintable(why));
        throw DbError(kServerAwayMessage, {}, {}, why);
    }
    m_broken = false;
    ++m_reconnects;
    m_reconnecting = true;
    try {
        startSession();
    } catch (const DbError &e) {
        m_reconnecting = false;
        if (!m_broken)
            throw;   // a refusal of the server (its version): not a lost connection
        throw DbError(kServerAwayMessage, {}, {}, e.serverText());
    }
    m_reconnecting = false;
}

void Db::ensureConnected()
{
    if (m_broken && m_depth == 0)
        reconnect();
}

template <class F> auto Db::retried(F &&f) -> decltype(f())
{
    if (m_broken && m_depth == 0 && !m_controlStatement && !m_reconnecting)
        reconnect();
    try {
        return f();
    } catch (const DbError &) {
        // Inside a transaction the work so far is gone with the session: the caller is told.
        if (!m_broken || m_depth > 0 || m_controlStatement || m_reconnecting)
            throw;
    }
    reconnect();
    return f();
}

QSqlDatabase Db::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

QVariant Db::toBindable(const QVariant &value) const
{
    if (!value.isValid())
        return value;
    const int type = value.metaType().id();
    if (value.metaType() == QMetaType::fromType<Money>()) {
        const Money m = value.value<Money>();
        if (isSqlite())
            return m.toDouble();
        return m.toDecimalString();
    }
    if (isSqlite()) {
        if (type == QMetaType::QDate)
            return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        if (type == QMetaType::QDateTime)
            return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                                  : QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    } else if (type == QMetaType::QDateTime && !value.isNull()) {
        // Whole seconds, like the columns hold.
        QDateTime dt = value.toDateTime();
        dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
        return dt;
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // A NUL pasted into a box: PostgreSQL text cannot hold one (and the driver would cut the
    // statement at it), so it is dropped on both backends alike.
    if (type == QMetaType::QString && value.toString().contains(QChar(0)))
        return QString(value.toString()).remove(QChar(0));
    return value;
}

void Db::failOn(const QSqlQuery &q, const QString &sql, const QVariantList *bound)
{
    failWith(q.lastError(), !isSqlite() && isConnectionFailure(q), errorText(q), sql, bound ? *bound : q.boundValues());
}

void Db::failWith(const QSqlError &error, bool connectionGone, const QString &text, const QString &sql,
                  const QVariantList &bound)
{
    if (auto tooLong = tooLongError(error, sql, bound))
        throw *tooLong;
    if (error.nativeErrorCode() == kRowsState) {
        // A queued write's own words (execLaterExpecting): the first line, without the
        // server's "ERROR:" before it.
        QString words = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        words.remove(QRegularExpression(QStringLiteral("^[A-Z]+:\\s*")));
        words.remove(QRegularExpression(QStringLiteral("\\(%1\\)$").arg(kRowsState)));
        throw DbError(words.trimmed(), sql);
    }
    if (waitedOnAnotherWorkstation(error, isSqlite()))
        throw DbError(kBusyMessage, sql, {}, text);
    if (connectionGone) {
        // The session is gone, and with it whatever transaction it had open: the server rolled
        // it back. The connection is opened again by the next statement outside a transaction.
        m_broken = true;
        qWarning("connection to %s lost: %s", qPrintable(m_settings.describe()), qPrintable(text));
        const QString message = m_depth > 0 ? kConnectionLostMessage : kServerAwayMessage;
        throw DbError(message, sql, {}, text);
    }
    throw DbError(text, sql);
}

void Db::countStatement()
{
    if (m_depth <= 0 || m_controlStatement)
        return;
    ++m_statements;
    if (m_statementHook)
        m_statementHook(m_statements);
    if (m_faultAt > 0 && m_statements == m_faultAt)
        throw DbError(QStringLiteral("注入的故障: 第 %1 条语句").arg(m_statements));
}

void Db::run(QSqlQuery &query, const QVariantList &params)
{
    flushWaiting();
    countStatement();
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, toBindable(params[i]));
    if (!query.exec())
        failOn(query, query.lastQuery());
    noteWritten(query.lastQuery());
}

QSqlQuery Db::exec(const QString &sql, const QVariantList &params)
{
    return retried([&] { return execOnce(sql, params); });
}

QSqlQuery Db::execOnce(const QString &sql, const QVariantList &params)
{
    // PostgreSQL: a one-off statement goes with its values written in, one round trip
    // instead of three (the driver's PREPARE, EXECUTE and, when the query is dropped,
    // DEALLOCATE): what a branch on a long link waits for.
    QVariantList bound;
    const QString text = inlined(sql, params, &bound);
    const QVariantList *values = params.isEmpty() ? nullptr : &bound;
    if (!text.isEmpty() && !m_controlStatement && tripWaiting()) {
        // The transaction's BEGIN and queued writes go in the same round trip.
        countStatement();
        std::vector<QSqlQuery> rows;
        if (!sendTrip({text}, {sql}, {bound}, &rows)) {
            flushWaiting();
            QSqlQuery q(handle());
            q.setForwardOnly(true);
            if (!q.exec(text))
                failOn(q, sql, values);
            rows.push_back(std::move(q));
        }
        noteWritten(sql);
        return std::move(rows.front());
    }
    if (!m_controlStatement)
        flushWaiting();
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!text.isEmpty()) {
        countStatement();
        if (!q.exec(text))
            failOn(q, sql, values);
        noteWritten(sql);
        return q;
    }
    if (!q.prepare(sql))
        failOn(q, sql);
    run(q, params);
    return q;
}

QString Db::inlined(const QString &sql, const QVariantList &params, QVariantList *bound) const
{
    if (params.isEmpty())
        return sql;
    if (isSqlite())
        return {};
    bound->clear();
    bound->reserve(params.size());
    for (const QVariant &p : params)
        *bound << toBindable(p);
    return statementWithLiterals(handle().driver(), sql, *bound);
}

std::vector<QSqlQuery> Db::execTogether(const QList<QPair<QString, QVariantList>> &statements)
{
    std::vector<QSqlQuery> out;
    QStringList texts, sqls;
    QList<QVariantList> bound;
    if (!isSqlite() && m_depth > 0) {
        for (const auto &[sql, params] : statements) {
            QVariantList values;
            texts << inlined(sql, params, &values);
            if (texts.last().isEmpty())
                break;
            sqls << sql;
            bound << values;
        }
    }
    if (!texts.isEmpty() && texts.size() == statements.size()) {
        for (qsizetype i = 0; i < texts.size(); ++i)
            countStatement();
        if (sendTrip(texts, sqls, bound, &out)) {
            for (const QString &sql : sqls)
                noteWritten(sql);
            return out;
        }
        // Qt's driver is busy on the connection: one by one (already counted).
        flushWaiting();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QSqlQuery q(handle());
            q.setForwardOnly(true);
            if (!q.exec(texts[i]))
                failOn(q, sqls[i], &bound[i]);
            noteWritten(sqls[i]);
            out.push_back(std::move(q));
        }
        return out;
    }
    for (const auto &[sql, params] : statements)
        out.push_back(exec(sql, params));
    return out;
}

namespace {
const QString kLaterTag = QStringLiteral("$jc_later$");
}

void Db::execLaterExpecting(const QString &sql, const QVariantList &params, int rows, const QString &message)
{
    QVariantList bound;
    const QString text = inlined(sql, params, &bound);
    if (isSqlite() || m_depth <= 0 || m_broken || text.isEmpty() || text.contains(kLaterTag)) {
        if (execWrite(sql, params) != rows)
            throw DbError(message, sql);
        return;
    }
    QSqlField field(QString(), QMetaType::fromType<QString>());
    field.setValue(message);
    countStatement();
    noteWritten(sql);
    const QString check = QStringLiteral("%1; GET DIAGNOSTICS jc_rows = ROW_COUNT; IF jc_rows <> %2 THEN "
                                         "RAISE EXCEPTION USING ERRCODE = '%3', MESSAGE = %4; END IF")
                              .arg(text, QString::number(rows), kRowsState, handle().driver()->formatValue(field));
    m_laterSize += check.size();
    m_later << check;
    if (m_laterSize > (1 << 20))
        flushWaiting();
}

void Db::execLater(const QString &sql, const QVariantList &params)
{
    if (isSqlite() || m_depth <= 0 || m_broken) {
        execWrite(sql, params);
        return;
    }
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant &p : params)
        bound << toBindable(p);
    QString text = params.isEmpty() ? sql : statementWithLiterals(handle().driver(), sql, bound);
    if (text.isEmpty() || text.contains(kLaterTag)) {
        execWrite(sql, params);
        return;
    }
    // Inside PL/pgSQL a SELECT must say that its rows are not wanted.
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    text.replace(select, QStringLiteral("PERFORM"));
    countStatement();
    noteWritten(sql);
    m_laterSize += text.size();
    m_later << text;
    // A big import goes in blocks of about a megabyte rather than one that grows without end.
    if (m_laterSize > (1 << 20))
        flushWaiting();
}

void Db::dropLater()
{
    m_later.clear();
    m_laterSize = 0;
}

QString Db::laterBlock() const
{
    return QStringLiteral("DO %1DECLARE jc_rows bigint; BEGIN %2; END%1").arg(kLaterTag, m_later.join(QStringLiteral("; ")));
}

bool Db::tripWaiting() const
{
    return !isSqlite() && m_depth > 0 && (m_beginPending || !m_later.isEmpty());
}

bool Db::sendTrip(const QStringList &statements, const QStringList &sqls, const QList<QVariantList> &bound,
                  std::vector<QSqlQuery> *rows, QString *tag, bool commits)
{
    const bool withBegin = m_beginPending;
    QStringList texts;
    if (withBegin)
        texts << QStringLiteral("BEGIN");
    const int queueAt = m_later.isEmpty() ? -1 : int(texts.size());
    const QString block = m_later.isEmpty() ? QString() : laterBlock();
    if (queueAt >= 0)
        texts << block;
    const int statementAt = int(texts.size());
    texts += statements;
    if (texts.isEmpty())
        return true;
    PgTrip trip;
    for (int attempt = 0;; ++attempt) {
        pg_conn *connection = idlePgConnection(handle());
        if (!connection)
            return false;
        if (trip.run(connection, texts))
            break;
        // The transaction's first round trip (its BEGIN with it, never its COMMIT) found the
        // connection gone: nothing of the transaction is kept anywhere, so it goes once more
        // on a new connection, as a BEGIN on a broken connection always did.
        if (withBegin && !commits && attempt == 0 && trip.connectionGone() && !m_reconnecting) {
            const int depth = m_depth;
            m_beginPending = false;
            try {
                reconnect();
            } catch (const DbError &e) {
                m_depth = depth;
                dropLater();
                throw DbError(kConnectionLostMessage, QStringLiteral("BEGIN"), {}, e.serverText());
            }
            m_depth = depth;
            m_beginPending = true;
            continue;
        }
        m_beginPending = false;
        dropLater();
        const QString text = errorText(trip.error());
        if (commits && trip.connectionGone() && trip.sent()) {
            m_broken = true;
            qWarning("connection to %s lost at the commit: %s", qPrintable(m_settings.describe()), qPrintable(text));
            throw DbError(kCommitUnknownMessage, QStringLiteral("COMMIT"), {}, text);
        }
        const int failed = trip.failedAt();
        const int own = failed - statementAt;
        const QString failedSql = own >= 0 ? sqls.value(own) : failed == queueAt ? block : texts.value(failed);
        failWith(trip.error(), trip.connectionGone(), text, failedSql, own >= 0 ? bound.value(own) : QVariantList());
    }
    m_beginPending = false;
    dropLater();
    if (tag)
        *tag = trip.commandTag(int(texts.size()) - 1);
    for (qsizetype i = 0; rows && i < statements.size(); ++i)
        rows->push_back(queryOver(handle().driver(), trip.take(statementAt + int(i)), sqls.value(i)));
    return true;
}

void Db::flushWaiting()
{
    if (!tripWaiting() || sendTrip({}, {}, {}, nullptr))
        return;
    // Qt's driver is still reading a statement's rows: what waits goes its way.
    if (std::exchange(m_beginPending, false))
        controlStatement(QStringLiteral("BEGIN"));
    sendLater();
}

void Db::sendLater()
{
    if (m_later.isEmpty())
        return;
    const QString block = laterBlock();
    dropLater();
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.exec(block))
        failOn(q, block);
}

QSqlQuery *Db::cachedQuery(const QString &sql)
{
    auto it = m_prepared.find(sql);
    if (it != m_prepared.end()) {
        it->second->finish();
        return it->second.get();
    }
    // Statement texts are few (column names come from whitelists); a runaway stays uncached.
    if (m_prepared.size() >= 2000)
        return nullptr;
    auto q = std::make_unique<QSqlQuery>(handle());
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        failOn(*q, sql);
    return m_prepared.emplace(sql, std::move(q)).first->second.get();
}

QSqlQuery &Db::prepared(const QString &sql)
{
    if (QSqlQuery *q = cachedQuery(sql))
        return *q;
    throw DbError(QStringLiteral("预备语句过多"), sql);
}

int Db::execWrite(const QString &sql, const QVariantList &params)
{
    return retried([&]() -> int {
        QSqlQuery *q = params.isEmpty() || tripWaiting() ? nullptr : cachedQuery(sql);
        if (!q)
            return execOnce(sql, params).numRowsAffected();
        run(*q, params);
        const int n = q->numRowsAffected();
        q->finish();
        return n;
    });
}

QVariant Db::scalar(const QString &sql, const QVariantList &params)
{
    return retried([&]() -> QVariant {
        QSqlQuery *q = params.isEmpty() || tripWaiting() ? nullptr : cachedQuery(sql);
        if (!q) {
            QSqlQuery own = execOnce(sql, params);
            return own.next() ? own.value(0) : QVariant();
        }
        run(*q, params);
        const QVariant v = q->next() ? q->value(0) : QVariant();
        q->finish();
        return v;
    });
}

std::optional<QSqlRecord> Db::one(const QString &sql, const QVariantList &params)
{
    return retried([&]() -> std::optional<QSqlRecord> {
        QSqlQuery *q = params.isEmpty() || tripWaiting() ? nullptr : cachedQuery(sql);
        if (!q) {
            QSqlQuery own = execOnce(sql, params);
            if (own.next())
                return own.record();
            return std::nullopt;
        }
        run(*q, params);
        std::optional<QSqlRecord> r;
        if (q->next())
            r = q->record();
        q->finish();
        return r;
    });
}

bool Db::exists(const QString &sql, const QVariantList &params)
{
    return retried([&]() -> bool {
        QSqlQuery *q = params.isEmpty() || tripWaiting() ? nullptr : cachedQuery(sql);
        if (!q)
            return execOnce(sql, params).next();
        run(*q, params);
        const bool found = q->next();
        q->finish();
        return found;
    });
}

void Db::begin()
{
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    m_failed = false;
    m_statements = 0;
    m_written.clear();
    const QString sql = isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    try {
        // A connection found broken since (or broken now, as the BEGIN shows) is opened again:
        // nothing of the transaction has run yet.
        if (m_broken)
            reconnect();
        // PostgreSQL: the BEGIN goes with the transaction's first round trip (sendTrip).
        m_beginPending = !isSqlite();
        try {
            if (!m_beginPending)
                controlStatement(sql);
        } catch (const DbError &) {
            if (!m_broken)
                throw;
            reconnect();
            controlStatement(sql);
        }
    } catch (const DbError &e) {
        m_depth = 0;
        if (m_broken)
            throw DbError(kConnectionLostMessage, sql, {}, e.serverText());
        throw;
    }
    m_depth = 1;
}

void Db::commit()
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("没有进行中的事务"));
    if (m_depth > 1) {
        --m_depth;
        return;
    }
    const auto rollbackSent = [this] {
        if (!std::exchange(m_beginPending, false) && !m_broken) {
            try { controlStatement(QStringLiteral("ROLLBACK")); } catch (const DbError &) {}
        }
    };
    if (m_failed) {
        m_failed = false;
        m_depth = 0;
        dropLater();
        rollbackSent();
        throw DbError(QStringLiteral("事务中的一步失败，全部改动已撤销"));
    }
    // The other workstations hear of the work when it commits (NOTIFY waits for the
    // COMMIT), at no round trip of its own: it goes with the queued writes.
    if (!isSqlite() && !m_written.isEmpty())
        m_later << QStringLiteral("PERFORM pg_notify('%1', '%2')")
                       .arg(QLatin1String(kChangeChannel), changePayload(m_written).replace(QLatin1Char('\''), QStringLiteral("''")));
    if (m_beginPending && m_later.isEmpty()) {
        m_beginPending = false;   // nothing of it reached the server: nothing to commit
        m_depth = 0;
        return;
    }
    QString tag = QStringLiteral("COMMIT");
    try {
        // The first round trip (with the BEGIN) never carries the COMMIT: it may be sent again
        // on a new connection, and a COMMIT must not be.
        if (m_beginPending)
            flushWaiting();
        if (m_faultAt > 0 && m_statements + 1 == m_faultAt)
            throw DbError(QStringLiteral("注入的故障: 提交"));
        // The queued writes and the COMMIT in one round trip, each result checked: a failure of
        // the writes is a save that did not happen, not a commit of unknown fate.
        if (isSqlite() || !sendTrip({QStringLiteral("COMMIT")}, {QStringLiteral("COMMIT")}, {}, nullptr, &tag, true)) {
            sendLater();
            try {
                controlStatement(QStringLiteral("COMMIT"));
            } catch (const DbError &e) {
                // The connection broke with the COMMIT on its way: whether the server kept the
                // work is not known here. Saving again is safe (every save refuses a note already saved).
                if (m_broken)
                    throw DbError(kCommitUnknownMessage, QStringLiteral("COMMIT"), {}, e.serverText());
                throw;
            }
        }
    } catch (const DbError &e) {
        m_depth = 0;
        dropLater();
        if (e.message() != kCommitUnknownMessage)
            rollbackSent();
        m_beginPending = false;
        throw;
    }
    m_depth = 0;
    // A transaction the server had already given up answers a COMMIT with ROLLBACK.
    if (tag != QLatin1String("COMMIT")) {
        m_written.clear();
        throw DbError(QStringLiteral("事务中的一步失败，全部改动已撤销"), QStringLiteral("COMMIT"));
    }
    if (m_lostReply) {
        m_lostReply = false;
        // What follows a lost reply: the connection is found broken and opened again.
        if (!isSqlite())
            m_broken = true;
        throw DbError(kCommitUnknownMessage, QStringLiteral("COMMIT"), {}, QStringLiteral("注入的故障: 提交的回复丢失"));
    }
    if (!m_written.isEmpty()) {
        const QSet<QString> written = std::exchange(m_written, {});
        if (m_commitListener)
            m_commitListener(written);
    }
}

ChangeWatcher &Db::changeWatcher()
{
    if (!m_watcher)
        m_watcher = std::make_unique<ChangeWatcher>(*this);
    return *m_watcher;
}

void Db::noteWritten(const QString &sql)
{
    const QString table = tableWrittenBy(sql);
    if (table.isEmpty())
        return;
    if (m_depth > 0) {
        m_written.insert(table);
        return;
    }
    // A write on its own commits at once; on PostgreSQL its notice costs a statement.
    if (!isSqlite()) {
        QSqlQuery q(handle());
        q.exec(QStringLiteral("SELECT pg_notify('%1', '%2')")
                   .arg(QLatin1String(kChangeChannel), QString(table).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    if (m_commitListener)
        m_commitListener({table});
}

void Db::rollback()
{
    if (m_depth <= 0)
        return;
    if (--m_depth > 0) {
        m_failed = true;   // an inner part failed: the outer commit must not go through
        return;
    }
    m_failed = false;
    dropLater();   // never sent: nothing of them to undo
    if (std::exchange(m_beginPending, false))
        return;   // nor was the BEGIN: nothing reached the server
    if (m_broken)
        return;   // the session is gone, and its transaction with it
    try { controlStatement(QStringLiteral("ROLLBACK")); } catch (const DbError &) {}
}

void Db::controlStatement(const QString &sql)
{
    m_controlStatement = true;
    try {
        exec(sql);
    } catch (...) {
        m_controlStatement = false;
        throw;
    }
    m_controlStatement = false;
}

void Db::lockKey(const QString &key)
{
    if (!isSqlite())
        execLater(QStringLiteral("SELECT pg_advisory_xact_lock(7302, hashtext(?))"), {key});
}

QString Db::forUpdate() const
{
    return isSqlite() ? QString() : QStringLiteral(" FOR UPDATE");
}

QString Db::likeOperator() const
{
    return isSqlite() ? QStringLiteral("LIKE") : QStringLiteral("ILIKE");
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_done = true;
    m_db.commit();
}

QDate toDate(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    default: {
        const QString s = v.toString().trimmed();
        return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    }
    }
}

QDateTime toDateTime(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    default: {
        const QString s = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
            if (d.isValid()) dt = d.startOfDay();
        }
        return dt;
    }
    }
}

bool toBool(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("1") || s == QLatin1String("t") || s == QLatin1String("true");
    }
    return v.toInt() != 0;
}

int gbkWidth(const QString &text)
{
    int bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

QString gbkTruncate(const QString &text, int bytes)
{
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const int w = pair ? 4 : text[i].unicode() < 0x80 ? 1 : 2;
        if (used + w > bytes) break;
        used += w;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QString tooWideMessage(const QString &label, int bytes)
{
    return QStringLiteral("%1最长%2个字节(%3个汉字),请重新输入!").arg(label, QString::number(bytes), QString::number(bytes / 2));
}

} // namespace store
