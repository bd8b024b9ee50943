/*
 * Builds the fee query's SQL over 现金帐表 from a FeeFilter, and the daily and period closings that
 * total received money per business from the cash day sums. feeQuery returns a statement for the
 * caller to run. The closing statements come from closingQuery and are read row by row through
 * closingRowFrom, which depends on their column order. closingTotal adds the rows for the footer.
 * The money sum expressions and the reading of their results both take the Db, so they follow the
 * same connection.
 */
#include "workshop/fees/feequery.h"
#include "store/moneysums.h"
#include "store/cashdaysums.h"
#include "workshop/workshoperror.h"
#include "store/likepattern.h"

#include <QSqlQuery>

namespace workshop {

QString businessReminder()
{
    // Joins five business names with '/'. kBusinessDecoration is not among them.
    return QStringList{kBusinessRepair, kBusinessService, kBusinessCard, kBusinessSale, kBusinessInternal}.join(QLatin1Char('/'));
}

QStringList feeQueryColumns()
{
    return {QStringLiteral("单据编号"), QStringLiteral("业务名称"), QStringLiteral("收费时间"), QStringLiteral("服务收费金额"),
            QStringLiteral("材料成本金额"), QStringLiteral("材料收费金额"), QStringLiteral("总收费金额"),
            QStringLiteral("收费人"), QStringLiteral("收费标志"), QStringLiteral("收款时间"), QStringLiteral("部门名称")};
}

std::optional<store::ListQuery> feeQuery(store::Db &db, const FeeFilter &f)
{
    // A condition of only spaces counts as empty, and the trimmed text is what gets bound.
    const QString condition = f.condition.trimmed();
    // Text with no search chosen yields nullopt, so the caller runs nothing. An empty condition
    // under any search falls through to the plain date range.
    if (!condition.isEmpty() && f.search == FeeSearch::None)
        return std::nullopt;
    if (!condition.isEmpty() && f.search == FeeSearch::ByDepartmentAndBusiness && f.business.trimmed().isEmpty())
        throw WorkshopError(QStringLiteral("因为您选择了组合查询,请填写好两个输入框的条件再进行查询!"), QStringLiteral("类别"));

    // One of two fixed column names: never text from a box.
    const QString dateColumn = f.byReceiptDate ? QStringLiteral("收款时间") : QStringLiteral("收费时间");
    store::ListQuery q;
    q.sql = QStringLiteral("SELECT %1 FROM 现金帐表 WHERE ").arg(feeQueryColumns().join(QStringLiteral(", ")));
    // A number search binds only the number, so 单据编号 matches whatever the dates are.
    if (!condition.isEmpty() && f.search == FeeSearch::ByNumber) {
        q.sql += QStringLiteral("单据编号 = ?");
        q.params << condition;
    } else {
        // Both bounds are inclusive and bound as given, so a from later than to matches no row. %1
        // appears twice and both places take the same fixed column.
        q.sql += QStringLiteral("%1 >= ? AND %1 <= ?").arg(dateColumn);
        q.params << f.from << f.to;
        if (!condition.isEmpty()) {
            switch (f.search) {
            case FeeSearch::ByDepartment:
                q.sql += QStringLiteral(" AND 部门名称 = ?");
                q.params << condition;
                break;
            case FeeSearch::ByBusiness:
                // A contains match on 业务名称 whose SQL text comes from the Db; the bound pattern is
                // built from the trimmed condition.
                q.sql += QStringLiteral(" AND ") + store::containsCondition(db, QStringLiteral("业务名称"));
                q.params << store::containsPattern(condition);
                break;
            case FeeSearch::ByDepartmentAndBusiness:
                // The parameters follow the placeholders: the two dates, the department, then the
                // 类别 pattern.
                q.sql += QStringLiteral(" AND 部门名称 = ? AND ") + store::containsCondition(db, QStringLiteral("业务名称"));
                q.params << condition << store::containsPattern(f.business.trimmed());
                break;
            case FeeSearch::None:
            case FeeSearch::ByNumber:
                break;
            }
        }
    }
    // Appended in every case, so rows always come by business, then by number.
    q.sql += QStringLiteral(" ORDER BY 业务名称, 单据编号");
    return q;
}

namespace {

// Read from the day sums of the received rows (store/cashdaysums.h): a month is a few
// hundred of them instead of every cash row. A business whose rows were all taken away
// keeps rows of no count, and is not listed, as it would not be from the cash book.
store::ListQuery closingQuery(store::Db &db, const QString &where, const QVariantList &params)
{
    // arg fills %1–%4 with the four sums, %5 with the caller's WHERE and %6 with the day-sum
    // table. The caller's params must match the placeholders in its WHERE. HAVING drops businesses
    // whose day-sum rows add up to no count.
    return {QStringLiteral("SELECT 业务名称, %1 AS 服务费总额, %2 AS 材料成本总额, %3 AS 材料收费总额, %4 AS 收费总额 "
                           "FROM %6 WHERE %5 GROUP BY 业务名称 HAVING SUM(笔数) > 0 ORDER BY 业务名称")
                .arg(store::moneySumSql(db, QStringLiteral("服务收费金额")), store::moneySumSql(db, QStringLiteral("材料成本金额")),
                     store::moneySumSql(db, QStringLiteral("材料收费金额")), store::moneySumSql(db, QStringLiteral("总收费金额")),
                     where, store::kCashDaySums),
            params};
}

QList<ClosingRow> closingRows(store::Db &db, const store::ListQuery &statement)
{
    QList<ClosingRow> rows;
    // Each row is read from column 0: the business, then the four sums, as closingQuery selects
    // them.
    QSqlQuery q = db.exec(statement.sql, statement.params);
    while (q.next())
        rows << closingRowFrom(db, q);
    return rows;
}

} // namespace

store::ListQuery dailyClosingQuery(store::Db &db, const QDate &day)
{
    // One receipt day: 收款时间 must equal the day exactly.
    return closingQuery(db, QStringLiteral("收款时间 = ?"), {day});
}

store::ListQuery periodClosingQuery(store::Db &db, const QDate &from, const QDate &to, const QString &department)
{
    // An empty department means all departments. A given one is matched exactly, untrimmed.
    if (department.isEmpty())
        return closingQuery(db, QStringLiteral("收款时间 >= ? AND 收款时间 <= ?"), {from, to});
    return closingQuery(db, QStringLiteral("收款时间 >= ? AND 收款时间 <= ? AND 部门名称 = ?"), {from, to, department});
}

ClosingRow closingRowFrom(const store::Db &db, const QSqlQuery &q, int first)
{
    ClosingRow r;
    r.business = q.value(first).toString();
    // Columns first to first + 4 must be 业务名称 and the four sums in the closing statements' order.
    // moneyFromSum reads each sum in the form this Db returns it.
    r.service = store::moneyFromSum(db, q.value(first + 1));
    r.materialCost = store::moneyFromSum(db, q.value(first + 2));
    r.materialCharge = store::moneyFromSum(db, q.value(first + 3));
    r.total = store::moneyFromSum(db, q.value(first + 4));
    return r;
}

QList<ClosingRow> dailyClosing(store::Db &db, const QDate &day)
{
    return closingRows(db, dailyClosingQuery(db, day));
}

QList<ClosingRow> periodClosing(store::Db &db, const QDate &from, const QDate &to, const QString &department)
{
    return closingRows(db, periodClosingQuery(db, from, to, department));
}

ClosingRow closingTotal(const QList<ClosingRow> &rows)
{
    // Starts from a default row whose business is empty, so the footer row has no name. An empty
    // list gives all four amounts at their defaults.
    ClosingRow t;
    for (const ClosingRow &r : rows) {
        t.service += r.service;
        t.materialCost += r.materialCost;
        t.materialCharge += r.materialCharge;
        t.total += r.total;
    }
    return t;
}

} // namespace workshop
