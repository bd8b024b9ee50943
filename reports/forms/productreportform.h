#pragma once
// "物品出入库报表" (TProductReportForm): the stock in/out report of a period, its grid,
// its printed version (TPrintForm7) and its export, all from this form's own result.
// "物品出入库分类汇总表" (TProDuctSortReportForm): the period's movements per kind.

#include "reports/stockreport.h"
#include "shell/common/queryform.h"

namespace print { class ChartView; }
namespace store { class ResultModel; }

namespace reports {

class TProductReportForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TProductReportForm(QWidget *parent);
    bool runQuery() override;   // "汇总"
    const StockReport &result() const { return m_model->report(); }
    print::ChartView *chart() const { return m_chart; }

private:
    StockReportModel *m_model;
    print::ChartView *m_chart;
};

class TProDuctSortReportForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TProDuctSortReportForm(QWidget *parent);
    bool runQuery() override;   // "汇总"

private:
    store::ResultModel *m_model;   // the whole result: footers and export read it, the statement runs once
};

} // namespace reports
