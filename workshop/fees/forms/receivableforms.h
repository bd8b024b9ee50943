#pragma once
// The pending-charges list TGetMemoryForm ("待收费单据清单"): the unpaid settlements,
// sales, service notes and card openings on four tabs, every one of them when opened, then
// by the dates and the condition. "收款录入" opens the receivable entry
// TEnterGetMemoryForm ("应收款录入") on the current row; the whole amount is collected at
// once, and the list is queried again afterwards.

#include "workshop/fees/receivables.h"
#include "shell/common/queryform.h"

class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace workshop {

// Its rows are on the four tabs: the form has no grid of its own.
class TGetMemoryForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TGetMemoryForm(QWidget *parent = nullptr);

    // "查询": false when nothing ran (a condition typed without a radio button).
    bool runQuery() override;
    // Runs the statements shown again.
    void refresh();
    // "收款录入".
    void collectCurrent();

    shell::DataGrid *grid(ReceivableKind kind) const { return m_grids[int(kind)]; }
    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *conditionBox() const { return m_condition; }

private:
    ReceivableKind currentKind() const;
    // The pending notes of every kind, narrowed by the filter when there is one.
    void showPending(const std::optional<PendingFilter> &filter);
    void openCurrent(ReceivableKind kind);
    void chooseDepartment();

    QLineEdit *m_condition;
    QRadioButton *m_byPlate;
    QRadioButton *m_byDepartment;
    QRadioButton *m_byCompany;
    QTabWidget *m_tabs;
    shell::DataGrid *m_grids[4];
};

class TEnterGetMemoryForm : public shell::FunctionForm {
    Q_OBJECT
public:
    TEnterGetMemoryForm(QWidget *parent, const Receivable &receivable);

    // "保存": true when the note was collected (the entry then closes).
    bool save();
    bool collected() const { return m_collected; }

    QLineEdit *amountBox() const { return m_amount; }
    shell::DateBox *dateBox() const { return m_date; }

private:
    void amountLeft();
    std::optional<store::Money> amount() const;

    Receivable m_receivable;
    QLineEdit *m_amount;
    shell::DateBox *m_date;
    bool m_collected = false;
};

} // namespace workshop
