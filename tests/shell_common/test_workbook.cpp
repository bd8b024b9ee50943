// The workbook reader: typed cells of the first sheet, and archives it must refuse.
#include "shell/core/workbook.h"
#include "shell/core/xlshelperprocess.h"
#include "shell/core/xlsrecords.h"
#include "tests/shell_common/zipbuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/testdb.h"

using shell::WorkbookCell;
using shell::WorkbookRead;

// Registers the part list type with Qt's metatype system.
Q_DECLARE_METATYPE(QList<ziptest::Part>)

namespace {

// Builds a complete zipped workbook around the given sheet rows, with optional shared strings.
QByteArray workbook(const QByteArray &rows, const QByteArray &sharedStrings = {})
{
    return ziptest::zip(ziptest::workbookParts(ziptest::sheet(rows), sharedStrings));
}

// Indexes the name table by kind, so the order empty, text, number, error must match
// WorkbookCell's enum. "(f)" marks a formula cell, for example "number:24 (f)".
QString describe(const WorkbookCell &c)
{
    static const char *kinds[] = {"empty", "text", "number", "error"};
    return QStringLiteral("%1:%2%3").arg(QLatin1String(kinds[c.kind]), c.text, c.formula ? QStringLiteral(" (f)") : QString());
}

QStringList describeRow(const shell::WorkbookRow &row)
{
    QStringList out;
    for (const WorkbookCell &c : row.cells)
        out.append(describe(c));
    return out;
}

// The message given when the archive structure itself cannot be read.
const QString kDamaged = QStringLiteral("文件已损坏或不是Excel 2007以上版本的工作簿(.xlsx),无法读取!");
// Name of the sheet part built by ziptest::workbookParts. The refusal rows alter only this part.
const QString kData = QStringLiteral("xl/worksheets/data.xml");

} // namespace

class WorkbookTest : public QObject {
    Q_OBJECT
private slots:
    void cellsOfTheFirstSheet()
    {
        // String 0 is plain. String 1 joins two rich-text runs, keeping the preserved leading
        // space ("美孚 1号"), and leaves out the phonetic reading.
        const QByteArray sst = ziptest::strings(
            "<si><t>机油</t></si>"
            "<si><r><rPr><b/></rPr><t>美孚</t></r><r><t xml:space=\"preserve\"> 1号</t></r>"
            "<rPh sb=\"0\" eb=\"2\"><t>メイフ</t></rPh><phoneticPr fontId=\"1\"/></si>");
        // Row 4 has no B4, so index 1 is an empty cell without a formula mark. Row 5 has no r and
        // follows row 4. Its shared string 7 is beyond the two defined.
        const QByteArray rows =
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
            // cells without r follow their neighbour; numbers keep every digit
            "<row r=\"2\"><c t=\"inlineStr\"><is><t>O'Neil</t></is></c><c><v>6901234567892</v></c><c><v>12.5</v></c>"
            "<c t=\"b\"><v>1</v></c></row>"
            // formulas: the cached value, or nothing cached; an error value
            "<row r=\"4\"><c r=\"A4\"><f>B4*2</f><v>24</v></c><c r=\"C4\"><f>A4/0</f></c>"
            "<c r=\"D4\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"E4\" t=\"str\"><f>A1</f><v>机油</v></c></row>"
            // a shared string that is not there is the cell's problem
            "<row><c r=\"B5\" t=\"s\"><v>7</v></c></row>"
            // the dimension said A1:B1; rows beyond it are read all the same
            "<row r=\"9\"><c r=\"H9\" t=\"inlineStr\"><is><r><t>条</t></r><r><t>码</t></r></is></c></row>";
        const WorkbookRead r = shell::readWorkbookData(workbook(rows, sst));
        QVERIFY2(r.ok(), qPrintable(r.error));
        // Rows 3 and 6–8 are absent, so five rows are returned. number is the sheet's row number,
        // not the position in the list.
        QCOMPARE(r.rows.size(), 5);
        QCOMPARE(r.rows[0].number, 1);
        QCOMPARE(describeRow(r.rows[0]), QStringList({"text:机油", "text:美孚 1号"}));
        QCOMPARE(r.rows[1].number, 2);
        // All 13 digits are kept as written. The boolean 1 reads as "TRUE".
        QCOMPARE(describeRow(r.rows[1]), QStringList({"text:O'Neil", "number:6901234567892", "number:12.5", "text:TRUE"}));
        QCOMPARE(r.rows[2].number, 4);
        QCOMPARE(describeRow(r.rows[2]),
                 QStringList({"number:24 (f)", "empty:", "empty: (f)", "error:#DIV/0! (f)", "text:机油 (f)"}));
        QCOMPARE(r.rows[3].number, 5);
        QCOMPARE(describeRow(r.rows[3]), QStringList({"empty:", "error:#共享字符串7不存在"}));
        QCOMPARE(r.rows[4].number, 9);
        // cell() is 0-based, so H9 is cell 7. Its two runs are joined.
        QCOMPARE(r.rows[4].cell(7).text, QStringLiteral("条码"));
        QCOMPARE(r.rows[4].cell(7).kind, WorkbookCell::Text);
    }

    void keptColumnsAndLongTexts()
    {
        // The inline text is 100000 characters long, so it is cut at kWorkbookTextLimit. columns =
        // 2 drops the third cell.
        const QByteArray big(100000, 'x');
        const QByteArray rows = "<row r=\"1\"><c t=\"inlineStr\"><is><t>" + big + "</t></is></c><c><v>1</v></c><c><v>2</v></c></row>";
        shell::WorkbookOptions two;
        two.columns = 2;
        const WorkbookRead r = shell::readWorkbookData(workbook(rows), two);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.rows[0].cells.size(), 2);
        QCOMPARE(r.rows[0].cells[0].text.size(), shell::kWorkbookTextLimit);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        using ziptest::Part;
        const QByteArray good = ziptest::sheet("<row r=\"1\"><c><v>1</v></c></row>");
        // Applies the change only to the sheet part and leaves every other part intact.
        auto with = [&](const std::function<void(Part &)> &change) {
            QList<Part> parts = ziptest::workbookParts(good);
            for (Part &p : parts)
                if (p.name == kData.toUtf8())
                    change(p);
            return ziptest::zip(parts);
        };
        // Bit 0 of the ZIP general-purpose flags marks an encrypted entry.
        QTest::newRow("encrypted part") << with([](Part &p) { p.flags = 1; })
                                        << "工作簿已加密,无法读取!请在电子表格程序中取消密码后再导入。";
        // The message quotes the compression method number that was found.
        QTest::newRow("bzip2") << with([](Part &p) { p.method = 12; })
                               << "工作簿的压缩方式(12)不受支持,请在电子表格程序中另存为.xlsx文件后再导入!";
        // A 32-bit size of 0xFFFFFFFF is the ZIP64 marker. The same refusal applies to an archive
        // with a ZIP64 locator.
        QTest::newRow("zip64 sizes") << with([](Part &p) { p.declaredSize = 0xFFFFFFFFu; })
                                     << "工作簿使用了ZIP64格式,无法读取!请在电子表格程序中另存为普通的.xlsx文件后再导入。";
        QTest::newRow("zip64 locator") << ziptest::zip(ziptest::workbookParts(good), true)
                                       << "工作簿使用了ZIP64格式,无法读取!请在电子表格程序中另存为普通的.xlsx文件后再导入。";
        // The declared size exceeds the 256MB limit for a single part. It is refused before
        // inflating.
        QTest::newRow("huge declared size") << with([](Part &p) { p.declaredSize = 0x7FFFFFF0u; })
                                            << "工作簿中的xl/worksheets/data.xml解压后超过256MB,无法读取!";
        // A declared size that does not match the inflated data is an error whether it is too
        // large or too small.
        QTest::newRow("size larger than the data") << with([](Part &p) { p.declaredSize = quint32(p.data.size() + 100); })
                                                   << "工作簿已损坏(xl/worksheets/data.xml无法解压),无法读取!";
        QTest::newRow("size smaller than the data") << with([](Part &p) { p.declaredSize = quint32(p.data.size() - 10); })
                                                    << "工作簿已损坏(xl/worksheets/data.xml无法解压),无法读取!";
        // A wrong CRC is caught for both deflated and stored parts.
        QTest::newRow("crc") << with([](Part &p) { p.wrongCrc = true; })
                             << "工作簿已损坏(xl/worksheets/data.xml校验失败),无法读取!";
        QTest::newRow("stored crc") << with([](Part &p) { p.deflate = false; p.wrongCrc = true; })
                                    << "工作簿已损坏(xl/worksheets/data.xml校验失败),无法读取!";
        // Entity definitions are not expanded. A DTD makes the content count as incorrect.
        QTest::newRow("dtd") << with([](Part &p) {
            p.data = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                     "<worksheet><sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";
        }) << "工作簿已损坏(xl/worksheets/data.xml的内容不正确),无法读取!";
        // Cutting 30 bytes leaves the XML unclosed.
        QTest::newRow("broken at the end") << with([](Part &p) { p.data.chop(30); })
                                           << "工作簿已损坏(xl/worksheets/data.xml的内容不正确),无法读取!";
        // Row numbers must increase, and each cell's reference must belong to its own row.
        QTest::newRow("rows out of order") << with([](Part &p) {
            p.data = ziptest::sheet("<row r=\"3\"><c><v>1</v></c></row><row r=\"2\"><c><v>1</v></c></row>");
        }) << "工作簿已损坏(xl/worksheets/data.xml的内容不正确),无法读取!";
        QTest::newRow("cell of another row") << with([](Part &p) {
            p.data = ziptest::sheet("<row r=\"3\"><c r=\"A4\"><v>1</v></c></row>");
        }) << "工作簿已损坏(xl/worksheets/data.xml的内容不正确),无法读取!";

        QByteArray wholeFile = ziptest::zip(ziptest::workbookParts(good));
        // Cutting 40 bytes removes the end of the archive, where the directory is found.
        QTest::newRow("truncated") << wholeFile.left(wholeFile.size() - 40) << kDamaged;
        QByteArray badOffset = wholeFile;
        // the last directory entry's local-header offset, pointed past the directory
        const qsizetype entry = badOffset.lastIndexOf(QByteArray("PK\x01\x02", 4));
        // Offset 42 of a central directory entry holds the local header offset.
        qToLittleEndian<quint32>(0x00FFFFF0u, badOffset.data() + entry + 42);
        QTest::newRow("local header offset") << badOffset << kDamaged;
        QByteArray badCount = wholeFile;
        // The end-of-directory record's total count and its count on this disk sit 12 and 14 bytes
        // from the end when the record has no comment. Both are raised to 200, far past the
        // entries present.
        qToLittleEndian<quint16>(200, badCount.data() + badCount.size() - 12);
        qToLittleEndian<quint16>(200, badCount.data() + badCount.size() - 14);
        QTest::newRow("more entries than the directory holds") << badCount << kDamaged;
        // Text bytes passed to readWorkbookData are not taken as CSV. The message lists the
        // accepted formats.
        QTest::newRow("not a workbook") << QByteArray("名称,数量\n机油,1\n") << "文件不是Excel工作簿(.xlsx或.xls)或CSV文件,无法读取!";
        // A well-formed archive without the sheet part.
        QList<Part> noSheet = ziptest::workbookParts(good);
        noSheet.removeIf([](const Part &p) { return p.name == "xl/worksheets/data.xml"; });
        QTest::newRow("sheet part missing") << ziptest::zip(noSheet)
                                            << "工作簿中缺少xl/worksheets/data.xml,文件已损坏或不是Excel工作簿!";
        // 100000 cells in one row exceed the 16384-column limit named in the message.
        QByteArray manyCells = "<row r=\"1\">";
        for (int i = 0; i < 100000; ++i)
            manyCells += "<c><v>1</v></c>";
        manyCells += "</row>";
        QTest::newRow("100000 cells in a row") << ziptest::zip(ziptest::workbookParts(ziptest::sheet(manyCells)))
                                               << "工作表第1行超过16384列,无法读取!";
    }

    // Every refusal returns its message and no rows.
    void refusals()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        const WorkbookRead r = shell::readWorkbookData(file);
        QCOMPARE(r.error, error);
        QVERIFY(r.rows.isEmpty());
    }

    // A crafted workbook is refused before it takes the memory: all its parts together, and
    // the count of its shared strings, have a limit; running out while reading is an error.
    void whatAWorkbookMayTake_data()
    {
        // budget limits the inflated size of all parts together. strings caps the shared string
        // count.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("budget");
        QTest::addColumn<int>("strings");
        QTest::addColumn<QString>("error");
        QByteArray sst, rows;
        for (int i = 0; i < 40000; ++i) {
            sst += QStringLiteral("<si><t>物品%1</t></si>").arg(i).toUtf8();
            rows += QStringLiteral("<row r=\"%1\"><c t=\"s\"><v>%2</v></c></row>").arg(i + 1).arg(i).toUtf8();
        }
        // 40000 shared strings and 40000 rows, each row using its own string.
        const QByteArray file = workbook(rows, ziptest::strings(sst));   // about 1 MB of strings, 1.8 MB of sheet
        const qint64 mb = 1024 * 1024;
        QTest::newRow("within both") << file << 3 * mb << 40000 << QString();
        // Each part fits in 2MB on its own (the sheet is about 1.8 MB), but together they reach
        // about 2.8 MB.
        QTest::newRow("parts past the budget together") << file << 2 * mb << 40000 << "工作簿解压后超过2MB,无法读取!";
        // 40000 strings is one over the cap of 39999.
        QTest::newRow("one string too many") << file << 3 * mb << 39999 << "工作簿中的共享字符串超过39999个,无法读取!";
    }
    void whatAWorkbookMayTake()
    {
        QFETCH(QByteArray, file);
        QFETCH(qint64, budget);
        QFETCH(int, strings);
        QFETCH(QString, error);
        shell::WorkbookOptions options;
        options.inflateBudget = budget;
        options.sharedStringCap = strings;
        const WorkbookRead r = shell::readWorkbookData(file, options);
        QCOMPARE(r.error, error);
        // All 40000 rows or none; a refusal never returns part of the rows.
        QCOMPARE(r.rows.size(), error.isEmpty() ? 40000 : 0);
    }

    void runningOutOfMemoryIsAnError()
    {
        shell::WorkbookOptions options;
        // Throwing bad_alloc from the progress callback stands for memory running out while
        // reading. The reader turns it into a message and returns no rows.
        options.progress = [](int) -> bool { throw std::bad_alloc(); };
        QByteArray rows;
        for (int i = 1; i <= 5000; ++i)
            rows += QStringLiteral("<row r=\"%1\"><c><v>%1</v></c></row>").arg(i).toUtf8();
        const WorkbookRead r = shell::readWorkbookData(workbook(rows), options);
        QCOMPARE(r.error, QStringLiteral("内存不足,无法读取工作簿!"));
        QVERIFY(r.rows.isEmpty());
    }

    // The .xls helper is a program of its own, not a fork of this one: it holds none of the
    // program's descriptors (a forked child held them all, database sockets included) but
    // its standard three, and runs under limits on its memory and CPU time.
    void theXlsHelperHoldsOnlyItsPipe()
    {
        // 0–2 are the standard streams, so the new descriptor is above 2. A forked child would
        // inherit it.
        const int stray = ::open("/dev/null", O_RDONLY);   // no close-on-exec: a fork keeps it
        QVERIFY(stray > 2);
        // --report makes the helper print its open descriptors and its limits, one per line.
        const shell::XlsHelper h = shell::startXlsHelper({QByteArrayLiteral("--report")});
        ::close(stray);
        QVERIFY2(h.error.isEmpty(), qPrintable(h.error));
        QByteArray report;
        char buffer[4096];
        // Reads until end of file, then reaps the child and requires a clean exit before looking
        // at the report.
        for (ssize_t n; (n = ::read(h.out, buffer, sizeof buffer)) > 0;)
            report.append(buffer, n);
        ::close(h.out);
        int status = 0;
        ::waitpid(h.pid, &status, 0);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const QList<QByteArray> lines = report.trimmed().split('\n');
        // Only the three standard descriptors.
        QCOMPARE(lines.value(0), QByteArray("fds 0 1 2"));
#if !defined(__SANITIZE_ADDRESS__)   // AddressSanitizer needs its address space unlimited
        // The address-space and CPU limits equal the constants shared with the helper.
        QCOMPARE(lines.value(1), "as " + QByteArray::number(qulonglong(shell::xls::kAddressSpace)));
#endif
        QCOMPARE(lines.value(2), "cpu " + QByteArray::number(qulonglong(shell::xls::kCpuSeconds)));
    }

    void cancelledReadingGivesNoRows()
    {
        QByteArray rows;
        for (int i = 1; i <= 5000; ++i)
            rows += QStringLiteral("<row r=\"%1\"><c><v>%1</v></c><c t=\"inlineStr\"><is><t>物品%1</t></is></c></row>").arg(i).toUtf8();
        int calls = 0;
        shell::WorkbookOptions options;
        options.progress = [&](int permille) {
            // QVERIFY returns from the function it is in. The inner lambda returns void while the
            // callback returns bool.
            [&] { QVERIFY(permille >= 0 && permille <= 1000); }();
            // The first call continues and the second cancels. A cancelled read gives its own
            // message and no rows.
            return ++calls < 2;
        };
        const WorkbookRead r = shell::readWorkbookData(workbook(rows), options);
        QVERIFY(r.cancelled);
        QCOMPARE(r.error, QStringLiteral("已取消读取工作簿。"));
        QVERIFY(r.rows.isEmpty());
    }

    void figuresAreSpeltOut_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("barcode") << 6901234567892.0 << "6901234567892";
        QTest::newRow("decimal") << 12.5 << "12.5";
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet it is written as "0.3".
        QTest::newRow("sum of tenths") << (0.1 + 0.2) << "0.3";
        QTest::newRow("negative") << -3.0 << "-3";
        // A value this large is written in exponent form.
        QTest::newRow("huge") << 1e20 << "1e+20";
    }

    void figuresAreSpeltOut()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(shell::figureText(value), text);
    }

    // CSV read as a sheet: quoting as RFC 4180 and the spreadsheet programs write it, line
    // ends of any kind, blank lines left out with their numbers kept, figures typed.
    void csvRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");   // "number: cell | cell"
        // The UTF-8 byte order mark is dropped from the first cell.
        QTest::newRow("utf-8 with mark, CRLF") << QByteArray("\xEF\xBB\xBF名称,数量\r\n机油,12.5\r\n")
                                               << QStringList{"1: text:名称 | text:数量", "2: text:机油 | number:12.5"};
        QTest::newRow("quoted comma, quote, line feed")
            << QByteArray("\"a,b\",\"说\"\"好\"\"\",\"两\n行\"\n")
            << QStringList{"1: text:a,b | text:说\"好\" | text:两\n行"};
        // A leading zero and exponent notation keep a field as text. "12.50" becomes a number but
        // keeps its text as written.
        QTest::newRow("codes stay text") << QByteArray("0012,6901234567892,-3,1e5,12.50\n")
                                         << QStringList{"1: text:0012 | number:6901234567892 | number:-3 | text:1e5 | number:12.50"};
        QTest::newRow("blank lines, CR only, no last line end") << QByteArray("a\r\r\n,,\nb")
                                                                 << QStringList{"1: text:a", "4: text:b"};
        // Non-UTF-8 bytes are read as GBK and give the same cell text as the UTF-8 rows.
        QTest::newRow("gbk") << QByteArray("\xbb\xfa\xd3\xcd,1\n") << QStringList{"1: text:机油 | number:1"};
        QTest::newRow("empty cells kept") << QByteArray("a,,c\n") << QStringList{"1: text:a | empty: | text:c"};
    }

    void csvRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        // readWorkbook takes a path, so the bytes go to a temporary file that is removed with the
        // directory.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("x.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        const WorkbookRead r = shell::readWorkbook(file.fileName());
        QVERIFY2(r.ok(), qPrintable(r.error));
        QStringList got;
        for (const shell::WorkbookRow &row : r.rows)
            got << QStringLiteral("%1: %2").arg(row.number).arg(describeRow(row).join(QStringLiteral(" | ")));
        QCOMPARE(got, rows);
    }
};

JC_TEST_MAIN(WorkbookTest)
#include "test_workbook.moc"
