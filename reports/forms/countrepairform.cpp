/*
 * Builds the "维修业务统计" query form: a period and a "服务项目" box over a grid of repair order lines,
 * with a chart tab and query, export and exit buttons. runQuery copies the boxes into a
 * RepairFilter and shows repairStatistics through showStatement. Only when that succeeds does it
 * point the chart at repairCharts with the same filter. Double-clicking a grid row opens that
 * row's repair order, double-clicking the item box opens the service item chooser, and Enter in
 * the item box runs the query.
 */
#include "reports/forms/countrepairform.h"
#include "reports/notestatistics.h"
#include "reports/repairstatistics.h"
#include "reports/reportcharts.h"

#include "print/forms/chartview.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/formregistry.h"
#include "shell/common/modal.h"
#include "shell/common/textrules.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace reports {

TCountRepairForm::TCountRepairForm(QWidget *parent) : QueryForm(parent, QStringLiteral("维修业务统计"), {900, 540})
{
    makePeriod(kCountFromDays);
    m_item = new QLineEdit(this);
    m_item->setObjectName(QStringLiteral("serviceItemBox"));
    shell::bindToColumn(m_item, QStringLiteral("托修单子表"), QStringLiteral("维修项目"));
    // Only the item box gets a stretch factor, so the date boxes keep their size and the item box
    // takes the spare width of the line.
    addBoxLine(period(QStringLiteral("开始日期"), QStringLiteral("结束日期"))
               + QList<shell::LabelledBox>{{QStringLiteral("服务项目"), m_item}})
        ->setStretchFactor(m_item, 1);
    setHint(m_item, QStringLiteral("双击选择服务项目,回车进行汇总!"));

    const QString figure = QStringLiteral("##.##");
    // The footer sums 工时费 with the ##0.00 mask, while the column itself uses the ##.## mask.
    addGrid({QStringLiteral("维修业务统计"),
             {{QStringLiteral("托修单编号")},
              {QStringLiteral("接车时间"), QStringLiteral("服务时间"), QStringLiteral("YYYY-MM-DD")},
              {QStringLiteral("车牌号码")},
              {QStringLiteral("维修项目"), QStringLiteral("服务项目")},
              {QStringLiteral("工时费"), {}, figure, Qt::AlignCenter},
              {QStringLiteral("物品名称")},
              {QStringLiteral("单位"), {}, {}, Qt::AlignCenter},
              {QStringLiteral("物品数量"), QStringLiteral("数量"), figure, Qt::AlignCenter},
              {QStringLiteral("材料金额合计"), {}, QStringLiteral("##0.00")},
              {QStringLiteral("备注")}},
             4,
             {{QStringLiteral("工时费"), shell::FooterCell::sum(QStringLiteral("##0.00"))}},
             /*find*/ false,
             QStringLiteral("双击表中记录将显示托修单!")});
    // The double-clicked row's 托修单编号 is the note opened in TShowProduNoteForm; the second argument
    // is the message for when there is no row to open.
    openRowsWith([this](int row) {
        shell::openNoteDisplay(this, QStringLiteral("TShowProduNoteForm"), grid()->value(row, QStringLiteral("托修单编号")).toString());
    }, QStringLiteral("没有可以查看的托修单!"));
    // Nothing else in this form gives the chart a source; only a successful runQuery does.
    m_chart = print::addChartTab(grid());

    addQueryButton(QStringLiteral("按下本按钮将汇总!"), QStringLiteral("汇总"));
    shell::ExportOptions exportOptions;
    exportOptions.emptyMessage = QStringLiteral("没有记录可以导出,请重新汇总!");
    exportOptions.errorText = QStringLiteral("错误，请确认已经安装EXCEL电子表格软件");
    addExportButton(exportOptions, QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL电子表格中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    // Enter moves through the two date boxes to the item box, and the returnPressed connection
    // below makes Enter there run the query.
    setEnterChain({fromBox(), toBox()}, m_item);

    shell::onChoose(m_item, [this] { chooseItem(); });
    connect(m_item, &QLineEdit::returnPressed, this, &TCountRepairForm::runQuery);
}

bool TCountRepairForm::runQuery()
{
    // The filter is captured by value in the chart source, so the chart keeps the period and item
    // of the last successful run even after the boxes are edited. An empty item text is passed on
    // as it is.
    RepairFilter f;
    f.from = fromDate();
    f.to = toDate();
    f.item = m_item->text();
    // On failure the chart keeps the source of the previous successful run.
    if (!showStatement([&] { return repairStatistics(shell::database(), f); }))
        return false;
    m_chart->setSource([f] { return repairCharts(shell::database(), f); });
    return true;
}

void TCountRepairForm::chooseItem()
{
    // If the created form is not a ChooserForm, or none is created, nothing is shown.
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListServiceItemForm"), this));
    if (!chooser)
        return;
    chooser->setCallerTag(QStringLiteral("维修业务统计"));
    shell::runModal(chooser);
}

} // namespace reports
