#pragma once
// 客户通话名单: the customers with something due in a period, to phone or text; exported
// to a spreadsheet or to a CSV file a phone or SMS service imports.

#include "shell/common/queryform.h"

#include <QDate>

class QStandardItemModel;

namespace customers {

class TCallListForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TCallListForm(QWidget *parent);

    void setPeriod(const QDate &from, const QDate &to);
    // "查询": the customers due between the dates shown; false on a failure.
    bool runQuery() override;
    // Writes the CSV file; empty when nothing was written (the reason shown).
    QString exportCsv(const QString &path = {});

private:
    QStandardItemModel *m_rows;
};

} // namespace customers
