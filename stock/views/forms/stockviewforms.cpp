/*
 * Builds the three read-only stock windows. TLibStatueForm looks up the head office warehouse once
 * at opening and lists its categories on the left. It refills the right grid with that category's
 * stock rows whenever the current category row changes. TLibAlterForm runs its limit query as it
 * opens and offers export. TFlowNoteForm queries the movement ledger for a date range and an
 * optional goods name on 汇总 or Enter, and opens the note behind a double-clicked row.
 */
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

#include <QHBoxLayout>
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

    // showCategory is also called directly after the load, so the right grid is filled even when
    // the category grid signals no row change.
    connect(m_categories, &shell::DataGrid::currentRowChanged, this, [this] { showCategory(); });
    shell::callService(this, [this] {
        store::Db &db = shell::database();
        m_warehouse = headOfficeWarehouse(db);
        const store::ListQuery q = stockStatusCategoriesQuery(m_warehouse);
        m_categories->showQuery(db, q.sql, q.params);
    });
    // With no categories no row is selected, and showCategory then passes an empty category.
    if (m_categories->rowCount() > 0)
        m_categories->setCurrentRow(0);
    showCategory();
}

void TLibStatueForm::showCategory()
{
    const int r = m_categories->currentRow();
    // With no current row (r < 0), the category is empty and goes to stockStatusRowsQuery as it
    // is.
    const QString category = r < 0 ? QString() : m_categories->value(r, QStringLiteral("物品类型")).toString();
    shell::callService(this, [&] {
        const store::ListQuery q = stockStatusRowsQuery(m_warehouse, category);
        m_stock->showQuery(shell::database(), q.sql, q.params);
    });
}

// ---- 库存量警告 ----

TLibAlterForm::TLibAlterForm(QWidget *parent) : QueryForm(parent, QStringLiteral("库存量警告"), {860, 480})
{
    addGrid({QStringLiteral("库存量警告"),
             {{QStringLiteral("仓库")},
              {QStringLiteral("物品编号")},
              {QStringLiteral("物品名称")},
              {QStringLiteral("物品规格")},
              {QStringLiteral("物品单位"), QStringLiteral("单位")},
              {QStringLiteral("物品数量"), QStringLiteral("仓库物品数量"), QStringLiteral("#0.00")},
              {QStringLiteral("最高库存限额")},
              {QStringLiteral("最低库存限额")}}});
    shell::ExportOptions o;
    o.emptyMessage = QStringLiteral("没有记录可以导出,谢谢合作!");
    addExportButton(o);
    addExitButton();
    // Runs at construction, since the form has no condition boxes, so the view is filled as it
    // opens.
    runQuery();
}

bool TLibAlterForm::runQuery()
{
    return showStatement(lowStockQuery());
}

// ---- 出入库流水帐 ----

TFlowNoteForm::TFlowNoteForm(QWidget *parent) : QueryForm(parent, QStringLiteral("出入库流水帐"), {1000, 560})
{
    makePeriod(30);
    m_name = new QLineEdit(body());
    m_name->setObjectName(QStringLiteral("goodsBox"));
    shell::bindToColumn(m_name, QStringLiteral("业务流水"), QStringLiteral("物品名称"));
    // Choosing in the name box opens the goods list modally through chooseGoods.
    shell::onChoose(m_name, [this] { chooseGoods(); });
    QHBoxLayout *line =
        addBoxLine(period(QStringLiteral("开始时间"), QStringLiteral("结束日期"))
                       + QList<shell::LabelledBox>{{QStringLiteral("物品名称"), m_name}},
                   1);
    line->setStretchFactor(m_name, 2);   // the name is the widest

    const QString quantity = QStringLiteral("##0.000");
    const QString money = QStringLiteral("##0.00");
    addGrid({QStringLiteral("出入库流水"),
             {{QStringLiteral("发生时间"), {}, QStringLiteral("YYYY-MM-DD")},
              {QStringLiteral("单据编号")},
              {QStringLiteral("业务名称")},
              {QStringLiteral("统计标志"), QStringLiteral("摘  要")},
              {QStringLiteral("物品编号")},
              {QStringLiteral("物品名称")},
              {QStringLiteral("物品规格")},
              {QStringLiteral("物品单位"), QStringLiteral("单位")},
              {QStringLiteral("入库数量"), {}, quantity},
              {QStringLiteral("入库金额"), {}, money},
              {QStringLiteral("出库数量"), {}, quantity},
              {QStringLiteral("出库金额"), {}, money},
              {QStringLiteral("当时库存"), {}, quantity},
              {QStringLiteral("当时库存金额"), QStringLiteral("库存金额"), money},
              {QStringLiteral("单价"), {}, QStringLiteral("##0.0000")},
              {QStringLiteral("经办人")}},
             0,
             {{QStringLiteral("入库数量"), shell::FooterCell::sum(money)},
              {QStringLiteral("入库金额"), shell::FooterCell::sum(money)},
              {QStringLiteral("出库数量"), shell::FooterCell::sum(money)},
              {QStringLiteral("出库金额"), shell::FooterCell::sum(money)}}});
    // A double-clicked row reaches openRow as its grid row index.
    openRowsWith([this](int row) { openRow(row); });

    setHint(m_name, QStringLiteral("输入物品名称或双击选择物品,按回车键汇总!"));
    addQueryButton(QStringLiteral("按下本按钮将汇总出入库流水!"), QStringLiteral("汇总"));
    shell::ExportOptions o;
    o.emptyMessage = QStringLiteral("没有记录可以导出,请重新汇总!");
    m_export = addExportButton(o);
    m_export->setEnabled(false);   // until the first "汇总"
    addExitButton();
    connect(m_name, &QLineEdit::returnPressed, this, &TFlowNoteForm::runQuery);
}

bool TFlowNoteForm::runQuery()
{
    // The statement is built in a lambda, so the dates and the trimmed name are read when
    // showStatement runs it. An empty name passes an empty text to ledgerQuery.
    const bool shown = showStatement(
        [this] { return ledgerQuery(shell::database(), fromDate(), toDate(), m_name->text().trimmed()); });
    // Export is enabled after each 汇总, whatever showStatement returned.
    m_export->setEnabled(true);
    return shown;
}

void TFlowNoteForm::openRow(int row)
{
    // Rows outside the grid, such as -1, are ignored.
    if (row < 0 || row >= grid()->rowCount())
        return;
    // ledgerNoteDisplay maps the row's 业务名称 to a display form. An empty result means the row has
    // no note to open, and nothing happens.
    const QString display = ledgerNoteDisplay(grid()->value(row, QStringLiteral("业务名称")).toString());
    if (display.isEmpty())
        return;
    // The note number is trimmed before it is handed to the display form.
    shell::openNoteDisplay(this, display, grid()->value(row, QStringLiteral("单据编号")).toString().trimmed());
}

void TFlowNoteForm::chooseGoods()
{
    // A new chooser is created for each choice with this form as parent, tagged 出库流水, and run
    // modally.
    auto *chooser = new TListProductForm(this);
    chooser->setCallerTag(QStringLiteral("出库流水"));
    shell::runModal(chooser);
}

} // namespace stock
