#pragma once
// "仓库数据导入": goods of one category with their opening stock in one warehouse, from a
// workbook. "物品类别" and "所在仓库" are filled only by their choosers (double-click);
// "数据导入" reads the chosen .xlsx or .xls and shows every row with its provisional code
// and its problem, if any; "保存资料" writes the rows without a problem in one transaction;
// "格式导出" writes the empty template (eight titles, the barcode column as text) and
// opens it. Reading, checking and saving show progress and can be cancelled. While a
// preview is held the choosers stay locked, but "数据导入" may read a corrected sheet again:
// each reading replaces the preview, or leaves none when it fails or is cancelled.

#include "shell/common/formframe.h"
#include "stock/goodsimport/goodsimportservice.h"

#include <functional>

class QAbstractTableModel;
class QLineEdit;
class QPushButton;

namespace shell { class DataGrid; }

namespace stock {

class ImportRowsModel;

class TInitFactoryInfoForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TInitFactoryInfoForm(QWidget *parent);

    // The open dialog; tests answer it with a path (empty: nothing chosen).
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);

    shell::DataGrid *grid() const { return m_grid; }
    const QList<ImportRow> &rows() const;

    void importData();      // "数据导入"
    void saveData();        // "保存资料"
    void exportTemplate();  // "格式导出"
    void chooseCategory();
    void chooseWarehouse();

private:
    ImportTarget target() const;
    void setRows(const QList<ImportRow> &rows);
    void setSelecting(bool selecting);

    QLineEdit *m_category;
    QLineEdit *m_categoryCode;
    QLineEdit *m_lastSequence;
    QLineEdit *m_warehouse;
    shell::DataGrid *m_grid;
    shell::DataGrid *m_template;
    ImportRowsModel *m_model;
    ImportRowsModel *m_templateModel;
    QPushButton *m_import;
    QPushButton *m_save;
};

} // namespace stock
