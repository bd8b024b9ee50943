/*
 * Implements the import preview model and the import form's actions. ImportRowsModel shows a
 * derived model's rows with three record columns after their own fields, and colours each row by
 * its record. setUpImport builds the preview grid over the derived form's model, a hidden template
 * grid and the buttons. importData asks, lets the derived form refuse, reads the chosen file, then
 * runs the derived checkSheet inside callService. saveData runs checkSavable and saveRows the same
 * way, and exportTemplate writes the template grid. A file chooser set through setFileChooser
 * replaces the open dialog for every form.
 */
#include "shell/common/importform.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/savepath.h"
#include "shell/common/servicecall.h"
#include "shell/core/workbook.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace shell {

namespace {

// Appended to every model's own fields. data() finds the first of these columns at m_fields.size()
// minus three.
const QStringList kRecordFields = {QStringLiteral("行号"), QStringLiteral("问题"), QStringLiteral("提醒")};

ImportForm::FileChooser &importFileChooser()
{
    static ImportForm::FileChooser chooser;
    return chooser;
}

// A progress dialog over the form for one phase of long work.
class ImportProgressDialog {
public:
    // qMax keeps the range non-empty: with no rows to check, 0..0 would turn QProgressDialog into
    // a busy indicator.
    ImportProgressDialog(QWidget *parent, const QString &title, const QString &text, int maximum)
        : m_dialog(text, QStringLiteral("取消"), 0, qMax(1, maximum), parent)
    {
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::WindowModal);
        // Work that finishes within 300 ms never shows the dialog at all.
        m_dialog.setMinimumDuration(300);
        // Reaching the maximum neither resets nor hides the dialog, so it lasts until its scope
        // ends.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
    }
    // Processing events lets the cancel button and repaints be handled during long work. The
    // callers' progress callbacks return this value, so false asks the work to stop.
    bool step(int value)
    {
        m_dialog.setValue(value);
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

ImportRowsModel::ImportRowsModel(const QStringList &fields, QObject *parent)
    : QAbstractTableModel(parent), m_fields(fields + kRecordFields)
{
}

// Counts the rows whose record is ok(). The form's messages take records() minus this as the
// number of rows with a problem.
int ImportRowsModel::savable() const
{
    int n = 0;
    for (int i = 0; i < size(); ++i)
        n += record(i).ok() ? 1 : 0;
    return n;
}

int ImportRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root index has rows or columns.
    return parent.isValid() ? 0 : size();
}

int ImportRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ImportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections past the field list fall back to the base class's numbering.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) && section < m_fields.size())
        return m_fields[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant ImportRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    const ImportRecord &r = record(index.row());
    // The colour is decided before the display-role check. A problem makes the row red, a warning
    // alone makes it dark yellow, and neither leaves the view's default colour.
    if (role == Qt::ForegroundRole) {
        if (!r.ok())
            return QBrush(Qt::red);
        return r.warning.isEmpty() ? QVariant() : QVariant(QBrush(Qt::darkYellow));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // For example, with fields {编码, 名称}, own is 2: columns 0 and 1 come from value(), and 2, 3 and
    // 4 are 行号, 问题 and 提醒.
    const int own = int(m_fields.size() - kRecordFields.size());
    if (index.column() < own)
        return value(index.row(), index.column());
    switch (index.column() - own) {
    case 0: return r.sheetRow;
    case 1: return r.problem;
    case 2: return r.warning;
    default: return {};
    }
}

void ImportForm::setFileChooser(FileChooser chooser)
{
    importFileChooser() = std::move(chooser);
}

ImportForm::ImportForm(QWidget *parent, const QString &title, ImportTexts texts)
    : FunctionForm(parent, title), m_texts(std::move(texts))
{
}

void ImportForm::setUpImport(QVBoxLayout *layout, ImportRowsModel *model, const QList<GridColumn> &columns,
                             const QList<GridColumn> &templateColumns)
{
    m_model = model;
    // Stretch factor 1 gives the grid the layout's spare height below the derived form's boxes.
    m_grid = new DataGrid(body());
    m_grid->setAccessibleName(m_texts.gridName);
    m_grid->setColumns(columns);
    m_grid->setModel(m_model);
    m_grid->setFindEnabled(true);
    layout->addWidget(m_grid, 1);
    setHint(m_grid, m_texts.gridHint);

    // The template: the sheet's titles, no rows.
    QStringList fields;
    for (const GridColumn &c : templateColumns)
        fields.append(c.field);
    // A model with zero rows whose headers are the field names, so an export with titlesWhenEmpty
    // writes only the title row.
    auto *templateModel = new QStandardItemModel(0, int(fields.size()), this);
    templateModel->setHorizontalHeaderLabels(fields);
    m_template = new DataGrid(body());
    m_template->setAccessibleName(m_texts.templateName);
    m_template->setColumns(templateColumns);
    m_template->setModel(templateModel);
    // Never shown; it exists only as the source for exportTemplate.
    m_template->hide();

    m_import = addButton(QStringLiteral("数据导入"), m_texts.importHint);
    QPushButton *save = addButton(QStringLiteral("保存资料"), m_texts.saveHint);
    QPushButton *templateButton = addButton(QStringLiteral("格式导出"), m_texts.templateHint);
    QPushButton *close = addButton(QStringLiteral("关闭"), m_texts.closeHint);
    connect(m_import, &QPushButton::clicked, this, &ImportForm::importData);
    connect(save, &QPushButton::clicked, this, &ImportForm::saveData);
    connect(templateButton, &QPushButton::clicked, this, &ImportForm::exportTemplate);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void ImportForm::importData()
{
    // The order is confirmation, then the derived form's readyToImport, and only then the file
    // choice.
    if (!Messages::question(this, QStringLiteral("您真的要进行数据导入操作吗？"), QStringLiteral("警告信息")))
        return;
    if (!readyToImport())
        return;
    // An empty path from either the chooser or the dialog means nothing was chosen, and the import
    // ends with the preview untouched.
    const QString path = importFileChooser()
        ? importFileChooser()(this)
        // Starts where the template was exported to.
        : QFileDialog::getOpenFileName(this, m_texts.fileDialogTitle, lastSaveFolder(),
                                       QStringLiteral("EXCEL或CSV文件 (*.xlsx *.xls *.csv);;所有文件 (*)"));
    if (path.isEmpty())
        return;

    // A new reading replaces the preview whatever becomes of it: never half of one.
    m_model->clear();
    WorkbookRead read;
    {
        // Each progress dialog is gone before any message about its work is shown.
        ImportProgressDialog progress(this, title(), QStringLiteral("正在读取工作簿..."), 1000);
        WorkbookOptions options;
        options.columns = sheetColumns();
        options.progress = [&](int permille) { return progress.step(permille); };
        read = readWorkbook(path, options);
    }
    if (!read.ok()) {
        // A cancelled reading only sets the status line; any other failure shows its error in a
        // warning box.
        if (read.cancelled)
            showStatus(read.error);
        else
            Messages::warning(this, read.error);
        return;
    }
    // callService answers false when the check threw. The model is then cleared, because
    // checkSheet may already have put part of the rows into it.
    const bool checked = callService(this, [&] {
        ImportProgressDialog progress(this, title(), QStringLiteral("正在检查%1...").arg(m_texts.subject),
                                      int(read.rows.size()) * 2);
        checkSheet(read.rows, [&](int done, int) { return progress.step(done); });
    });
    if (!checked) {
        m_model->clear();
        return;
    }
    // Called only after a successful check, so the derived form knows a preview is held.
    previewHeld(true);
    Messages::info(this, m_texts.loaded);
    // For example, 10 records with 7 savable give "共10行…其中3行有问题".
    showStatus(QStringLiteral("共%1行%2,其中%3行有问题(见问题列),保存时不导入。")
                   .arg(m_model->records())
                   .arg(m_texts.subject)
                   .arg(m_model->records() - m_model->savable()));
}

void ImportForm::saveData()
{
    // checkSavable throws when there is nothing to save; callService then shows that refusal and
    // the save stops.
    if (!callService(this, [&] { checkSavable(); }))
        return;
    const int savable = m_model->savable();
    const int problems = m_model->records() - savable;
    // The question is asked only when some rows will be left out. For example, 10 records with 7
    // savable ask about 3 problem rows and 7 to save.
    if (problems > 0
        && !Messages::question(this, QStringLiteral("有%1行%2有问题,不会导入;保存其余的%3行吗？")
                                         .arg(problems)
                                         .arg(m_texts.subject)
                                         .arg(savable)))
        return;
    int saved = 0;
    // If saveRows throws, saved stays 0 and done is false.
    const bool done = callService(this, [&] {
        ImportProgressDialog progress(this, title(), QStringLiteral("正在保存%1...").arg(m_texts.subject), savable);
        saved = saveRows([&](int n, int) { return progress.step(n); });
    });
    if (!done)
        return;     // rolled back; the preview stays for another try
    // Only a completed save clears the preview and tells the derived form it is no longer held.
    m_model->clear();
    previewHeld(false);
    showStatus(m_texts.savedStatus.arg(saved));
}

void ImportForm::exportTemplate()
{
    ExportOptions options;
    // The template has no rows, so this option is what makes its titles appear in the file.
    options.titlesWhenEmpty = true;
    options.errorText = m_texts.templateError;
    options.textFields = m_texts.templateTextFields;
    exportGrid(m_template, options);
}

} // namespace shell
