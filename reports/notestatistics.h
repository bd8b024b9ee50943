#pragma once
// "单据统计": the notes of a period summed on six tabs. Each tab's statement is built here
// with its values bound; the form shows it in the tab's grid (rows fetched lazily, the
// footer's sums from one aggregate statement).
//
//   stock-in    per counterpart, warehouse and goods of one in-type: quantity and amount
//   stock-out   per receiver, warehouse, paid flag and goods of one out-type
//   services    the service notes (美容单) of the period
//   settlements the settlements of the period (by 完工时间)
//   transfer in / transfer out: every line of the transfer notes between one branch and
//               one warehouse, over the tab's own dates; run only with both boxes filled
//
// Dates are whole days: a note dated on the end date counts. Counterparts are compared
// whole (a quote in a name is a plain character).

#include "store/db.h"
#include "store/listquery.h"

#include <QDate>
#include <QStringList>

namespace reports {

// The days before today the "from" boxes start at.
inline constexpr int kCountFromDays = 30;

QStringList stockInTypes();     // "外购入库", "调拨入库", "入库退出"
QStringList stockOutTypes();    // "销售出库", "领用出库", "出库退回", "调拨出库"

// Which list the counterpart box of a tab picks from, by the tab's type.
enum class CounterpartList { Suppliers, Departments };
CounterpartList stockInCounterparts(const QString &inType);
CounterpartList stockOutCounterparts(const QString &outType);

struct Period {
    QDate from;
    QDate to;
};

store::ListQuery stockInStatistics(const Period &p, const QString &inType, const QString &supplier);
store::ListQuery stockOutStatistics(const Period &p, const QString &outType, const QString &receiver);
// The same lines as the two statements above summed by month: 月份 ("YYYY-MM") and the
// tab's amount column (入库金额合计, 出库金额合计), for the tab's chart.
store::ListQuery stockInByMonth(const store::Db &db, const Period &p, const QString &inType, const QString &supplier);
store::ListQuery stockOutByMonth(const store::Db &db, const Period &p, const QString &outType, const QString &receiver);
store::ListQuery serviceNoteStatistics(const Period &p);
store::ListQuery settlementStatistics(const Period &p);

struct TransferFilter {
    Period period;
    QString from;           // transfer in: 交货单位; transfer out: 出库仓库
    QString to;             // transfer in: 收货仓库; transfer out: 收货单位
    bool ready() const { return !from.trimmed().isEmpty() && !to.trimmed().isEmpty(); }
};
store::ListQuery transferInStatistics(const TransferFilter &f);
store::ListQuery transferOutStatistics(const TransferFilter &f);

} // namespace reports
