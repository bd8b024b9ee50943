#pragma once
// "仓库数据导入": goods of one category with their opening stock in one warehouse, from a
// workbook, on the import form (shell/common/importform.h). "物品类别" and "所在仓库" are
// filled only by their choosers (double-click); the preview shows every row with its
// provisional code and its problem, if any; "格式导出" writes the template (eight titles, the
// barcode column as text). While a preview is held the choosers stay locked, but "数据导入"
// may read a corrected sheet again.

#include "shell/common/importform.h"
#include "stock/goodsimport/goodsimportservice.h"

class QLineEdit;

namespace stock {

class TInitFactoryInfoForm : public shell::ImportForm {
    Q_OBJECT
public:
    explicit TInitFactoryInfoForm(QWidget *parent);

    const QList<ImportRow> &rows() const;

    void chooseCategory();
    void chooseWarehouse();

protected:
    int sheetColumns() const override;
    bool readyToImport() override;
    void checkSheet(const QList<shell::WorkbookRow> &rows, const shell::ImportProgress &progress) override;
    void checkSavable() override;
    int saveRows(const shell::ImportProgress &progress) override;
    void previewHeld(bool held) override;

private:
    ImportTarget target() const;

    QLineEdit *m_category;
    QLineEdit *m_categoryCode;
    QLineEdit *m_lastSequence;
    QLineEdit *m_warehouse;
    shell::ImportRowsOf<ImportRow> *m_model;
};

} // namespace stock
