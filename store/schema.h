#pragma once
// The one description of every table of the database, from which the DDL of each
// backend is generated, so SQLite and PostgreSQL never drift apart.

#include "store/db.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace store {

enum class ColumnType { Text, Money, Float, Integer, Bit, Date, DateTime, Identity };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0;          // bytes of the GBK code page, for text
    bool key = false;       // part of the table's logical key
};

struct Index {
    QStringList columns;
    bool unique = false;
    QString where;          // a partial index: only the rows this condition holds for
};

struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<Index> indexes;
    bool uniqueKey = true;  // the key columns form a primary key (false: only indexed)

    const Column *column(const QString &name) const;
    QStringList columnNames() const;
    QStringList keyColumns() const;
};

class Schema {
public:
    static const Schema &instance();
    static constexpr int version = 24;

    const std::vector<Table> &tables() const { return m_tables; }
    const Table *table(const QString &name) const;
    QStringList tableNames() const;

    // Statements that create every table and index on the backend.
    QStringList ddl(Backend backend) const;

private:
    Schema();
    std::vector<Table> m_tables;
};

// Creates the tables of the schema and records its version (one transaction).
void createSchema(Db &db);
// Reads the schema version recorded in the database (0 when none).
int storedSchemaVersion(Db &db);
// Which stored versions a check accepts: exactly this program's, or also an older one that
// the numbered upgrade steps bring up to date (a backup taken before a program upgrade).
enum class SchemaAge { Current, CurrentOrOlder };
// Differences between the database and the description: missing tables, missing or
// misplaced columns, a version not accepted. Empty when the database has the expected
// schema. An older database may lack the tables later steps add.
QStringList checkSchema(Db &db, SchemaAge accept = SchemaAge::Current);
// "数据库结构版本为 7, 本程序只认识到 6, 请先升级本程序。"
QString newerSchemaMessage(int storedVersion);
// "数据库 … 中没有本系统的数据表"
QString noTablesMessage(const ConnectionSettings &settings);
// Column names of a table as the server reports them, in table order.
QStringList databaseColumns(Db &db, const QString &table);
QStringList databaseTables(Db &db);

// What a database holds, as the start-up tells the cases apart.
enum class SchemaState {
    Current,    // this program's tables at this program's version
    Older,      // an older version: upgraded, after a question and a verified backup
    Newer,      // written by a newer program: refused, nothing touched
    NoTables,   // none of this program's tables: the connection recovery
};
SchemaState schemaState(Db &db);

// Throws DbError unless the database holds this program's schema at its version.
void requireSchema(Db &db);
// The program's connection: an existing database (a missing SQLite file is never
// created) that holds this schema. Anything else throws DbError, which sends the
// start-up to the connection recovery.
std::unique_ptr<Db> openDatabase(const ConnectionSettings &settings);

// The width in GBK bytes of a text column, so boxes, line grids and services take it
// from the one description. A name that is not a text column of the schema is a fault
// of the program and throws std::logic_error.
int textWidth(const QString &table, const QString &column);
// The text cut to its column (for values copied from a wider column of another table).
QString cutToColumn(const QString &table, const QString &column, const QString &text);

} // namespace store
