#pragma once
// "仓库盘点": the count sheet. "盘点" lists the book stock of the warehouse and/or category
// in the boxes (empty: all) and remembers the selection; "打印" prints that selection as the
// count sheet (TPrintForm3) with blank columns for the counted quantity and the difference;
// "导出" writes the list to a spreadsheet.

#include "shell/common/formframe.h"
#include "store/listquery.h"

class QLineEdit;

namespace shell { class DataGrid; }

namespace stock {

class TCheckLibForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TCheckLibForm(QWidget *parent);

    void count();           // "盘点"
    void print();           // "打印"
    void exportList();      // "导出"
    shell::DataGrid *grid() const { return m_grid; }
    const store::ListQuery &selection() const { return m_selection; }

private:
    void chooseWarehouse();
    void chooseCategory();
    void show(const store::ListQuery &query);

    QLineEdit *m_warehouse;
    QLineEdit *m_category;
    shell::DataGrid *m_grid;
    store::ListQuery m_selection;
};

} // namespace stock
