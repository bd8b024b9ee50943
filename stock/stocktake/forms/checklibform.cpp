/*
 * Builds the 仓库盘点 window: two boxes filter stock rows by warehouse and goods category, and a grid
 * shows the book stock they select. 盘点 rebuilds the query from the boxes. A query that runs
 * without failure becomes the remembered selection, which 打印 previews as the count sheet, while 导出
 * writes the grid out. Double-clicking a box opens a modal chooser tagged with this window's
 * caller name.
 */
#include "stock/stocktake/forms/checklibform.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/common/modal.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "stock/forms/listproductobjectform.h"
#include "stock/stocktake/forms/checkprint.h"
#include "stock/stocktake/stocktakeservice.h"
#include "stock/warehouse/forms/listlibboxform.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

namespace {
// One tag serves both choosers, since both are opened from this window.
const QString kStockCheckCaller = QStringLiteral("仓库盘点");
}

TCheckLibForm::TCheckLibForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("仓库盘点"))
{
    resize(900, 560);
    auto *layout = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    m_warehouse = new QLineEdit(body());
    m_warehouse->setObjectName(kWarehouseBoxName);
    shell::bindToColumn(m_warehouse, QStringLiteral("物品库存表"), QStringLiteral("仓库"));
    m_category = new QLineEdit(body());
    m_category->setObjectName(QStringLiteral("categoryBox"));
    shell::bindToColumn(m_category, QStringLiteral("物品库存表"), QStringLiteral("物品类型"));
    shell::onChoose(m_warehouse, [this] { chooseWarehouse(); });
    shell::onChoose(m_category, [this] { chooseCategory(); });
    auto *warehouseLabel = new QLabel(QStringLiteral("仓库："), body());
    warehouseLabel->setBuddy(m_warehouse);
    auto *categoryLabel = new QLabel(QStringLiteral("物品类型："), body());
    categoryLabel->setBuddy(m_category);
    fields->addWidget(warehouseLabel, 0, 0);
    fields->addWidget(m_warehouse, 0, 1);
    fields->addWidget(categoryLabel, 0, 2);
    fields->addWidget(m_category, 0, 3);
    layout->addLayout(fields);

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("库存物品"));
    // Column names follow the count-sheet query; 物品单位 is titled 单位, quantity and average cost show
    // three decimals and total cost shows two.
    m_grid->setColumns({{QStringLiteral("物品编号")},
                        {QStringLiteral("物品类型")},
                        {QStringLiteral("物品名称")},
                        {QStringLiteral("物品规格")},
                        {QStringLiteral("物品单位"), QStringLiteral("单位")},
                        {QStringLiteral("物品数量"), {}, QStringLiteral("##0.000")},
                        {QStringLiteral("平均成本"), {}, QStringLiteral("##0.000")},
                        {QStringLiteral("总成本"), {}, QStringLiteral("##0.00")},
                        {QStringLiteral("仓库")}});
    // The footer sums 总成本 over the shown rows, giving the book value of the whole selection.
    m_grid->setFooter(QStringLiteral("总成本"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    layout->addWidget(m_grid, 1);

    setHint(m_warehouse, QStringLiteral("双击选择要盘点的仓库!"));
    setHint(m_category, QStringLiteral("双击选择要盘点的物品类型!"));
    connect(addButton(QStringLiteral("盘点"), QStringLiteral("按下本按钮将按条件列出库存物品!")), &QPushButton::clicked,
            this, &TCheckLibForm::count);
    connect(addButton(QStringLiteral("打印"), QStringLiteral("按下本按钮将打印盘点单!")), &QPushButton::clicked, this,
            &TCheckLibForm::print);
    connect(addButton(QStringLiteral("导出")), &QPushButton::clicked, this, &TCheckLibForm::exportList);
    addExitButton();

    // Opens on the unfiltered count sheet of all stock rows, so 打印 has a selection before 盘点 is
    // first pressed.
    show(countSheetQuery({}, {}));
}

void TCheckLibForm::show(const store::ListQuery &query)
{
    // m_selection is replaced only when the query ran, so 打印 keeps printing the last selection the
    // grid actually showed.
    if (shell::callService(this, [&] { m_grid->showQuery(shell::database(), query.sql, query.params); }))
        m_selection = query;
}

void TCheckLibForm::count()
{
    // Box texts go in as typed; an empty box leaves that filter off.
    show(countSheetQuery(m_warehouse->text(), m_category->text()));
}

void TCheckLibForm::print()
{
    // An empty statement means no query has run successfully yet, for example when the opening one
    // failed; then 打印 does nothing.
    if (m_selection.sql.isEmpty())
        return;
    previewCountSheet(this, shell::database(), m_selection);
}

void TCheckLibForm::exportList()
{
    shell::ExportOptions o;
    o.emptyMessage = QStringLiteral("没有物品资料可以导出,请重新选择条件盘点!");
    shell::exportGrid(m_grid, o);
}

void TCheckLibForm::chooseWarehouse()
{
    // A fresh chooser is made for each double-click, parented to this form.
    auto *chooser = new TListLibBoxForm(this);
    chooser->setCallerTag(kStockCheckCaller);
    shell::runModal(chooser);
}

void TCheckLibForm::chooseCategory()
{
    auto *chooser = new TListProDuctObjectForm(this);
    chooser->setCallerTag(kStockCheckCaller);
    shell::runModal(chooser);
}

} // namespace stock
