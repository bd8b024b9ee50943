#include "shell/common/gridexport.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridproxy.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/savepath.h"
#include "shell/core/csvtext.h"
#include "shell/core/workbookwriter.h"
#include "store/displayformat.h"
#include "store/querymodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QUrl>

#include <charconv>
#include <string>
#include <vector>

namespace shell {

namespace {

FileOpener &opener()
{
    static FileOpener f;
    return f;
}

bool openWithDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// A figure as shown ("1,234.50", "-3", "0.125"): written as a number whose cell format
// shows exactly the same text, so the spreadsheet can add it up. The format is told by
// whether the figure is grouped and its number of decimals.
struct Figure {
    double value = 0;
    bool grouped = false;
    int decimals = 0;
};

bool figureOf(std::string_view text, Figure *out)
{
    // Read by hand, not by a regular expression: an export asks this of every cell.
    // Accepted: -?(\d{1,3}(,\d{3})+|\d+)(\.\d+)?
    const size_t n = text.size();
    size_t i = 0;
    if (i < n && text[i] == '-')
        ++i;
    const size_t integerStart = i;
    const auto isDigit = [&](size_t at) { return text[at] >= '0' && text[at] <= '9'; };
    int run = 0;
    bool grouped = false;
    for (; i < n; ++i) {
        if (isDigit(i)) {
            ++run;
        } else if (text[i] == ',') {
            if (grouped ? run != 3 : (run < 1 || run > 3))
                return false;
            grouped = true;
            run = 0;
        } else {
            break;
        }
    }
    if (grouped ? run != 3 : run == 0)
        return false;
    // Leading zeros ("0012") are codes, not figures.
    if (i - integerStart > 1 && text[integerStart] == '0')
        return false;
    int decimals = 0;
    if (i < n && text[i] == '.') {
        for (++i; i < n && isDigit(i); ++i)
            ++decimals;
        if (decimals == 0)
            return false;
    }
    if (i != n)
        return false;
    char digits[64];
    size_t length = 0;
    for (char c : text) {
        if (c == ',')
            continue;
        if (length == sizeof digits)
            return false;
        digits[length++] = c;
    }
    if (length > 15)
        return false;   // beyond a double's exact digits: keep the text
    if (std::from_chars(digits, digits + length, out->value).ec != std::errc())
        return false;
    out->grouped = grouped;
    out->decimals = decimals;
    return true;
}

QByteArray figureFormat(const Figure &f)
{
    return QByteArray(f.grouped ? "#,##0" : "0") + (f.decimals > 0 ? "." + QByteArray(f.decimals, '0') : QByteArray());
}

QString suggestedName(DataGrid *grid)
{
    QString name = grid->window()->windowTitle().trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]+")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("导出");
    return QStringLiteral("%1-%2.xlsx").arg(name, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

} // namespace

void setFileOpener(FileOpener f)
{
    opener() = std::move(f);
}

bool openFile(const QString &path)
{
    return opener() ? opener()(path) : openWithDesktop(path);
}

namespace {

// A grid's shown columns, walked record by record (paged queries read on), each cell as the
// grid shows it: the text, and whether it is a plain figure a spreadsheet can add up.
struct GridCell {
    std::string text;
    bool isFigure = false;
    Figure figure;
};

struct GridWalk {
    QList<int> columns;
    QStringList titles;
    std::vector<double> widths;     // in characters of a spreadsheet's default font
    QStringList textFieldColumns;   // declared fields of the columns, for the text-only ones
};

GridWalk gridWalkOf(DataGrid *grid)
{
    GridWalk walk;
    walk.columns = grid->visibleColumns();
    GridProxy *proxy = grid->proxy();
    // A spreadsheet column is as wide as its widest digit times the width: about 7 pixels
    // a character in the default font, with 5 pixels of margin.
    const QFontMetrics metrics(grid->view()->font());
    const double pixelsPerCharacter = qMax(1, metrics.horizontalAdvance(QLatin1Char('0')));
    for (int c : walk.columns) {
        walk.titles << grid->columnTitle(c);
        const GridColumn *declared = proxy->column(c);
        walk.textFieldColumns << (declared ? declared->field : QString());
        walk.widths.push_back(qMax(0, grid->view()->columnWidth(c) - 5) / pixelsPerCharacter);
    }
    return walk;
}

// Calls row(cells) for each record; stops early when it returns false, when progress says
// cancel (cancelled set) or at the sheet's last row (truncated set). Returns the records read.
int walkGridRows(DataGrid *grid, const GridWalk &walk, int maxRecords, const std::function<bool(int)> &progress,
                 const std::function<bool(const std::vector<GridCell> &)> &row, bool *cancelled, bool *truncated)
{
    GridProxy *proxy = grid->proxy();
    // Per column, decided once: the mask's formatter, and whether the field holds figures
    // (a number mask over numbers or decimal text). A cell is a figure when its field holds
    // figures or its value is a number, and its display text is a plain figure.
    std::vector<store::MaskFormatter> formatters;
    std::vector<bool> figureColumn;
    for (int c : walk.columns) {
        const GridColumn *declared = proxy->column(c);
        const QString mask = declared ? declared->mask : QString();
        formatters.emplace_back(mask);
        figureColumn.push_back(!mask.isEmpty() && mask.compare(QLatin1String("YYYY-MM-DD"), Qt::CaseInsensitive) != 0);
    }
    // Moving through the rows must not repaint the form each time.
    grid->view()->setUpdatesEnabled(false);
    QAbstractItemModel *model = grid->model();
    std::vector<GridCell> cells(size_t(walk.columns.size()));
    int record = 0;
    for (;; ++record) {
        if (record >= maxRecords) {
            *truncated = true;
            break;
        }
        if (record >= grid->rowCount()) {
            if (!model->canFetchMore({}))
                break;
            model->fetchMore({});
            if (record >= grid->rowCount())
                break;
        }
        for (int i = 0; i < walk.columns.size(); ++i) {
            // The value the grid shows: an edit held or written back, else the model's.
            const QVariant value = model->data(model->index(record, walk.columns[i]));
            const std::optional<QVariant> edited = proxy->editedValue(record, walk.columns[i]);
            GridCell &cell = cells[size_t(i)];
            cell.text.clear();
            formatters[size_t(i)].append(edited ? *edited : value, &cell.text);
            cell.isFigure = !cell.text.empty() && (figureColumn[size_t(i)] || isNumberValue(value))
                            && figureOf(cell.text, &cell.figure);
        }
        if (!row(cells)) {
            ++record;
            break;
        }
        if (progress && (record + 1) % 200 == 0 && !progress(record + 1)) {
            ++record;
            *cancelled = true;
            break;
        }
    }
    if (record > 0)
        grid->setCurrentRow(record - 1);
    grid->view()->setUpdatesEnabled(true);
    return record;
}

// Written beside the target under another name and renamed when whole: a cancelled or
// failed export leaves no half-written file where the user looks for it.
bool putInPlace(const QString &partial, const QString &path, WorkbookResult *out)
{
    if (QFile::exists(path) && !QFile::remove(path)) {
        out->error = QStringLiteral("无法覆盖文件 %1").arg(QDir::toNativeSeparators(path));
        QFile::remove(partial);
        return false;
    }
    if (!QFile::rename(partial, path)) {
        out->error = QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(path));
        QFile::remove(partial);
        return false;
    }
    out->written = true;
    return true;
}

} // namespace

WorkbookResult writeGridWorkbook(DataGrid *grid, const QString &path, const std::function<bool(int)> &progress,
                                 const QStringList &textFields)
{
    WorkbookResult out;
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    WorkbookWriter book;
    if (!book.open(partial)) {
        out.error = QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(path));
        return out;
    }
    const GridWalk walk = gridWalkOf(grid);
    for (int i = 0; i < walk.columns.size(); ++i) {
        if (textFields.contains(walk.textFieldColumns[i]) && !walk.textFieldColumns[i].isEmpty())
            book.setColumnStyle(i, book.numberStyle("@"));
        book.setColumnWidth(i, walk.widths[size_t(i)]);
    }
    // The titles bold, kept in view and carrying the filter buttons.
    book.freezeTopRow();
    book.setAutoFilter(int(walk.columns.size()));
    const int title = book.titleStyle();
    book.beginRow();
    for (int i = 0; i < walk.titles.size(); ++i)
        book.addText(i, QStringView(walk.titles[i]), title);
    book.endRow();

    // Styles by figure format: grouped or not, and the number of decimals.
    QHash<int, int> figureStyles;
    auto styleFor = [&](const Figure &f) {
        const int key = f.decimals * 2 + (f.grouped ? 1 : 0);
        auto it = figureStyles.constFind(key);
        if (it == figureStyles.cend())
            it = figureStyles.insert(key, book.numberStyle(figureFormat(f)));
        return *it;
    };
    out.rows = walkGridRows(grid, walk, WorkbookWriter::kMaxRows - 1, progress, [&](const std::vector<GridCell> &cells) {
        book.beginRow();
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].text.empty())
                continue;
            if (cells[i].isFigure)
                book.addNumber(int(i), cells[i].figure.value, styleFor(cells[i].figure));
            else
                book.addText(int(i), std::string_view(cells[i].text));
        }
        book.endRow();
        return !book.failed();
    }, &out.cancelled, &out.truncated);

    if (out.cancelled) {
        book.abandon();
        return out;
    }
    // A page that failed to load ended the list early: a shorter workbook would pass for the
    // whole list, so none is written.
    if (const QString interrupted = grid->readError(); !interrupted.isEmpty()) {
        book.abandon();
        out.error = interrupted;
        return out;
    }
    if (!book.finish()) {
        out.error = book.error();
        return out;
    }
    putInPlace(partial, path, &out);
    return out;
}

WorkbookResult writeGridCsv(DataGrid *grid, const QString &path, const std::function<bool(int)> &progress)
{
    WorkbookResult out;
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        out.error = QStringLiteral("无法创建文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return out;
    }
    const GridWalk walk = gridWalkOf(grid);
    QByteArray bytes = csvByteOrderMark() + csvLine(walk.titles);
    QStringList fields;
    out.rows = walkGridRows(grid, walk, INT_MAX, progress, [&](const std::vector<GridCell> &cells) {
        fields.clear();
        for (const GridCell &cell : cells)
            fields << QString::fromStdString(cell.text);
        bytes += csvLine(fields);
        if (bytes.size() >= (1 << 20)) {
            if (file.write(bytes) != bytes.size())
                return false;
            bytes.clear();
        }
        return true;
    }, &out.cancelled, &out.truncated);
    const bool written = !out.cancelled && file.write(bytes) == bytes.size() && file.flush();
    const QString why = file.errorString();
    file.close();
    if (out.cancelled) {
        QFile::remove(partial);
        return out;
    }
    if (const QString interrupted = grid->readError(); !interrupted.isEmpty() || !written) {
        QFile::remove(partial);
        out.error = written ? interrupted : QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), why);
        return out;
    }
    putInPlace(partial, path, &out);
    return out;
}

ExportResult exportGrid(DataGrid *grid, const ExportOptions &options)
{
    QWidget *parent = grid->window();
    if (grid->isEmpty() && !options.titlesWhenEmpty) {
        Messages::info(parent, options.emptyMessage);
        return ExportResult::Empty;
    }
    const QString path = !options.filePath.isEmpty()
                             ? options.filePath
                             : askSavePath(parent, QStringLiteral("导出"), suggestedName(grid),
                                           {QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("CSV 文件 (*.csv)")});
    if (path.isEmpty())
        return ExportResult::Cancelled;
    const bool csv = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);

    // Progress for long exports; the total is known for queries and in-memory lines.
    qint64 total = grid->rowCount();
    if (store::QueryModel *query = grid->queryModel(); query && query->canFetchMore()) {
        try {
            total = query->totals({}).rows;
        } catch (...) {
        }
    }
    QProgressDialog progress(QStringLiteral("正在导出数据..."), QStringLiteral("取消"), 0, int(qMin<qint64>(total, INT_MAX)),
                             parent);
    progress.setWindowTitle(QStringLiteral("导出"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(total > 2000 ? 300 : 60000);
    const auto step = [&](int done) {
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    const WorkbookResult written = csv ? writeGridCsv(grid, path, step) : writeGridWorkbook(grid, path, step, options.textFields);
    progress.reset();

    if (written.cancelled)
        return ExportResult::Cancelled;
    if (!written.written) {
        Messages::error(parent, options.errorText + QStringLiteral("\n") + written.error);
        return ExportResult::WriteFailed;
    }
    if (written.truncated)
        Messages::warning(parent, QStringLiteral("只导出了前 %1 条记录。").arg(written.rows));
    const bool opened = opener() ? opener()(path) : openWithDesktop(path);
    if (!opened) {
        Messages::error(parent, options.errorText + QStringLiteral("\n导出的文件已保存在：") + QDir::toNativeSeparators(path));
        return ExportResult::OpenFailed;
    }
    return ExportResult::Opened;
}

} // namespace shell
