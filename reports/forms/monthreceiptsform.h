#pragma once
// "月收款汇总" (TMonthReceiptsForm): the money received in a period by month and business.

#include "shell/common/queryform.h"

namespace reports {

class TMonthReceiptsForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TMonthReceiptsForm(QWidget *parent);
    bool runQuery() override;   // "汇总"
};

} // namespace reports
