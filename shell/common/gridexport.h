#pragma once
// Export of a grid to a spreadsheet: row 1 holds the titles of the shown columns, packed
// to the left, bold, kept in view and with filter buttons; then one row per record with
// each cell's display text (figures stay numbers, shown as on screen), the columns as wide
// as on screen. The user picks the file in a save dialog (the last folder used): an .xlsx
// workbook, or CSV (shell/core/csvtext.h); it is opened with the desktop's program. An
// empty grid is refused with the form's message; afterwards the grid stands on its last
// record.
//
//   void TFindFeeNoteForm::exportClicked() {
//       shell::exportGrid(m_grid);       // the standard texts
//   }

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace shell {

class DataGrid;

struct ExportOptions {
    QString emptyMessage = QStringLiteral("没有记录可以导出,谢谢合作!");
    // Shown when the file cannot be written or no program opens it. Forms use one of
    // "错误，请确认已经安装EXCEL电子表格软件.", "错误，请确认已经安装EXCEL",
    // "错误，请确认已经安装EXCEL2000以上程序!".
    QString errorText = QStringLiteral("错误，请确认已经安装EXCEL电子表格软件.");
    QString filePath;       // empty: asked (shell/common/savepath.h), named after the form; .csv writes CSV
    // An empty grid writes its title row instead of being refused (a template, or a
    // statistics tab that found nothing).
    bool titlesWhenEmpty = false;
    // Fields whose whole column is formatted as text, so what is typed into it later
    // (a barcode "0012") keeps its leading zeros.
    QStringList textFields;
};

enum class ExportResult { Empty, WriteFailed, OpenFailed, Opened, Cancelled };

ExportResult exportGrid(DataGrid *grid, const ExportOptions &options = {});

// Writes the grid to path without any message. progress(rowsWritten) may return false
// to cancel: nothing is left at path then (the workbook is written to a temporary file
// beside it and renamed when complete; a file already there stays as it was). A sheet
// holds at most 1,048,575 records.
struct WorkbookResult {
    bool written = false;
    QString error;          // why it was not written
    int rows = 0;           // records written
    bool truncated = false; // stopped by the sheet's size
    bool cancelled = false; // stopped by the user: no file written
};
WorkbookResult writeGridWorkbook(DataGrid *grid, const QString &path, const std::function<bool(int)> &progress = {},
                                 const QStringList &textFields = {});

// The same as CSV (no sheet limit); the result's `truncated` is never set.
WorkbookResult writeGridCsv(DataGrid *grid, const QString &path, const std::function<bool(int)> &progress = {});

// Opens a written file with the desktop's program for it. Tests replace it.
using FileOpener = std::function<bool(const QString &path)>;
void setFileOpener(FileOpener opener);   // empty: the desktop's own
bool openFile(const QString &path);

} // namespace shell
