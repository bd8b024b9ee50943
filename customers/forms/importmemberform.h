#pragma once
// "客户资料导入": customers and their vehicles from a workbook (.xlsx, .xls or .csv), on the
// import form (shell/common/importform.h). The preview shows every row with its problem
// (left out of the save) or its warning (a VIN that fails its check: saved as written);
// "格式导出" writes the template (the sheet's titles, the phone, VIN and plate columns as
// text so leading zeros stay).

#include "customers/customerimport.h"
#include "shell/common/importform.h"

namespace customers {

class TImportMemberForm : public shell::ImportForm {
    Q_OBJECT
public:
    explicit TImportMemberForm(QWidget *parent);

    const QList<CustomerImportRow> &rows() const;

protected:
    int sheetColumns() const override;
    void checkSheet(const QList<shell::WorkbookRow> &rows, const shell::ImportProgress &progress) override;
    void checkSavable() override;
    int saveRows(const shell::ImportProgress &progress) override;

private:
    shell::ImportRowsOf<CustomerImportRow> *m_model;
};

} // namespace customers
