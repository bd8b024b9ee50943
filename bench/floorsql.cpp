/*
 * Supplies raw SQL helpers for the hand-written floors, each building its statement text and
 * running it with positional parameters through the database's prepared statements: a multi-row
 * insert, a run returning the first row, the month-total upkeep of a stock note, and a journal
 * append.
 */
#include "bench/floorsql.h"

namespace bench {

void insertRows(store::Db &db, const QString &table, const QStringList &columns, const QVariantList &values)
{
    // With 3 columns and 12 values this makes 4 rows, each "(?,?,?)".
    const int rows = int(values.size() / columns.size());
    const QString one = QLatin1Char('(') + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    QSqlQuery &q = db.prepared(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                   .arg(table, columns.join(QLatin1Char(',')), QStringList(rows, one).join(QLatin1Char(','))));
    db.run(q, values);
}

QVariantList runReturning(store::Db &db, const QString &sql, const QVariantList &params)
{
    QSqlQuery &q = db.prepared(sql);
    db.run(q, params);
    QVariantList out;
    // Only the first row is read.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i);
    q.finish();
    return out;
}

void floorMonthTotals(store::Db &db, const QString &warehouse, const QDate &day, bool in, const QVariantList &moves)
{
    // The month key is year × 100 + month, so March 2024 gives 202403.
    const int month = day.year() * 100 + day.month();
    QStringList codeRows, deltaRows;
    QVariantList codes{warehouse, month}, deltas;
    // Moves are read in threes; an incomplete trailing group is ignored.
    for (qsizetype i = 0; i + 2 < moves.size(); i += 3) {
        codeRows << QStringLiteral("(?)");
        codes << moves[i];
        deltaRows << QStringLiteral("(?, CAST(? AS DOUBLE PRECISION), CAST(? AS NUMERIC(19,4)))");
        deltas << moves[i] << moves[i + 1] << moves[i + 2];
    }
    // Parameters follow the placeholders' order: warehouse and month for the select list, the
    // codes in VALUES, then warehouse, warehouse and month for the join.
    codes << warehouse << warehouse << month;
    deltas << warehouse << month;
    // This inserts this month's row for each goods, carried from its latest earlier month or zero,
    // and leaves existing rows alone, so the update below always finds a row.
    db.run(db.prepared(QStringLiteral(
               "INSERT INTO 业务流水月末累计 (物品编号, 仓库, 月份, 入库数量, 入库金额, 出库数量, 出库金额) "
               "SELECT v.column1, ?, CAST(? AS INTEGER), COALESCE(p.入库数量, 0), COALESCE(p.入库金额, 0), "
               "COALESCE(p.出库数量, 0), COALESCE(p.出库金额, 0) FROM (VALUES %1) AS v LEFT JOIN 业务流水月末累计 p "
               "ON p.物品编号 = v.column1 AND p.仓库 = ? AND p.月份 = (SELECT MAX(x.月份) FROM 业务流水月末累计 x "
               "WHERE x.物品编号 = v.column1 AND x.仓库 = ? AND x.月份 < ?) WHERE 1 = 1 "
               "ON CONFLICT (物品编号, 仓库, 月份) DO NOTHING").arg(codeRows.join(QLatin1Char(',')))),
           codes);
    const QString quantity = in ? QStringLiteral("入库数量") : QStringLiteral("出库数量");
    const QString amount = in ? QStringLiteral("入库金额") : QStringLiteral("出库金额");
    // The movement is added to this month's row and every later month's row, keeping later running
    // totals consistent.
    db.run(db.prepared(QStringLiteral(
               "UPDATE 业务流水月末累计 SET %2 = %2 + v.column2, %3 = %3 + v.column3 "
               "FROM (VALUES %1) AS v WHERE 业务流水月末累计.物品编号 = v.column1 AND 业务流水月末累计.仓库 = ? "
               "AND 业务流水月末累计.月份 >= ?").arg(deltaRows.join(QLatin1Char(',')), quantity, amount)),
           deltas);
}

void floorJournal(store::Db &db, const QString &text, const QString &operatorName)
{
    QSqlQuery &q = db.prepared(QStringLiteral("INSERT INTO 操作流水表 (发生时间, 业务内容, 操作员) VALUES (?, ?, ?)"));
    db.run(q, {QDateTime::currentDateTime(), text, operatorName});
}

} // namespace bench
