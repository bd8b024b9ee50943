#pragma once
// "维修项目设置": the repair items of each service category with their labour fees.
// The left grid chooses the category; the right grid lists its items. "新增" and "修改"
// open one row of the right grid for editing, "保存" stores it, Esc in the right grid
// (or in a cell's editor) drops the change; the grid itself never adds or stores a row.

#include "workshop/serviceitems.h"
#include "shell/common/setupform.h"

namespace shell { class DataGrid; class LineModel; }

namespace workshop {

class TInitServiceItemForm : public shell::SetupForm {
    Q_OBJECT
public:
    explicit TInitServiceItemForm(QWidget *parent = nullptr);

    shell::DataGrid *categoryGrid() const { return m_categoryGrid; }
    shell::DataGrid *itemGrid() const { return grid(); }

    void addNew() override;
    void modify() override;
    void save() override;
    void remove() override;

protected:
    QList<QVariantMap> storedRows() override;
    // Categories stay put while an item is open: its rows would be replaced otherwise.
    void editingChanged(bool editing) override;

private:
    QString currentCategory() const;
    void loadItems(const ServiceItem *select = nullptr);

    shell::LineModel *m_categories;
    shell::DataGrid *m_categoryGrid;
};

} // namespace workshop
