/*
 * consumptionQuery() only builds a statement and its parameters, leaving the caller to run it.
 * consumptionPages() runs such a statement and lays out the rows with TPrintForm6.
 */
#include "customers/consumption.h"
#include "print/layouts/consumptionlist.h"
#include "print/rowsource.h"
#include "store/lettercase.h"

namespace customers {

std::optional<store::ListQuery> consumptionQuery(store::Db &, ConsumptionBy by, const QString &text,
                                                 const QDate &from, const QDate &to)
{
    const QString period = QStringLiteral("消费时间 >= ? AND 消费时间 < ?");
    // The end bound is the day after "to" with a strict less-than, so the whole last day counts.
    // From day 1 to day 3 gives 消费时间 >= day 1 and < day 4.
    const QVariantList dates{from, to.addDays(1)};
    const QString select = QStringLiteral("SELECT * FROM 客户消费表 WHERE ");
    if (text.isEmpty())
        return store::ListQuery{select + period + QStringLiteral(" ORDER BY 流水号"), dates};
    QString condition;
    QString order = QStringLiteral(" ORDER BY 流水号");
    switch (by) {
    // A text with no radio chosen yields no statement rather than an unfiltered one.
    case ConsumptionBy::None:
        return std::nullopt;
    case ConsumptionBy::Name:
        condition = QStringLiteral("客户姓名 = ?");
        break;
    case ConsumptionBy::Plate:
        condition = store::plateMatches(QStringLiteral("车牌号码"));
        break;
    case ConsumptionBy::Department:
        condition = QStringLiteral("服务部门 = ?");
        order = QStringLiteral(" ORDER BY 消费类型, 流水号");
        break;
    }
    // The text parameter comes first because the condition stands before the period in the WHERE
    // clause.
    return store::ListQuery{select + condition + QStringLiteral(" AND ") + period + order,
                            QVariantList{text} + dates};
}

print::PageModel consumptionPages(store::Db &db, const store::ListQuery &query)
{
    QSqlQuery rows = db.exec(query.sql, query.params);
    return print::buildPages(print::TPrintForm6::layout(), print::MapRows::fromQuery(rows));
}

} // namespace customers
