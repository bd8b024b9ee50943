/*
 * Writes a one-sheet .xlsx as a zip archive in a single pass. open() writes three fixed parts
 * whole, then starts the sheet part as a deflate stream whose sizes follow its data. beginRow,
 * addNumber, addText and endRow append sheet XML to m_xml, which endRow deflates into m_out once
 * it passes kXmlChunk; m_out reaches the file in kOutBlock pieces. finish() closes the sheet, adds
 * workbook.xml and styles.xml whole, and ends with the central directory listing each part's
 * offset, CRC and sizes. The first failure sticks, later output is dropped, and a failed file is
 * removed; column settings and the frozen pane must come before the first row.
 */
#include "shell/core/workbookwriter.h"
#include "store/displayformat.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <zlib.h>

namespace shell {

namespace {

constexpr size_t kXmlChunk = 256 * 1024;   // sheet XML deflated in pieces of this size
constexpr size_t kOutBlock = 1024 * 1024;  // file written in blocks of this size
constexpr int kLevel = 1;                  // fast deflate: the sheet is mostly repeated markup

// The sheet part's opening, put in m_xml by open() right after the stream's header; startSheetData
// adds the views, columns and <sheetData> after it.
const char kSheetHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";

// Zip fields are little-endian: 0x0814 is written as the bytes 0x14, 0x08.
void put16(std::vector<char> &out, quint32 v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

// Two little-endian halves, low half first, so 0x04034b50 becomes the bytes 50 4B 03 04.
void put32(std::vector<char> &out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Bijective base 26 from a zero-based column: 0 gives "A", 25 "Z", 26 "AA". For 27: c = 28 puts
// 'B', then c = 1 puts 'A' in front, giving "AB".
std::string columnName(int column)
{
    std::string name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), char('A' + (c - 1) % 26));
    return name;
}

void appendInt(std::string &out, qint64 v)
{
    // Room for any 64-bit value with its sign; to_chars uses no locale.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Attribute text: the format codes are ours, but escape them all the same.
QByteArray attribute(const QByteArray &text)
{
    QByteArray out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

quint32 crcOf(const QByteArray &data)
{
    // The CRC-32 that zip stores, started from zlib's initial value.
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
}

} // namespace

// Without ZIP64, sizes and offsets sit in 32-bit fields, so no limit above 0xFFFFFFFF is taken.
WorkbookWriter::WorkbookWriter(quint64 limit) : m_limit(qMin<quint64>(limit, 0xFFFFFFFFull)) {}

WorkbookWriter::~WorkbookWriter()
{
    // A workbook opened but never finished is closed and deleted; the deflate stream is freed here
    // when endStream did not run.
    if (m_open)
        abandon();
    if (m_zs) {
        deflateEnd(m_zs);
        delete m_zs;
    }
}

void WorkbookWriter::fail(const QString &why)
{
    // Only the first message is kept, so error() names the cause and not what failed after it;
    // writeRaw, flushOut and streamSheet skip their work from then on.
    if (m_error.isEmpty())
        m_error = why;
}

bool WorkbookWriter::open(const QString &path)
{
    // Kept so that finish() and abandon() can remove the file.
    m_path = path;
    m_file.setFileName(path);
    // The shop's rows: readable by the owner only from the first byte.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fail(QStringLiteral("无法创建文件 %1：%2").arg(QDir::toNativeSeparators(path), m_file.errorString()));
        return false;
    }
    m_open = true;
    // Space for a full block plus one more chunk before flushOut empties the buffer.
    m_out.reserve(kOutBlock + kXmlChunk);
    // Parts go in this order, and the sheet's stream follows. workbook.xml and styles.xml come in
    // finish(), because the filter's defined name and the styles asked for are known only then.
    addPart("[Content_Types].xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
            "<Override PartName=\"/xl/styles.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
            "</Types>");
    addPart("_rels/.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>");
    addPart("xl/_rels/workbook.xml.rels",
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"styles.xml\"/></Relationships>");
    // The sheet's local header is written now; the sheet head is deflated together with the rows.
    beginStream("xl/worksheets/sheet1.xml");
    m_xml.append(kSheetHead);
    // False when creating any of the parts or the deflate stream failed.
    return !failed();
}

// A linear search keeps each (format, bold) pair once; index i is returned as i + 1 because entry
// 0 of cellXfs is the general style. numberStyle("0.00") gives 1, titleStyle() 2,
// numberStyle("0.00") again 1.
int WorkbookWriter::styleOf(const CellStyle &style)
{
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i] == style)
            return int(i) + 1;
    m_styles.push_back(style);
    return int(m_styles.size());
}

int WorkbookWriter::numberStyle(const QByteArray &format)
{
    return styleOf({format, false});
}

int WorkbookWriter::titleStyle()
{
    return styleOf({{}, true});
}

void WorkbookWriter::setColumnWidth(int column, double characters)
{
    // Once <sheetData> is begun, <cols> is already in m_xml, so the call does nothing. Bad columns
    // and non-finite widths are dropped, and widths are held to 1..255.
    if (!m_sheetDataStarted && column >= 0 && column < kMaxColumns && std::isfinite(characters))
        m_columnWidths.emplace_back(column, std::clamp(characters, 1.0, 255.0));
}

void WorkbookWriter::setColumnStyle(int column, int style)
{
    // Like setColumnWidth: only before the first row, and each call is appended; startSheetData
    // keeps the last.
    if (!m_sheetDataStarted && column >= 0 && column < kMaxColumns)
        m_columnStyles.emplace_back(column, style);
}

void WorkbookWriter::startSheetData()
{
    // Runs once: at the first beginRow, or in finish() for a sheet with no rows. It writes views,
    // then columns, then <sheetData>, the order the sheet schema requires.
    if (m_sheetDataStarted)
        return;
    m_sheetDataStarted = true;
    // ySplit 1 holds row 1 in place; A2 is the first cell that scrolls.
    if (m_freezeTopRow)
        m_xml.append("<sheetViews><sheetView workbookViewId=\"0\">"
                     "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                     "<selection pane=\"bottomLeft\"/></sheetView></sheetViews>");
    // One <col> per column that has a style or a width, in column order (the last setting wins).
    std::map<int, std::pair<int, double>> columns;   // column -> style, width (0: default)
    // The map sorts by column and merges both lists. Later entries overwrite earlier ones, and a
    // column given only a style keeps width 0.
    for (const auto &[column, style] : m_columnStyles)
        columns[column].first = style;
    for (const auto &[column, width] : m_columnWidths)
        columns[column].second = width;
    if (!columns.empty()) {
        m_xml.append("<cols>");
        char buf[32];
        for (const auto &[column, set] : columns) {
            m_xml.append("<col min=\"");
            appendInt(m_xml, column + 1);
            m_xml.append("\" max=\"");
            appendInt(m_xml, column + 1);
            m_xml.append("\" width=\"");
            // A <col> needs a width even when only its style was set; 9.140625 is written then,
            // without customWidth.
            const auto r = std::to_chars(buf, buf + sizeof buf, set.second > 0 ? set.second : 9.140625);
            m_xml.append(buf, r.ptr);
            m_xml.push_back('"');
            if (set.second > 0)
                m_xml.append(" customWidth=\"1\"");
            // Style 0 is the general style and gets no attribute.
            if (set.first > 0) {
                m_xml.append(" style=\"");
                appendInt(m_xml, set.first);
                m_xml.push_back('"');
            }
            m_xml.append("/>");
        }
        m_xml.append("</cols>");
    }
    m_xml.append("<sheetData>");
}

void WorkbookWriter::beginRow()
{
    // Closes the column settings before row 1, whichever call comes first.
    startSheetData();
    // m_row is not advanced past kMaxRows, so the failed call leaves the count at 1048576.
    if (m_row >= kMaxRows) {
        fail(QStringLiteral("工作表最多%1行,无法写入更多的行!").arg(kMaxRows));
        return;
    }
    ++m_row;
    m_xml.append("<row r=\"");
    appendInt(m_xml, m_row);
    m_xml.append("\">");
}

void WorkbookWriter::cellStart(int column, int style, const char *type)
{
    // Column names are cached up to the highest column used, each computed once; a first cell in
    // column 2 fills "A", "B", "C".
    if (size_t(column) >= m_columnNames.size()) {
        const size_t from = m_columnNames.size();
        m_columnNames.resize(size_t(column) + 1);
        for (size_t c = from; c < m_columnNames.size(); ++c)
            m_columnNames[c] = columnName(int(c));
    }
    // The reference is the name plus the row: column 2 of row 7 gives "C7". A null type leaves out
    // t, which marks a number.
    m_xml.append("<c r=\"");
    m_xml.append(m_columnNames[size_t(column)]);
    appendInt(m_xml, m_row);
    m_xml.push_back('"');
    if (style > 0) {
        m_xml.append(" s=\"");
        appendInt(m_xml, style);
        m_xml.push_back('"');
    }
    if (type) {
        m_xml.append(" t=\"");
        m_xml.append(type);
        m_xml.push_back('"');
    }
    m_xml.push_back('>');
}

void WorkbookWriter::addNumber(int column, double value, int style)
{
    // Cells before any beginRow (m_row 0) or outside A..XFD are dropped without an error.
    if (column < 0 || column >= kMaxColumns || m_row == 0)
        return;
    if (!std::isfinite(value)) {
        // No number of a sheet is infinite or NaN: the cell shows the spreadsheet's error.
        cellStart(column, style, "e");
        m_xml.append("<v>#NUM!</v></c>");
        return;
    }
    cellStart(column, style, nullptr);
    m_xml.append("<v>");
    char buf[32];
    // to_chars without a precision gives the shortest text that reads back to the same double, so
    // 0.1 is written "0.1" and 12.5 "12.5".
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    m_xml.append(buf, r.ptr);
    m_xml.append("</v></c>");
}

void WorkbookWriter::addText(int column, std::string_view utf8, int style)
{
    if (column < 0 || column >= kMaxColumns || m_row == 0)
        return;
    // An inline string keeps the text in the cell, so no shared string table is built.
    cellStart(column, style, "inlineStr");
    m_xml.append("<is><t");
    // Room for xml:space, filled in when the text begins or ends with white space.
    const size_t attributeAt = m_xml.size();
    m_xml.push_back('>');
    const size_t textAt = m_xml.size();
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const size_t n = utf8.size();
    // units counts UTF-16 code units, to be compared with kTextLimit. first and last hold the
    // first and last kept character, with 0 for none yet; a kept character is never 0, since NUL
    // is dropped.
    int units = 0;
    unsigned first = 0, last = 0;
    size_t i = 0;
    while (i < n) {
        // A run of plain ASCII goes in whole.
        size_t run = i;
        // The run stops at markup characters, controls, non-ASCII bytes, or the limit, and the
        // cases below handle these.
        while (run < n && p[run] >= 0x20 && p[run] < 0x80 && p[run] != '<' && p[run] != '>' && p[run] != '&'
               && units + int(run - i) < kTextLimit)
            ++run;
        if (run > i) {
            if (!first)
                first = p[i];
            last = p[run - 1];
            units += int(run - i);
            m_xml.append(reinterpret_cast<const char *>(p + i), run - i);
            i = run;
            continue;
        }
        const unsigned c = p[i];
        if (c < 0x80) {
            // Other C0 controls are skipped and not counted.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                ++i;   // control characters have no place in XML
                continue;
            }
            // At the limit the text is cut and the rest of the input is ignored.
            if (units + 1 > kTextLimit)
                break;
            ++units;
            if (!first)
                first = c;
            last = c;
            switch (c) {
            case '<': m_xml.append("&lt;"); break;
            case '>': m_xml.append("&gt;"); break;
            case '&': m_xml.append("&amp;"); break;
            case '\r': m_xml.append("&#13;"); break;   // a raw CR would be read as a line feed
            default: m_xml.push_back(char(c));
            }
            ++i;
            continue;
        }
        // A multi-byte sequence: taken only when well formed and allowed in XML.
        int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        unsigned cp = length == 4 ? c & 0x07 : length == 3 ? c & 0x0F : c & 0x1F;
        bool ok = length > 0 && i + size_t(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            ok = (p[i + size_t(k)] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i + size_t(k)] & 0x3F);
        }
        // The least code point for each length refuses overlong forms: C0 80 decodes to 0, below
        // 0x80. Surrogates, U+FFFE and U+FFFF are refused too.
        static const unsigned lowest[5] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= lowest[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF;
        if (!ok) {
            ++i;
            continue;
        }
        // Characters above U+FFFF take two UTF-16 units, so such a character counts 2 toward
        // 32,767.
        const int needed = cp >= 0x10000 ? 2 : 1;
        if (units + needed > kTextLimit)
            break;
        units += needed;
        if (!first)
            first = 0x80;
        // Non-ASCII is marked 0x80, which the blank test never matches.
        last = 0x80;
        m_xml.append(reinterpret_cast<const char *>(p + i), size_t(length));
        i += size_t(length);
    }
    const auto blank = [](unsigned ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    // Only a text that is not empty and begins or ends with a space, tab, LF or CR gets
    // xml:space="preserve": " a" gets it, "a b" does not.
    if (m_xml.size() > textAt && (blank(first) || blank(last)))
        m_xml.insert(attributeAt, " xml:space=\"preserve\"");
    m_xml.append("</t></is></c>");
}

void WorkbookWriter::addText(int column, QStringView text, int style)
{
    // m_utf8 is reused across calls, so the conversion does not allocate for each cell.
    m_utf8.clear();
    store::appendUtf8(text, &m_utf8);
    addText(column, std::string_view(m_utf8), style);
}

void WorkbookWriter::endRow()
{
    m_xml.append("</row>");
    // Deflating once m_xml reaches kXmlChunk keeps the sheet's memory at about one chunk plus a
    // row, whatever the row count.
    if (m_xml.size() >= kXmlChunk)
        streamSheet(false);
}

void WorkbookWriter::writeRaw(const char *data, size_t size)
{
    // After a failure the bytes are dropped.
    if (failed())
        return;
    m_out.insert(m_out.end(), data, data + size);
    if (m_out.size() >= kOutBlock)
        flushOut();
}

void WorkbookWriter::flushOut()
{
    if (m_out.empty() || failed())
        return;
    // The limit is checked before each write, so the file never grows past m_limit.
    if (m_written + m_out.size() > m_limit) {
        fail(QStringLiteral("导出的工作簿超过4GB,无法写入!请分批导出。"));
        return;
    }
    const qint64 put = m_file.write(m_out.data(), qint64(m_out.size()));
    if (put != qint64(m_out.size())) {
        fail(QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
        return;
    }
    m_written += m_out.size();
    m_out.clear();
}

// A part known whole: deflated at once, its sizes in the local header.
void WorkbookWriter::addPart(const QByteArray &name, const QByteArray &data)
{
    Part part;
    part.name = name;
    part.size = quint64(data.size());
    part.crc = crcOf(data);
    // Bytes still in m_out come before this header, so they count toward its offset.
    part.offset = m_written + m_out.size();
    // compressBound plus slack lets the single Z_FINISH call end the stream; anything other than
    // Z_STREAM_END fails.
    QByteArray packed(qsizetype(compressBound(uLong(data.size()))) + 16, Qt::Uninitialized);
    z_stream zs = {};
    // Negative window bits give raw deflate with no zlib header, as zip method 8 stores it.
    deflateInit2(&zs, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(packed.data());
    zs.avail_out = uInt(packed.size());
    const int rc = deflate(&zs, Z_FINISH);
    part.packed = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        fail(QStringLiteral("无法压缩%1").arg(QString::fromLatin1(name)));
        return;
    }
    if (part.size > m_limit || part.packed > m_limit) {
        fail(QStringLiteral("导出的工作簿超过4GB,无法写入!请分批导出。"));
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // DOS time keeps seconds in steps of 2 and years from 1980: 14:30:07 gives 14<<11 | 30<<5 | 3.
    const quint32 dosTime = quint32(now.time().hour() << 11 | now.time().minute() << 5 | now.time().second() / 2);
    const quint32 dosDate = quint32((qMax(1980, now.date().year()) - 1980) << 9 | now.date().month() << 5 | now.date().day());
    std::vector<char> head;
    // Local header: signature, version 2.0, flags 0, method 8 (deflate), time, date, CRC, packed
    // and plain size, name length, extra length 0, then the name.
    put32(head, 0x04034b50u);
    put16(head, 20);
    put16(head, 0);
    put16(head, 8);
    put16(head, dosTime);
    put16(head, dosDate);
    put32(head, part.crc);
    put32(head, quint32(part.packed));
    put32(head, quint32(part.size));
    put16(head, quint32(name.size()));
    put16(head, 0);
    head.insert(head.end(), name.begin(), name.end());
    writeRaw(head.data(), head.size());
    writeRaw(packed.constData(), size_t(part.packed));
    m_parts.push_back(part);
}

// A part of unknown length: sizes and CRC follow the data in a descriptor.
void WorkbookWriter::beginStream(const QByteArray &name)
{
    // Flag bit 3 (0x0008) leaves the CRC and sizes in the header zero; the descriptor after the
    // data carries them.
    m_stream = Part();
    m_stream.name = name;
    m_stream.descriptor = true;
    m_stream.offset = m_written + m_out.size();
    m_stream.crc = quint32(crc32(0L, Z_NULL, 0));
    std::vector<char> head;
    put32(head, 0x04034b50u);
    put16(head, 20);
    put16(head, 0x0008);
    put16(head, 8);
    put16(head, 0);
    put16(head, 0x21);   // 1980-01-01: the time of a streamed part is not kept
    put32(head, 0);
    put32(head, 0);
    put32(head, 0);
    put16(head, quint32(name.size()));
    put16(head, 0);
    head.insert(head.end(), name.begin(), name.end());
    writeRaw(head.data(), head.size());
    // The stream lives until endStream, or until the destructor when the workbook is not finished.
    m_zs = new z_stream();
    if (deflateInit2(m_zs, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail(QStringLiteral("无法压缩%1").arg(QString::fromLatin1(name)));
}

void WorkbookWriter::streamSheet(bool last)
{
    // Without a stream, or after a failure, the XML is dropped so that m_xml cannot keep growing.
    if (failed() || !m_zs) {
        m_xml.clear();
        return;
    }
    // The plain size is checked against the limit before any deflating; the CRC runs over the
    // plain XML.
    m_stream.size += m_xml.size();
    if (m_stream.size > m_limit) {
        fail(QStringLiteral("导出的工作簿超过4GB,无法写入!请分批导出。"));
        m_xml.clear();
        return;
    }
    m_stream.crc = quint32(crc32(m_stream.crc, reinterpret_cast<const Bytef *>(m_xml.data()), uInt(m_xml.size())));
    m_zs->next_in = reinterpret_cast<Bytef *>(m_xml.data());
    m_zs->avail_in = uInt(m_xml.size());
    char chunk[64 * 1024];
    int rc = Z_OK;
    // Without last, deflate runs until the output buffer is no longer filled, meaning all input
    // was taken. With last, Z_FINISH repeats while it returns Z_OK, until Z_STREAM_END.
    do {
        m_zs->next_out = reinterpret_cast<Bytef *>(chunk);
        m_zs->avail_out = sizeof chunk;
        rc = deflate(m_zs, last ? Z_FINISH : Z_NO_FLUSH);
        const size_t produced = sizeof chunk - m_zs->avail_out;
        m_stream.packed += produced;
        writeRaw(chunk, produced);
    } while (!failed() && (last ? rc == Z_OK : m_zs->avail_out == 0));
    m_xml.clear();
    if (last && rc != Z_STREAM_END)
        fail(QStringLiteral("无法压缩%1").arg(QString::fromLatin1(m_stream.name)));
}

void WorkbookWriter::endStream()
{
    // Deflates what is left of m_xml with Z_FINISH.
    streamSheet(true);
    deflateEnd(m_zs);
    delete m_zs;
    m_zs = nullptr;
    if (failed())
        return;
    if (m_stream.packed > m_limit) {
        fail(QStringLiteral("导出的工作簿超过4GB,无法写入!请分批导出。"));
        return;
    }
    std::vector<char> descriptor;
    // Descriptor: signature, then the CRC, packed and plain size accumulated by streamSheet.
    put32(descriptor, 0x08074b50u);
    put32(descriptor, m_stream.crc);
    put32(descriptor, quint32(m_stream.packed));
    put32(descriptor, quint32(m_stream.size));
    writeRaw(descriptor.data(), descriptor.size());
    m_parts.push_back(m_stream);
}

bool WorkbookWriter::finish()
{
    // False when the file was never opened, or is already finished or abandoned.
    if (!m_open)
        return false;
    startSheetData();
    m_xml.append("</sheetData>");
    QByteArray filterName;
    // The filter spans A1 to the last filtered column of the last row written: setAutoFilter(2)
    // over 10 rows gives "A1:B10" and the name Sheet1!$A$1:$B$10.
    if (m_filterColumns > 0 && m_row > 0) {
        std::string range = "A1:" + columnName(m_filterColumns - 1);
        appendInt(range, m_row);
        m_xml.append("<autoFilter ref=\"").append(range).append("\"/>");
        // Spreadsheet programs keep a filter's range under this hidden name.
        std::string absolute = "Sheet1!$A$1:$" + columnName(m_filterColumns - 1) + "$";
        appendInt(absolute, m_row);
        filterName = "<definedNames><definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">"
                     + QByteArray::fromStdString(absolute) + "</definedName></definedNames>";
    }
    m_xml.append("</worksheet>");
    endStream();
    if (!failed())
        addPart("xl/workbook.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                + filterName + "</workbook>");

    QByteArray styles = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Number formats get ids from 164 on, in the order their styles were asked for.
    std::vector<QByteArray> formats;
    std::vector<int> formatIds;
    for (const CellStyle &style : m_styles) {
        int id = 0;
        if (!style.format.isEmpty()) {
            auto it = std::find(formats.begin(), formats.end(), style.format);
            if (it == formats.end())
                it = formats.insert(formats.end(), style.format);
            id = 164 + int(it - formats.begin());
        }
        formatIds.push_back(id);
    }
    if (!formats.empty()) {
        styles += "<numFmts count=\"" + QByteArray::number(qsizetype(formats.size())) + "\">";
        for (size_t i = 0; i < formats.size(); ++i)
            styles += "<numFmt numFmtId=\"" + QByteArray::number(qsizetype(164 + i)) + "\" formatCode=\""
                      + attribute(formats[i]) + "\"/>";
        styles += "</numFmts>";
    }
    styles += "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
              "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
              "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    // Entry 0 is the default, so the xf at position i + 1 matches the style index that styleOf
    // returned; font 1 is the bold one.
    styles += "<cellXfs count=\"" + QByteArray::number(qsizetype(m_styles.size() + 1)) + "\">"
              "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    for (size_t i = 0; i < m_styles.size(); ++i)
        styles += "<xf numFmtId=\"" + QByteArray::number(formatIds[i]) + "\" fontId=\""
                  + (m_styles[i].bold ? "1\" applyFont=\"1\"" : "0\"") + " fillId=\"0\" borderId=\"0\" xfId=\"0\""
                  + (formatIds[i] ? " applyNumberFormat=\"1\"" : "") + "/>";
    styles += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
              "</styleSheet>";
    if (!failed())
        addPart("xl/styles.xml", styles);

    // The central directory and its end record.
    const quint64 directoryStart = m_written + m_out.size();
    std::vector<char> directory;
    for (const Part &part : m_parts) {
        put32(directory, 0x02014b50u);
        put16(directory, 20);
        put16(directory, 20);
        // Flag bit 3 matches the local header of each part; every entry gets time 0 and date 0x21.
        put16(directory, part.descriptor ? 0x0008 : 0);
        put16(directory, 8);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, part.crc);
        put32(directory, quint32(part.packed));
        put32(directory, quint32(part.size));
        put16(directory, quint32(part.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, quint32(part.offset));
        directory.insert(directory.end(), part.name.begin(), part.name.end());
    }
    const size_t directorySize = directory.size();
    // End record: disk numbers 0, the entry count twice, the directory's size and start, comment
    // length 0.
    put32(directory, 0x06054b50u);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, quint32(m_parts.size()));
    put16(directory, quint32(m_parts.size()));
    put32(directory, quint32(directorySize));
    put32(directory, quint32(directoryStart));
    put16(directory, 0);
    // The end of the directory is the last byte of the archive, so it must also fit the limit.
    if (directoryStart + directory.size() > m_limit)
        fail(QStringLiteral("导出的工作簿超过4GB,无法写入!请分批导出。"));
    if (!failed())
        writeRaw(directory.data(), directory.size());
    // Pushes out what is left in m_out; QFile's flush and close errors are checked after.
    flushOut();
    if (!failed() && !m_file.flush())
        fail(QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
    m_file.close();
    if (!failed() && m_file.error() != QFileDevice::NoError)
        fail(QStringLiteral("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
    m_open = false;
    if (failed()) {
        // A failed workbook is not left behind in part.
        QFile::remove(m_path);
        return false;
    }
    return true;
}

void WorkbookWriter::abandon()
{
    // Does nothing once finished or abandoned; the deflate stream, if any, is freed by the
    // destructor.
    if (!m_open)
        return;
    m_file.close();
    QFile::remove(m_path);
    m_open = false;
}

} // namespace shell
