#pragma once
// "维修业务统计": every line of the repair orders received in a period (托修单主表.接车时间,
// whole days), optionally only the lines whose 维修项目 contains a text ("保养" finds
// "发动机保养"; a typed '%' or '_' is a plain character). The grid's footer sums 工时费 over
// the whole result through the query's aggregate statement.

#include "store/db.h"
#include "store/listquery.h"

#include <QDate>

namespace reports {

struct RepairFilter {
    QDate from;
    QDate to;
    QString item;           // 服务项目; empty: every line
};

store::ListQuery repairStatistics(const store::Db &db, const RepairFilter &f);

} // namespace reports
