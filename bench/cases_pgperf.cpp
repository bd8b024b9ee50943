// Long lists, export and start-up: a year of settlements scrolled to its last row through
// the grid's model, 100,000 rows × 20 columns exported to .xlsx through the grid, and the
// program's start from launch to the login form and on to the main window.

#include "bench/cases.h"
#include "print/forms/preview.h"
#include "print/layouts/countsheet.h"
#include "print/renderer.h"
#include "shell/common/datagrid.h"
#include "stock/stocktake/stocktakeservice.h"
#include "stock/views/stockviewsservice.h"
#include "shell/common/gridexport.h"
#include "shell/core/workbookwriter.h"
#include "store/displayformat.h"
#include "store/querymodel.h"
#include "workshop/queries/notequeries.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

namespace bench {

namespace {

// 业务流水's columns and two computed ones: 20 fields of text, dates and figures.
const QString kExportColumns = QStringLiteral(
    "自动编号, 单据编号, 物品编号, 物品名称, 物品规格, 物品单位, 业务名称, 统计标志, 发生时间, 部门名称, 入库数量, "
    "入库金额, 出库数量, 出库金额, 经办人, 当时库存, 当时库存金额, 单价, 入库数量 - 出库数量 AS 变动数量, "
    "入库金额 - 出库金额 AS 变动金额");
// Size of the ledger window exported below.
constexpr int kExportRows = 100000;

// One grid column per entry of kExportColumns with a display mask by kind: quantities "##0.###",
// money "##0.00", the time as a date, none for the rest.
QList<shell::GridColumn> exportGridColumns()
{
    QList<shell::GridColumn> columns;
    const QStringList figures{QStringLiteral("入库数量"), QStringLiteral("出库数量"), QStringLiteral("当时库存"),
                              QStringLiteral("变动数量")};
    const QStringList money{QStringLiteral("入库金额"), QStringLiteral("出库金额"), QStringLiteral("当时库存金额"),
                            QStringLiteral("单价"), QStringLiteral("变动金额")};
    // Splitting relies on the constant's ", " separator; " AS " keeps the alias, so "入库数量 - 出库数量
    // AS 变动数量" gives "变动数量".
    for (QString field : kExportColumns.split(QStringLiteral(", "))) {
        field = field.section(QStringLiteral(" AS "), -1).trimmed();
        shell::GridColumn c{field};
        if (figures.contains(field))
            c.mask = QStringLiteral("##0.###");
        else if (money.contains(field))
            c.mask = QStringLiteral("##0.00");
        else if (field == QLatin1String("发生时间"))
            c.mask = QStringLiteral("YYYY-MM-DD");
        columns << c;
    }
    return columns;
}

// The floor of the export: the same rows straight from the statement into the same
// writer (figures as numbers, the rest as text), without the grid's display masks.
void exportFloor(store::Db &db, const QString &sql, const QString &path)
{
    shell::WorkbookWriter book;
    if (!book.open(path))
        throw store::DbError(book.error());
    // The header row uses the statement's own field names, aliases included.
    QSqlQuery q = db.exec(sql);
    const int columns = q.record().count();
    book.beginRow();
    for (int c = 0; c < columns; ++c)
        book.addText(c, QStringView(q.record().fieldName(c)));
    book.endRow();
    // One buffer is reused for every text cell's UTF-8 bytes.
    std::string text;
    while (q.next()) {
        book.beginRow();
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            bool number = false;
            const double d = v.toDouble(&number);
            if (number && v.metaType().id() != QMetaType::QString) {
                book.addNumber(c, d);
            } else {
                text.clear();
                store::appendUtf8(v.toString(), &text);
                book.addText(c, std::string_view(text));
            }
        }
        book.endRow();
    }
    // A write error surfaces only when the workbook is finished.
    if (!book.finish())
        throw store::DbError(book.error());
}

// A start-up bench process; it ends (untimed) before the next starts and with the bench.
struct StartBench {
    std::unique_ptr<QProcess> process;
    void finish()
    {
        if (!process)
            return;
        // Taken first, because QProcess reports 0 as the id once the process has stopped, and the
        // directory is named by it.
        const qint64 pid = process->processId();
        // Standard input is closed, then up to 30 s is allowed before a kill, and 5 s more for it
        // to end.
        process->closeWriteChannel();
        if (!process->waitForFinished(30000))
            process->kill();
        process->waitForFinished(5000);
        QDir(QDir::temp().filePath(QStringLiteral("juncheng-startbench-%1").arg(pid))).removeRecursively();
        process.reset();
    }
    // Ends the last child when the holder is destroyed.
    ~StartBench() { finish(); }
};

} // namespace

std::vector<Case> pgperfCases(BenchEnv &env)
{
    store::Db &db = env.db;
    std::vector<Case> cases;

    {
        // Scrolling to the last row: the grid fetches page after page of its model until
        // the row is there.
        const workshop::NoteFilter year{env.monthLast.addYears(-1).addDays(1), env.monthLast, QString(), QString()};
        // The statement is built once, outside the timed run.
        const workshop::QueryStatement q = workshop::settlementQuery(db, year);
        Case c;
        c.name = QStringLiteral("settlement_scroll_year");
        c.label = QStringLiteral("settlement query, 1 year, scrolled to its last row");
        c.kind = CaseKind::Query;
        // At least 5 repetitions, e.g. env.reps 200 gives 10.
        c.reps = qMax(5, env.reps / 20);
        c.program.run = [&db, q] {
            store::QueryModel model(db);
            model.run(q.sql, q.params);
            // Fetching until canFetchMore is false loads every page, as scrolling to the last row
            // would.
            while (model.canFetchMore())
                model.fetchMore();
            // An empty year would time no scrolling, so it fails instead.
            if (model.rowCount() == 0)
                throw store::DbError(QStringLiteral("no settlement in the year"));
        };
        c.floor.run = [&db, q] {
            QSqlQuery all = db.exec(q.sql, q.params);
            readAll(all);
        };
        c.note = QStringLiteral("target < 1 s; floor: the whole result read once, forward only");
        cases.push_back(c);
    }

    {
        // Export of 100,000 rows × 20 columns through the grid, as "导出" writes it.
        // The data set's last 100,000 ledger rows as loaded (saves timed meanwhile add more).
        const qint64 last = db.scalar(QStringLiteral("SELECT MAX(自动编号) FROM 业务流水")).toLongLong();
        // The window is fixed when the case is made: with MAX 350,000 it covers ids 250,001 to
        // 350,000, so later inserts don't change it.
        const QString sql = QStringLiteral("SELECT %1 FROM 业务流水 WHERE 自动编号 > %2 AND 自动编号 <= %3 ORDER BY 自动编号")
                                .arg(kExportColumns).arg(last - kExportRows).arg(last);
        // Counted rather than assumed to be 100,000, since ids may have gaps; the export must
        // write exactly this many.
        const int rows = db.scalar(QStringLiteral("SELECT COUNT(*) FROM 业务流水 WHERE 自动编号 > ? AND 自动编号 <= ?"),
                                   {last - kExportRows, last}).toInt();
        auto dir = std::make_shared<QTemporaryDir>();
        // A shared holder of a unique_ptr lets each prepare replace the grid while run reads
        // whichever is current.
        auto grid = std::make_shared<std::unique_ptr<shell::DataGrid>>();
        Case c;
        c.name = QStringLiteral("export_100k");
        c.label = QStringLiteral("export 100,000 rows x 20 columns to .xlsx");
        c.kind = CaseKind::Query;
        c.reps = 3;
        // A fresh grid and its query each repetition, untimed.
        c.program.prepare = [&db, sql, grid] {
            *grid = std::make_unique<shell::DataGrid>();
            (*grid)->setColumns(exportGridColumns());
            (*grid)->showQuery(db, sql);
        };
        c.program.run = [dir, grid, rows] {
            const QString path = dir->filePath(QStringLiteral("export.xlsx"));
            const shell::WorkbookResult r = shell::writeGridWorkbook(grid->get(), path, [](int) { return true; });
            // Any failed write or row count other than the counted window throws.
            if (!r.written || r.rows != rows)
                throw store::DbError(QStringLiteral("export wrote %1 rows: %2").arg(r.rows).arg(r.error));
        };
        // Writes to a separate file in the same temporary directory.
        c.floor.run = [&db, sql, dir] { exportFloor(db, sql, dir->filePath(QStringLiteral("floor.xlsx"))); };
        c.note = QStringLiteral("target < 3 s on SQLite; the grid's query runs untimed before each export");
        cases.push_back(c);
    }

    {
        // A report of 20,000 rows: its page model (the head office's count sheet), then the
        // previewer opening on its first page.
        const QString head = stock::headOfficeWarehouse(db);
        // Shared by both cases: the model case fills it each run, and the preview's prepare builds
        // it only while it is still empty.
        auto pages = std::make_shared<print::PageModel>();
        Case model;
        model.name = QStringLiteral("print_pages_20k");
        model.label = QStringLiteral("page model of 20,000 rows (count sheet, head office)");
        model.kind = CaseKind::Query;
        model.reps = 5;
        model.program.run = [&db, head, pages] {
            const QList<QVariantMap> rows = stock::countSheetRows(db, stock::countSheetQuery(head, {}));
            *pages = print::TPrintForm3::build({{QStringLiteral("打印时间"), QStringLiteral("2024-12-31 18:00:00")}}, rows);
            // Fewer than 15,000 rows or no pages means the data set can't stand for this report.
            if (rows.size() < 15000 || pages->pageCount() == 0)
                throw store::DbError(QStringLiteral("only %1 rows on %2 pages").arg(rows.size()).arg(pages->pageCount()));
        };
        model.note = QStringLiteral("target < 2 s (reading the rows and laying out every page)");
        cases.push_back(model);

        Case preview;
        preview.name = QStringLiteral("print_preview_20k");
        preview.label = QStringLiteral("print preview of 20,000 rows opens on its first page");
        preview.kind = CaseKind::Query;
        preview.reps = 5;
        preview.program.prepare = [&db, head, pages] {
            if (pages->isEmpty())
                *pages = print::TPrintForm3::build({{QStringLiteral("打印时间"), QStringLiteral("2024-12-31 18:00:00")}},
                                                   stock::countSheetRows(db, stock::countSheetQuery(head, {})));
        };
        preview.program.run = [pages] {
            print::PreviewDialog dialog(*pages);
            dialog.resize(900, 1000);
            dialog.show();
            // One pass of events lets the shown dialog paint; the check then demands that 1 to 3
            // pages were rendered, not the whole report.
            QCoreApplication::processEvents();
            if (dialog.view()->renderCount() < 1 || dialog.view()->renderCount() > 3)
                throw store::DbError(QStringLiteral("the preview painted the wrong pages"));
            dialog.close();
        };
        // The floor: painting the first page once, as a 96 dpi image.
        preview.floor.run = [pages] { (void)print::renderPage(*pages, 0, 96); };
        preview.note = QStringLiteral("the page model is built untimed; floor: one page painted");
        cases.push_back(preview);
    }

    // Only on SQLite, since the child is given the data set's file path.
    if (db.isSqlite()) {
        // Start-up: the program's real entry as a process of its own on this data set.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/juncheng-startbench");
        const QString file = db.settings().sqliteFile;
        auto child = std::make_shared<StartBench>();
        // Ends any earlier child before starting the next; a start that doesn't begin within 10 s
        // throws.
        auto start = [program, file, child](const QString &mode) {
            child->finish();
            child->process = std::make_unique<QProcess>();
            child->process->start(program, {mode, file});
            if (!child->process->waitForStarted(10000))
                throw store::DbError(QStringLiteral("cannot start ") + program);
        };
        // Waits up to 30 s at a time for a whole line; silence throws with the child's stderr, and
        // a line without the prefix throws with that line.
        auto readLine = [child](const QByteArray &prefix) {
            QProcess &p = *child->process;
            while (!p.canReadLine())
                if (!p.waitForReadyRead(30000))
                    throw store::DbError(QStringLiteral("start-up bench: no \"%1\" (%2)")
                                             .arg(QString::fromLatin1(prefix), QString::fromLocal8Bit(p.readAllStandardError())));
            const QByteArray line = p.readLine().trimmed();
            if (!line.startsWith(prefix))
                throw store::DbError(QStringLiteral("start-up bench said: ") + QString::fromLocal8Bit(line));
            return line;
        };
        auto finish = [child] { child->finish(); };
        Case launch;
        launch.name = QStringLiteral("startup_login_form");
        launch.label = QStringLiteral("start-up: launch to the login form");
        launch.kind = CaseKind::Query;
        launch.reps = qMax(5, env.reps / 20);
        // Launch, wait for the "login" line, then end the process, all within the run.
        launch.program.run = [start, readLine, finish] {
            start(QStringLiteral("login"));
            readLine("login");
            finish();
        };
        launch.note = QStringLiteral("target < 1 s: a process of the real entry, offscreen, until the login form shows");
        cases.push_back(launch);

        Case login;
        login.name = QStringLiteral("startup_main_window");
        login.label = QStringLiteral("start-up: \"登录\" to the main window");
        login.kind = CaseKind::Query;
        login.reps = qMax(5, env.reps / 20);
        // Untimed: start in "main" mode and wait until the login form is reported.
        login.program.prepare = [start, readLine] {
            start(QStringLiteral("main"));
            readLine("login");
        };
        // Sends "go" and times until the "main" line; the process is left running until the next
        // start or the holder's destruction ends it.
        login.program.run = [child, readLine] {
            child->process->write("go\n");
            readLine("main");
        };
        login.note = QStringLiteral("target < 0.5 s: the operator 000101 logs in; the process ends untimed");
        cases.push_back(login);
    }
    return cases;
}

} // namespace bench
