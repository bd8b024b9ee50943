#pragma once
// The charts beside the grids of 单据统计, 维修业务统计 and 出入库报表, each from the
// statement (or the report) its grid shows, with the same conditions (reports/gridcharts.h).

#include "print/chart.h"
#include "reports/notestatistics.h"
#include "reports/repairstatistics.h"
#include "store/db.h"

#include <QList>

namespace reports {

// 单据统计, one function per tab, with the tab's conditions.
QList<print::Chart> stockInCharts(store::Db &db, const Period &p, const QString &inType, const QString &supplier);
QList<print::Chart> stockOutCharts(store::Db &db, const Period &p, const QString &outType, const QString &receiver);
QList<print::Chart> serviceNoteCharts(store::Db &db, const Period &p);
QList<print::Chart> settlementCharts(store::Db &db, const Period &p);
QList<print::Chart> transferInCharts(store::Db &db, const TransferFilter &f);
QList<print::Chart> transferOutCharts(store::Db &db, const TransferFilter &f);

// 维修业务统计: the labour (工时费, the grid's footer) by repair item, by owner, by month.
QList<print::Chart> repairCharts(store::Db &db, const RepairFilter &f);

// 出入库报表: the value in and out by month of the period (入库金额合计, 出库金额合计 summed
// over the report's rows equal the months' sums).
QList<print::Chart> stockReportCharts(store::Db &db, const QDate &from, const QDate &to);

} // namespace reports
