#pragma once
// "物品价格调整": the goods of a category with their prices, limits and barcode. "修改" opens
// the current goods row (one at a time; code, name and specs stay read-only); "保存" stores
// it in the goods record and copies it to the goods' stock rows in every warehouse, in one
// transaction, checked as the goods form checks a goods.

#include "shell/common/setupform.h"

namespace shell { class DataGrid; class LineModel; }

namespace stock {

class TChangePriceForm : public shell::SetupForm {
    Q_OBJECT
public:
    explicit TChangePriceForm(QWidget *parent);

    shell::DataGrid *categoryGrid() const { return m_categoryGrid; }
    void modify() override;
    void save() override;

protected:
    QList<QVariantMap> storedRows() override;
    void editingChanged(bool editing) override;

private:
    QString currentCategory() const;

    shell::LineModel *m_categories;
    shell::DataGrid *m_categoryGrid;
};

} // namespace stock
