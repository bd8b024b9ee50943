#include "stock/views/forms/stockviewforms.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridexport.h"
#include "shell/common/modal.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "stock/forms/listproductform.h"
#include "stock/views/stockviewsservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

// ---- 库存情况 ----

TLibStatueForm::TLibStatueForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("库存情况"))
{
    resize(900, 520);
    auto *row = new QHBoxLayout(body());
    m_categories = new shell::DataGrid(body());
    m_categories->setAccessibleName(QStringLiteral("物品类型"));
    m_categories->setColumns({{QStringLiteral("物品类型"), {}, {}, {}, false, false, 140}});
    m_stock = new shell::DataGrid(body());
    m_stock->setAccessibleName(QStringLiteral("库存物品"));
    m_stock->setColumns({{QStringLiteral("物品编号")},
                         {QStringLiteral("物品名称")},
                         {QStringLiteral("物品规格")},
                         {QStringLiteral("物品单位"), QStringLiteral("单位")},
                         {QStringLiteral("物品数量"), {}, QStringLiteral("##0.000")},
                         {QStringLiteral("平均成本"), {}, QStringLiteral("##0.000")},
                         {QStringLiteral("总成本"), {}, QStringLiteral("##0.00")}});
    m_stock->setFooter(QStringLiteral("总成本"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    row->addWidget(m_categories, 1);
    row->addWidget(m_stock, 4);
    setHint(m_categories, QStringLiteral("这该表中选择不同的物品类型可以查看各种物品的信息！"));
    addExitButton();

    connect(m_categories, &shell::DataGrid::currentRowChanged, this, [this] { showCategory(); });
    shell::callService(this, [this] {
        store::Db &db = shell::database();
        m_warehouse = headOfficeWarehouse(db);
        const store::ListQuery q = stockStatusCategoriesQuery(m_warehouse);
        m_categories->showQuery(db, q.sql, q.params);
    });
    if (m_categories->rowCount() > 0)
        m_categories->setCurrentRow(0);
    showCategory();
}

void TLibStatueForm::showCategory()
{
    const int r = m_categories->currentRow();
    const QString category = r < 0 ? QString() : m_categories->value(r, QStringLiteral("物品类型")).toString();
    shell::callService(this, [&] {
        const store::ListQuery q = stockStatusRowsQuery(m_warehouse, category);
        m_stock->showQuery(shell::database(), q.sql, q.params);
    });
}

// ---- 库存量警告 ----

TLibAlterForm::TLibAlterForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("库存量警告"))
{
    resize(860, 480);
    auto *layout = new QVBoxLayout(body());
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("库存量警告"));
    m_grid->setColumns({{QStringLiteral("仓库")},
                        {QStringLiteral("物品编号")},
                        {QStringLiteral("物品名称")},
                        {QStringLiteral("物品规格")},
                        {QStringLiteral("物品单位"), QStringLiteral("单位")},
                        {QStringLiteral("物品数量"), QStringLiteral("仓库物品数量"), QStringLiteral("#0.00")},
                        {QStringLiteral("最高库存限额")},
                        {QStringLiteral("最低库存限额")}});
    layout->addWidget(m_grid);
    connect(addButton(QStringLiteral("导出")), &QPushButton::clicked, this, [this] {
        shell::ExportOptions o;
        o.emptyMessage = QStringLiteral("没有记录可以导出,谢谢合作!");
        shell::exportGrid(m_grid, o);
    });
    addExitButton();
    shell::callService(this, [this] {
        const store::ListQuery q = lowStockQuery();
        m_grid->showQuery(shell::database(), q.sql, q.params);
    });
}

// ---- 出入库流水帐 ----

TFlowNoteForm::TFlowNoteForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("出入库流水帐"))
{
    resize(1000, 560);
    auto *layout = new QVBoxLayout(body());
    auto *fields = new QHBoxLayout;
    m_from = new shell::DateBox(shell::DateBox::From, 30, body());
    m_to = new shell::DateBox(shell::DateBox::To, 0, body());
    m_from->setDate(m_from->defaultDate());
    m_to->setDate(m_to->defaultDate());
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("goodsBox"));
    shell::bindToColumn(m_name, QStringLiteral("业务流水"), QStringLiteral("物品名称"));
    shell::onChoose(m_name, [this] { chooseGoods(); });
    const QList<QPair<QString, QWidget *>> boxes = {{QStringLiteral("开始时间"), m_from},
                                                    {QStringLiteral("结束日期"), m_to},
                                                    {QStringLiteral("物品名称"), m_name}};
    for (const auto &[caption, box] : boxes) {
        auto *label = new QLabel(caption, body());
        label->setBuddy(box);
        fields->addWidget(label);
        fields->addWidget(box, box == m_name ? 2 : 1);
    }
    layout->addLayout(fields);

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("出入库流水"));
    m_grid->setColumns({{QStringLiteral("发生时间"), {}, QStringLiteral("YYYY-MM-DD")},
                        {QStringLiteral("单据编号")},
                        {QStringLiteral("业务名称")},
                        {QStringLiteral("统计标志"), QStringLiteral("摘  要")},
                        {QStringLiteral("物品编号")},
                        {QStringLiteral("物品名称")},
                        {QStringLiteral("物品规格")},
                        {QStringLiteral("物品单位"), QStringLiteral("单位")},
                        {QStringLiteral("入库数量"), {}, QStringLiteral("##0.000")},
                        {QStringLiteral("入库金额"), {}, QStringLiteral("##0.00")},
                        {QStringLiteral("出库数量"), {}, QStringLiteral("##0.000")},
                        {QStringLiteral("出库金额"), {}, QStringLiteral("##0.00")},
                        {QStringLiteral("当时库存"), {}, QStringLiteral("##0.000")},
                        {QStringLiteral("当时库存金额"), QStringLiteral("库存金额"), QStringLiteral("##0.00")},
                        {QStringLiteral("单价"), {}, QStringLiteral("##0.0000")},
                        {QStringLiteral("经办人")}});
    m_grid->setFooter(QStringLiteral("入库数量"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    m_grid->setFooter(QStringLiteral("入库金额"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    m_grid->setFooter(QStringLiteral("出库数量"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    m_grid->setFooter(QStringLiteral("出库金额"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    layout->addWidget(m_grid, 1);

    setHint(m_name, QStringLiteral("输入物品名称或双击选择物品,按回车键汇总!"));
    connect(addButton(QStringLiteral("汇总"), QStringLiteral("按下本按钮将汇总出入库流水!")), &QPushButton::clicked, this,
            &TFlowNoteForm::summarize);
    m_export = addButton(QStringLiteral("导出"));
    m_export->setEnabled(false);
    connect(m_export, &QPushButton::clicked, this, [this] {
        shell::ExportOptions o;
        o.emptyMessage = QStringLiteral("没有记录可以导出,请重新汇总!");
        shell::exportGrid(m_grid, o);
    });
    addExitButton();
    connect(m_name, &QLineEdit::returnPressed, this, &TFlowNoteForm::summarize);
    connect(m_grid, &shell::DataGrid::rowActivated, this, &TFlowNoteForm::openRow);
}

void TFlowNoteForm::summarize()
{
    const QDate from = m_from->date().isValid() ? m_from->date() : m_from->defaultDate();
    const QDate to = m_to->date().isValid() ? m_to->date() : m_to->defaultDate();
    shell::callService(this, [&] {
        store::Db &db = shell::database();
        const store::ListQuery q = ledgerQuery(db, from, to, m_name->text().trimmed());
        m_grid->showQuery(db, q.sql, q.params);
    });
    m_export->setEnabled(true);
}

void TFlowNoteForm::openRow(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    const QString display = ledgerNoteDisplay(m_grid->value(row, QStringLiteral("业务名称")).toString());
    if (display.isEmpty())
        return;
    shell::openNoteDisplay(this, display, m_grid->value(row, QStringLiteral("单据编号")).toString().trimmed());
}

void TFlowNoteForm::chooseGoods()
{
    auto *chooser = new TListProductForm(this);
    chooser->setCallerTag(QStringLiteral("出库流水"));
    shell::runModal(chooser);
}

} // namespace stock
