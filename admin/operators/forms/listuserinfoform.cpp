/*
 * Lists every operator, ordered by department and then by code, in a grid with its first column
 * frozen and find enabled. Activating a row loads that operator's rights into a display-only panel
 * beside the grid. The list is read once, when the form is built.
 */
#include "admin/operators/forms/listuserinfoform.h"
#include "admin/operators/forms/rightspanel.h"
#include "admin/operators/operatorservice.h"
#include "store/ruleerror.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/servicecall.h"

#include <QHBoxLayout>

namespace admin {

TListUserInfoForm::TListUserInfoForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("操作员信息清单"))
{
    resize(820, 430);
    auto *layout = new QHBoxLayout(body());
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("操作员"));
    m_grid->setColumns({{QStringLiteral("操作员代号"), QStringLiteral("代号")},
                        {QStringLiteral("操作员姓名"), QStringLiteral("姓名")},
                        {QStringLiteral("所属部门")}});
    // One frozen column keeps the code in view when the grid scrolls sideways.
    m_grid->setFrozenColumns(1);
    m_grid->setFindEnabled(true);
    layout->addWidget(m_grid, 2);
    m_rights = new RightsPanel(body());
    // Display-only, so a click in the panel cannot seem to change a right that is never saved.
    m_rights->setDisplayOnly(true);
    layout->addWidget(m_rights, 3);
    addExitButton();
    setHint(m_grid, QStringLiteral("双击操作员可以查看他的权限!"));

    // The rowActivated signal passes the row index to showRightsOf.
    connect(m_grid, &shell::DataGrid::rowActivated, this, &TListUserInfoForm::showRightsOf);
    shell::callService(this, [this] {
        const store::ListQuery q = operatorListQuery();
        m_grid->showQuery(shell::database(), q.sql, q.params);
    });
}

void TListUserInfoForm::showRightsOf(int row)
{
    // An index outside 0..rowCount-1 is ignored rather than read.
    if (row < 0 || row >= m_grid->rowCount())
        return;
    // Read by column name, so the order of the grid's columns does not matter.
    const QString code = m_grid->value(row, QStringLiteral("操作员代号")).toString();
    // Cleared first: an operator without rights shows none, not the previous one's.
    m_rights->clear();
    shell::callService(this, [&] { m_rights->showRights(rightsOf(shell::database(), code)); });
}

} // namespace admin
