#pragma once
// Customer consumption points (客户消费表): the charges of one customer, plate or department
// over a period; the points are the sum of the amounts charged. TPrintForm6 is the printed list.

#include "print/report.h"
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

// The printed consumption list: title, ruled column header on every page, "第{n}页", no totals.
struct TPrintForm6 {
    static print::Report layout();
};

} // namespace customers
