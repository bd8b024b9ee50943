#pragma once
// The form of an import from a workbook (the goods import "仓库数据导入", the customer
// import "客户资料导入"): "数据导入" reads the chosen .xlsx, .xls or .csv and shows every row
// with its problem or warning (shell/core/sheetimport.h); "保存资料" writes the rows without a
// problem in one transaction, after asking when some are left out; "格式导出" writes the
// empty template and opens it; "关闭". Reading, checking and saving show progress and can be
// cancelled. Each reading replaces the preview, or leaves none when it fails or is cancelled;
// a failed save leaves the preview for another try.
//
// A derived form adds its own boxes to body(), then calls setUpImport() with its rows'
// model and grid columns, and answers the hooks below through its service.

#include "shell/common/formframe.h"
#include "shell/common/gridcolumn.h"
#include "shell/core/sheetimport.h"
#include "shell/core/workbookcell.h"

#include <QAbstractTableModel>
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace shell {

class DataGrid;

// The rows of a preview for its grid, by field name: the rows' own fields, then "行号",
// "问题" and "提醒". A row with a problem is red, one with a warning only dark yellow.
class ImportRowsModel : public QAbstractTableModel {
public:
    ImportRowsModel(const QStringList &fields, QObject *parent);

    int records() const { return rowCount(); }
    int savable() const;
    virtual void clear() = 0;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    virtual int size() const = 0;
    virtual const ImportRecord &record(int row) const = 0;
    virtual QVariant value(int row, int field) const = 0;

private:
    QStringList m_fields;
};

// The model over one import's rows; `values` gives a row's field by its index in `fields`.
template <class Row>
class ImportRowsOf : public ImportRowsModel {
public:
    using Values = std::function<QVariant(const Row &row, int field)>;
    ImportRowsOf(const QStringList &fields, Values values, QObject *parent)
        : ImportRowsModel(fields, parent), m_values(std::move(values))
    {
    }
    void setRows(const QList<Row> &rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    const QList<Row> &rows() const { return m_rows; }
    void clear() override { setRows({}); }

protected:
    int size() const override { return int(m_rows.size()); }
    const ImportRecord &record(int row) const override { return m_rows[row]; }
    QVariant value(int row, int field) const override { return m_values(m_rows[row], field); }

private:
    QList<Row> m_rows;
    Values m_values;
};

// The words of one import's form.
struct ImportTexts {
    QString subject;            // what is imported, in the messages: "物品资料", "客户资料"
    QString importHint;         // the buttons' hints
    QString saveHint;
    QString templateHint;
    QString closeHint;
    QString gridName;           // the grids' accessible names
    QString gridHint;
    QString templateName;
    QString fileDialogTitle;    // the open dialog's title
    QString loaded;             // told after a reading
    QString savedStatus;        // "...共导入%1个物品。": %1 the rows saved
    QString templateError;      // the template export's failure text
    QStringList templateTextFields;   // template columns formatted as text
};

class ImportForm : public FunctionForm {
    Q_OBJECT
public:
    // The open dialog; tests answer it with a path (empty: nothing chosen).
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);

    DataGrid *grid() const { return m_grid; }

    void importData();      // "数据导入"
    void saveData();        // "保存资料"
    void exportTemplate();  // "格式导出"

protected:
    ImportForm(QWidget *parent, const QString &title, ImportTexts texts);

    // The preview grid (its columns over `model`, which the form owns) below `layout`'s
    // boxes, the hidden template grid (`templateColumns`: the sheet's columns, by field and
    // title), and the four buttons.
    void setUpImport(QVBoxLayout *layout, ImportRowsModel *model, const QList<GridColumn> &columns,
                     const QList<GridColumn> &templateColumns);
    QPushButton *importButton() const { return m_import; }

    // The sheet's columns the reading keeps.
    virtual int sheetColumns() const = 0;
    // Before a file is chosen: false (after showing why) stops the import.
    virtual bool readyToImport() { return true; }
    // Checks the sheet's rows through the service and puts them into the model; throws as a
    // service does (run inside callService).
    virtual void checkSheet(const QList<WorkbookRow> &rows, const ImportProgress &progress) = 0;
    // The refusal of a save with nothing to save; throws.
    virtual void checkSavable() = 0;
    // Saves the model's rows without a problem through the service; returns how many.
    virtual int saveRows(const ImportProgress &progress) = 0;
    // A preview is now held (after a reading) or no longer (after a save).
    virtual void previewHeld(bool held) { Q_UNUSED(held); }

private:
    ImportTexts m_texts;
    DataGrid *m_grid = nullptr;
    DataGrid *m_template = nullptr;
    ImportRowsModel *m_model = nullptr;
    QPushButton *m_import = nullptr;
};

} // namespace shell
