#pragma once
// The printed pages of a stock in/out report result (print/layouts/stockreport.h).

#include "print/pagemodel.h"
#include "reports/stockreport.h"

namespace reports {

print::PageModel stockReportPages(const StockReport &report, const QString &department);

} // namespace reports
