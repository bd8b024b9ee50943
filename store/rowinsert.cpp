#include "store/rowinsert.h"

#include "store/db.h"

namespace store {

namespace {
// SQLite takes at most 32,766 bound values per statement, PostgreSQL 65,535. Chunks also
// stay at a fixed size so their prepared statements are reused.
constexpr int kSqliteValues = 32766;
constexpr int kPostgresValues = 65535;
constexpr int kMostRows = 500;

QString statement(const QString &table, const QStringList &columns, int rows)
{
    QString row = QStringLiteral("(?");
    for (int c = 1; c < columns.size(); ++c)
        row += QStringLiteral(",?");
    row += QLatin1Char(')');
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
    sql.reserve(sql.size() + rows * (row.size() + 1));
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            sql += QLatin1Char(',');
        sql += row;
    }
    return sql;
}
} // namespace

int rowsPerStatement(const Db &db, int columns)
{
    const int limit = db.isSqlite() ? kSqliteValues : kPostgresValues;
    return qBound(1, limit / qMax(1, columns), kMostRows);
}

int insertRows(Db &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    const int chunk = rowsPerStatement(db, int(columns.size()));
    int done = 0;
    while (done < rows.size()) {
        const int n = qMin(chunk, int(rows.size()) - done);
        QVariantList values;
        values.reserve(n * columns.size());
        for (int r = done; r < done + n; ++r) {
            Q_ASSERT(rows[r].size() == columns.size());
            values += rows[r];
        }
        db.execLater(statement(table, columns, n), values);
        done += n;
    }
    return done;
}

} // namespace store
