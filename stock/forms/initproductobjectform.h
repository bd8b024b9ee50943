#pragma once
// "物品类别设置": the goods categories. "新增" appends a row with the next code and takes
// the name in the grid; only "保存" stores it (the grid itself cannot add or store a
// row). Names of stored categories are not edited here; Esc in the grid gives the new row
// up. "删除" removes a category with its goods and their stock rows.

#include "shell/common/setupform.h"

namespace stock {

class TInitProductObjectForm : public shell::SetupForm {
    Q_OBJECT
public:
    explicit TInitProductObjectForm(QWidget *parent);

    void addNew() override;
    void save() override;
    void remove() override;

protected:
    QList<QVariantMap> storedRows() override;
};

} // namespace stock
