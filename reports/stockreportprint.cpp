/*
 * Builds the printed pages of a stock in/out report: the form's layout reads each stock row's
 * fields by name through a row source, with the period and department as the form's header values.
 */
#include "reports/stockreportprint.h"
#include "print/layouts/stockreport.h"
#include "print/rowsource.h"

namespace reports {

namespace {

class ReportRows : public print::RowSource {
public:
    explicit ReportRows(const StockReport &report) : m_report(report) {}
    int count() const override { return int(m_report.rows.size()); }
    // A row outside 0..count()-1 throws std::out_of_range through vector::at.
    QVariant value(int row, const QString &field) const override { return m_report.rows.at(row).field(field); }

private:
    // Refers to the caller's report, which must outlive this source.
    const StockReport &m_report;
};

} // namespace

print::PageModel stockReportPages(const StockReport &report, const QString &department)
{
    return print::buildPages(print::TPrintForm7::layout(), ReportRows(report),
                             {{QStringLiteral("开始时间"), report.from}, {QStringLiteral("结束时间"), report.to},
                              {QStringLiteral("部门名称"), department}});
}

} // namespace reports
