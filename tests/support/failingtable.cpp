/*
 * Installs a trigger that aborts every write of the chosen kind on the table, and removes it in
 * the destructor, so the failure lasts exactly as long as the object does.
 */
#include "tests/support/failingtable.h"

namespace testsupport {

FailingTable::FailingTable(store::Db &db, const QString &table, Kind kind) : m_db(db), m_table(table)
{
    const QString event = kind == Insert   ? QStringLiteral("INSERT")
                          : kind == Update ? QStringLiteral("UPDATE")
                                           : QStringLiteral("DELETE");
    // SQLite can raise the error in the trigger body itself, so one trigger is enough; PostgreSQL
    // needs a plpgsql function first, which the trigger then runs for each row.
    if (db.isSqlite()) {
        db.exec(QStringLiteral("CREATE TRIGGER jc_forced_failure BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                    .arg(event, table));
        return;
    }
    db.exec(QStringLiteral("CREATE FUNCTION jc_forced_failure() RETURNS trigger AS $$ BEGIN "
                           "RAISE EXCEPTION 'forced failure'; END $$ LANGUAGE plpgsql"));
    db.exec(QStringLiteral("CREATE TRIGGER jc_forced_failure BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION jc_forced_failure()")
                .arg(event, table));
    // Row-level delete triggers do not fire on TRUNCATE, so a statement-level trigger on the same
    // function covers emptying the table.
    if (kind == Delete)
        db.exec(QStringLiteral("CREATE TRIGGER jc_forced_truncate_failure BEFORE TRUNCATE ON %1 "
                               "FOR EACH STATEMENT EXECUTE FUNCTION jc_forced_failure()").arg(table));
}

FailingTable::~FailingTable()
{
    try {
        if (m_db.isSqlite()) {
            m_db.exec(QStringLiteral("DROP TRIGGER jc_forced_failure"));
        } else {
            // CASCADE also drops every trigger that runs the function, including the TRUNCATE one.
            m_db.exec(QStringLiteral("DROP FUNCTION jc_forced_failure() CASCADE"));
        }
    } catch (const store::DbError &e) {
        qWarning("FailingTable: %s", e.what());
    }
}

} // namespace testsupport
