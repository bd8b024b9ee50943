/*
 * Builds the column list of the note line grid in a fixed order, inserting 工时单价 second when asked.
 * It then puts a 合  计 label under the item column and sums under the labour charge and material
 * total columns.
 */
#include "workshop/forms/notelinegrid.h"
#include "shell/common/datagrid.h"

namespace workshop {

void setUpNoteLineGrid(shell::DataGrid *grid, bool withLabourRate)
{
    using shell::GridColumn;
    // Each entry lists the field, then the caption, then the display mask; the item, goods name
    // and remark columns also give widths of 150, 150 and 120.
    QList<GridColumn> columns{{QStringLiteral("维修项目"), QStringLiteral("维修项目"), {}, {}, false, false, 150}};
    if (withLabourRate)
        columns.append({QStringLiteral("工时单价"), QStringLiteral("工时单价"), QStringLiteral("##.##")});
    columns.append({
        {QStringLiteral("工时"), QStringLiteral("工时"), QStringLiteral("##.##")},
        {QStringLiteral("工时费"), QStringLiteral("工时费"), QStringLiteral("##.##")},
        {QStringLiteral("物品名称"), QStringLiteral("物品名称"), {}, {}, false, false, 150},
        {QStringLiteral("单位"), QStringLiteral("单位")},
        {QStringLiteral("物品单价"), QStringLiteral("单价"), QStringLiteral("##.##")},
        {QStringLiteral("物品数量"), QStringLiteral("数量"), QStringLiteral("##.###")},
        {QStringLiteral("材料金额合计"), QStringLiteral("金额合计"), QStringLiteral("##0.00"), {}, false, true},
        {QStringLiteral("备注"), QStringLiteral("备注"), {}, {}, false, false, 120},
    });
    grid->setColumns(columns);
    // Footers are keyed by field name, so they stay with their columns whether or not 工时单价 is
    // present.
    grid->setFooter(QStringLiteral("维修项目"), shell::FooterCell::label(QStringLiteral("合  计")));
    grid->setFooter(QStringLiteral("工时费"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    grid->setFooter(QStringLiteral("材料金额合计"), shell::FooterCell::sum(QStringLiteral("##0.00")));
}

} // namespace workshop
