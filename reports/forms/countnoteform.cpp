/*
 * Builds a query form with six statistics tabs over one date period. Tab buttons switch a stack of
 * pages, each holding a data grid and optional filter boxes, and a chart tab shows the chart
 * source of the current tab. The constructor must create the pages in Tab order, because showTab
 * uses the Tab value both as the stack index and as the button id. runQuery sends the statements
 * of every ready tab together, and its callback marks each reported tab as run; showTab and
 * exportedGrid read that flag. The settlement grid opens the chosen settlement note.
 */
#include "reports/forms/countnoteform.h"
#include "reports/forms/flowlayout.h"
#include "reports/reportcharts.h"

#include "print/forms/chartview.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/boxrows.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace reports {

namespace {

using shell::GridColumn;

// Display masks for grid columns and footers: kFigure for quantities and amounts, kPrice for the
// unit price columns of the transfer tabs.
const QString kFigure = QStringLiteral("##0.00");
const QString kPrice = QStringLiteral("##0.000");

// Indexed by Tab: the title of each tab's button and the accessible name of its grid.
const QStringList kTabTitles = {QStringLiteral("入库单统计"), QStringLiteral("出库单统计"), QStringLiteral("服务汇总"),
                                QStringLiteral("结算单汇总"), QStringLiteral("调拨入库情况统计"), QStringLiteral("调拨出库情况统计")};

// The grid columns for each tab. setFooters names these columns by title, so renaming a column
// here means renaming it there too.
QList<GridColumn> columnsOf(TCountNoteForm::Tab tab)
{
    switch (tab) {
    case TCountNoteForm::StockIn:
        return {{QStringLiteral("交货单位")}, {QStringLiteral("物品编号")}, {QStringLiteral("物品名称")},
                {QStringLiteral("物品规格")}, {QStringLiteral("物品单位"), QStringLiteral("单位")},
                {QStringLiteral("入库量合计"), {}, kFigure}, {QStringLiteral("入库金额合计"), {}, kFigure}};
    case TCountNoteForm::StockOut:
        return {{QStringLiteral("领料部门"), QStringLiteral("收货单位")}, {QStringLiteral("物品编号")}, {QStringLiteral("物品名称")},
                {QStringLiteral("物品规格")}, {QStringLiteral("物品单位"), QStringLiteral("单位")},
                {QStringLiteral("出库量合计"), {}, kFigure}, {QStringLiteral("出库金额合计"), {}, kFigure},
                {QStringLiteral("付款标志")}};
    case TCountNoteForm::Services:
        return {{QStringLiteral("服务时间"), {}, shell::kDateMask}, {QStringLiteral("美容单编号")}, {QStringLiteral("收费金额"), {}, kFigure},
                {QStringLiteral("车牌号码")}, {QStringLiteral("会员服务")}, {QStringLiteral("会员卡编号")},
                {QStringLiteral("付款标志")}, {QStringLiteral("付款时间"), {}, shell::kDateMask}, {QStringLiteral("服务部门")}};
    case TCountNoteForm::Settlements:
        return {{QStringLiteral("结算单编号")}, {QStringLiteral("完工时间"), {}, shell::kDateMask}, {QStringLiteral("车牌号码")},
                {QStringLiteral("托修单位"), QStringLiteral("托修单位（车主）")}, {QStringLiteral("结算员")},
                {QStringLiteral("付款标志")}, {QStringLiteral("整单金额合计"), {}, kFigure}, {QStringLiteral("服务部门")}};
    case TCountNoteForm::TransferIn:
        return {{QStringLiteral("入库单编号")}, {QStringLiteral("入库日期"), {}, shell::kDateMask}, {QStringLiteral("物品编号")},
                {QStringLiteral("物品名称")}, {QStringLiteral("物品规格")}, {QStringLiteral("物品单位"), QStringLiteral("单位")},
                {QStringLiteral("物品单价"), {}, kPrice}, {QStringLiteral("物品数量"), {}, kFigure},
                {QStringLiteral("金额合计"), {}, kFigure}, {QStringLiteral("交货单位")},
                {QStringLiteral("收料仓库"), QStringLiteral("收货仓库")}};
    case TCountNoteForm::TransferOut:
        return {{QStringLiteral("出库单编号")}, {QStringLiteral("出库日期"), {}, shell::kDateMask}, {QStringLiteral("物品编号")},
                {QStringLiteral("物品名称")}, {QStringLiteral("物品规格")}, {QStringLiteral("物品单位"), QStringLiteral("单位")},
                {QStringLiteral("物品单价"), {}, kPrice}, {QStringLiteral("物品数量"), {}, kFigure},
                {QStringLiteral("金额合计"), {}, kFigure}, {QStringLiteral("出料仓库"), QStringLiteral("出库仓库")},
                {QStringLiteral("领料部门"), QStringLiteral("收货单位")}};
    }
    // Reached only with a value outside the six tabs, and gives a grid with no columns.
    return {};
}

// Footers are keyed by column title: a label under a leading column and sums under the amount
// columns.
void setFooters(shell::DataGrid *g, TCountNoteForm::Tab tab)
{
    using shell::FooterCell;
    switch (tab) {
    case TCountNoteForm::StockIn:
        g->setFooter(QStringLiteral("入库金额合计"), FooterCell::sum(kFigure));
        break;
    case TCountNoteForm::StockOut:
        g->setFooter(QStringLiteral("物品编号"), FooterCell::label(QStringLiteral("总    计")));
        g->setFooter(QStringLiteral("出库量合计"), FooterCell::sum(kFigure));
        g->setFooter(QStringLiteral("出库金额合计"), FooterCell::sum(kFigure));
        break;
    case TCountNoteForm::Services:
        g->setFooter(QStringLiteral("服务时间"), FooterCell::label(QStringLiteral("总   计")));
        g->setFooter(QStringLiteral("收费金额"), FooterCell::sum(kFigure));
        break;
    case TCountNoteForm::Settlements:
        g->setFooter(QStringLiteral("整单金额合计"), FooterCell::sum(kFigure));
        break;
    case TCountNoteForm::TransferIn:
        g->setFooter(QStringLiteral("金额合计"), FooterCell::sum(kFigure));
        break;
    case TCountNoteForm::TransferOut:
        g->setFooter(QStringLiteral("出库单编号"), FooterCell::label(QStringLiteral("总计")));
        g->setFooter(QStringLiteral("金额合计"), FooterCell::sum(kFigure));
        break;
    }
}

QLineEdit *counterpartBox(QWidget *parent, const QString &objectName, const QString &table, const QString &column)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    shell::bindToColumn(box, table, column);
    return box;
}

} // namespace

TCountNoteForm::TCountNoteForm(QWidget *parent) : QueryForm(parent, QStringLiteral("单据统计"), {900, 560})
{
    QVBoxLayout *layout = bodyLayout();
    makePeriod(kCountFromDays);
    addBoxLine(period(QStringLiteral("开始日期"), QStringLiteral("结束日期")))->addStretch(1);

    // The tab buttons: flat, one checked, wrapping to further lines.
    auto *tabBar = new QWidget(this);
    auto *flow = new FlowLayout(tabBar);
    m_tabButtons = new QButtonGroup(this);
    // Each button's id is its index into kTabTitles, and idClicked hands that id to showTab as a
    // Tab. QButtonGroup is exclusive by default, so checking one button unchecks the others.
    for (int i = 0; i < kTabTitles.size(); ++i) {
        auto *b = new QPushButton(kTabTitles[i], tabBar);
        b->setFlat(true);
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setObjectName(QStringLiteral("tab%1").arg(i));
        flow->addWidget(b);
        m_tabButtons->addButton(b, i);
    }
    layout->addWidget(tabBar);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    // The filter boxes are created before the pages that show them; makePage moves them onto their
    // page.
    m_inSupplier = counterpartBox(this, QStringLiteral("inSupplierBox"), QStringLiteral("入库单主表"), QStringLiteral("交货单位"));
    m_inType = new QComboBox(this);
    m_inType->addItems(stockInTypes());
    m_outReceiver = counterpartBox(this, QStringLiteral("outReceiverBox"), QStringLiteral("出库单主表"), QStringLiteral("领料部门"));
    m_outType = new QComboBox(this);
    m_outType->addItems(stockOutTypes());
    // Each transfer tab has its own period, separate from the form's top period.
    m_transferIn = shell::makePeriodBoxes(kCountFromDays, this);
    m_transferOut = shell::makePeriodBoxes(kCountFromDays, this);
    // The table and column for each transfer box. Boxes 0 and 1 go on the TransferIn page and 2
    // and 3 on TransferOut, matching the filters built in runQuery.
    const char *tables[4][2] = {{"入库单主表", "交货单位"}, {"入库单主表", "收料仓库"}, {"出库单主表", "出料仓库"}, {"出库单主表", "领料部门"}};
    for (int i = 0; i < 4; ++i)
        m_transferBoxes[i] = counterpartBox(this, QStringLiteral("transferBox%1").arg(i + 1), QString::fromUtf8(tables[i][0]),
                                            QString::fromUtf8(tables[i][1]));

    // Pages are added in Tab order so that the stack index and the Tab value agree; Services and
    // Settlements have no filter boxes.
    m_pages->addWidget(makePage(StockIn, {{QStringLiteral("交货单位："), m_inSupplier}, {QStringLiteral("入库类型："), m_inType}}));
    m_pages->addWidget(makePage(StockOut, {{QStringLiteral("收货单位："), m_outReceiver}, {QStringLiteral("出库类型："), m_outType}}));
    m_pages->addWidget(makePage(Services, {}));
    m_pages->addWidget(makePage(Settlements, {}));
    m_pages->addWidget(makePage(TransferIn, m_transferIn.labelled(QStringLiteral("开始日期"), QStringLiteral("结束日期"))
                                                + QList<shell::LabelledBox>{{QStringLiteral("交货单位"), m_transferBoxes[0]},
                                             {QStringLiteral("收货仓库"), m_transferBoxes[1]}}));
    m_pages->addWidget(makePage(TransferOut, m_transferOut.labelled(QStringLiteral("开始日期"), QStringLiteral("结束日期"))
                                                 + QList<shell::LabelledBox>{{QStringLiteral("出库仓库"), m_transferBoxes[2]},
                                              {QStringLiteral("收货单位"), m_transferBoxes[3]}}));

    // The chooser's list follows the type selected when the box asks for it, not the type selected
    // when the form was built.
    shell::onChoose(m_inSupplier, [this] {
        chooseCounterpart(m_inSupplier, QStringLiteral("物品入库统计"), stockInCounterparts(m_inType->currentText()));
    });
    shell::onChoose(m_outReceiver, [this] {
        chooseCounterpart(m_outReceiver, QStringLiteral("物品出库统计"), stockOutCounterparts(m_outType->currentText()));
    });
    // All four transfer boxes open the department chooser, each with a tag numbered 1 to 4.
    for (int i = 0; i < 4; ++i) {
        QLineEdit *box = m_transferBoxes[i];
        const QString tag = QStringLiteral("调拨入库情况统计%1").arg(i + 1);
        shell::onChoose(box, [this, box, tag] { chooseDepartment(box, tag); });
    }

    QPushButton *run = addQueryButton(QStringLiteral("按下本按钮将汇总!"), QStringLiteral("汇总"));
    shell::ExportOptions exportOptions;
    exportOptions.titlesWhenEmpty = true;
    addExportButton(exportOptions, QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    addExitButton();
    // Enter moves from the start date to the end date and then to the query button.
    setEnterChain({fromBox(), toBox()}, run);

    // The chart tab must exist before the first showTab, which sets its source. The grid signals
    // can only be connected here, after makePage has filled m_grids.
    m_chart = print::addChartTab(m_pages);
    connect(m_tabButtons, &QButtonGroup::idClicked, this, [this](int id) { showTab(Tab(id)); });
    connect(m_grids[Settlements], &shell::DataGrid::rowActivated, this, &TCountNoteForm::openSettlement);
    connect(m_grids[Settlements], &shell::DataGrid::emptyActivated, this, &TCountNoteForm::openSettlement);
    showTab(StockIn);
}

QWidget *TCountNoteForm::makePage(Tab tab, const QList<shell::LabelledBox> &boxes)
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!boxes.isEmpty()) {
        auto *row = new QHBoxLayout;
        // A box that has a holder is moved through its holder, so the two stay together on the
        // page.
        for (const shell::LabelledBox &b : boxes)
            (b.holder ? b.holder : b.box)->setParent(page);
        shell::addBoxStrip(row, page, boxes, 1);
        layout->addLayout(row);
    }
    auto *g = new shell::DataGrid(page);
    g->setAccessibleName(kTabTitles[tab]);
    g->setColumns(columnsOf(tab));
    // The first column stays in place when the grid scrolls sideways.
    g->setFrozenColumns(1);
    setFooters(g, tab);
    layout->addWidget(g, 1);
    m_grids[tab] = g;
    return page;
}

void TCountNoteForm::showTab(Tab tab)
{
    m_pages->setCurrentIndex(tab);
    if (QAbstractButton *b = m_tabButtons->button(tab))
        b->setChecked(true);
    // A tab that has not run gets an empty ChartSource, so no chart appears for a grid that has
    // not been filled.
    m_chart->setSource(m_ran[tab] ? m_chartSources[tab] : ChartSource());
}

TCountNoteForm::Tab TCountNoteForm::currentTab() const
{
    // Relies on the pages having been added in Tab order.
    return Tab(m_pages->currentIndex());
}

bool TCountNoteForm::runQuery()
{
    const Period top{fromDate(), toDate()};
    const auto periodOf = [](const shell::PeriodBoxes &boxes) {
        const shell::DateSpan span = boxes.span();
        return Period{span.from, span.to};
    };
    // Each transfer filter takes its own period and two box texts, and its tab is queried only
    // when ready() holds.
    const TransferFilter in{periodOf(m_transferIn), m_transferBoxes[0]->text(), m_transferBoxes[1]->text()};
    const TransferFilter out{periodOf(m_transferOut), m_transferBoxes[2]->text(), m_transferBoxes[3]->text()};
    // In order; a failure leaves the tabs after it as they were.
    const QString inType = m_inType->currentText(), supplier = m_inSupplier->text();
    const QString outType = m_outType->currentText(), receiver = m_outReceiver->text();
    // A tab's chart reads the conditions its grid ran with. The tabs' statements go
    // together (one round trip on a shared server).
    std::vector<std::pair<Tab, ChartSource>> charts;
    QList<shell::DataGrid::GridQuery> grids;
    // Appends a grid query and its chart together, so charts[i] always belongs to grids[i].
    const auto add = [&](Tab tab, const store::ListQuery &q, ChartSource chart) {
        grids.append({m_grids[tab], q});
        charts.emplace_back(tab, std::move(chart));
    };
    // The chart lambdas copy the conditions by value, so a chart drawn later matches this run even
    // after the boxes have changed.
    add(StockIn, stockInStatistics(top, inType, supplier), [=] { return stockInCharts(shell::database(), top, inType, supplier); });
    add(StockOut, stockOutStatistics(top, outType, receiver),
        [=] { return stockOutCharts(shell::database(), top, outType, receiver); });
    add(Services, serviceNoteStatistics(top), [=] { return serviceNoteCharts(shell::database(), top); });
    add(Settlements, settlementStatistics(top), [=] { return settlementCharts(shell::database(), top); });
    if (in.ready())
        add(TransferIn, transferInStatistics(in), [=] { return transferInCharts(shell::database(), in); });
    if (out.ready())
        add(TransferOut, transferOutStatistics(out), [=] { return transferOutCharts(shell::database(), out); });
    const bool done = shell::callService(this, [&] {
        // The callback gets a position in grids, not a Tab. With TransferIn not ready and
        // TransferOut ready there are five queries, and position 4 is TransferOut, so the tab is
        // read from the pair.
        shell::DataGrid::showQueries(shell::database(), grids, [&](qsizetype i) {
            const Tab tab = charts[size_t(i)].first;
            m_ran[tab] = true;
            m_chartSources[tab] = std::move(charts[size_t(i)].second);
        });
    });
    // Refreshes the current tab's chart whether or not the call succeeded.
    showTab(currentTab());
    return done;
}

shell::DataGrid *TCountNoteForm::exportedGrid() const
{
    const Tab tab = currentTab();
    // A tab whose query has not run yields no grid to export.
    return m_ran[tab] ? m_grids[tab] : nullptr;
}

void TCountNoteForm::chooseCounterpart(QLineEdit *box, const QString &tag, CounterpartList list)
{
    // The current type's list decides which chooser opens.
    if (list == CounterpartList::Departments) {
        chooseDepartment(box, tag);
        return;
    }
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListClientForm"), this));
    // A form that cannot be created, or that is not a chooser, ends the choice without a message.
    if (!chooser)
        return;
    chooser->setCallerTag(tag);
    // The box's text narrows the list to the suppliers whose name contains it.
    if (!box->text().trimmed().isEmpty())
        QMetaObject::invokeMethod(chooser, "search", Q_ARG(QString, box->text().trimmed()));
    shell::runModal(chooser);
}

// The box is not used; only the tag is passed to the chooser.
void TCountNoteForm::chooseDepartment(QLineEdit *, const QString &tag)
{
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
    if (!chooser)
        return;
    chooser->setCallerTag(tag);
    shell::runModal(chooser);
}

void TCountNoteForm::openSettlement()
{
    // Runs both when a row is activated and when an empty area is activated.
    shell::DataGrid *g = m_grids[Settlements];
    if (g->rowCount() == 0) {
        shell::Messages::info(this, QStringLiteral("没有可以查看的结算单!"));
        return;
    }
    // With no current row, the settlement in the first row opens.
    const int row = g->currentRow() >= 0 ? g->currentRow() : 0;
    shell::openNoteDisplay(this, QStringLiteral("TShowPayNoteForm"), g->value(row, QStringLiteral("结算单编号")).toString());
}

} // namespace reports
