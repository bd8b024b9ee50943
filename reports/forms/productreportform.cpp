#include "reports/forms/productreportform.h"
#include "reports/notestatistics.h"
#include "reports/stockreportprint.h"

#include "print/forms/preview.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "store/resultmodel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {

const QString kEmptyExport = QStringLiteral("没有记录可以导出,请重新汇总!");

// "开始时间", "结束时间" over the grid.
void addDates(shell::FunctionForm *form, QVBoxLayout *layout, shell::DateBox *&from, shell::DateBox *&to)
{
    auto *top = new QHBoxLayout;
    from = new shell::DateBox(shell::DateBox::From, kCountFromDays, form);
    from->setDate(from->defaultDate());
    to = new shell::DateBox(shell::DateBox::To, 0, form);
    to->setDate(to->defaultDate());
    for (auto [text, box] : {std::pair<QString, QWidget *>{QStringLiteral("开始时间"), from}, {QStringLiteral("结束时间"), to}}) {
        auto *label = new QLabel(text, form);
        label->setBuddy(box);
        top->addWidget(label);
        top->addWidget(box);
    }
    top->addStretch(1);
    layout->addLayout(top);
}

QDate dateOf(shell::DateBox *box)
{
    return box->date().isValid() ? box->date() : box->defaultDate();
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TProductReportForm::TProductReportForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("物品出入库报表"))
{
    resize(960, 560);
    auto *layout = new QVBoxLayout(body());
    addDates(this, layout, m_from, m_to);

    m_model = new StockReportModel(this);
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("物品出入库报表"));
    const QString qty = QStringLiteral("##0.000");
    const QString amount = QStringLiteral("##0.00");
    m_grid->setColumns({{QStringLiteral("物品编号")},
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
                        {QStringLiteral("仓库")}});
    m_grid->setFrozenColumns(4);
    for (const char *f : {"期初金额", "入库金额合计", "出库金额合计", "当时金额"})
        m_grid->setFooter(QString::fromUtf8(f), shell::FooterCell::value(amount));
    m_grid->setFindEnabled(true);
    m_grid->setModel(m_model);
    layout->addWidget(m_grid, 1);

    QPushButton *run = addButton(QStringLiteral("汇总"), QStringLiteral("按下本按钮将对设定的条件进行汇总!"));
    QPushButton *print = addButton(QStringLiteral("打印"), QStringLiteral("按下本按钮将打印汇总的报表!"));
    QPushButton *exportButton = addButton(QStringLiteral("导出"), QStringLiteral("按下本按钮将将汇总结果导出至EXCEL中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
    setEnterChain({m_from, m_to}, run);
    connect(run, &QPushButton::clicked, this, &TProductReportForm::runReport);
    connect(print, &QPushButton::clicked, this, &TProductReportForm::printReport);
    connect(exportButton, &QPushButton::clicked, this, &TProductReportForm::exportReport);
}

bool TProductReportForm::runReport()
{
    const QDate from = dateOf(m_from), to = dateOf(m_to);
    return shell::callService(this, [&] {
        StockReport report;
        {
            WaitCursor wait;
            report = stockInOutReport(shell::database(), from, to);
        }
        const StockReport &r = report;
        m_grid->setFooterValue(QStringLiteral("期初金额"), r.openingAmount.toVariant());
        m_grid->setFooterValue(QStringLiteral("入库金额合计"), r.inAmount.toVariant());
        m_grid->setFooterValue(QStringLiteral("出库金额合计"), r.outAmount.toVariant());
        m_grid->setFooterValue(QStringLiteral("当时金额"), r.closingAmount.toVariant());
        m_model->setReport(std::move(report));
    }, {QMessageBox::Information});
}

void TProductReportForm::printReport()
{
    if (m_model->rowCount() == 0) {
        shell::Messages::info(this, QStringLiteral("没有出入库信息记录可以打印,请重新汇总!"));
        return;
    }
    print::previewPages(this, [this] { return stockReportPages(m_model->report(), shell::currentOperator().department); });
}

void TProductReportForm::exportReport()
{
    shell::ExportOptions o;
    o.emptyMessage = kEmptyExport;
    o.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    shell::exportGrid(m_grid, o);
}

TProDuctSortReportForm::TProDuctSortReportForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("物品出入库分类汇总表"))
{
    resize(960, 560);
    auto *layout = new QVBoxLayout(body());
    addDates(this, layout, m_from, m_to);

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("物品出入库分类汇总表"));
    const QString figure = QStringLiteral("##0.00");
    QList<shell::GridColumn> columns = {{QStringLiteral("物品编号")}, {QStringLiteral("物品名称")}, {QStringLiteral("物品规格")}};
    for (const SummaryKind &k : summaryKinds()) {
        columns.append({k.quantityField, k.quantityTitle, figure});
        columns.append({k.amountField, k.amountTitle, figure});
    }
    columns.append({QStringLiteral("物品数量"), {}, figure});
    columns.append({QStringLiteral("总成本"), {}, figure});
    columns.append({QStringLiteral("部门名称"), {}, {}, {}, /*hidden*/ true});
    m_grid->setColumns(columns);
    m_grid->setFrozenColumns(2);
    m_grid->setFooter(QStringLiteral("物品编号"), shell::FooterCell::label(QStringLiteral("总  计")));
    for (const SummaryKind &k : summaryKinds())
        m_grid->setFooter(k.amountField, shell::FooterCell::sum(figure));
    m_grid->setFooter(QStringLiteral("总成本"), shell::FooterCell::sum(figure));
    m_model = new store::ResultModel(this);
    m_grid->setModel(m_model);
    layout->addWidget(m_grid, 1);

    QPushButton *run = addButton(QStringLiteral("汇总"), QStringLiteral("按下本按钮将对设定的条件进行汇总!"));
    QPushButton *exportButton = addButton(QStringLiteral("导出"), QStringLiteral("按下本按钮将输出汇总结果至EXCEL中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
    setEnterChain({m_from, m_to}, run);
    connect(run, &QPushButton::clicked, this, &TProDuctSortReportForm::runReport);
    connect(exportButton, &QPushButton::clicked, this, &TProDuctSortReportForm::exportReport);
}

void TProDuctSortReportForm::runReport()
{
    const QDate from = dateOf(m_from), to = dateOf(m_to);
    shell::callService(this, [&] {
        checkReportPeriod(from, to);
        loadClassifiedSummary(shell::database(), *m_model, from, to);
        m_ran = true;
    }, {QMessageBox::Information});
}

void TProDuctSortReportForm::exportReport()
{
    shell::ExportOptions o;
    o.emptyMessage = kEmptyExport;
    o.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    if (!m_ran) {
        shell::Messages::info(this, kEmptyExport);
        return;
    }
    shell::exportGrid(m_grid, o);
}

} // namespace reports
