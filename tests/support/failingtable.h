#pragma once
// Makes every write of one kind on a table fail while it lives, as a lost connection or a
// full disk would halfway through a save: the save must then leave nothing behind.
//
//   testsupport::FailingTable broken(db, "权限信息表", testsupport::FailingTable::Insert);
//   QVERIFY_THROWS_EXCEPTION(store::DbError, admin::addOperator(db, op, who));

#include "store/db.h"

namespace testsupport {

class FailingTable {
public:
    // Delete also covers emptying the table (PostgreSQL truncates); on SQLite a delete
    // fails only when the table holds a row.
    enum Kind { Insert, Delete, Update };

    FailingTable(store::Db &db, const QString &table, Kind kind);
    ~FailingTable();
    FailingTable(const FailingTable &) = delete;
    FailingTable &operator=(const FailingTable &) = delete;

private:
    store::Db &m_db;
    QString m_table;
};

} // namespace testsupport
