#include "reports/forms/countrepairform.h"
#include "reports/notestatistics.h"
#include "reports/repairstatistics.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

TCountRepairForm::TCountRepairForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("维修业务统计"))
{
    resize(900, 540);
    auto *layout = new QVBoxLayout(body());
    auto *top = new QHBoxLayout;
    m_from = new shell::DateBox(shell::DateBox::From, kCountFromDays, this);
    m_from->setDate(m_from->defaultDate());
    m_to = new shell::DateBox(shell::DateBox::To, 0, this);
    m_to->setDate(m_to->defaultDate());
    m_item = new QLineEdit(this);
    m_item->setObjectName(QStringLiteral("serviceItemBox"));
    shell::bindToColumn(m_item, QStringLiteral("托修单子表"), QStringLiteral("维修项目"));
    for (auto [text, box] : {std::pair<QString, QWidget *>{QStringLiteral("开始日期"), m_from},
                             {QStringLiteral("结束日期"), m_to}, {QStringLiteral("服务项目"), m_item}}) {
        auto *label = new QLabel(text, this);
        label->setBuddy(box);
        top->addWidget(label);
        top->addWidget(box, box == m_item ? 1 : 0);
    }
    layout->addLayout(top);
    setHint(m_item, QStringLiteral("双击选择服务项目,回车进行汇总!"));

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("维修业务统计"));
    const QString figure = QStringLiteral("##.##");
    m_grid->setColumns({{QStringLiteral("托修单编号")},
                        {QStringLiteral("接车时间"), QStringLiteral("服务时间"), QStringLiteral("YYYY-MM-DD")},
                        {QStringLiteral("车牌号码")},
                        {QStringLiteral("维修项目"), QStringLiteral("服务项目")},
                        {QStringLiteral("工时费"), {}, figure, Qt::AlignCenter},
                        {QStringLiteral("物品名称")},
                        {QStringLiteral("单位"), {}, {}, Qt::AlignCenter},
                        {QStringLiteral("物品数量"), QStringLiteral("数量"), figure, Qt::AlignCenter},
                        {QStringLiteral("材料金额合计"), {}, QStringLiteral("##0.00")},
                        {QStringLiteral("备注")}});
    m_grid->setFrozenColumns(4);
    m_grid->setFooter(QStringLiteral("工时费"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    layout->addWidget(m_grid, 1);
    setHint(m_grid, QStringLiteral("双击表中记录将显示托修单!"));

    QPushButton *run = addButton(QStringLiteral("汇总"), QStringLiteral("按下本按钮将汇总!"));
    QPushButton *exportButton = addButton(QStringLiteral("导出"), QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL电子表格中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setEnterChain({m_from, m_to}, m_item);

    shell::onChoose(m_item, [this] { chooseItem(); });
    connect(m_item, &QLineEdit::returnPressed, this, &TCountRepairForm::runQuery);
    connect(run, &QPushButton::clicked, this, &TCountRepairForm::runQuery);
    connect(exportButton, &QPushButton::clicked, this, &TCountRepairForm::exportGrid);
    connect(m_grid, &shell::DataGrid::rowActivated, this, &TCountRepairForm::openRepairOrder);
    connect(m_grid, &shell::DataGrid::emptyActivated, this, &TCountRepairForm::openRepairOrder);
}

void TCountRepairForm::runQuery()
{
    RepairFilter f;
    f.from = m_from->date().isValid() ? m_from->date() : m_from->defaultDate();
    f.to = m_to->date().isValid() ? m_to->date() : m_to->defaultDate();
    f.item = m_item->text();
    shell::callService(this, [&] {
        const store::ListQuery q = repairStatistics(shell::database(), f);
        m_grid->showQuery(shell::database(), q.sql, q.params);
        m_ran = true;
    });
}

void TCountRepairForm::exportGrid()
{
    shell::ExportOptions o;
    o.emptyMessage = QStringLiteral("没有记录可以导出,请重新汇总!");
    o.errorText = QStringLiteral("错误，请确认已经安装EXCEL电子表格软件");
    if (!m_ran) {
        shell::Messages::info(this, o.emptyMessage);
        return;
    }
    shell::exportGrid(m_grid, o);
}

void TCountRepairForm::chooseItem()
{
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListServiceItemForm"), this));
    if (!chooser)
        return;
    chooser->setCallerTag(QStringLiteral("维修业务统计"));
    shell::runModal(chooser);
}

void TCountRepairForm::openRepairOrder()
{
    if (m_grid->rowCount() == 0) {
        shell::Messages::info(this, QStringLiteral("没有可以查看的托修单!"));
        return;
    }
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() : 0;
    shell::openNoteDisplay(this, QStringLiteral("TShowProduNoteForm"), m_grid->value(row, QStringLiteral("托修单编号")).toString());
}

} // namespace reports
