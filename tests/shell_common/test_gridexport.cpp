// Grid export to a spreadsheet: what the written workbook holds, where the grid is left,
// and the messages of an empty grid and of a failed write or open.

#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/common/gridview.h"
#include "shell/common/savepath.h"
#include "shell/core/linemodel.h"
#include "store/money.h"
#include "tests/shell_common/sampleforms.h"
#include "tests/shell_common/xlsxreader.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

using namespace testsupport;
namespace ui = testsupport::ui;
using store::Money;

namespace {

// Inserts one fee row dated today into 现金帐表; the material cost is always 1 and the total is
// service plus material, so service 1234.5 and material 0.125 store a total of 1234.625.
void addFee(store::Db &db, const QString &number, const QString &business, double service, double material)
{
    db.execWrite(QStringLiteral("INSERT INTO 现金帐表 (单据编号, 部门名称, 业务名称, 收费时间, 服务收费金额, 材料成本金额, "
                                "材料收费金额, 总收费金额, 收费人, 收费标志) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {number, QStringLiteral("骏程汽车维修中心"), business, QDate::currentDate(),
                  Money::fromDouble(service).toVariant(), Money::fromDouble(1).toVariant(),
                  Money::fromDouble(material).toVariant(), Money::fromDouble(service + material).toVariant(),
                  QStringLiteral("管理员"), true});
}

// Records what would have been opened instead of starting a program.
struct OpenerStub {
    // Every path handed to the opener, in call order; tests compare it to learn whether and what
    // an export opened.
    QStringList opened;
    // The value the opener reports back; a test sets it false to act as if no program could open
    // the file.
    bool succeed = true;
    OpenerStub()
    {
        // The lambda captures this, so the stub must stay alive for as long as any export in the
        // test can call the opener.
        shell::setFileOpener([this](const QString &path) {
            opened.append(path);
            return succeed;
        });
    }
    // Replaces the opener with an empty function so the lambda holding this is not kept past the
    // stub's lifetime.
    ~OpenerStub() { shell::setFileOpener({}); }
};

// The eight titles expected in row 1, in grid order; 材料成本金额 is absent because the grid hides it,
// and the widths check expects exactly this many columns.
const QStringList kVisibleTitles = {"单据编号", "业务名称", "服务时间", "服务收费金额", "材料收费金额",
                                    "总收费金额", "经办人", "部门名称"};

// What openpyxl (an independent reader, Debian's python3-openpyxl) sees in a workbook.
QJsonObject readWithOpenpyxl(const QString &path)
{
    // Prints one JSON object: the freeze-pane cell, the auto-filter range, the bold flag of each
    // row-1 cell, a width for each column up to max_column, every cell value, and the number
    // formats of row 2.
    static const char script[] = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
ws = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps({
  "freeze": ws.freeze_panes, "filter": ws.auto_filter.ref,
  "bold": [c.font.b for c in ws[1]],
  "widths": [ws.column_dimensions[get_column_letter(i + 1)].width for i in range(ws.max_column)],
  "rows": [[c.value for c in r] for r in ws.iter_rows()],
  "formats": [c.number_format for c in ws[2]]}))
)";
    QProcess python;
    // Debian's interpreter, where python3-openpyxl is installed (not one a user put first on PATH).
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                    : QStringLiteral("python3");
    // The workbook path reaches the script as sys.argv[1] after the -c program text.
    python.start(interpreter, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // A timeout after 60 s or a non-zero exit only logs stderr; stdout is still parsed, and empty
    // or broken output yields an empty object that the caller checks.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning().noquote() << "python3-openpyxl:" << python.readAllStandardError();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

// QTest runs each private slot as one test; two of them are defined below the moc include but are
// declared here like the rest.
class TestGridExport : public QObject {
    Q_OBJECT
private slots:
    void oneRecordGivesTwoRowsOfVisibleColumns();
    void endsOnTheLastRecordOfALargeQuery();
    void lineGridExportsItsDisplayTexts();
    void emptyGridIsRefusedWithTheFormsMessage();
    void unwritableFileShowsTheErrorText();
    void noProgramToOpenShowsTheErrorAndThePath();
    void cancelledExportLeavesNoFile();
    void anotherReaderSeesTitlesWidthsAndFilter();
    void theSaveDialogChoosesCsvAndRemembersTheFolder();
};

// Clicking 导出 with a preset path writes there, hands that path to the opener once and shows no
// message.
void TestGridExport::oneRecordGivesTwoRowsOfVisibleColumns()
{
    ui::FormFixture f;
    OpenerStub opener;
    addFee(f.db(), QStringLiteral("000000000007"), QStringLiteral("汽车维修"), 1234.5, 0.125);
    auto *form = f.show(new sample::FeeListForm(f.owner()));
    form->exportOptions.filePath = f.database().tempPath(QStringLiteral("one.xlsx"));
    QVERIFY(ui::click(form, QStringLiteral("导出")));

    QCOMPARE(opener.opened, QStringList{form->exportOptions.filePath});
    QCOMPARE(f.messages().count(), 0);
    const QList<QStringList> rows = sample::readFirstSheetTexts(form->exportOptions.filePath);
    // Two rows: the title row plus the single inserted record.
    QCOMPARE(rows.size(), 2);
    // Row 1: the shown titles, left to right, no gap where 材料成本金额 is hidden.
    QCOMPARE(rows[0], kVisibleTitles);
    QCOMPARE(rows[1].size(), kVisibleTitles.size());
    QCOMPARE(rows[1][0], QStringLiteral("000000000007"));    // a code stays text
    // Column 2 is 服务时间, written as the record's date in yyyy-MM-dd.
    QCOMPARE(rows[1][2], QDate::currentDate().toString("yyyy-MM-dd"));
    QCOMPARE(rows[1][6], QStringLiteral("管理员"));

    // Figures are numbers whose cell format shows the grid's text.
    const auto cells = sample::readFirstSheet(form->exportOptions.filePath);
    const QStringList formats = sample::readCellFormats(form->exportOptions.filePath);
    // Maps a row-2 cell's style index to the number format string the workbook stores for it.
    auto shown = [&](int col) { return formats.value(cells[1][col].style); };
    QVERIFY(!cells[1][0].number);
    QVERIFY(cells[1][3].number);
    QCOMPARE(cells[1][3].text.toDouble(), 1234.5);
    QCOMPARE(shown(3), QStringLiteral("0.00"));              // "##0.00": 1234.50
    QCOMPARE(cells[1][4].text.toDouble(), 0.13);              // shown 0.13, written 0.13
    QCOMPARE(shown(5), QStringLiteral("#,##0.00"));          // "#,##0.00": 1,234.63
    // With one record the last record is row 0, so the export leaves the current row there.
    QCOMPARE(form->grid->currentRow(), 0);
    form->close();
}

void TestGridExport::endsOnTheLastRecordOfALargeQuery()
{
    ui::FormFixture f;
    OpenerStub opener;
    {
        // All 600 inserts go in one transaction and become visible together at commit.
        store::Transaction t(f.db());
        for (int i = 1; i <= 600; ++i)
            addFee(f.db(), QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')), QStringLiteral("汽车维修"), i, 0);
        t.commit();
    }
    auto *form = f.show(new sample::FeeListForm(f.owner()));
    // Starting at row 5 shows that export moves the current row to the last record instead of
    // restoring it.
    form->grid->setCurrentRow(5);
    shell::ExportOptions options;
    options.filePath = f.database().tempPath(QStringLiteral("many.xlsx"));
    // Calls the export directly with its own options; the stub opener succeeds, so the result is
    // Opened.
    QCOMPARE(shell::exportGrid(form->grid, options), shell::ExportResult::Opened);
    QCOMPARE(form->grid->currentRow(), 599);
    QCOMPARE(form->grid->currentValue(QStringLiteral("单据编号")).toString(), QStringLiteral("000000000600"));
    const QList<QStringList> rows = sample::readFirstSheetTexts(options.filePath);
    // 601 rows: the title row plus 600 records.
    QCOMPARE(rows.size(), 601);
    QCOMPARE(rows.last().first(), QStringLiteral("000000000600"));
    // Column 3 is 服务收费金额, which for the 600th record is 600.
    QCOMPARE(rows.last()[3].toDouble(), 600.0);
    form->close();
}

void TestGridExport::cancelledExportLeavesNoFile()
{
    ui::FormFixture f;
    {
        store::Transaction t(f.db());
        for (int i = 1; i <= 600; ++i)
            addFee(f.db(), QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')), QStringLiteral("汽车维修"), i, 0);
        t.commit();
    }
    auto *form = f.show(new sample::FeeListForm(f.owner()));
    const QString path = f.database().tempPath(QStringLiteral("cancelled.xlsx"));
    // Cancelled halfway: nothing where the file was to be, nor a part of it beside.
    int calls = 0;
    // The callback gets a row count and returning false cancels: the first call continues (calls
    // becomes 1), and the second continues only while rows is under 200.
    shell::WorkbookResult r = shell::writeGridWorkbook(form->grid, path, [&](int rows) { return ++calls < 2 || rows < 200; });
    QVERIFY(r.cancelled);
    QVERIFY(!r.written);
    QVERIFY(!QFile::exists(path));
    // Lists any file named cancelled* in the temp folder to prove no partial or temporary file was
    // left next to the target.
    QCOMPARE(QDir(f.database().tempPath(QString())).entryList({QStringLiteral("cancelled*")}, QDir::Files), QStringList());
    // A workbook already there stays as it was when the next export is cancelled, and is
    // replaced whole by one that completes.
    r = shell::writeGridWorkbook(form->grid, path);
    QVERIFY(r.written);
    QCOMPARE(r.rows, 600);
    QFile first(path);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray written = first.readAll();
    first.close();
    // A callback that always returns false cancels at its first call; the bytes read next must
    // equal the earlier complete file.
    QVERIFY(!shell::writeGridWorkbook(form->grid, path, [](int) { return false; }).written);
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), written);
    // Still the title row plus 600 records from the completed write.
    QCOMPARE(sample::readFirstSheetTexts(path).size(), 601);
    form->close();
}

void TestGridExport::lineGridExportsItsDisplayTexts()
{
    OpenerStub opener;
    QTemporaryDir dir;
    // A line model with no database behind it: one plain field, one Money field and one Number
    // field.
    shell::LineModel lines({{QStringLiteral("维修项目")}, {QStringLiteral("工时费"), shell::LineField::Money},
                            {QStringLiteral("物品数量"), shell::LineField::Number}});
    lines.appendLine({{QStringLiteral("维修项目"), QStringLiteral("换机油")}, {QStringLiteral("工时费"), QStringLiteral("12.5")},
                      {QStringLiteral("物品数量"), 4}});
    shell::DataGrid grid;
    // Each grid column gives a field, an optional title and a display format; 物品数量 is titled 数量
    // and 工时费 has no title of its own.
    grid.setColumns({{QStringLiteral("维修项目")}, {QStringLiteral("工时费"), {}, QStringLiteral("##.##")},
                     {QStringLiteral("物品数量"), QStringLiteral("数量"), QStringLiteral("##0.000")}});
    grid.setModel(&lines);
    shell::ExportOptions options;
    options.filePath = dir.filePath(QStringLiteral("lines.xlsx"));
    QCOMPARE(shell::exportGrid(&grid, options), shell::ExportResult::Opened);
    const auto cells = sample::readFirstSheet(options.filePath);
    const QStringList formats = sample::readCellFormats(options.filePath);
    QCOMPARE(cells.size(), 2);
    // The header cell takes the column title 数量, not the field name.
    QCOMPARE(cells[0][2].text, QStringLiteral("数量"));
    QCOMPARE(cells[1][1].text.toDouble(), 12.5);
    QCOMPARE(formats.value(cells[1][1].style), QStringLiteral("0.0"));     // "##.##" shows 12.5
    QCOMPARE(formats.value(cells[1][2].style), QStringLiteral("0.000"));   // 4.000
}

void TestGridExport::emptyGridIsRefusedWithTheFormsMessage()
{
    ui::FormFixture f;
    OpenerStub opener;
    auto *form = f.show(new sample::FeeListForm(f.owner()));
    // The form's own emptyMessage replaces the standard text.
    form->exportOptions.emptyMessage = QStringLiteral("没有数据可以导出!");
    form->exportOptions.filePath = f.database().tempPath(QStringLiteral("empty.xlsx"));
    QVERIFY(ui::click(form, QStringLiteral("导出")));
    QCOMPARE(f.messages().texts(), QStringList{QStringLiteral("没有数据可以导出!")});
    // A refused export writes no file and opens nothing.
    QVERIFY(!QFile::exists(form->exportOptions.filePath));
    QVERIFY(opener.opened.isEmpty());

    // The standard text when the form names none.
    shell::DataGrid grid;
    QCOMPARE(shell::exportGrid(&grid), shell::ExportResult::Empty);
    QCOMPARE(f.messages().lastText(), QStringLiteral("没有记录可以导出,谢谢合作!"));

    // Asked for, an empty grid writes its title row and nothing is refused.
    form->exportOptions.titlesWhenEmpty = true;
    // Remembers the message count so the next click can be shown to add none.
    const int shown = f.messages().count();
    QVERIFY(ui::click(form, QStringLiteral("导出")));
    QCOMPARE(f.messages().count(), shown);
    const auto rows = sample::readFirstSheetTexts(form->exportOptions.filePath);
    // Only the title row, since the grid has no records.
    QCOMPARE(rows.size(), 1);
    QVERIFY(!rows.first().isEmpty());
    // The first click opened nothing, so this single path comes from the title-only export.
    QCOMPARE(opener.opened.size(), 1);
    form->close();
}

void TestGridExport::unwritableFileShowsTheErrorText()
{
    ui::FormFixture f;
    OpenerStub opener;
    addFee(f.db(), QStringLiteral("000000000001"), QStringLiteral("汽车维修"), 1, 1);
    auto *form = f.show(new sample::FeeListForm(f.owner()));
    // The folders under the temp path do not exist, so the write fails.
    form->exportOptions.filePath = f.database().tempPath(QStringLiteral("no/such/folder/x.xlsx"));
    form->exportOptions.errorText = QStringLiteral("错误，请确认已经安装EXCEL2000以上程序!");
    QVERIFY(ui::click(form, QStringLiteral("导出")));
    QCOMPARE(f.messages().count(), 1);
    // Checked with startsWith because the shown text may carry more after the form's errorText.
    QVERIFY(f.messages().lastText().startsWith(QStringLiteral("错误，请确认已经安装EXCEL2000以上程序!")));
    QCOMPARE(f.messages().shown().last().icon, QMessageBox::Critical);
    // The opener is never reached when the write fails.
    QVERIFY(opener.opened.isEmpty());
    form->close();
}

void TestGridExport::noProgramToOpenShowsTheErrorAndThePath()
{
    ui::FormFixture f;
    OpenerStub opener;
    // The file is written but the stub reports that nothing could open it.
    opener.succeed = false;
    addFee(f.db(), QStringLiteral("000000000001"), QStringLiteral("汽车维修"), 1, 1);
    auto *form = f.show(new sample::FeeListForm(f.owner()));
    const QString path = f.database().tempPath(QStringLiteral("kept.xlsx"));
    form->exportOptions.filePath = path;
    QVERIFY(ui::click(form, QStringLiteral("导出")));
    QCOMPARE(f.messages().count(), 1);
    const QString text = f.messages().lastText();
    // No errorText is set here, so this is the standard text; it includes the path in native
    // separators so the user can find the file.
    QVERIFY(text.startsWith(QStringLiteral("错误，请确认已经安装EXCEL电子表格软件.")));
    QVERIFY(text.contains(QDir::toNativeSeparators(path)));
    // The workbook stays on disk after the open fails.
    QCOMPARE(sample::readFirstSheetTexts(path).size(), 2);   // the file is there for the user
    form->close();
}

JC_TEST_MAIN(TestGridExport)
#include "test_gridexport.moc"

void TestGridExport::anotherReaderSeesTitlesWidthsAndFilter()
{
    ui::FormFixture f;
    OpenerStub opener;
    addFee(f.db(), QStringLiteral("000000000007"), QStringLiteral("汽车维修"), 1234.5, 0.125);
    // Two records make the filter span A1:H3: eight columns A to H, titles plus two rows.
    addFee(f.db(), QStringLiteral("000000000008"), QStringLiteral("洗车"), 20, 0);
    auto *form = f.show(new sample::FeeListForm(f.owner()));
    // Widens the second visible column, 业务名称, to 300 so its exported width must exceed every other
    // column's.
    form->grid->view()->setColumnWidth(form->grid->visibleColumns().at(1), 300);
    form->exportOptions.filePath = f.database().tempPath(QStringLiteral("read.xlsx"));
    QVERIFY(ui::click(form, QStringLiteral("导出")));

    const QJsonObject sheet = readWithOpenpyxl(form->exportOptions.filePath);
    // An empty object means the script failed or openpyxl could not load the file.
    QVERIFY2(!sheet.isEmpty(), "openpyxl could not read the workbook");
    // Freezing at A2 keeps the title row fixed while scrolling.
    QCOMPARE(sheet.value("freeze").toString(), QStringLiteral("A2"));
    QCOMPARE(sheet.value("filter").toString(), QStringLiteral("A1:H3"));
    for (const QJsonValue bold : sheet.value("bold").toArray())
        QVERIFY(bold.toBool());
    const QJsonArray rows = sheet.value("rows").toArray();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].toArray()[1].toString(), QStringLiteral("业务名称"));
    QCOMPARE(rows[1].toArray()[0].toString(), QStringLiteral("000000000007"));
    QCOMPARE(rows[1].toArray()[3].toDouble(), 1234.5);
    // The formats array holds row 2, so index 3 is 服务收费金额 with format 0.00.
    QCOMPARE(sheet.value("formats").toArray()[3].toString(), QStringLiteral("0.00"));
    // Widths follow the screen: the widened column is the widest, none is left at nothing.
    const QJsonArray widths = sheet.value("widths").toArray();
    QCOMPARE(widths.size(), kVisibleTitles.size());
    for (int i = 0; i < widths.size(); ++i) {
        // No column may be exported with a width under 1.
        QVERIFY(widths[i].toDouble() >= 1);
        if (i != 1)
            QVERIFY2(widths[1].toDouble() > widths[i].toDouble(), qPrintable(QString::number(i)));
    }
    form->close();
}

void TestGridExport::theSaveDialogChoosesCsvAndRemembersTheFolder()
{
    ui::FormFixture f;
    OpenerStub opener;
    QTemporaryDir config, chosen;
    // Points the config home at an empty temporary folder, so what the export remembers starts
    // from nothing and is written there.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // A business name starting with = and a negative fee exercise formula escaping and negative
    // figures in CSV.
    addFee(f.db(), QStringLiteral("000000000007"), QStringLiteral("=汽车维修"), -1234.5, 0);
    auto *form = f.show(new sample::FeeListForm(f.owner()));
    QStringList suggested;
    const QString csvPath = QDir(chosen.path()).filePath(QStringLiteral("费用"));   // typed without a suffix
    // Called with each suggested path; the first call picks the .csv name and the second returns
    // an empty string, which cancels.
    shell::setSavePathHook([&](const QString &path) {
        suggested << path;
        return suggested.size() == 1 ? csvPath + QStringLiteral(".csv") : QString();
    });
    QVERIFY(ui::click(form, QStringLiteral("导出")));
    // The first suggestion is an .xlsx name; choosing a .csv name is what switches the output to
    // CSV.
    QVERIFY(suggested.value(0).endsWith(QLatin1String(".xlsx")));
    QCOMPARE(opener.opened, QStringList{csvPath + QStringLiteral(".csv")});
    QFile file(opener.opened.value(0));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The file starts with the UTF-8 byte order mark, then the comma-separated titles.
    QVERIFY(lines[0].startsWith("\xEF\xBB\xBF单据编号,业务名称,"));
    // A figure stays a figure, a text that looks like a formula does not run.
    QVERIFY2(lines[1].startsWith("000000000007,'=汽车维修,") && lines[1].contains(",\"-1,234.50\","), lines[1].constData());

    // The next export starts in that folder; cancelling writes nothing and says nothing.
    QVERIFY(ui::click(form, QStringLiteral("导出")));
    // The second suggestion sits in the folder chosen the first time.
    QCOMPARE(QFileInfo(suggested.value(1)).absolutePath(), chosen.path());
    // The cancelled second export opened nothing more.
    QCOMPARE(opener.opened.size(), 1);
    QCOMPARE(f.messages().count(), 0);
    // Clears the hook and the variable so later tests use neither.
    shell::setSavePathHook({});
    qunsetenv("XDG_CONFIG_HOME");
    form->close();
}
