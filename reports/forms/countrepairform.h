#pragma once
// "维修业务统计" (TCountRepairForm): the repair order lines received in a period, optionally
// of one repair item, with the labour total in the footer; a line opens its repair order.

#include "shell/common/formframe.h"

class QLineEdit;
class QPushButton;

namespace shell { class DataGrid; class DateBox; }

namespace reports {

class TCountRepairForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TCountRepairForm(QWidget *parent);
    void runQuery();            // "汇总", Enter in "服务项目"
    void exportGrid();          // "导出"
    shell::DataGrid *grid() const { return m_grid; }

private:
    void chooseItem();
    void openRepairOrder();

    shell::DateBox *m_from, *m_to;
    QLineEdit *m_item;
    shell::DataGrid *m_grid;
    bool m_ran = false;
};

} // namespace reports
