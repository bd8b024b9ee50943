/*
 * Reads the first worksheet of a workbook file into numbered rows of cells. The format is picked
 * from the content: a compound file goes to readXls, which runs a helper process and parses the
 * records it sends through a pipe. A zip goes to XlsxReader, which follows the package
 * relationships to the workbook, its first sheet and the shared strings, then streams the sheet
 * XML. A ".csv" name goes to readCsvWorkbook. Both readers feed RowSink. Failures come back as
 * user messages in WorkbookRead.error, and a progress callback returning false cancels the read.
 */
#include "shell/core/workbook.h"
#include "shell/core/csvtext.h"
#include "shell/core/workbookzip.h"
#include "shell/core/xlshelperprocess.h"
#include "shell/core/xlsrecords.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <cmath>
#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <cstring>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace shell {

namespace {

using xls::kMaxColumn;
using xls::kMaxRow;
// Checked against the file size before the whole file is read into memory.
constexpr qint64 kMaxFile = 512LL * 1024 * 1024;
// How long readXls waits with no bytes from the helper before killing it as stalled.
constexpr qint64 kChildSilenceMs = 30000;

const QString kNotWorkbook = QStringLiteral("文件不是Excel工作簿(.xlsx或.xls)或CSV文件,无法读取!");
const QString kCancelled = QStringLiteral("已取消读取工作簿。");
const QString kOutOfMemory = QStringLiteral("内存不足,无法读取工作簿!");
const QString kLocked = QStringLiteral("工作簿设有密码保护,无法读取!请在电子表格程序中取消密码后再导入。");

QString damaged(const QString &part)
{
    return QStringLiteral("工作簿已损坏(%1的内容不正确),无法读取!").arg(part);
}

QString limited(QString text)
{
    if (text.size() > kWorkbookTextLimit)
        text.truncate(kWorkbookTextLimit);
    return text;
}

// Rows gathered by number; a row whose kept cells are all blank is left out.
class RowSink {
public:
    // The column count is clamped to 1..kMaxColumn, so 0 or a negative value still keeps column 0.
    explicit RowSink(int columns) : m_columns(qBound(1, columns, kMaxColumn)) {}
    void put(int row, int column, const WorkbookCell &cell)
    {
        // A row is only created once a non-blank cell inside the limit arrives, so blank rows
        // never reach take().
        if (column >= m_columns || cell.isBlank())
            return;
        QList<WorkbookCell> &cells = m_rows[row];
        // Gaps are padded with default cells: a cell at column 3 in an empty row gives four
        // entries, with only the last one set.
        while (cells.size() <= column)
            cells.append(WorkbookCell());
        cells[column] = cell;
    }
    QList<WorkbookRow> take()
    {
        // std::map keeps rows in ascending number, so rows come out in sheet order even if they
        // were put out of order. The cells are moved out and the map is cleared.
        QList<WorkbookRow> out;
        out.reserve(qsizetype(m_rows.size()));
        for (auto &[number, cells] : m_rows)
            out.append({number, std::move(cells)});
        m_rows.clear();
        return out;
    }

private:
    int m_columns;
    std::map<int, QList<WorkbookCell>> m_rows;
};

WorkbookCell numberCell(double value)
{
    WorkbookCell c;
    c.kind = WorkbookCell::Number;
    c.number = value;
    // The cell keeps both the double and its display text.
    c.text = figureText(value);
    return c;
}

WorkbookCell textCell(const QString &text)
{
    WorkbookCell c;
    // Empty text leaves a default cell that is not marked as Text.
    if (text.isEmpty())
        return c;
    c.kind = WorkbookCell::Text;
    c.text = limited(text);
    return c;
}

// ---------------------------------------------------------------- .xlsx

// The XML of a part, refusing what a workbook never holds: a DTD (entity expansion) or
// an entity the parser cannot resolve.
bool unsafeToken(const QXmlStreamReader &xml)
{
    // Checked after every readNext in this file, so a DTD anywhere in a part ends the read.
    return xml.tokenType() == QXmlStreamReader::DTD || xml.tokenType() == QXmlStreamReader::EntityReference;
}

struct Relationship {
    QString type;
    QString target;
};

QString folderOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    // "xl/workbook.xml" gives "xl/"; a name with no slash gives an empty folder.
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name: absolute ("/xl/...") or relative to the
// folder of the part that names it.
QString resolve(const QString &folder, const QString &target)
{
    // "/xl/styles.xml" gives "xl/styles.xml", and "worksheets/sheet1.xml" from "xl/" gives
    // "xl/worksheets/sheet1.xml". cleanPath folds "..", so "../x" from "xl/" gives "x".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folder + target);
}

class XlsxReader {
public:
    // Only references to data and options are kept, so both must outlive the reader, as they do
    // for the temporary built in readWorkbook. The zip reader gets the options' inflate budget.
    XlsxReader(const QByteArray &data, const WorkbookOptions &options)
        : m_data(data), m_options(options), m_zip(options.inflateBudget)
    {
    }
    WorkbookRead read();

private:
    WorkbookRead readAll();
    bool part(const QString &name, QByteArray *out)
    {
        if (!m_zip.read(name, out))
            return fail(m_zip.error());
        return true;
    }
    bool fail(const QString &why)
    {
        // Only the first failure is kept, so the earliest cause reaches the user. It always
        // returns false so callers can write "return fail(...)".
        if (m_error.isEmpty())
            m_error = why;
        return false;
    }
    bool relationships(const QString &relsPart, QHash<QString, Relationship> *out, QList<Relationship> *inOrder);
    bool firstSheet(const QString &workbookPart, QString *sheetPart, QString *stringsPart);
    bool sharedStrings(const QString &name);
    bool sheet(const QString &name, RowSink *sink);
    QString runText(QXmlStreamReader &xml, const QString &endName);

    const QByteArray &m_data;
    const WorkbookOptions &m_options;
    zip::Archive m_zip;
    QStringList m_strings;
    QString m_error;
    bool m_cancelled = false;
};

bool XlsxReader::relationships(const QString &relsPart, QHash<QString, Relationship> *out, QList<Relationship> *inOrder)
{
    QByteArray bytes;
    if (!part(relsPart, &bytes))
        return false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (unsafeToken(xml))
            return fail(damaged(relsPart));
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            const Relationship r{a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()};
            // For a repeated Id, the later relationship replaces the earlier one in the hash,
            // while inOrder keeps both.
            out->insert(a.value(QLatin1String("Id")).toString(), r);
            if (inOrder)
                inOrder->append(r);
        }
    }
    if (xml.hasError())
        return fail(damaged(relsPart));
    return true;
}

bool XlsxReader::firstSheet(const QString &workbookPart, QString *sheetPart, QString *stringsPart)
{
    const QString folder = folderOf(workbookPart);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    const QString relsPart = folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size()) + QStringLiteral(".rels");
    QHash<QString, Relationship> rels;
    QList<Relationship> ordered;
    if (!relationships(relsPart, &rels, &ordered))
        return false;
    // The loop does not stop, so the last sharedStrings relationship wins.
    for (const Relationship &r : ordered)
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            *stringsPart = resolve(folder, r.target);

    QByteArray bytes;
    if (!part(workbookPart, &bytes))
        return false;
    QXmlStreamReader xml(bytes);
    QString id;
    // Stops at the first <sheet>; one with no id attribute in a relationships namespace makes the
    // workbook damaged.
    while (!xml.atEnd() && id.isNull()) {
        xml.readNext();
        if (unsafeToken(xml))
            return fail(damaged(workbookPart));
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == QLatin1String("id") && a.namespaceUri().contains(QLatin1String("relationships")))
                    id = a.value().toString();
            if (id.isNull())
                return fail(damaged(workbookPart));
        }
    }
    if (xml.hasError())
        return fail(damaged(workbookPart));
    if (id.isNull())
        return fail(QStringLiteral("工作簿中没有工作表,无法读取!"));
    const auto r = rels.constFind(id);
    if (r == rels.constEnd())
        return fail(damaged(workbookPart));
    // A first sheet of any other type, such as a chart sheet, is refused rather than skipped.
    if (!r->type.endsWith(QLatin1String("/worksheet")))
        return fail(QStringLiteral("工作簿的第一个工作表不是数据表(可能是图表),无法读取!请把数据放在第一个工作表中。"));
    *sheetPart = resolve(folder, r->target);
    return true;
}

// The text of a string item (<si>, <is>): plain <t>, or rich runs <r><t> joined;
// phonetic guides (<rPh>) and their settings left out.
QString XlsxReader::runText(QXmlStreamReader &xml, const QString &endName)
{
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (unsafeToken(xml)) {
            // Raising an error on the reader makes the caller's hasError() check report the part
            // as damaged.
            xml.raiseError(QStringLiteral("entity"));
            break;
        }
        if (xml.isEndElement() && xml.name() == endName)
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("phoneticPr"))
            xml.skipCurrentElement();
        else if (xml.name() == QLatin1String("t")) {
            const QString t = xml.readElementText();
            // Once the text reaches the limit, later runs are dropped, and limited() trims the
            // overshoot of the last one kept.
            if (text.size() < kWorkbookTextLimit)
                text += t;
        }
    }
    return limited(text);
}

bool XlsxReader::sharedStrings(const QString &name)
{
    QByteArray bytes;
    if (!part(name, &bytes))
        return false;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        xml.readNext();
        if (unsafeToken(xml))
            return fail(damaged(name));
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            // The cap is checked before each <si>, so at most sharedStringCap strings are kept.
            if (m_strings.size() >= m_options.sharedStringCap)
                return fail(QStringLiteral("工作簿中的共享字符串超过%1个,无法读取!").arg(m_options.sharedStringCap));
            m_strings.append(runText(xml, QStringLiteral("si")));
        }
    }
    if (xml.hasError())
        return fail(damaged(name));
    return true;
}

// "BC12" → column 54 (0-based), row 12; false on anything else.
bool cellReference(QStringView ref, int *column, int *row)
{
    // "BC12": B=2, then 2*26+3=55, so column 54 and row 12. At most three capital letters are
    // read, and lowercase letters fail.
    int i = 0, c = 0;
    while (i < ref.size() && ref[i] >= QLatin1Char('A') && ref[i] <= QLatin1Char('Z') && i < 3)
        c = c * 26 + (ref[i++].unicode() - 'A' + 1);
    if (i == 0 || c > kMaxColumn)
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // toInt accepts a leading sign, so "A+1" and "A-1" are refused explicitly.
    if (!ok || r < 1 || r > kMaxRow || ref[i] == QLatin1Char('+') || ref[i] == QLatin1Char('-'))
        return false;
    *column = c - 1;
    *row = r;
    return true;
}

bool XlsxReader::sheet(const QString &name, RowSink *sink)
{
    QByteArray bytes;
    if (!part(name, &bytes))
        return false;
    QXmlStreamReader xml(bytes);
    // Progress is in permille of the character offset over the byte size, with a size of at least
    // 1 so an empty part cannot divide by zero.
    const double size = qMax<double>(1, bytes.size());
    int row = 0, column = -1;
    int elements = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (unsafeToken(xml))
            return fail(damaged(name));
        if (!xml.isStartElement())
            continue;
        // The callback is polled every 4096 start elements; a false answer cancels, and the
        // cancellation is reported apart from other errors.
        if (m_options.progress && ++elements % 4096 == 0
            && !m_options.progress(int(1000.0 * double(xml.characterOffset()) / size))) {
            m_cancelled = true;
            return fail(kCancelled);
        }
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            // A <row> without r is the previous row plus one. Rows must strictly increase, so "5"
            // after "7" is damage.
            int next = row + 1;
            if (!r.isEmpty()) {
                bool ok = false;
                next = r.toInt(&ok);
                if (!ok)
                    return fail(damaged(name));
            }
            if (next <= row || next > kMaxRow)
                return fail(damaged(name));
            row = next;
            // Reset to -1 so that a first cell without r lands in column 0.
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            if (row == 0)
                return fail(damaged(name));
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = a.value(QLatin1String("r"));
            if (ref.isEmpty()) {
                ++column;
            } else {
                int refRow = 0;
                if (!cellReference(ref, &column, &refRow) || refRow != row)
                    return fail(damaged(name));
            }
            // cellReference already refuses columns past the limit, so this catches cells without
            // r that have counted past the last column.
            if (column >= kMaxColumn)
                return fail(QStringLiteral("工作表第%1行超过%2列,无法读取!").arg(row).arg(kMaxColumn));
            const QString type = a.value(QLatin1String("t")).toString();
            WorkbookCell cell;
            QString value;
            bool hasValue = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (unsafeToken(xml))
                    return fail(damaged(name));
                if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("f")) {
                    cell.formula = true;
                    xml.skipCurrentElement();
                } else if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    value = runText(xml, QStringLiteral("is"));
                    hasValue = true;
                } else {
                    xml.skipCurrentElement();
                }
            }
            if (xml.hasError())
                return fail(damaged(name));
            if (hasValue) {
                // The formula flag is saved because assigning the built cell below replaces the
                // whole cell.
                const bool formula = cell.formula;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const qlonglong index = value.trimmed().toLongLong(&ok);
                    // Shared strings must have been loaded before this point; an index past the
                    // list becomes an error cell instead of failing the read.
                    if (ok && index >= 0 && index < m_strings.size()) {
                        cell = textCell(m_strings.at(qsizetype(index)));
                    } else {
                        // A damaged reference is the cell's problem, not the workbook's.
                        cell.kind = WorkbookCell::Error;
                        cell.text = QStringLiteral("#共享字符串%1不存在").arg(limited(value.trimmed()).left(20));
                    }
                } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("d")) {
                    cell = textCell(value);
                } else if (type == QLatin1String("b")) {
                    cell = textCell(value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                } else if (type == QLatin1String("e")) {
                    cell.kind = WorkbookCell::Error;
                    cell.text = limited(value.trimmed());
                } else {
                    bool ok = false;
                    const double number = value.trimmed().toDouble(&ok);
                    // Any other type is a number; a value that does not parse, or is not finite,
                    // is kept as text.
                    cell = ok && std::isfinite(number) ? numberCell(number) : textCell(value);
                }
                cell.formula = formula;
            }
            // A cell with neither <v> nor <is> is put as a default cell, which RowSink drops when
            // it is blank.
            sink->put(row, column, cell);
        }
    }
    if (xml.hasError())
        return fail(damaged(name));
    return true;
}

WorkbookRead XlsxReader::read()
{
    // Running out of memory anywhere in the read becomes a message instead of ending the program.
    try {
        return readAll();
    } catch (const std::bad_alloc &) {
        // The program goes on without what was gathered.
        m_strings = QStringList();
        return {{}, kOutOfMemory, false};
    }
}

WorkbookRead XlsxReader::readAll()
{
    WorkbookRead out;
    RowSink sink(m_options.columns);
    QString workbookPart, sheetPart, stringsPart;
    // The short-circuit records the zip error while leaving ok false.
    bool ok = m_zip.open(m_data) || fail(m_zip.error());
    if (ok) {
        if (m_zip.contains(QStringLiteral("_rels/.rels"))) {
            QHash<QString, Relationship> rels;
            QList<Relationship> ordered;
            ok = relationships(QStringLiteral("_rels/.rels"), &rels, &ordered);
            for (const Relationship &r : ordered)
                if (workbookPart.isEmpty() && r.type.endsWith(QLatin1String("/officeDocument")))
                    workbookPart = resolve(QString(), r.target);
        }
        // Without _rels/.rels, or with no officeDocument relationship, the usual path is assumed.
        if (workbookPart.isEmpty())
            workbookPart = QStringLiteral("xl/workbook.xml");
    }
    ok = ok && firstSheet(workbookPart, &sheetPart, &stringsPart);
    // Shared strings are read before the sheet because "s" cells index m_strings.
    if (ok && !stringsPart.isEmpty())
        ok = sharedStrings(stringsPart);
    ok = ok && sheet(sheetPart, &sink);
    if (!ok) {
        // If a step returned false without recording a message, the sheet part is named as
        // damaged.
        out.error = m_error.isEmpty() ? damaged(sheetPart) : m_error;
        out.cancelled = m_cancelled;
        return out;
    }
    out.rows = sink.take();
    return out;
}

// ---------------------------------------------------------------- .xls

// An Office file saved with a password to open is a compound file holding an
// "EncryptedPackage" stream.
bool encryptedPackage(const QByteArray &data)
{
    // The stream name as UTF-16LE, 32 bytes; it is searched anywhere in the file head passed in.
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return data.contains(name);
}

// FreeXL reads past its own buffers on some damaged files, so it runs in a helper process
// (juncheng-xls, shell/tools/xlshelper.cpp): whatever a file does to it, the program gets
// cells or an error. The helper writes the records of shell/core/xlsrecords.h to a pipe.
using namespace xls;

WorkbookRead readXls(const QString &path, const QByteArray &head, const WorkbookOptions &options)
{
    WorkbookRead out;
    const QString damagedXls = QStringLiteral("文件已损坏或不是Excel 97-2003工作簿(.xls),无法读取!");
    // The helper gets the file path and the same clamped column count RowSink uses.
    const XlsHelper helper = startXlsHelper({QFile::encodeName(path), QByteArray::number(qBound(1, options.columns, kMaxColumn))});
    if (!helper.error.isEmpty()) {
        out.error = QStringLiteral("无法读取工作簿: %1").arg(helper.error);
        return out;
    }
    const pid_t child = helper.pid;

    // Everything the child writes, read as it comes so its pipe never fills.
    QByteArray data;
    qsizetype parsed = 0;
    RowSink sink(options.columns);
    bool ended = false, cancelled = false;
    qint32 code = -1, detail = 0;
    // Consumes complete records from data starting at parsed. It returns at a partial record so
    // the next read can complete it. Sizes: P is 1+4 bytes, N is 1+4 row+2 column+8 double=15, T
    // is 11 plus the UTF-8 length, and E is 1+4 code+4 detail. Integers are copied in native byte
    // order.
    auto parse = [&] {
        for (;;) {
            const qsizetype left = data.size() - parsed;
            if (left < 1)
                return;
            const char *p = data.constData() + parsed;
            const char kind = p[0];
            auto need = [&](qsizetype n) { return left >= n; };
            if (kind == 'P') {
                if (!need(5)) return;
                qint32 permille;
                memcpy(&permille, p + 1, 4);
                parsed += 5;
                // A false answer only sets the flag; the read loop then kills the helper.
                if (options.progress && !options.progress(qBound(0, permille, 1000)))
                    cancelled = true;
            } else if (kind == 'N') {
                if (!need(15)) return;
                quint32 r; quint16 c; double number;
                memcpy(&r, p + 1, 4); memcpy(&c, p + 5, 2); memcpy(&number, p + 7, 8);
                parsed += 15;
                if (std::isfinite(number))
                    sink.put(int(r) + 1, c, numberCell(number));
            } else if (kind == 'T') {
                if (!need(11)) return;
                quint32 r, length; quint16 c;
                memcpy(&r, p + 1, 4); memcpy(&c, p + 5, 2); memcpy(&length, p + 7, 4);
                // A text record is consumed only once all its bytes have arrived.
                if (!need(11 + qsizetype(length))) return;
                sink.put(int(r) + 1, c, textCell(QString::fromUtf8(p + 11, qsizetype(length))));
                parsed += 11 + qsizetype(length);
            } else if (kind == 'E') {
                if (!need(9)) return;
                memcpy(&code, p + 1, 4); memcpy(&detail, p + 5, 4);
                parsed += 9;
                ended = true;
                return;
            } else {
                ended = true;   // not a record: the child went wrong
                return;
            }
            // After more than 1 MiB has been consumed, the parsed bytes are dropped, so the buffer
            // holds at most about that much plus one partial record.
            if (parsed > 1 << 20) {
                data.remove(0, parsed);
                parsed = 0;
            }
        }
    };
    // A child that stops answering is given up after a while.
    char buffer[65536];
    QElapsedTimer quiet;
    quiet.start();
    bool stalled = false, outOfMemory = false;
    try {
        while (!ended && !cancelled) {
            pollfd wait{helper.out, POLLIN, 0};
            // Waits in 200 ms steps; the quiet timer counts since the last bytes arrived, not
            // since the last poll.
            const int ready = ::poll(&wait, 1, 200);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                if (quiet.elapsed() > kChildSilenceMs) {
                    stalled = true;
                    break;
                }
                continue;
            }
            const ssize_t n = ::read(helper.out, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file or a read error ends the loop; without an E record the result is then
            // not clean.
            if (n <= 0)
                break;
            quiet.restart();
            data.append(buffer, qsizetype(n));
            parse();
        }
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
        data = QByteArray();
        // Dropping what was gathered frees the memory before the error is reported.
        sink = RowSink(options.columns);
    }
    ::close(helper.out);
    if (cancelled || stalled || outOfMemory)
        ::kill(child, SIGKILL);
    int status = 0;
    // The child is always reaped, with the wait retried on EINTR, so none is left behind.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (outOfMemory) {
        out.error = kOutOfMemory;
        return out;
    }
    if (cancelled) {
        out.error = kCancelled;
        out.cancelled = true;
        return out;
    }
    if (stalled) {
        out.error = damagedXls;
        return out;
    }
    // Only an E record followed by exit status 0 counts; the code then chooses the message.
    const bool clean = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!clean || code != XlsRead) {
        if (clean && code == XlsLocked)
            out.error = kLocked;
        else if (clean && code == XlsNoSheet)
            out.error = QStringLiteral("工作簿中没有工作表,无法读取!");
        else if (clean && code == XlsOpenFailed && encryptedPackage(head))
            out.error = kLocked;
        else if (clean && code == XlsOpenFailed)
            out.error = damagedXls + QStringLiteral("(FreeXL %1)").arg(detail);
        else
            out.error = damagedXls;
        return out;
    }
    out.rows = sink.take();
    return out;
}

} // namespace

QString xlsHelperPath()
{
    // Beside the program's folder: bin/../libexec/juncheng, in the build tree as installed.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    // The executable's real path, such as "/opt/app/bin/prog", gives "/opt/app/libexec/..." after
    // cleanPath.
    return QDir::cleanPath(QFileInfo(program.canonicalFilePath()).absolutePath()
                           + QStringLiteral("/../libexec/juncheng/juncheng-xls"));
}

XlsHelper startXlsHelper(const QList<QByteArray> &arguments)
{
    XlsHelper h;
    const QByteArray program = QFile::encodeName(xlsHelperPath());
    auto failed = [&](int error) {
        h.error = QString::fromLocal8Bit(strerror(error));
        return h;
    };
    int fds[2];
    // Close-on-exec, so no other child started meanwhile holds the pipe open.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return failed(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The helper's stdin is /dev/null.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Nothing else of the program (its database sockets, its files) goes along; the helper
    // closes whatever is left past the standard three itself as well.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // An empty signal mask, with SIGPIPE at its default, means the helper ends when its reader
    // goes away, whatever dispositions this process has.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    QList<QByteArray> texts{program};
    texts += arguments;
    std::vector<char *> argv;
    // argv points into texts, which must stay alive until posix_spawn returns.
    for (QByteArray &t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&h.pid, program.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        // On failure the pid is -1 and error names the helper's path.
        h.pid = -1;
        h.error = QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(strerror(rc)), QDir::toNativeSeparators(xlsHelperPath()));
        return h;
    }
    h.out = fds[0];
    return h;
}

namespace {

bool isZip(const QByteArray &data)
{
    // Matches a zip local file header or the end record of an empty archive.
    return data.startsWith("PK\x03\x04") || data.startsWith("PK\x05\x06");
}

bool isCompoundFile(const QByteArray &data)
{
    return data.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

} // namespace

QString figureText(double value)
{
    // Whole values under 1e15 print without a fraction, so 42.0 gives "42". Others use 15
    // significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

WorkbookRead readWorkbook(const QString &path, const WorkbookOptions &options)
{
    WorkbookRead out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("无法打开文件 %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return out;
    }
    if (file.size() > kMaxFile) {
        out.error = QStringLiteral("文件超过%1MB,无法读取!").arg(kMaxFile / (1024 * 1024));
        return out;
    }
    const QByteArray data = file.readAll();
    // Content is checked before the name, so a .csv-named zip is still read as .xlsx; the
    // extension only decides for files with neither signature.
    if (isCompoundFile(data))
        return readXls(path, data, options);
    if (isZip(data))
        return XlsxReader(data, options).read();
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return readCsvWorkbook(data, options);
    out.error = kNotWorkbook;
    return out;
}

WorkbookRead readWorkbookData(const QByteArray &data, const WorkbookOptions &options)
{
    // Bytes without a path are never read as CSV.
    if (isZip(data))
        return XlsxReader(data, options).read();
    if (!isCompoundFile(data))
        return {{}, kNotWorkbook, false};
    // The helper reads from a path, so the bytes go to a temporary file that is removed when tmp
    // goes out of scope after readXls returns.
    QTemporaryFile tmp(QDir::tempPath() + QStringLiteral("/workbook-XXXXXX.xls"));
    if (!tmp.open() || tmp.write(data) != data.size() || !tmp.flush())
        return {{}, QStringLiteral("无法写入临时文件: %1").arg(tmp.errorString()), false};
    // close() keeps the file on disk; only destruction removes it.
    tmp.close();
    return readXls(tmp.fileName(), data, options);
}

} // namespace shell
