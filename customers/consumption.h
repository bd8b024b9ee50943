#pragma once
// Customer consumption points (客户消费表): the charges of one customer, plate or department
// over a period; the points are the sum of the amounts charged. print::TPrintForm6 is the printed list.

#include "print/pagemodel.h"
#include "store/db.h"
#include "store/listquery.h"

#include <QDate>
#include <optional>

namespace customers {

enum class ConsumptionBy { None, Name, Plate, Department };

// The statement of "汇总": with an empty text every row of the period (by 流水号); with a
// text, the rows of the radio's column (a department's by 消费类型); with a text but no
// radio nothing is run. Plates are compared without case; the end date counts whole.
std::optional<store::ListQuery> consumptionQuery(store::Db &db, ConsumptionBy by, const QString &text,
                                                 const QDate &from, const QDate &to);

// The printed list (print::TPrintForm6) of the rows the statement selects.
print::PageModel consumptionPages(store::Db &db, const store::ListQuery &query);

} // namespace customers
