#pragma once
// The fee query TFindFeeNoteForm ("收费查询"): the cash-book rows of today when opened,
// then by the dates (charge or receipt date) and, through one of four radio buttons, by
// note number, department, business or department and business. A double-click opens the
// note behind a row by its business.

#include "workshop/fees/feequery.h"
#include "shell/common/queryform.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace workshop {

class TFindFeeNoteForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TFindFeeNoteForm(QWidget *parent = nullptr);

    // "查询": false when nothing ran (a condition without a search, a refusal).
    bool runQuery() override;
    FeeSearch search() const;

    QLineEdit *conditionBox() const { return m_condition; }
    QLineEdit *businessBox() const { return m_business; }

private:
    void searchChosen();
    void chooseDepartment();
    void openRow(int row);

    QLabel *m_conditionLabel;
    QLineEdit *m_condition;
    QLabel *m_businessLabel;
    QLineEdit *m_business;
    QRadioButton *m_byNumber;
    QRadioButton *m_byDepartment;
    QRadioButton *m_byBusiness;
    QRadioButton *m_combined;
    QCheckBox *m_byReceipt;
};

} // namespace workshop
