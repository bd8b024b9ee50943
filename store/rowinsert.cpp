/*
 * Turns many rows into as few INSERT statements as each backend takes, and hands them to
 * db.execLater chunk by chunk. On PostgreSQL, when columnTypes finds every column, each chunk goes
 * through rowSet as one array per column that the server unnests. Otherwise each chunk is a VALUES
 * list from valuesStatement. rowsPerStatement and rowsPerSet size the chunks from the bound-value
 * limits.
 */
#include "store/rowinsert.h"

#include "store/db.h"
#include "store/schema.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace store {

namespace {
// SQLite takes at most 32,766 bound values per statement, PostgreSQL 65,535. Chunks also
// stay at a fixed size so their prepared statements are reused.
constexpr int kSqliteValues = 32766;
constexpr int kPostgresValues = 65535;
constexpr int kMostRows = 500;
// Rows a PostgreSQL statement takes as arrays: a few megabytes of text at most.
constexpr int kPostgresSetRows = 5000;

QString valuesStatement(const QString &table, const QStringList &columns, int rows)
{
    // One row's marks are repeated for each row. With 3 columns and 2 rows this gives "INSERT INTO
    // t (a, b, c) VALUES (?,?,?),(?,?,?)"; the reserve counts each row plus its comma.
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

// The type an array of a column's values is cast to (PostgreSQL).
QString castType(ColumnType type)
{
    switch (type) {
    case ColumnType::Text: return QStringLiteral("VARCHAR");
    case ColumnType::Money: return QStringLiteral("NUMERIC(19,4)");
    case ColumnType::Float: return QStringLiteral("DOUBLE PRECISION");
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::Bit: return QStringLiteral("SMALLINT");
    case ColumnType::Date: return QStringLiteral("DATE");
    case ColumnType::DateTime: return QStringLiteral("TIMESTAMP(0)");
    case ColumnType::Identity: return QStringLiteral("BIGINT");
    }
    return {};
}

// The columns' types from the schema; empty when a column is not there.
QStringList columnTypes(const QString &table, const QStringList &columns)
{
    const Table *t = Schema::instance().table(table);
    QStringList types;
    for (const QString &name : columns) {
        const Column *c = t ? t->column(name) : nullptr;
        // Any column not in the schema, or an unknown table, empties the whole list, and
        // insertRows then takes the VALUES path.
        if (!c)
            return {};
        types << castType(c->type);
    }
    return types;
}

// One element of an array literal: NULL bare, anything else quoted, its quotes and
// backslashes escaped.
void appendElement(QString &out, const QVariant &value)
{
    // Every element is quoted whatever its type, so a text that reads NULL stays a text; only an
    // invalid or null value becomes the bare NULL. For example, a"b is written as "a\"b".
    if (!value.isValid() || value.isNull()) {
        out += QStringLiteral("NULL");
        return;
    }
    QString text;
    switch (value.metaType().id()) {
    case QMetaType::QDate: text = value.toDate().toString(QStringLiteral("yyyy-MM-dd")); break;
    case QMetaType::QDateTime: text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
    case QMetaType::Double: text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest); break;
    case QMetaType::Float: text = QString::number(double(value.toFloat()), 'g', QLocale::FloatingPointShortest); break;
    default: text = value.toString(); break;
    }
    out += QLatin1Char('"');
    for (const QChar c : std::as_const(text)) {
        if (c == u'"' || c == u'\\')
            out += QLatin1Char('\\');
        out += c;
    }
    out += QLatin1Char('"');
}
} // namespace

QString postgresArray(const Db &db, const QVariantList &values)
{
    QString out;
    out.reserve(values.size() * 12 + 2);
    out += QLatin1Char('{');
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        // Each value first goes through db.toBindable, so an array element is what the connection
        // would bind for that value alone.
        appendElement(out, db.toBindable(values[i]));
    }
    out += QLatin1Char('}');
    return out;
}

int rowsPerStatement(const Db &db, int columns)
{
    const int limit = db.isSqlite() ? kSqliteValues : kPostgresValues;
    // The row count is the value limit divided by the columns, kept between 1 and 500. SQLite with
    // 7 columns gives 32766/7 = 4680, cut to 500; with 100 columns it gives 327. Zero columns
    // count as one.
    return qBound(1, limit / qMax(1, columns), kMostRows);
}

int rowsPerSet(const Db &db, int columns, int otherValues)
{
    // A PostgreSQL set binds one array per column, so its row count is not tied to the bound-value
    // limit. SQLite binds each value, less the otherValues bound besides: 9 columns and 6 others
    // give (32766-6)/9 = 3640, cut to 500.
    if (!db.isSqlite())
        return kPostgresSetRows;
    return qBound(1, (kSqliteValues - otherValues) / qMax(1, columns), kMostRows);
}

RowSet rowSet(const Db &db, const QStringList &types, const QList<QVariantList> &rows, qsizetype from, qsizetype to,
              const QString &alias)
{
    RowSet set;
    const qsizetype columns = types.size();
    if (!db.isSqlite()) {
        QStringList arrays, names;
        // The values of rows from..to-1 in each column become one array parameter. The types
        // VARCHAR and INTEGER give "unnest(CAST(? AS VARCHAR[]), CAST(? AS INTEGER[])) AS
        // v(column1, column2)", and unnest pairs the arrays element by element into rows.
        for (qsizetype c = 0; c < columns; ++c) {
            QVariantList values;
            values.reserve(to - from);
            for (qsizetype r = from; r < to; ++r)
                values << rows[r].value(c);
            set.params << postgresArray(db, values);
            arrays << QStringLiteral("CAST(? AS %1[])").arg(types[c]);
            names << QStringLiteral("column%1").arg(c + 1);
        }
        set.sql = QStringLiteral("unnest(%1) AS %2(%3)").arg(arrays.join(QStringLiteral(", ")), alias, names.join(QStringLiteral(", ")));
        return set;
    }
    // SQLite casts numbers only: its dates are texts, which a cast to DATE would make numbers.
    QString row = QStringLiteral("(");
    for (qsizetype c = 0; c < columns; ++c) {
        // Texts, dates and timestamps stay bare marks, while NUMERIC, INTEGER and the other types
        // are wrapped in CAST. The params are then laid row by row, in the order of the marks.
        const bool number = !types[c].startsWith(QLatin1String("VARCHAR")) && !types[c].startsWith(QLatin1String("DATE"))
                            && !types[c].startsWith(QLatin1String("TIMESTAMP"));
        row += (c > 0 ? QStringLiteral(", ") : QString()) + (number ? QStringLiteral("CAST(? AS %1)").arg(types[c]) : QStringLiteral("?"));
    }
    row += QLatin1Char(')');
    QStringList marks;
    for (qsizetype r = from; r < to; ++r) {
        marks << row;
        for (qsizetype c = 0; c < columns; ++c)
            set.params << rows[r].value(c);
    }
    set.sql = QStringLiteral("(VALUES %1) AS %2").arg(marks.join(QLatin1Char(',')), alias);
    return set;
}

int insertRows(Db &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    // SQLite never uses sets here, so its types stay empty and every chunk is a VALUES list.
    const QStringList types = db.isSqlite() ? QStringList() : columnTypes(table, columns);
    const bool sets = !types.isEmpty();
    const int chunk = sets ? rowsPerSet(db, int(columns.size())) : rowsPerStatement(db, int(columns.size()));
    int done = 0;
    while (done < rows.size()) {
        // The last chunk takes what is left: 12,000 rows on PostgreSQL go as 5000, 5000 and 2000.
        // No rows means no statement and a return of 0.
        const int n = qMin(chunk, int(rows.size()) - done);
        if (sets) {
            const RowSet set = rowSet(db, types, rows, done, done + n);
            db.execLater(QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM %3").arg(table, columns.join(QStringLiteral(", ")), set.sql),
                         set.params);
        } else {
            QVariantList values;
            values.reserve(n * columns.size());
            for (int r = done; r < done + n; ++r) {
                Q_ASSERT(rows[r].size() == columns.size());
                values += rows[r];
            }
            db.execLater(valuesStatement(table, columns, n), values);
        }
        done += n;
    }
    return done;
}

} // namespace store
