/*
 * Defines the three query kinds and turns a kind plus a criterion into a parameterised SELECT.
 * Each kind is a function-local static, built on the first call and returned by reference. Table
 * and column names are spliced into the SQL text, which is why criterionQuery accepts only radios
 * the kind lists. Dates and criterion text always travel as bound parameters. stockNoteHeader
 * applies the same savedCondition, so a header the list hides cannot be opened by its number
 * either.
 */
#include "stock/queries/stocknotequeries.h"
#include "store/querymodel.h"
#include "store/ruleerror.h"

namespace stock {

const StockNoteQueryKind &stockInQueryKind()
{
    // Fields in order: table, number column, date column, criteria, type radio, type fill, saved
    // condition. 实际单号 and the number criterion search the whole table, while the other three
    // criteria add the date range.
    static const StockNoteQueryKind kind{
        QStringLiteral("入库单主表"), QStringLiteral("入库单编号"), QStringLiteral("入库日期"),
        {{QStringLiteral("实际单号"), QStringLiteral("实际单号"), false},
         {QStringLiteral("交货单位"), QStringLiteral("交货单位"), true},
         {QStringLiteral("入库类型"), QStringLiteral("入库类型"), true},
         {QStringLiteral("入库仓库"), QStringLiteral("收料仓库"), true},
         {QStringLiteral("入库单编号"), QStringLiteral("入库单编号"), false}},
        QStringLiteral("入库类型"), QStringLiteral("外购入库  调拨入库  入库退出"),
        QStringLiteral("入库日期 IS NOT NULL")};
    return kind;
}

const StockNoteQueryKind &stockOutQueryKind()
{
    static const StockNoteQueryKind kind{
        QStringLiteral("出库单主表"), QStringLiteral("出库单编号"), QStringLiteral("出库日期"),
        {{QStringLiteral("实际单号"), QStringLiteral("实际单号"), false},
         {QStringLiteral("收货单位"), QStringLiteral("领料部门"), true},
         {QStringLiteral("出库类型"), QStringLiteral("出库类型"), true},
         {QStringLiteral("出货仓库"), QStringLiteral("出料仓库"), true},
         {QStringLiteral("出库单编号"), QStringLiteral("出库单编号"), false}},
        QStringLiteral("出库类型"), QStringLiteral("领用出库  销售出库  调拨出库  出库退回"),
        QStringLiteral("出库日期 IS NOT NULL")};
    return kind;
}

const StockNoteQueryKind &checkQueryKind()
{
    // With no type radio and no type fill, no radio of this kind triggers the type behaviour in
    // the form.
    static const StockNoteQueryKind kind{
        QStringLiteral("盘盈损单主表"), QStringLiteral("盘点单编号"), QStringLiteral("盘点日期"),
        {{QStringLiteral("实际单号"), QStringLiteral("实际单号"), false},
         {QStringLiteral("盘点仓库"), QStringLiteral("仓库"), true}},
        {}, {},
        QStringLiteral("盘损状态 IS NOT NULL AND 盘损状态 <> '' AND 仓库 IS NOT NULL AND 仓库 <> ''")};
    return kind;
}

namespace {
store::ListQuery where(const StockNoteQueryKind &kind, const QString &condition, const QVariantList &params)
{
    // The saved condition is parenthesised so that an OR inside it cannot attach to the later
    // terms. For example, a stock-in date range becomes SELECT * FROM 入库单主表 WHERE (入库日期 IS NOT
    // NULL) AND 入库日期 >= ? AND 入库日期 <= ? ORDER BY 入库单编号.
    const QString all = kind.savedCondition.isEmpty() ? condition
                                                      : QStringLiteral("(%1) AND %2").arg(kind.savedCondition, condition);
    return {QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(kind.table, all, kind.numberColumn), params};
}

QString dateCondition(const StockNoteQueryKind &kind)
{
    // Both %1 take the date column, and the two placeholders take from and then to, which is the
    // order every caller binds.
    return QStringLiteral("%1 >= ? AND %1 <= ?").arg(kind.dateColumn);
}
} // namespace

store::ListQuery dateRangeQuery(const StockNoteQueryKind &kind, const QDate &from, const QDate &to)
{
    return where(kind, dateCondition(kind), {from, to});
}

std::optional<store::ListQuery> criterionQuery(const StockNoteQueryKind &kind, const QString &radio, const QString &text,
                                               const QDate &from, const QDate &to)
{
    // Text of only spaces counts as blank, so it lists the range whatever radio is chosen.
    if (text.trimmed().isEmpty())
        return dateRangeQuery(kind, from, to);
    if (radio.isEmpty())
        return std::nullopt;
    const auto c = std::find_if(kind.criteria.begin(), kind.criteria.end(),
                                [&](const NoteCriterion &n) { return n.radio == radio; });
    // The column becomes part of the statement: only the kind's own.
    if (c == kind.criteria.end())
        throw store::RuleError(QStringLiteral("不能按\"%1\"查询,请选择查询类型!").arg(radio), QStringLiteral("查询条件"));
    // For example, 实际单号 with "A1" binds only "A1", while 出库类型 with 领用出库 binds from, to and then
    // the text, matching the order of the placeholders.
    if (!c->withDates)
        return where(kind, c->column + QStringLiteral(" = ?"), {text});
    return where(kind, dateCondition(kind) + QStringLiteral(" AND ") + c->column + QStringLiteral(" = ?"), {from, to, text});
}

std::optional<QVariantMap> stockNoteHeader(store::Db &db, const StockNoteQueryKind &kind, const QString &number)
{
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(kind.table, kind.numberColumn);
    if (!kind.savedCondition.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(kind.savedCondition);
    const auto r = db.one(sql, {number});
    if (!r)
        return std::nullopt;
    QVariantMap m;
    for (int i = 0; i < r->count(); ++i)
        m.insert(r->fieldName(i), r->value(i));
    // The date column's value is replaced by store::toDate of it, so callers get a date that the
    // display formats as YYYY-MM-DD.
    m.insert(kind.dateColumn, store::toDate(r->value(kind.dateColumn)));
    return m;
}

StockQueryScreen runStockNoteQuery(store::Db &db, const store::ListQuery &query)
{
    store::QueryModel model(db);
    model.run(query.sql, query.params);
    StockQueryScreen screen;
    // rowsShown is the model's current row count, the first screen, and it can be lower than rows,
    // the count that totals() reports.
    screen.rowsShown = model.rowCount();
    screen.rows = model.totals({}).rows;
    return screen;
}

} // namespace stock
