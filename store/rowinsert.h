#pragma once
// Many rows of one table in as few statements as the backend allows: one multi-row
// INSERT per chunk, each chunk as large as the backend's limit of bound values lets it
// be. On PostgreSQL every statement is a round trip, so a note's lines go in as one.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace store {

class Db;

// Inserts the rows (each the columns' values, in order) in the caller's transaction, in
// the given order. Returns the rows inserted. Table and column names come from the
// program, never from input.
int insertRows(Db &db, const QString &table, const QStringList &columns, const QList<QVariantList> &rows);

// How many rows of `columns` values one statement takes on this backend.
int rowsPerStatement(const Db &db, int columns);

} // namespace store
