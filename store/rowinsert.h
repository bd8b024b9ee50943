#pragma once
// Many rows of one table in as few statements as the backend allows. On PostgreSQL the
// rows go as one array a column, unnested by the server: a statement of thousands of
// written-out values costs more to parse and plan than the rows cost to store (20,000
// ledger rows: 1.9 s as 500-row VALUES lists, 0.8 s as arrays). On SQLite, which has no
// arrays and no round trips, a chunk is a VALUES list as large as its limit of bound
// values lets it be.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace store {

class Db;

// Inserts the rows (each the columns' values, in order) in the caller's transaction, in
// the given order. Returns the rows inserted. Table and column names come from the
// program, never from input; the table is one of the schema's.
int insertRows(Db &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows);

// How many rows of `columns` values one VALUES statement takes on this backend.
int rowsPerStatement(const Db &db, int columns);

// Rows given to a statement as a derived table of the columns column1, column2, ... (as
// VALUES names them), for a set statement (UPDATE … FROM, INSERT … SELECT, a join) over
// many rows at once. `types` are the columns' SQL types as CAST takes them ("VARCHAR",
// "DOUBLE PRECISION", "NUMERIC(19,4)", "DATE", "INTEGER"). The values are bound: on
// PostgreSQL one array a column, on SQLite one value each.
struct RowSet {
    QString sql;            // "unnest(…) AS v(column1, …)" or "(VALUES (…), …) AS v"
    QVariantList params;    // in the order of the marks of `sql`
};
RowSet rowSet(const Db &db, const QStringList &types, const QList<QVariantList> &rows, qsizetype from, qsizetype to,
              const QString &alias = QStringLiteral("v"));

// How many rows one rowSet() of `columns` columns may hold in a statement that binds
// `otherValues` values besides.
int rowsPerSet(const Db &db, int columns, int otherValues = 0);

// A list of values as one PostgreSQL array literal ("{"a","b",NULL}"), each as the
// connection binds it: what rowSet() binds for a column.
QString postgresArray(const Db &db, const QVariantList &values);

} // namespace store
