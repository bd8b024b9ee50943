/*
 * Builds zip archives and .xlsx part lists byte by byte, so reader tests control every header
 * field. zip() writes each Part as a local header followed by its data, then a central directory
 * entry per part, then the end record, all in little-endian through put16 and put32. A Part's
 * optional fields overwrite one field in both headers, leaving the data itself intact.
 * workbookParts supplies a workbook whose listed first sheet is not the file named sheet1.xml.
 * sheet and strings wrap XML fragments for it, and tests may change the parts before passing them
 * to zip().
 */
#pragma once
// Builds small zip archives and .xlsx workbooks byte by byte, so tests can hand the
// workbook reader exactly the damage they mean (a flag, a method, a size, a CRC).

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <optional>
#include <zlib.h>

namespace ziptest {

// One archive entry: name is written verbatim, and data is the uncompressed content the CRC is
// taken over.
struct Part {
    QByteArray name;
    QByteArray data;
    // true stores raw deflate output (method 8), false stores the bytes as they are (method 0).
    bool deflate = true;
    quint16 flags = 0;                      // 1: marked encrypted
    // Only the method field changes; the data is still packed according to deflate.
    std::optional<quint16> method;          // written instead of 0/8
    // Replaces the uncompressed-size field in both headers; the compressed size always stays true.
    std::optional<quint32> declaredSize;    // written instead of the true size
    bool wrongCrc = false;
};

// Takes quint32 so sizes can be passed without casts; the value is cut to its low 16 bits.
inline void put16(QByteArray &b, quint32 v) { char c[2]; qToLittleEndian<quint16>(quint16(v), c); b.append(c, 2); }
inline void put32(QByteArray &b, quint32 v) { char c[4]; qToLittleEndian<quint32>(v, c); b.append(c, 4); }

// Raw deflate, with negative window bits and so no zlib header or trailer, as zip method 8
// expects. The buffer is compressBound plus a margin so one Z_FINISH call can finish the stream;
// the result is trimmed to total_out.
inline QByteArray deflated(const QByteArray &data)
{
    QByteArray out(qsizetype(compressBound(uLong(data.size())) + 64), Qt::Uninitialized);
    z_stream zs = {};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = uInt(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

// zip64Marker: an end-of-directory locator of ZIP64 before the end record.
inline QByteArray zip(const QList<Part> &parts, bool zip64Marker = false)
{
    QByteArray file, directory;
    for (const Part &p : parts) {
        const QByteArray packed = p.deflate ? deflated(p.data) : p.data;
        // The CRC covers the uncompressed data, as the zip format defines.
        quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(p.data.constData()), uInt(p.data.size())));
        if (p.wrongCrc)
            crc ^= 0x5a5a5a5au;
        const quint16 method = p.method.value_or(p.deflate ? 8 : 0);
        const quint32 size = p.declaredSize.value_or(quint32(p.data.size()));
        // Where this part's local header starts, recorded for its central directory entry. Offsets
        // are 32-bit, so the archive must stay under 4 GiB.
        const quint32 offset = quint32(file.size());
        // Local header: signature, version needed 20, flags, method, zero time and date, CRC,
        // compressed size, uncompressed size, name length and no extra field.
        put32(file, 0x04034b50u); put16(file, 20); put16(file, p.flags); put16(file, method);
        put16(file, 0); put16(file, 0); put32(file, crc); put32(file, quint32(packed.size())); put32(file, size);
        put16(file, quint32(p.name.size())); put16(file, 0);
        file += p.name;
        file += packed;
        // Central entry: signature, version made by and version needed (both 20), flags, method,
        // time, date, CRC and the two sizes, followed by name, extra and comment lengths, disk 0,
        // attributes 0 and the local header offset.
        put32(directory, 0x02014b50u); put16(directory, 20); put16(directory, 20); put16(directory, p.flags);
        put16(directory, method); put16(directory, 0); put16(directory, 0); put32(directory, crc);
        put32(directory, quint32(packed.size())); put32(directory, size);
        put16(directory, quint32(p.name.size())); put16(directory, 0); put16(directory, 0); put16(directory, 0);
        put16(directory, 0); put32(directory, 0); put32(directory, offset);
        directory += p.name;
    }
    // The central directory starts right after the last part's data; the end record points here.
    const quint32 start = quint32(file.size());
    file += directory;
    if (zip64Marker) {
        // A ZIP64 end-of-directory locator: disk 0, an offset of zero and one disk in total. No
        // ZIP64 end record is written, only this marker.
        put32(file, 0x07064b50u); put32(file, 0); file.append(8, '\0'); put32(file, 1);
    }
    // End record: disks 0 and 0, the part count twice, then the directory size and its start
    // offset, and no comment.
    put32(file, 0x06054b50u); put16(file, 0); put16(file, 0); put16(file, quint32(parts.size()));
    put16(file, quint32(parts.size())); put32(file, quint32(directory.size())); put32(file, start); put16(file, 0);
    return file;
}

// The parts of a workbook whose first sheet (by the workbook's list) is the part
// "xl/worksheets/data.xml"; a second sheet named sheet1.xml holds "不是第一个".
inline QList<Part> workbookParts(const QByteArray &sheetXml, const QByteArray &sharedStrings = {})
{
    // The package relationships point at xl/workbook.xml.
    QList<Part> parts;
    parts.append(Part{"_rels/.rels",
                  "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                  "Target=\"xl/workbook.xml\"/></Relationships>"});
    // The first listed sheet has the higher sheetId and relationship rId7, so a reader that
    // ordered by sheetId or by file name would pick the decoy.
    parts.append(Part{"xl/workbook.xml",
                  "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                  "<sheet name=\"物品\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"其他\" sheetId=\"1\" r:id=\"rId1\"/>"
                  "</sheets></workbook>"});
    // rId7 uses an absolute target while rId1 is relative to xl/, so a reader must resolve both
    // forms.
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                      "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/data.xml\"/>";
    // The shared-strings part is added under a non-standard name only when the argument is not
    // null. An empty but non-null array still adds the relationship and the part, while the
    // default {} adds neither.
    if (!sharedStrings.isNull())
        rels += "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"strings.xml\"/>";
    rels += "</Relationships>";
    parts.append(Part{"xl/_rels/workbook.xml.rels", rels});
    parts.append(Part{"xl/worksheets/sheet1.xml",
                  "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                  "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>不是第一个</t></is></c></row></sheetData></worksheet>"});
    parts.append(Part{"xl/worksheets/data.xml", sheetXml});
    if (!sharedStrings.isNull())
        parts.append(Part{"xl/strings.xml", sharedStrings});
    return parts;
}

// The dimension is fixed at A1:B1 whatever the rows hold.
inline QByteArray sheet(const QByteArray &rows)
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<dimension ref=\"A1:B1\"/><sheetData>" + rows + "</sheetData></worksheet>";
}

// Wraps items (si elements) in an sst root.
inline QByteArray strings(const QByteArray &items)
{
    return "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + items + "</sst>";
}

} // namespace ziptest
