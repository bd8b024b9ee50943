/*
 * Describes each of the two note tables once, in a static record of table, date, order and column
 * names. From that record it builds the condition column list and a parameterised SELECT for a
 * date range with an optional "contains" condition. runNoteQuery runs the same statement through a
 * QueryModel to count the rows. For settlements it also sums 整单金额合计.
 */
#include "workshop/queries/notequeries.h"
#include "workshop/workshoperror.h"
#include "store/querymodel.h"
#include "store/likepattern.h"
#include "store/schema.h"

namespace workshop {

namespace {

struct TableQuery {
    const char *table;
    const char *dateColumn;     // the indexed date the range applies to
    const char *orderColumn;
    const char *columns;        // what the query grid shows (and the 修改 path reads)
    int leftOut;                // trailing columns the condition list leaves out
    int defaultIndex;
};

const TableQuery &tableQuery(NoteTable table)
{
    // defaultIndex points into the filtered condition list. It therefore moves with the number of
    // leading text columns in the schema.
    static const TableQuery repairOrders{
        "托修单主表", "接车时间", "托修单编号",
        "托修单编号, 接车时间, 车牌号码, 托修单位, 业务接待, 车辆状态, 完成标志, 备注", 8, 3};
    static const TableQuery settlements{
        "结算单主表", "完工时间", "结算单编号",
        "结算单编号, 托修单编号, 完工时间, 车牌号码, 托修单位, 车辆状态, 结算类型, 整单金额合计, 付款标志, 付款时间, "
        "结算员, 备注",
        10, 5};
    return table == NoteTable::RepairOrders ? repairOrders : settlements;
}

} // namespace

QStringList conditionColumns(NoteTable table)
{
    const TableQuery &q = tableQuery(table);
    const store::Table *t = store::Schema::instance().table(QString::fromUtf8(q.table));
    Q_ASSERT(t);
    QStringList names;
    // Example: a table with 20 schema columns and leftOut 8 scans columns 0 to 11 and keeps only
    // the Text ones. With fewer columns than leftOut, listed is negative and the list is empty.
    const int listed = int(t->columns.size()) - q.leftOut;
    for (int i = 0; i < listed; ++i)
        if (t->columns[i].type == store::ColumnType::Text)
            names << t->columns[i].name;
    return names;
}

int defaultConditionIndex(NoteTable table)
{
    return tableQuery(table).defaultIndex;
}

QueryStatement noteQuery(store::Db &db, NoteTable table, const NoteFilter &filter)
{
    const TableQuery &q = tableQuery(table);
    const QString date = QString::fromUtf8(q.dateColumn);
    QueryStatement s;
    // %3 puts the date column in twice; both bounds are inclusive, and from and to are bound as
    // parameters.
    s.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 <= ?")
                .arg(QString::fromUtf8(q.columns), QString::fromUtf8(q.table), date);
    s.params = {filter.from, filter.to};
    if (!filter.condition.isEmpty()) {
        // The column becomes part of the statement, so it must be one of the list's.
        if (!conditionColumns(table).contains(filter.column))
            throw WorkshopError(QStringLiteral("不能按\"%1\"查询,请从条件类别中选择!").arg(filter.column),
                                QStringLiteral("条件类别"));
        // The text goes in only as a bound pattern from containsPattern. The column name has
        // already been checked against the list.
        s.sql += QStringLiteral(" AND ") + store::containsCondition(db, filter.column);
        s.params << store::containsPattern(filter.condition);
    }
    // Rows come in note number order whether or not a condition was added.
    s.sql += QStringLiteral(" ORDER BY %1").arg(QString::fromUtf8(q.orderColumn));
    return s;
}

QueryScreen runNoteQuery(store::Db &db, NoteTable table, const NoteFilter &filter)
{
    const QueryStatement s = noteQuery(db, table, filter);
    store::QueryModel model(db);
    model.run(s.sql, s.params);
    QueryScreen screen;
    screen.rowsShown = model.rowCount();
    const bool settlements = table == NoteTable::Settlements;
    const auto totals = model.totals(settlements ? QStringList{QStringLiteral("整单金额合计")} : QStringList{});
    screen.rows = totals.rows;
    // amount stays unset for repair orders and when totals returns no sum.
    if (settlements && !totals.sums.isEmpty())
        screen.amount = store::Money::fromVariant(totals.sums.first());
    return screen;
}

} // namespace workshop
