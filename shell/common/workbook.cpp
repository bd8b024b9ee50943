/*
 * Reads the first worksheet of an .xlsx or .xls file into numbered rows of cells. The first bytes
 * of the data decide the route: zip data goes to XlsxReader, which follows the package
 * relationships to the workbook part, its first sheet and its shared strings, and parses each part
 * with QXmlStreamReader. Compound-file data goes to readXls, which forks a child running FreeXL
 * and reads the cells back from a pipe as binary records. Both routes put cells into a RowSink,
 * which drops blank cells and columns beyond options.columns. Each returns either the sink's rows
 * or an error text, with `cancelled` set when the progress callback asked to stop.
 */
#include "shell/common/workbook.h"
#include "shell/common/workbookzip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <cmath>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <freexl.h>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace shell {

namespace {

// The largest row number and column count accepted. A reference beyond them makes the sheet count
// as damaged or refused, and the .xls child stops reading at kMaxRow rows.
constexpr int kMaxRow = 1048576;
constexpr int kMaxColumn = 16384;
// Checked against the file size before anything is read into memory.
constexpr qint64 kMaxFile = 512LL * 1024 * 1024;
// readXls kills the child once this many milliseconds pass with nothing arriving on the pipe.
constexpr qint64 kChildSilenceMs = 30000;

const QString kNotWorkbook = QStringLiteral("文件不是Excel工作簿(.xlsx或.xls),无法读取!");
const QString kCancelled = QStringLiteral("已取消读取工作簿。");
const QString kOutOfMemory = QStringLiteral("内存不足,无法读取工作簿!");
const QString kLocked = QStringLiteral("工作簿设有密码保护,无法读取!请在电子表格程序中取消密码后再导入。");

QString damaged(const QString &part)
{
    return QStringLiteral("工作簿已损坏(%1的内容不正确),无法读取!").arg(part);
}

// Truncation counts QString code units, the same measure the run and shared-string limits use.
QString limited(QString text)
{
    if (text.size() > kWorkbookTextLimit)
        text.truncate(kWorkbookTextLimit);
    return text;
}

// Rows gathered by number; a row whose kept cells are all blank is left out.
class RowSink {
public:
    // The column count is clamped to 1..kMaxColumn; put() discards any cell at or past it.
    explicit RowSink(int columns) : m_columns(qBound(1, columns, kMaxColumn)) {}
    // A blank cell never creates a row, so a row whose kept cells are all blank never appears.
    // Short rows are padded with default cells so that index equals column. For example, put(3, 2,
    // x) on an empty sink gives row 3 as [default, default, x].
    void put(int row, int column, const WorkbookCell &cell)
    {
        if (column >= m_columns || cell.isBlank())
            return;
        QList<WorkbookCell> &cells = m_rows[row];
        while (cells.size() <= column)
            cells.append(WorkbookCell());
        cells[column] = cell;
    }
    // std::map iterates in ascending key order, so rows come out sorted by number whatever order
    // they were put in; the sink is empty afterwards.
    QList<WorkbookRow> take()
    {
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
    c.text = figureText(value);
    return c;
}

// Empty text returns the default-constructed cell unchanged.
WorkbookCell textCell(const QString &text)
{
    WorkbookCell c;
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
    return xml.tokenType() == QXmlStreamReader::DTD || xml.tokenType() == QXmlStreamReader::EntityReference;
}

struct Relationship {
    QString type;
    QString target;
};

// For example, "xl/workbook.xml" gives "xl/", and a name with no slash gives an empty folder.
QString folderOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship's target as a part name: absolute ("/xl/...") or relative to the
// folder of the part that names it.
QString resolve(const QString &folder, const QString &target)
{
    // For example, "xl/" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and
    // "/xl/x.xml" drops its leading slash. cleanPath folds "..", so "xl/" with "../a.xml" gives
    // "a.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(folder + target);
}

class XlsxReader {
public:
    // Only references to data and options are kept, so both must outlive read(); the inflate
    // budget is handed to the zip archive.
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
    // Only the first error is kept, and the function always returns false, so `return fail(...)`
    // reports the earliest cause and leaves at once.
    bool fail(const QString &why)
    {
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

// Each Relationship element is stored under its Id, and a repeated Id overwrites the earlier one
// in the hash. inOrder, when given, keeps every element in document order.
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
    // The relationships part sits in a "_rels" folder beside the part: "xl/workbook.xml" gives
    // "xl/_rels/workbook.xml.rels".
    const QString relsPart = folder + QStringLiteral("_rels/") + workbookPart.mid(folder.size()) + QStringLiteral(".rels");
    QHash<QString, Relationship> rels;
    QList<Relationship> ordered;
    if (!relationships(relsPart, &rels, &ordered))
        return false;
    // With several sharedStrings relationships, the last one in document order wins.
    for (const Relationship &r : ordered)
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            *stringsPart = resolve(folder, r.target);

    QByteArray bytes;
    if (!part(workbookPart, &bytes))
        return false;
    QXmlStreamReader xml(bytes);
    QString id;
    // The loop stops at the first sheet element that has a relationship id; a sheet element
    // without one makes the workbook damaged.
    while (!xml.atEnd() && id.isNull()) {
        xml.readNext();
        if (unsafeToken(xml))
            return fail(damaged(workbookPart));
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
            // The id attribute is matched by its local name together with a namespace URI that
            // contains "relationships", whatever prefix the file uses.
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == QLatin1String("id") && a.namespaceUri().contains(QLatin1String("relationships")))
                    id = a.value().toString();
            if (id.isNull())
                return fail(damaged(workbookPart));
        }
    }
    if (xml.hasError())
        return fail(damaged(workbookPart));
    // No sheet element anywhere gets its own message instead of the damaged one.
    if (id.isNull())
        return fail(QStringLiteral("工作簿中没有工作表,无法读取!"));
    const auto r = rels.constFind(id);
    if (r == rels.constEnd())
        return fail(damaged(workbookPart));
    // The first sheet must be a worksheet relationship; any other type, such as a chart sheet, is
    // refused with its own message.
    if (!r->type.endsWith(QLatin1String("/worksheet")))
        return fail(QStringLiteral("工作簿的第一个工作表不是数据表(可能是图表),无法读取!请把数据放在第一个工作表中。"));
    *sheetPart = resolve(folder, r->target);
    return true;
}

// The text of a string item (<si>, <is>): plain <t>, or rich runs <r><t> joined;
// phonetic guides (<rPh>) and their settings left out.
QString XlsxReader::runText(QXmlStreamReader &xml, const QString &endName)
{
    // Reads up to the end tag named endName. An entity raises an XML error, which the caller's
    // hasError() check then reports. Once the text reaches the limit, later runs are still read
    // but not added.
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (unsafeToken(xml)) {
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
            // The cap is checked before appending, so at most sharedStringCap strings are ever
            // held.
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
    // The letters are read as bijective base 26, at most three of them: "BC12" gives B=2, C=3, so
    // c = 2*26+3 = 55, which is column 54 and row 12. A leading sign is refused explicitly. When
    // only letters are given, toInt fails before ref[i] is read.
    int i = 0, c = 0;
    while (i < ref.size() && ref[i] >= QLatin1Char('A') && ref[i] <= QLatin1Char('Z') && i < 3)
        c = c * 26 + (ref[i++].unicode() - 'A' + 1);
    if (i == 0 || c > kMaxColumn)
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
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
    // The size is at least 1, so the permille division below never divides by zero.
    const double size = qMax<double>(1, bytes.size());
    int row = 0, column = -1;
    int elements = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (unsafeToken(xml))
            return fail(damaged(name));
        if (!xml.isStartElement())
            continue;
        // The callback is asked every 4096 start elements, with the reader's offset as a fraction
        // of the part in thousandths; a false answer cancels the whole read.
        if (m_options.progress && ++elements % 4096 == 0
            && !m_options.progress(int(1000.0 * double(xml.characterOffset()) / size))) {
            m_cancelled = true;
            return fail(kCancelled);
        }
        // A row without r follows the previous one. Rows must strictly increase and stay at or
        // below kMaxRow: r=1, then no r (giving 2), then r=2 is damaged.
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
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
            if (column >= kMaxColumn)
                return fail(QStringLiteral("工作表第%1行超过%2列,无法读取!").arg(row).arg(kMaxColumn));
            const QString type = a.value(QLatin1String("t")).toString();
            WorkbookCell cell;
            QString value;
            bool hasValue = false;
            // Inside the cell: <f> only marks a formula, <v> holds the raw value, <is> holds
            // inline rich text, and anything else is skipped.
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
                // The formula flag is saved here because textCell and numberCell below replace the
                // whole cell.
                const bool formula = cell.formula;
                // The t attribute picks the meaning: "s" indexes the shared strings, "str",
                // "inlineStr" and "d" are text, "b" becomes TRUE or FALSE, and "e" is an error.
                // Anything else, including no t at all, is read as a number, falling back to text
                // when it does not parse or is not finite.
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const qlonglong index = value.trimmed().toLongLong(&ok);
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
                    cell = ok && std::isfinite(number) ? numberCell(number) : textCell(value);
                }
                cell.formula = formula;
            }
            // A cell without a value goes in as the default cell, apart from its formula flag;
            // put() drops it if it counts as blank.
            sink->put(row, column, cell);
        }
    }
    if (xml.hasError())
        return fail(damaged(name));
    return true;
}

// A bad_alloc thrown anywhere in readAll becomes the out-of-memory error, with no rows returned.
WorkbookRead XlsxReader::read()
{
    try {
        return readAll();
    } catch (const std::bad_alloc &) {
        // The program goes on without what was gathered.
        m_strings = QStringList();
        return {{}, kOutOfMemory, false};
    }
}

// The steps run in order: open the zip, then take the first officeDocument target from the root
// relationships. "xl/workbook.xml" is used when that part or target is missing. Then come the
// first sheet, the shared strings only when a relationship names them, and finally the sheet's
// cells. Each step runs only if all earlier ones succeeded.
WorkbookRead XlsxReader::readAll()
{
    WorkbookRead out;
    RowSink sink(m_options.columns);
    QString workbookPart, sheetPart, stringsPart;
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
        if (workbookPart.isEmpty())
            workbookPart = QStringLiteral("xl/workbook.xml");
    }
    ok = ok && firstSheet(workbookPart, &sheetPart, &stringsPart);
    if (ok && !stringsPart.isEmpty())
        ok = sharedStrings(stringsPart);
    ok = ok && sheet(sheetPart, &sink);
    if (!ok) {
        // A failure that left no message is reported as damage to the sheet part.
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
    // The stream name is spelled in UTF-16LE, 32 bytes long, and searched for anywhere in the
    // data.
    static const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return data.contains(name);
}

// FreeXL reads past its own buffers on some damaged files, so it runs in a child process:
// whatever a file does to it, the program gets cells or an error. The child writes
// records to a pipe: 'P' permille, 'N' row column number, 'T' row column length text,
// 'E' code detail (the end, 0 when everything was read).
enum XlsEnd : qint32 { XlsRead = 0, XlsOpenFailed = 1, XlsLocked = 2, XlsNoSheet = 3, XlsBadSheet = 4 };

// Collects records in memory and writes them once more than 32768 bytes are waiting, or on flush
// and destruction. A write that fails or writes nothing ends the child with exit status 3, which
// the parent does not count as a clean end.
class PipeWriter {
public:
    explicit PipeWriter(int fd) : m_fd(fd) {}
    ~PipeWriter() { flush(); }
    void put(const void *data, size_t size)
    {
        m_buffer.append(static_cast<const char *>(data), qsizetype(size));
        if (m_buffer.size() > 32768)
            flush();
    }
    // Writes the raw bytes of v. The parent runs on the same machine as its forked child and reads
    // them back with memcpy, so the layout matches.
    template <class T> void value(T v) { put(&v, sizeof v); }
    void flush()
    {
        const char *p = m_buffer.constData();
        qsizetype left = m_buffer.size();
        while (left > 0) {
            const ssize_t n = ::write(m_fd, p, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ::_exit(3);
            p += n;
            left -= n;
        }
        m_buffer.clear();
    }

private:
    int m_fd;
    QByteArray m_buffer;
};

// Never returns. Every path ends in _exit after an 'E' record, or after status 3 from a failed
// write, so the forked copy of the program does not run the parent's cleanup. Only the sheet at
// index 0 is read.
[[noreturn]] void xlsChild(const QByteArray &file, int columns, int fd)
{
    PipeWriter out(fd);
    auto end = [&](qint32 code, qint32 detail) {
        out.value<char>('E');
        out.value(code);
        out.value(detail);
        out.flush();
        ::_exit(0);
    };
    const void *handle = nullptr;
    const int opened = freexl_open(file.constData(), &handle);
    if (opened != FREEXL_OK)
        end(XlsOpenFailed, opened);
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK || info == FREEXL_BIFF_OBFUSCATED)
        end(XlsLocked, 0);
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        end(XlsNoSheet, 0);
    unsigned int rows = 0;
    unsigned short sheetColumns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle, &rows, &sheetColumns) != FREEXL_OK)
        end(XlsBadSheet, 0);
    // The columns read are the sheet's own width or the clamped requested count, whichever is
    // smaller.
    const unsigned short kept = (unsigned short)qMin<int>(sheetColumns, qBound(1, columns, kMaxColumn));
    for (unsigned int r = 0; r < rows && r < unsigned(kMaxRow); ++r) {
        // A progress record goes out every 256 rows, at r = 255, 511 and so on: with 1024 rows, r
        // = 255 sends 1000*255/1024 = 249.
        if (r % 256 == 255) {
            out.value<char>('P');
            out.value<qint32>(qint32(1000.0 * r / rows));
        }
        for (unsigned short c = 0; c < kept; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK)
                continue;
            double number = 0;
            const char *text = nullptr;
            switch (v.type) {
            case FREEXL_CELL_INT: number = v.value.int_value; break;
            case FREEXL_CELL_DOUBLE: number = v.value.double_value; break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: text = v.value.text_value; break;
            default: continue;
            }
            if (v.type == FREEXL_CELL_INT || v.type == FREEXL_CELL_DOUBLE) {
                out.value<char>('N');
                out.value<quint32>(r);
                out.value<quint16>(c);
                out.value(number);
            } else if (text) {
                // The text is cut at four times the character limit in bytes; fromUtf8 and then
                // textCell's limit bring it back to the character limit.
                const quint32 length = quint32(qMin<size_t>(strlen(text), 4 * kWorkbookTextLimit));
                out.value<char>('T');
                out.value<quint32>(r);
                out.value<quint16>(c);
                out.value(length);
                out.put(text, length);
            }
        }
    }
    freexl_close(handle);
    // Reaching here means every row was read, so the end record carries XlsRead with detail 0.
    end(XlsRead, 0);
    ::_exit(0);
}

WorkbookRead readXls(const QString &path, const QByteArray &head, const WorkbookOptions &options)
{
    WorkbookRead out;
    const QString damagedXls = QStringLiteral("文件已损坏或不是Excel 97-2003工作簿(.xls),无法读取!");
    const QByteArray file = QFile::encodeName(path);
    int fds[2];
    if (::pipe(fds) != 0) {
        out.error = QStringLiteral("无法读取工作簿: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return out;
    }
    const pid_t child = ::fork();
    // The child keeps only the write end and never returns from xlsChild.
    if (child == 0) {
        ::close(fds[0]);
        xlsChild(file, options.columns, fds[1]);
    }
    ::close(fds[1]);
    // By this point the parent has already closed its write end, so read() sees end of file once
    // the child exits. A failed fork also releases the read end.
    if (child < 0) {
        ::close(fds[0]);
        out.error = QStringLiteral("无法读取工作簿: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return out;
    }

    // Everything the child writes, read as it comes so its pipe never fills.
    QByteArray data;
    qsizetype parsed = 0;
    RowSink sink(options.columns);
    bool ended = false, cancelled = false;
    qint32 code = -1, detail = 0;
    // Consumes only whole records from `parsed` on, and returns to wait for more bytes when a
    // record is incomplete. The sizes are: P is 1+4 = 5 bytes, N is 1+4+2+8 = 15, T is 11 plus its
    // length, and E is 1+4+4 = 9. The child's 0-based rows become 1-based here, matching .xlsx.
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
                // A false answer sets `cancelled`. The rest of this chunk is still parsed, but the
                // read loop then stops and the child is killed.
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
            // Once more than 1 MiB has been consumed, the parsed bytes are dropped so the buffer
            // does not keep growing.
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
            pollfd wait{fds[0], POLLIN, 0};
            // The 200 ms poll timeout lets the silence timer be checked even when no data arrives.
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
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            // End of file or a read error ends the loop. Without an 'E' record this is not a clean
            // end.
            if (n <= 0)
                break;
            quiet.restart();
            data.append(buffer, qsizetype(n));
            parse();
        }
    } catch (const std::bad_alloc &) {
        outOfMemory = true;
        data = QByteArray();
        sink = RowSink(options.columns);
    }
    ::close(fds[0]);
    // The kill is only needed when the parent stopped early; otherwise the child is already
    // exiting. waitpid reaps it in every case, retrying after signals.
    if (cancelled || stalled || outOfMemory)
        ::kill(child, SIGKILL);
    int status = 0;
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
    // A clean end needs both the 'E' record and exit status 0, so a child that crashed or failed a
    // write is reported as damaged.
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

bool isZip(const QByteArray &data)
{
    return data.startsWith("PK\x03\x04") || data.startsWith("PK\x05\x06");
}

bool isCompoundFile(const QByteArray &data)
{
    return data.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

} // namespace

QString figureText(double value)
{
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
    // The leading bytes decide the route: the compound-file signature is tried first, then zip,
    // and anything else is refused as not a workbook.
    if (isCompoundFile(data))
        return readXls(path, data, options);
    if (isZip(data))
        return XlsxReader(data, options).read();
    out.error = kNotWorkbook;
    return out;
}

WorkbookRead readWorkbookData(const QByteArray &data, const WorkbookOptions &options)
{
    if (isZip(data))
        return XlsxReader(data, options).read();
    if (!isCompoundFile(data))
        return {{}, kNotWorkbook, false};
    // readXls needs a file path for FreeXL, so the .xls bytes are written to a temporary file.
    // QTemporaryFile removes it when tmp goes out of scope after readXls returns.
    QTemporaryFile tmp(QDir::tempPath() + QStringLiteral("/workbook-XXXXXX.xls"));
    if (!tmp.open() || tmp.write(data) != data.size() || !tmp.flush())
        return {{}, QStringLiteral("无法写入临时文件: %1").arg(tmp.errorString()), false};
    tmp.close();
    return readXls(tmp.fileName(), data, options);
}

} // namespace shell
