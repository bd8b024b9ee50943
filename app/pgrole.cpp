#include "app/pgrole.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <libpq-fe.h>

namespace app {

namespace {

// Identifiers and the password reach the statement through the server's own quoting
// (format %I / %L) on bound values.
QString formatted(store::Db &db, const QString &pattern, const QVariantList &values)
{
    QString marks;
    for (int i = 0; i < values.size(); ++i)
        marks += QStringLiteral(", ?::text");
    return db.scalar(QStringLiteral("SELECT format(?::text%1)").arg(marks), QVariantList{pattern} + values).toString();
}

// The password as the server stores it (SCRAM-SHA-256, or what the server's
// password_encryption names), made here through the connection's libpq: the clear text never
// travels in a statement, so no statement log and no activity view can show it.
QString hashedOnClient(store::Db &db, const QString &role, const QString &password)
{
    const QVariant handle = db.handle().driver()->handle();
    // The driver's handle names libpq's struct (pg_conn*), or its typedef in older Qt.
    const char *type = handle.typeName();
    const bool pq = type && (qstrcmp(type, "pg_conn*") == 0 || qstrcmp(type, "PGconn*") == 0);
    PGconn *connection = pq ? *static_cast<PGconn *const *>(handle.constData()) : nullptr;
    if (!connection)
        throw store::DbError(QStringLiteral("无法取得数据库连接, 不能计算角色的密码摘要"));
    char *hashed = PQencryptPasswordConn(connection, password.toUtf8().constData(), role.toUtf8().constData(), nullptr);
    if (!hashed)
        throw store::DbError(QStringLiteral("无法计算角色的密码摘要: %1").arg(QString::fromUtf8(PQerrorMessage(connection)).trimmed()));
    const QString out = QString::fromLatin1(hashed);
    PQfreemem(hashed);
    return out;
}

} // namespace

void grantWorkstationRole(const store::ConnectionSettings &server, const QString &role, const QString &password)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    if (!plain.match(role).hasMatch())
        throw store::DbError(QStringLiteral("角色名\"%1\"只能由小写字母、数字和下划线组成").arg(role));
    store::Db db(server);
    const QString owner = db.scalar(QStringLiteral("SELECT current_user")).toString();
    if (role == owner)
        throw store::DbError(QStringLiteral("角色 %1 就是数据库的所有者; 请为工作站另起一个角色名").arg(role));
    const std::optional<QSqlRecord> existing =
        db.one(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = ?"), {role});
    if (existing && store::toBool(existing->value(0)))
        throw store::DbError(QStringLiteral("角色 %1 是超级用户, 不能用作工作站的登录角色").arg(role));
    // A member of the owner's role would hold the owner's rights (drop, alter) through it.
    if (existing && store::toBool(db.scalar(QStringLiteral("SELECT pg_has_role(?, ?, 'MEMBER')"), {role, owner})))
        throw store::DbError(QStringLiteral("角色 %1 是数据库所有者 %2 的成员, 不能用作工作站的登录角色").arg(role, owner));

    const QString limits = QStringLiteral("LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS");
    const QString verb = existing ? QStringLiteral("ALTER ROLE %I ") : QStringLiteral("CREATE ROLE %I ");
    db.exec(password.isEmpty() ? formatted(db, verb + limits, {role})
                               : formatted(db, verb + limits + QStringLiteral(" PASSWORD %L"),
                                           {role, hashedOnClient(db, role, password)}));

    const QVariantList names{server.database, role};
    const QStringList grants{
        // Only the named roles may connect; nobody else creates objects in the schema.
        QStringLiteral("REVOKE ALL ON DATABASE %1$I FROM PUBLIC"),
        QStringLiteral("GRANT CONNECT ON DATABASE %1$I TO %2$I"),
        QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %2$I"),
        // Rows of every table (the system initialisation empties tables with TRUNCATE) and
        // the identity counters; pg_dump of a workstation's backup reads the same.
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON ALL TABLES IN SCHEMA public TO %2$I"),
        QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %2$I"),
        // Tables a later upgrade adds come with the same rights.
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON TABLES TO %2$I"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %2$I"),
    };
    store::Transaction tx(db);
    for (const QString &grant : grants)
        db.exec(formatted(db, grant, names));
    tx.commit();
}

} // namespace app
