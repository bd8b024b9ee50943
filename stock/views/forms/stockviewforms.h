#pragma once
// The read-only stock views:
//   TLibStatueForm  "库存情况"     the head office's stock rows by category
//   TLibAlterForm   "库存量警告"   stock rows below their lower or above their upper limit
//   TFlowNoteForm   "出入库流水帐" (also "以物查单") the movement ledger of a date range,
//                   optionally of goods whose name holds a text; a double-click opens the
//                   note behind a row (stock-in, stock-out, decoration; gain/loss: nothing)

#include "shell/common/formframe.h"
#include "shell/common/queryform.h"

class QLineEdit;
class QPushButton;

namespace shell { class DataGrid; }

namespace stock {

// Not a query form: no conditions and no query; the category picked in the left grid says
// which stock rows the right grid shows.
class TLibStatueForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TLibStatueForm(QWidget *parent);
    shell::DataGrid *categoryGrid() const { return m_categories; }
    shell::DataGrid *stockGrid() const { return m_stock; }
    QString warehouse() const { return m_warehouse; }

private:
    void showCategory();

    QString m_warehouse;
    shell::DataGrid *m_categories;
    shell::DataGrid *m_stock;
};

class TLibAlterForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TLibAlterForm(QWidget *parent);
    bool runQuery() override;   // the rows out of their limits, when opened
};

class TFlowNoteForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TFlowNoteForm(QWidget *parent);

    bool runQuery() override;       // "汇总" (and Enter in the name box)
    void openRow(int row);          // double-click

private:
    void chooseGoods();

    QLineEdit *m_name;
    QPushButton *m_export;
};

} // namespace stock
