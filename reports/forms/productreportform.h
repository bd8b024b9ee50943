#pragma once
// "物品出入库报表" (TProductReportForm): the stock in/out report of a period, its grid,
// its printed version (TPrintForm7) and its export, all from this form's own result.
// "物品出入库分类汇总表" (TProDuctSortReportForm): the period's movements per kind.

#include "reports/stockreport.h"
#include "shell/common/formframe.h"

namespace shell { class DataGrid; class DateBox; }
namespace store { class ResultModel; }

namespace reports {

class TProductReportForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TProductReportForm(QWidget *parent);
    bool runReport();           // "汇总"
    void printReport();         // "打印"
    void exportReport();        // "导出"
    shell::DataGrid *grid() const { return m_grid; }
    const StockReport &result() const { return m_model->report(); }

private:
    shell::DateBox *m_from, *m_to;
    shell::DataGrid *m_grid;
    StockReportModel *m_model;
};

class TProDuctSortReportForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TProDuctSortReportForm(QWidget *parent);
    void runReport();
    void exportReport();
    shell::DataGrid *grid() const { return m_grid; }

private:
    shell::DateBox *m_from, *m_to;
    shell::DataGrid *m_grid;
    store::ResultModel *m_model;   // the whole result: footers and export read it, the statement runs once
    bool m_ran = false;
};

} // namespace reports
