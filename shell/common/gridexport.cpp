#include "shell/common/gridexport.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridproxy.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/core/workbookwriter.h"
#include "store/displayformat.h"
#include "store/querymodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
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

QString defaultPath(DataGrid *grid)
{
    QString name = grid->window()->windowTitle().trimmed();
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]+")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("导出");
    return QDir(exportFolder()).filePath(
        QStringLiteral("%1-%2.xlsx").arg(name, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

} // namespace

QString exportFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    const QString folder = QDir(base).filePath(QStringLiteral("导出数据"));
    QDir().mkpath(folder);
    return folder;
}

void setFileOpener(FileOpener f)
{
    opener() = std::move(f);
}

bool openFile(const QString &path)
{
    return opener() ? opener()(path) : openWithDesktop(path);
}

WorkbookResult writeGridWorkbook(DataGrid *grid, const QString &path, const std::function<bool(int)> &progress,
                                 const QStringList &textFields)
{
    WorkbookResult out;
    // Written beside the target under another name, renamed when whole: a cancelled or
    // failed export leaves no half-written workbook where the user looks for it.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    WorkbookWriter book;
    if (!book.open(partial)) {
        out.error = QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(path));
        return out;
    }

    const QList<int> columns = grid->visibleColumns();
    GridProxy *proxy = grid->proxy();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn *declared = proxy->column(columns[i]);
        if (declared && textFields.contains(declared->field))
            book.setColumnStyle(i, book.numberStyle("@"));
    }
    book.beginRow();
    for (int i = 0; i < columns.size(); ++i)
        book.addText(i, QStringView(grid->columnTitle(columns[i])));
    book.endRow();

    // Per column, decided once: the mask's formatter, and whether the field holds figures
    // (a number mask over numbers or decimal text). A cell is written as a number when its
    // field holds figures or its value is a number, and its display text is a plain figure.
    std::vector<store::MaskFormatter> formatters;
    std::vector<bool> figureColumn;
    for (int c : columns) {
        const GridColumn *declared = proxy->column(c);
        const QString mask = declared ? declared->mask : QString();
        formatters.emplace_back(mask);
        figureColumn.push_back(!mask.isEmpty() && mask.compare(QLatin1String("YYYY-MM-DD"), Qt::CaseInsensitive) != 0);
    }
    // Styles by figure format: grouped or not, and the number of decimals.
    QHash<int, int> figureStyles;
    auto styleFor = [&](const Figure &f) {
        const int key = f.decimals * 2 + (f.grouped ? 1 : 0);
        auto it = figureStyles.constFind(key);
        if (it == figureStyles.cend())
            it = figureStyles.insert(key, book.numberStyle(figureFormat(f)));
        return *it;
    };

    // Moving through the rows must not repaint the form each time.
    grid->view()->setUpdatesEnabled(false);
    QAbstractItemModel *model = grid->model();
    std::string text;
    int row = 0;
    for (;; ++row) {
        if (row + 1 >= WorkbookWriter::kMaxRows) {
            out.truncated = true;
            break;
        }
        if (row >= grid->rowCount()) {
            if (!model->canFetchMore({}))
                break;
            model->fetchMore({});
            if (row >= grid->rowCount())
                break;
        }
        book.beginRow();
        for (int i = 0; i < columns.size(); ++i) {
            // The value the grid shows: an edit held or written back, else the model's.
            const QVariant value = model->data(model->index(row, columns[i]));
            const std::optional<QVariant> edited = proxy->editedValue(row, columns[i]);
            text.clear();
            formatters[size_t(i)].append(edited ? *edited : value, &text);
            if (text.empty())
                continue;
            Figure figure;
            if ((figureColumn[size_t(i)] || isNumberValue(value)) && figureOf(text, &figure))
                book.addNumber(i, figure.value, styleFor(figure));
            else
                book.addText(i, std::string_view(text));
        }
        book.endRow();
        if (book.failed()) {
            ++row;
            break;
        }
        if (progress && (row + 1) % 200 == 0 && !progress(row + 1)) {
            ++row;
            out.cancelled = true;
            break;
        }
    }
    if (row > 0)
        grid->setCurrentRow(row - 1);
    grid->view()->setUpdatesEnabled(true);

    out.rows = row;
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
    if (QFile::exists(path) && !QFile::remove(path)) {
        out.error = QStringLiteral("无法覆盖文件 %1").arg(QDir::toNativeSeparators(path));
        QFile::remove(partial);
        return out;
    }
    if (!QFile::rename(partial, path)) {
        out.error = QStringLiteral("无法创建文件 %1").arg(QDir::toNativeSeparators(path));
        QFile::remove(partial);
        return out;
    }
    out.written = true;
    return out;
}

ExportResult exportGrid(DataGrid *grid, const ExportOptions &options)
{
    QWidget *parent = grid->window();
    if (grid->isEmpty() && !options.titlesWhenEmpty) {
        Messages::info(parent, options.emptyMessage);
        return ExportResult::Empty;
    }
    const QString path = options.filePath.isEmpty() ? defaultPath(grid) : options.filePath;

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
    const WorkbookResult written = writeGridWorkbook(grid, path, [&](int done) {
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    }, options.textFields);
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
