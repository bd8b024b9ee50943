#include "store/db.h"
#include "store/cursorreader.h"
#include "store/money.h"
#include "store/sqlitelease.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>

namespace store {

namespace {
QAtomicInt g_connectionCounter;

QString errorText(const QSqlError &e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.driverText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    return text;
}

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
} // namespace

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
        db.setHostName(m_settings.host);
        db.setPort(m_settings.port);
        db.setDatabaseName(m_settings.database);
        db.setUserName(m_settings.user);
        db.setPassword(m_settings.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(m_settings.connectTimeoutSeconds));
    }
    if (!db.open()) {
        const QString message = errorText(db.lastError());
        m_lease.reset();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(message.isEmpty() ? QStringLiteral("无法连接数据库 %1").arg(m_settings.describe()) : message);
    }
    if (sqlite && m_mode == OpenMode::ReadOnly) {
        return;
    } else if (sqlite) {
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA busy_timeout=15000"));
    } else {
        for (const QString &setting : pgSessionSettings())
            exec(setting);
    }
}

QStringList pgSessionSettings()
{
    // A shop's statements read a day, a month or a year of notes by their indexes, from a
    // database that sits in the server's memory or on a solid-state disk: priced as on a
    // spinning disk, a month's repair statistics were a scan of every order line (1.1 s
    // on ten years against 0.13 s). Compiling a statement to machine code (JIT) costs
    // more than any of them saves (0.28 s on that one).
    return {QStringLiteral("SET client_min_messages TO warning"), QStringLiteral("SET random_page_cost TO 1.1"),
            QStringLiteral("SET jit TO off")};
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
    m_prepared.clear();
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
}

void Db::reopen()
{
    close();
    open();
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

void Db::failOn(const QSqlQuery &q, const QString &sql) const
{
    if (auto tooLong = tooLongError(q.lastError(), sql, q.boundValues()))
        throw *tooLong;
    if (waitedOnAnotherWorkstation(q.lastError(), isSqlite()))
        throw DbError(kBusyMessage, sql, {}, errorText(q.lastError()));
    throw DbError(errorText(q.lastError()), sql);
}

void Db::countStatement()
{
    if (m_depth <= 0 || m_controlStatement)
        return;
    ++m_statements;
    if (m_faultAt > 0 && m_statements == m_faultAt)
        throw DbError(QStringLiteral("注入的故障: 第 %1 条语句").arg(m_statements));
}

void Db::run(QSqlQuery &query, const QVariantList &params)
{
    countStatement();
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, toBindable(params[i]));
    if (!query.exec())
        failOn(query, query.lastQuery());
}

QSqlQuery Db::exec(const QString &sql, const QVariantList &params)
{
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (params.isEmpty()) {
        countStatement();
        if (!q.exec(sql))
            failOn(q, sql);
        return q;
    }
    if (!q.prepare(sql))
        failOn(q, sql);
    run(q, params);
    return q;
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
    QSqlQuery *q = params.isEmpty() ? nullptr : cachedQuery(sql);
    if (!q)
        return exec(sql, params).numRowsAffected();
    run(*q, params);
    const int n = q->numRowsAffected();
    q->finish();
    return n;
}

QVariant Db::scalar(const QString &sql, const QVariantList &params)
{
    QSqlQuery *q = params.isEmpty() ? nullptr : cachedQuery(sql);
    if (!q) {
        QSqlQuery own = exec(sql, params);
        return own.next() ? own.value(0) : QVariant();
    }
    run(*q, params);
    const QVariant v = q->next() ? q->value(0) : QVariant();
    q->finish();
    return v;
}

std::optional<QSqlRecord> Db::one(const QString &sql, const QVariantList &params)
{
    QSqlQuery *q = params.isEmpty() ? nullptr : cachedQuery(sql);
    if (!q) {
        QSqlQuery own = exec(sql, params);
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
}

bool Db::exists(const QString &sql, const QVariantList &params)
{
    QSqlQuery *q = params.isEmpty() ? nullptr : cachedQuery(sql);
    if (!q)
        return exec(sql, params).next();
    run(*q, params);
    const bool found = q->next();
    q->finish();
    return found;
}

void Db::begin()
{
    if (m_depth++ > 0)
        return;
    m_failed = false;
    m_statements = 0;
    try {
        controlStatement(isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } catch (...) {
        m_depth = 0;
        throw;
    }
}

void Db::commit()
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("没有进行中的事务"));
    if (--m_depth > 0)
        return;
    if (m_failed) {
        controlStatement(QStringLiteral("ROLLBACK"));
        throw DbError(QStringLiteral("事务中的一步失败，全部改动已撤销"));
    }
    try {
        if (m_faultAt > 0 && m_statements + 1 == m_faultAt)
            throw DbError(QStringLiteral("注入的故障: 提交"));
        controlStatement(QStringLiteral("COMMIT"));
    } catch (...) {
        try { controlStatement(QStringLiteral("ROLLBACK")); } catch (...) {}
        throw;
    }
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
