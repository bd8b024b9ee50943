#pragma once
// "操作员信息清单" (command "用户清单"): the operators by department; a double-click shows
// the operator's rights in the panel beside the grid, which only displays them.

#include "shell/common/formframe.h"

namespace shell { class DataGrid; }

namespace admin {

class RightsPanel;

class TListUserInfoForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TListUserInfoForm(QWidget *parent);

    // Shows the rights of the operator in this row of the grid.
    void showRightsOf(int row);

    shell::DataGrid *grid() const { return m_grid; }
    RightsPanel *rightsPanel() const { return m_rights; }

private:
    shell::DataGrid *m_grid;
    RightsPanel *m_rights;
};

} // namespace admin
