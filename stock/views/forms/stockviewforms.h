#pragma once
// The read-only stock views:
//   TLibStatueForm  "库存情况"     the head office's stock rows by category
//   TLibAlterForm   "库存量警告"   stock rows below their lower or above their upper limit
//   TFlowNoteForm   "出入库流水帐" (also "以物查单") the movement ledger of a date range,
//                   optionally of goods whose name holds a text; a double-click opens the
//                   note behind a row (stock-in, stock-out, decoration; gain/loss: nothing)

#include "shell/common/formframe.h"

class QLineEdit;
class QPushButton;

namespace shell { class DataGrid; class DateBox; }

namespace stock {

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

class TLibAlterForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TLibAlterForm(QWidget *parent);
    shell::DataGrid *grid() const { return m_grid; }

private:
    shell::DataGrid *m_grid;
};

class TFlowNoteForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TFlowNoteForm(QWidget *parent);
    shell::DataGrid *grid() const { return m_grid; }

    void summarize();               // "汇总" (and Enter in the name box)
    void openRow(int row);          // double-click

private:
    void chooseGoods();

    shell::DateBox *m_from;
    shell::DateBox *m_to;
    QLineEdit *m_name;
    shell::DataGrid *m_grid;
    QPushButton *m_export;
};

} // namespace stock
