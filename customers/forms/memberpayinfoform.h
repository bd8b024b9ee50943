#pragma once
// 客户消费积分: the consumption rows of a customer, plate or department over a period, with
// their count (消费次数) and total (积分合计); "打印" prints the last list run.

#include "customers/consumption.h"
#include "print/pagemodel.h"
#include "shell/common/formframe.h"

class QLineEdit;
class QRadioButton;

namespace shell {
class DataGrid;
class DateBox;
}

namespace customers {

class TMemberPayInfoForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TMemberPayInfoForm(QWidget *parent);

    void summarise();
    void print();
    shell::DataGrid *grid() const { return m_grid; }
    // The pages "打印" would show, from the remembered statement.
    print::PageModel printedPages() const;

private:
    ConsumptionBy selected() const;

    shell::DateBox *m_from;
    shell::DateBox *m_to;
    QLineEdit *m_condition;
    QRadioButton *m_byName;
    QRadioButton *m_byPlate;
    QRadioButton *m_byDepartment;
    shell::DataGrid *m_grid;
    std::optional<store::ListQuery> m_lastRun;
};

} // namespace customers
