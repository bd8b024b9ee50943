#pragma once
// 客户到期提醒: the customers whose due date of one kind has come or comes within the
// kind's look-ahead, the latest date first. Shown after every login.

#include "customers/customerservice.h"
#include "shell/common/formframe.h"

namespace shell {
class DataGrid;
}

namespace customers {

class TAlterClientForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TAlterClientForm(QWidget *parent);

    void showKind(ReminderKind kind);
    ReminderKind kind() const { return m_kind; }
    // The kind "按里程保养到期": the estimated date and reading of the next service.
    void showMileageDue();
    bool isMileageShown() const { return m_mileage; }
    shell::DataGrid *grid() const { return m_grid; }

private:
    void editCustomer(int row);

    shell::DataGrid *m_grid;
    ReminderKind m_kind = ReminderKind::OilChange;
    bool m_mileage = false;
};

} // namespace customers
