#pragma once
// "物品查询": the goods stock query. The stock rows of every warehouse, found by part of
// the goods name or its barcode and by category (double-click the category box for the
// category chooser, F4 too; Delete empties it); "导出" writes the list to a spreadsheet.

#include "shell/common/queryform.h"

class QLineEdit;

namespace stock {

class TFindProductInfoForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TFindProductInfoForm(QWidget *parent);

    bool runQuery() override;   // "查找", or Enter in either box
    void chooseCategory();      // double-click on the category box
    // The stock rows of one goods, by its code (the main window's search opens it so).
    Q_INVOKABLE bool showGoods(const QString &code);

private:
    QLineEdit *m_name;
    QLineEdit *m_category;
};

} // namespace stock
