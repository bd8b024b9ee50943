/*
 * Shows the lines of one gain/loss note in a read-only grid with quantity and amount sums. The
 * constructor builds the grid and the print, archive and exit buttons. showNote checks the header,
 * loads the lines and stores the number that the print and archive buttons read later.
 */
#include "stock/stocktake/forms/showsubnoteform.h"
#include "shell/common/notearchive.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/servicecall.h"
#include "stock/stocktake/forms/checkprint.h"
#include "stock/stocktake/stocktakeservice.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

TShowSubNoteForm::TShowSubNoteForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("盘盈损单明细清单"))
{
    resize(820, 420);
    auto *layout = new QVBoxLayout(body());
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("盘盈损单明细"));
    m_grid->setColumns({{QStringLiteral("物品编号")},
                        {QStringLiteral("物品类型")},
                        {QStringLiteral("物品名称")},
                        {QStringLiteral("物品规格")},
                        {QStringLiteral("物品单位"), QStringLiteral("单位")},
                        {QStringLiteral("物品单价"), {}, QStringLiteral("##0.000000")},
                        {QStringLiteral("物品数量"), {}, QStringLiteral("##0.000")},
                        {QStringLiteral("金额合计"), {}, QStringLiteral("##0.00")}});
    m_grid->setFooter(QStringLiteral("物品编号"), shell::FooterCell::label(QStringLiteral("合  计")));
    m_grid->setFooter(QStringLiteral("物品数量"), shell::FooterCell::sum(QStringLiteral("##0.000")));
    m_grid->setFooter(QStringLiteral("金额合计"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    layout->addWidget(m_grid);
    // The lambda reads m_number when clicked, so it prints the note that showNote last accepted,
    // or an empty number if that note had no header.
    connect(addButton(QStringLiteral("打印"), QStringLiteral("按下本按钮将打印盘盈损单!")), &QPushButton::clicked, this,
            [this] { previewCheckNote(this, shell::database(), m_number); });
    shell::addOpenArchiveButton(this, [this] { return m_number; });
    addExitButton();
}

bool TShowSubNoteForm::showNote(const QString &number)
{
    bool found = false;
    shell::callService(this, [&] {
        store::Db &db = shell::database();
        found = checkNoteExists(db, number);
        const store::ListQuery q = checkLinesQuery(number);
        m_grid->showQuery(db, q.sql, q.params);
    });
    // The lines query runs even for an unknown number and simply finds no rows. If the service
    // call fails before the check, found stays false, and the stored number is cleared.
    m_number = found ? number : QString();
    return found;
}

} // namespace stock
