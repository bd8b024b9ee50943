/*
 * Builds the two stock report forms. TProductReportForm reads the whole in/out report with
 * stockInOutReport, writes its four amount totals into the footer and hands the report to its own
 * StockReportModel. The grid, the print preview and the export all read that model.
 * TProDuctSortReportForm builds its columns from summaryKinds and loads the classified summary
 * into a store::ResultModel. Both run their reads through callService. Each chart source and each
 * result is replaced only after a read that did not fail.
 */
#include "reports/forms/productreportform.h"
#include "reports/notestatistics.h"
#include "reports/reportcharts.h"
#include "reports/stockreportprint.h"

#include "print/forms/chartview.h"
#include "print/forms/preview.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "store/resultmodel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>

namespace reports {

namespace {

const QString kEmptyExport = QStringLiteral("没有记录可以导出,请重新汇总!");

// Sets the wait cursor for as long as an instance lives. The destructor restores the cursor even
// when the guarded read throws.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Shared by both forms' export buttons, so their empty and error messages are the same.
shell::ExportOptions exportOptions()
{
    shell::ExportOptions o;
    o.emptyMessage = kEmptyExport;
    o.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    return o;
}

} // namespace

TProductReportForm::TProductReportForm(QWidget *parent) : QueryForm(parent, QStringLiteral("物品出入库报表"), {960, 560})
{
    makePeriod(kCountFromDays);
    addBoxLine(period())->addStretch(1);

    const QString qty = QStringLiteral("##0.000");
    const QString amount = QStringLiteral("##0.00");
    QList<QPair<QString, shell::FooterCell>> footers;
    // These footers are plain value cells rather than sums: runQuery writes them from the report's
    // own totals.
    for (const char *f : {"期初金额", "入库金额合计", "出库金额合计", "当时金额"})
        footers.append({QString::fromUtf8(f), shell::FooterCell::value(amount)});
    addGrid({QStringLiteral("物品出入库报表"),
             {{QStringLiteral("物品编号")},
              {QStringLiteral("物品名称")},
              {QStringLiteral("物品规格")},
              {QStringLiteral("单位"), {}, {}, Qt::AlignCenter},
              {QStringLiteral("期初数量"), QStringLiteral("期初库存数量"), qty},
              {QStringLiteral("期初金额"), QStringLiteral("期初库存金额"), amount},
              {QStringLiteral("入库量合计"), QStringLiteral("入库数量"), qty},
              {QStringLiteral("入库金额合计"), QStringLiteral("入库金额"), amount},
              {QStringLiteral("出库量合计"), QStringLiteral("出库数量"), qty},
              {QStringLiteral("出库金额合计"), QStringLiteral("出库金额"), amount},
              {QStringLiteral("当时库存"), QStringLiteral("期末库存数量"), qty},
              {QStringLiteral("当时金额"), QStringLiteral("期末库存金额"), amount},
              {QStringLiteral("仓库")}},
             4,
             footers,
             /*find*/ true});
    m_model = new StockReportModel(this);
    grid()->setModel(m_model);
    m_chart = print::addChartTab(grid());

    QPushButton *run = addQueryButton(QStringLiteral("按下本按钮将对设定的条件进行汇总!"), QStringLiteral("汇总"));
    // The preview builds its pages from the report currently in the model, so it prints the last
    // successful run, headed with the current operator's department.
    addPrintButton(QStringLiteral("按下本按钮将打印汇总的报表!"), QStringLiteral("没有出入库信息记录可以打印,请重新汇总!"), [this](int) {
        print::previewPages(this, [this] { return stockReportPages(m_model->report(), shell::currentOperator().department); });
    });
    addExportButton(exportOptions(), QStringLiteral("按下本按钮将将汇总结果导出至EXCEL中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
    setEnterChain({fromBox(), toBox()}, run);
}

bool TProductReportForm::runQuery()
{
    const QDate from = fromDate(), to = toDate();
    // The report is read whole into the form's model, not shown from a statement.
    const bool shown = shell::callService(this, [&] {
        // The report is read into a local first, so a read that throws leaves the model and the
        // footers as they were.
        StockReport report;
        {
            // The inner scope limits the wait cursor to the database read.
            WaitCursor wait;
            report = stockInOutReport(shell::database(), from, to);
        }
        // The footer values are taken before the report is moved into the model.
        const StockReport &r = report;
        grid()->setFooterValue(QStringLiteral("期初金额"), r.openingAmount.toVariant());
        grid()->setFooterValue(QStringLiteral("入库金额合计"), r.inAmount.toVariant());
        grid()->setFooterValue(QStringLiteral("出库金额合计"), r.outAmount.toVariant());
        grid()->setFooterValue(QStringLiteral("当时金额"), r.closingAmount.toVariant());
        m_model->setReport(std::move(report));
    }, {QMessageBox::Information});
    // The dates are captured by value, so the chart matches the period that was actually read.
    if (shown)
        m_chart->setSource([from, to] { return stockReportCharts(shell::database(), from, to); });
    return shown;
}

TProDuctSortReportForm::TProDuctSortReportForm(QWidget *parent)
    : QueryForm(parent, QStringLiteral("物品出入库分类汇总表"), {960, 560})
{
    makePeriod(kCountFromDays);
    addBoxLine(period())->addStretch(1);

    const QString figure = QStringLiteral("##0.00");
    QList<shell::GridColumn> columns = {{QStringLiteral("物品编号")}, {QStringLiteral("物品名称")}, {QStringLiteral("物品规格")}};
    QList<QPair<QString, shell::FooterCell>> footers = {{QStringLiteral("物品编号"), shell::FooterCell::label(QStringLiteral("总  计"))}};
    // Each summary kind adds a quantity column and an amount column, plus an amount sum in the
    // footer. With three kinds, the grid has 3 + 6 + 4 = 13 columns, the last of them the hidden
    // 部门名称.
    for (const SummaryKind &k : summaryKinds()) {
        columns.append({k.quantityField, k.quantityTitle, figure});
        columns.append({k.amountField, k.amountTitle, figure});
        footers.append({k.amountField, shell::FooterCell::sum(figure)});
    }
    columns.append({QStringLiteral("物品数量"), {}, figure});
    columns.append({QStringLiteral("总成本"), {}, figure});
    columns.append({QStringLiteral("部门名称"), {}, {}, {}, /*hidden*/ true});
    footers.append({QStringLiteral("总成本"), shell::FooterCell::sum(figure)});
    addGrid({QStringLiteral("物品出入库分类汇总表"), columns, 2, footers});
    m_model = new store::ResultModel(this);
    grid()->setModel(m_model);

    QPushButton *run = addQueryButton(QStringLiteral("按下本按钮将对设定的条件进行汇总!"), QStringLiteral("汇总"));
    addExportButton(exportOptions(), QStringLiteral("按下本按钮将输出汇总结果至EXCEL中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
    setEnterChain({fromBox(), toBox()}, run);
}

bool TProDuctSortReportForm::runQuery()
{
    const QDate from = fromDate(), to = toDate();
    return shell::callService(this, [&] {
        // The period check runs before the load. If it rejects the period by throwing, the model
        // keeps its previous rows.
        checkReportPeriod(from, to);
        loadClassifiedSummary(shell::database(), *m_model, from, to);
    }, {QMessageBox::Information});
}

} // namespace reports
