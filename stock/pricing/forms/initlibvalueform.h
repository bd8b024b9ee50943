#pragma once
// "物品期初库存设置": the opening stock of a goods at the head office. A double-click on a
// goods takes the head office's warehouse and, when it holds no row of the goods yet, opens
// the entry group on the goods with its reference purchase price as the cost; "保存"
// appends the stock row (quantity, cost, total = cost × quantity, limits) with its journal
// entry. One goods at a time: another is refused until the first is saved or Esc in the
// goods grid gives it up.

#include "shell/common/formframe.h"

class QLineEdit;
class QPushButton;
class QGroupBox;

namespace shell { class DataGrid; class LineModel; }

namespace stock {

class TInitLibValueForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TInitLibValueForm(QWidget *parent);

    shell::DataGrid *categoryGrid() const { return m_categoryGrid; }
    shell::DataGrid *goodsGrid() const { return m_goodsGrid; }
    bool isReady() const { return m_ready; }

    void takeGoods(int row);        // double-click on a goods
    void release();                 // Esc in the goods grid
    void save();                    // "保存"

private:
    void listGoods();
    void showTotal();
    void checkLimits();
    void clearEntry();

    bool m_ready = true;
    shell::LineModel *m_categories;
    shell::DataGrid *m_categoryGrid;
    shell::DataGrid *m_goodsGrid;
    QGroupBox *m_entry;
    QLineEdit *m_warehouse;
    QLineEdit *m_code, *m_name, *m_category, *m_specs, *m_brand, *m_unit, *m_salePrice, *m_lowestPrice;
    QLineEdit *m_quantity, *m_cost, *m_total, *m_upper, *m_lower;
    QPushButton *m_save;
};

} // namespace stock
