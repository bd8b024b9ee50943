#pragma once
// 客户通话名单: the customers with something due in a period, to phone or text; exported
// to a spreadsheet or to a CSV file a phone or SMS service imports.

#include "shell/common/formframe.h"

#include <QDate>

class QStandardItemModel;

namespace shell {
class DataGrid;
class DateBox;
} // namespace shell

namespace customers {

class TCallListForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TCallListForm(QWidget *parent);

    void setPeriod(const QDate &from, const QDate &to);
    void runQuery();
    // Writes the CSV file; empty when nothing was written (the reason shown).
    QString exportCsv(const QString &path = {});
    shell::DataGrid *grid() const { return m_grid; }

private:
    shell::DateBox *m_from;
    shell::DateBox *m_to;
    shell::DataGrid *m_grid;
    QStandardItemModel *m_rows;
};

} // namespace customers
