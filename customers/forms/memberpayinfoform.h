#pragma once
// 客户消费积分: the consumption rows of a customer, plate or department over a period, with
// their count (消费次数) and total (积分合计); "打印" prints the last list run.

#include "customers/consumption.h"
#include "print/pagemodel.h"
#include "shell/common/queryform.h"

class QAbstractButton;
class QLineEdit;

namespace customers {

class TMemberPayInfoForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TMemberPayInfoForm(QWidget *parent);

    bool runQuery() override;   // "汇总"
    // The pages "打印" would show, from the remembered statement.
    print::PageModel printedPages() const;

private:
    ConsumptionBy selected() const;

    QLineEdit *m_condition;
    QAbstractButton *m_byName;
    QAbstractButton *m_byPlate;
    QAbstractButton *m_byDepartment;
    std::optional<store::ListQuery> m_lastRun;
};

} // namespace customers
