// The workbook writer: what it writes reads back whole through the program's own reader
// and an outside zip checker, and a workbook that cannot be written is reported and removed.
#include "shell/core/workbook.h"
#include "shell/core/workbookwriter.h"
#include "tests/shell_common/xlsxreader.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using shell::WorkbookCell;
using shell::WorkbookWriter;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A text of n characters, ending in an emoji (two UTF-16 units).
QString longText(int n)
{
    return QString(n - 2, QLatin1Char('x')) + QStringLiteral("🚗");
}

} // namespace

class WorkbookWriterTest : public QObject {
    Q_OBJECT
private slots:
    void roundTripThroughTheReader();
    void zipPassesAnOutsideCheck();
    void failedWritesAreReportedAndLeaveNothing();
};

void WorkbookWriterTest::roundTripThroughTheReader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.xlsx"));
    struct Text {
        QString written, read;
    };
    const QList<Text> texts{
        {QStringLiteral("<a & \"b\">"), QStringLiteral("<a & \"b\">")},
        {QStringLiteral("a\u0001b\u000Bc\u001F\uFFFEd"), QStringLiteral("abcd")},       // not allowed in XML
        {QStringLiteral("x\u00A0\t\ny"), QStringLiteral("x\u00A0\t\ny")},
        {QStringLiteral("  机油 "), QStringLiteral("  机油 ")},
        {QStringLiteral("骏程汽车维修🚗"), QStringLiteral("骏程汽车维修🚗")},
        {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), QStringLiteral("ab")},   // lone surrogate
        {longText(32767), longText(32767)},
        {longText(32768), longText(32768).left(32766)},     // the emoji would pass the limit
        {QString(40000, QLatin1Char('y')), QString(32767, QLatin1Char('y'))},
    };
    {
        WorkbookWriter w;
        QVERIFY(w.open(path));
        const int money = w.numberStyle("#,##0.00");
        const int text = w.numberStyle("@");
        QCOMPARE(w.numberStyle("#,##0.00"), money);
        w.setColumnStyle(2, text);
        for (const Text &t : texts) {
            w.beginRow();
            w.addText(0, QStringView(t.written));
            w.endRow();
        }
        // Numbers, gaps, and enough rows for the sheet to be deflated in many pieces.
        for (int r = 0; r < 20000; ++r) {
            w.beginRow();
            w.addNumber(0, r + 0.25, money);
            if (r % 3 == 0)
                w.addText(2, std::string_view("0012"), text);
            w.addNumber(4, r % 2 ? 0.1 + 0.2 : -1e20);
            w.endRow();
        }
        QVERIFY2(w.finish(), qPrintable(w.error()));
    }
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));

    const shell::WorkbookRead read = shell::readWorkbookData(readAll(path));
    QVERIFY2(read.ok(), qPrintable(read.error));
    QCOMPARE(read.rows.size(), texts.size() + 20000);
    for (int i = 0; i < texts.size(); ++i) {
        const WorkbookCell c = read.rows[i].cell(0);
        QCOMPARE(c.kind, WorkbookCell::Text);
        QCOMPARE(c.text, texts[i].read);
    }
    for (int r : {0, 1, 2, 9999, 19999}) {
        const shell::WorkbookRow &row = read.rows[texts.size() + r];
        QCOMPARE(row.number, int(texts.size()) + r + 1);
        QCOMPARE(row.cell(0).kind, WorkbookCell::Number);
        QCOMPARE(row.cell(0).number, r + 0.25);
        QCOMPARE(row.cell(1).kind, WorkbookCell::Empty);
        QCOMPARE(row.cell(2).kind, r % 3 == 0 ? WorkbookCell::Text : WorkbookCell::Empty);
        QCOMPARE(row.cell(4).number, r % 2 ? 0.1 + 0.2 : -1e20);   // the double itself, not a rounding
    }
    // Each number carries the format it was given; the text column is formatted "@".
    const auto cells = sample::readFirstSheet(path);
    const QStringList formats = sample::readCellFormats(path);
    QCOMPARE(formats.value(cells[texts.size()][0].style), QStringLiteral("#,##0.00"));
    QCOMPARE(formats.value(cells[texts.size()][2].style), QStringLiteral("@"));
    QCOMPARE(cells[texts.size()][4].style, 0);
}

void WorkbookWriterTest::zipPassesAnOutsideCheck()
{
    // python3 checks every part's CRC and that each is well-formed XML; unzip -t the CRCs.
    QStringList command;
    if (const QString python = QStandardPaths::findExecutable(QStringLiteral("python3")); !python.isEmpty())
        command = {python, QStringLiteral("-c"),
                   QStringLiteral("import sys, zipfile, xml.dom.minidom as m\n"
                                  "z = zipfile.ZipFile(sys.argv[1])\n"
                                  "sys.exit(z.testzip() or [m.parseString(z.read(n)) and None for n in z.namelist()][0])")};
    else if (const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip")); !unzip.isEmpty())
        command = {unzip, QStringLiteral("-t")};
    else
        QSKIP("neither python3 nor unzip is installed");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("checked.xlsx"));
    WorkbookWriter w;
    QVERIFY(w.open(path));
    for (int r = 0; r < 30000; ++r) {
        w.beginRow();
        w.addText(0, QStringView(QStringLiteral("第%1行 <&> \u0002").arg(r)));
        w.addNumber(1, r * 1.5);
        w.endRow();
    }
    QVERIFY(w.finish());
    QProcess p;
    p.start(command.first(), command.mid(1) << path);
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
             (p.readAllStandardOutput() + p.readAllStandardError()).constData());
}

void WorkbookWriterTest::failedWritesAreReportedAndLeaveNothing()
{
    QTemporaryDir dir;
    // A folder that does not exist.
    {
        const QString path = dir.filePath(QStringLiteral("no/such/folder/x.xlsx"));
        WorkbookWriter w;
        QVERIFY(!w.open(path));
        QVERIFY(w.error().startsWith(QStringLiteral("无法创建文件 ") + QDir::toNativeSeparators(path)));
        QVERIFY(!w.finish());
        QVERIFY(!QFile::exists(path));
    }
    // A workbook past what a plain zip archive can hold (made small here) is refused
    // rather than written damaged.
    {
        const QString path = dir.filePath(QStringLiteral("large.xlsx"));
        WorkbookWriter w(64 * 1024);
        QVERIFY(w.open(path));
        for (int r = 0; r < 200000 && !w.failed(); ++r) {
            w.beginRow();
            w.addNumber(0, r * 0.7);
            w.endRow();
        }
        QVERIFY(w.failed());
        QVERIFY(!w.finish());
        QCOMPARE(w.error(), QStringLiteral("导出的工作簿超过4GB,无法写入!请分批导出。"));
        QVERIFY(!QFile::exists(path));
    }
#ifdef Q_OS_UNIX
    // The disk refuses the bytes (here the process's file size limit, as a full disk would).
    {
        const QString path = dir.filePath(QStringLiteral("full.xlsx"));
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
        rlimit small = old;
        small.rlim_cur = 256 * 1024;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        WorkbookWriter w;
        const bool opened = w.open(path);
        for (int r = 0; r < 300000 && !w.failed(); ++r) {
            w.beginRow();
            w.addNumber(0, r * 0.7);
            w.addText(1, QStringView(QString::number(r * 7919)));
            w.endRow();
        }
        const bool finished = w.finish();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(opened);
        QVERIFY(!finished);
        QVERIFY2(w.error().startsWith(QStringLiteral("无法写入文件 ") + QDir::toNativeSeparators(path)), qPrintable(w.error()));
        QVERIFY(!QFile::exists(path));
    }
#endif
    // A writer given up on removes what it wrote.
    {
        const QString path = dir.filePath(QStringLiteral("dropped.xlsx"));
        {
            WorkbookWriter w;
            QVERIFY(w.open(path));
            w.beginRow();
            w.addText(0, std::string_view("x"));
            w.endRow();
        }
        QVERIFY(!QFile::exists(path));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

JC_TEST_MAIN(WorkbookWriterTest)
#include "test_workbookwriter.moc"
