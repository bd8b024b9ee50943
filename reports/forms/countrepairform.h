#pragma once
// "维修业务统计" (TCountRepairForm): the repair order lines received in a period, optionally
// of one repair item, with the labour total in the footer; a line opens its repair order.

#include "shell/common/queryform.h"

class QLineEdit;
namespace print { class ChartView; }

namespace reports {

class TCountRepairForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TCountRepairForm(QWidget *parent);
    bool runQuery() override;   // "汇总", Enter in "服务项目"
    print::ChartView *chart() const { return m_chart; }

private:
    void chooseItem();

    QLineEdit *m_item;
    print::ChartView *m_chart;
};

} // namespace reports
