/*
 * Reads a zip archive held in memory. open() finds the end record, checks its counts and offsets,
 * and indexes each central-directory entry by name. read() then locates a part's local header,
 * copies or inflates its data with zlib and checks its CRC. Every failure goes through fail(),
 * which keeps the message for error() and returns false. Both calls share the held bytes, the
 * entry table, the directory offset (the upper bound for any part's data) and a running total of
 * declared sizes charged against the budget; read() finds nothing until open() has succeeded.
 */
#include "shell/core/workbookzip.h"

#include <QtEndian>
#include <zlib.h>

namespace shell::zip {

namespace {

// Record signatures of the zip format, compared as little-endian 32-bit words read from the
// archive.
constexpr quint32 kEndOfDirectory = 0x06054b50u;
constexpr quint32 kZip64Locator = 0x07064b50u;
constexpr quint32 kDirectoryEntry = 0x02014b50u;
constexpr quint32 kLocalHeader = 0x04034b50u;

const QString kDamaged = QStringLiteral("文件已损坏或不是Excel 2007以上版本的工作簿(.xlsx),无法读取!");

} // namespace

// Returns false so each check can end with return fail(...); the message stays until open() or
// another failure replaces it.
bool Archive::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool Archive::open(const QByteArray &data)
{
    // Everything from an earlier open is dropped, so one Archive can be reopened, and the spent
    // budget starts again from zero.
    m_data = data;
    m_entries.clear();
    m_order.clear();
    m_error.clear();
    m_spent = 0;
    const qsizetype n = m_data.size();
    const char *p = m_data.constData();
    // A read that would run past either end of the buffer yields 0 instead, so a truncated field
    // reads as zero.
    auto u16 = [&](qint64 at) -> quint32 { return at >= 0 && at + 2 <= n ? qFromLittleEndian<quint16>(p + at) : 0u; };
    auto u32 = [&](qint64 at) -> quint32 { return at >= 0 && at + 4 <= n ? qFromLittleEndian<quint32>(p + at) : 0u; };

    // The end record sits in the last 22 bytes plus at most a 64 KB comment.
    qint64 end = qint64(n) - 22;
    // Example: a 100-byte file with no comment gives end 78 and lowest 0, and the scan walks back
    // from 78. A file shorter than 22 bytes starts below zero and fails at once.
    const qint64 lowest = qMax<qint64>(0, end - 0xFFFF);
    while (end >= lowest && u32(end) != kEndOfDirectory)
        --end;
    if (end < lowest || end < 0)
        return fail(kDamaged);
    // The ZIP64 locator is 20 bytes long and sits right before the end record.
    if (end >= 20 && u32(end - 20) == kZip64Locator)
        return fail(QStringLiteral("工作簿使用了ZIP64格式,无法读取!请在电子表格程序中另存为普通的.xlsx文件后再导入。"));
    const quint32 disk = u16(end + 4), directoryDisk = u16(end + 6);
    const quint32 onDisk = u16(end + 8), count = u16(end + 10);
    const quint32 directorySize = u32(end + 12), directoryStart = u32(end + 16);
    // All-ones values in these fields mean the real values live in ZIP64 records, which this
    // reader does not parse.
    if (count == 0xFFFF || directorySize == 0xFFFFFFFFu || directoryStart == 0xFFFFFFFFu)
        return fail(QStringLiteral("工作簿使用了ZIP64格式,无法读取!请在电子表格程序中另存为普通的.xlsx文件后再导入。"));
    // The number of entries on this disk must equal the total count, or part of the directory
    // lives elsewhere.
    if (disk != 0 || directoryDisk != 0 || onDisk != count)
        return fail(QStringLiteral("工作簿是分卷压缩的文件,无法读取!"));
    // The directory must end at or before the end record it was found through.
    if (qint64(directoryStart) + qint64(directorySize) > end)
        return fail(kDamaged);
    m_directoryStart = directoryStart;

    // Each entry is 46 fixed bytes followed by a name, an extra field and a comment. next steps
    // over all three, and both the fixed part and the whole entry must fit inside the declared
    // directory.
    qint64 at = directoryStart;
    const qint64 directoryEnd = qint64(directoryStart) + directorySize;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 46 > directoryEnd || u32(at) != kDirectoryEntry)
            return fail(kDamaged);
        Entry e;
        e.flags = quint16(u16(at + 8));
        e.method = quint16(u16(at + 10));
        e.crc = u32(at + 16);
        e.packed = u32(at + 20);
        e.size = u32(at + 24);
        const qint64 nameLength = u16(at + 28), extraLength = u16(at + 30), commentLength = u16(at + 32);
        e.local = u32(at + 42);
        const qint64 next = at + 46 + nameLength + extraLength + commentLength;
        if (next > directoryEnd)
            return fail(kDamaged);
        if (e.packed == 0xFFFFFFFFu || e.size == 0xFFFFFFFFu || e.local == 0xFFFFFFFFu)
            return fail(QStringLiteral("工作簿使用了ZIP64格式,无法读取!请在电子表格程序中另存为普通的.xlsx文件后再导入。"));
        const QString name = QString::fromUtf8(p + at + 46, qsizetype(nameLength));
        // A repeated name keeps its first place in m_order, but its entry is replaced by the last
        // one read.
        if (!m_entries.contains(name))
            m_order.append(name);
        m_entries.insert(name, e);
        at = next;
    }
    return true;
}

bool Archive::read(const QString &name, QByteArray *out, qint64 cap)
{
    out->clear();
    const auto found = m_entries.constFind(name);
    if (found == m_entries.constEnd())
        return fail(QStringLiteral("工作簿中缺少%1,文件已损坏或不是Excel工作簿!").arg(name));
    const Entry e = *found;
    // Bit 0 of the general-purpose flags marks an encrypted part.
    if (e.flags & 0x0001)
        return fail(QStringLiteral("工作簿已加密,无法读取!请在电子表格程序中取消密码后再导入。"));
    if (e.method != 0 && e.method != 8)
        return fail(QStringLiteral("工作簿的压缩方式(%1)不受支持,请在电子表格程序中另存为.xlsx文件后再导入!").arg(e.method));
    // Example: with the default 256 MB cap, a part declaring 300 MB is refused before anything is
    // read, and the message reports 256 MB.
    if (qint64(e.size) > cap)
        return fail(QStringLiteral("工作簿中的%1解压后超过%2MB,无法读取!").arg(name, QString::number(cap / (1024 * 1024))));
    // Counted before anything is allocated: the declared size is all a part may grow to.
    if (m_spent + qint64(e.size) > m_budget)
        return fail(QStringLiteral("工作簿解压后超过%1MB,无法读取!").arg(m_budget / (1024 * 1024)));
    // The charge stays even when a later check fails for this part.
    m_spent += qint64(e.size);

    const qint64 n = m_data.size();
    const char *p = m_data.constData();
    const qint64 local = e.local;
    // The local header's 30 fixed bytes must lie before the directory. m_directoryStart is at most
    // the end record's offset, so these reads stay inside the data.
    if (local + 30 > m_directoryStart || qFromLittleEndian<quint32>(p + local) != kLocalHeader)
        return fail(kDamaged);
    // The name and extra lengths come from the local header, at offsets 26 and 28, because they
    // can differ from those in the directory entry.
    const qint64 start = local + 30 + qFromLittleEndian<quint16>(p + local + 26) + qFromLittleEndian<quint16>(p + local + 28);
    if (start + qint64(e.packed) > m_directoryStart || start + qint64(e.packed) > n)
        return fail(kDamaged);
    const char *raw = p + start;

    QByteArray data;
    if (e.method == 0) {
        // A stored part is copied as it is, so its packed and unpacked sizes must agree.
        if (e.packed != e.size)
            return fail(kDamaged);
        data = QByteArray(raw, qsizetype(e.size));
    } else {
        data = QByteArray(qsizetype(e.size), Qt::Uninitialized);
        z_stream zs = {};
        // Negative window bits select raw deflate, the form zip stores, with no zlib header or
        // trailer.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            return fail(kDamaged);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw));
        zs.avail_in = uInt(e.packed);
        // One byte more than declared, so a stream that runs on is caught.
        char spare = 0;
        zs.next_out = reinterpret_cast<Bytef *>(data.data());
        zs.avail_out = uInt(e.size);
        int rc = inflate(&zs, Z_FINISH);
        // The first call fills exactly the declared size; if the stream has not ended by then, a
        // second call gets one spare byte. Writing into that byte means the data is longer than
        // declared, while ending without writing it only finishes the stream. If the first call
        // stops with room left, the input ran short and rc already differs from Z_STREAM_END.
        if (rc != Z_STREAM_END && zs.avail_out == 0) {
            zs.next_out = reinterpret_cast<Bytef *>(&spare);
            zs.avail_out = 1;
            rc = inflate(&zs, Z_FINISH);
            if (rc == Z_STREAM_END && zs.avail_out == 0)
                rc = Z_DATA_ERROR;   // longer than declared
        }
        const uLong produced = zs.total_out;
        inflateEnd(&zs);
        // Checking produced also catches a stream that ends short of the declared size.
        if (rc != Z_STREAM_END || produced != e.size)
            return fail(QStringLiteral("工作簿已损坏(%1无法解压),无法读取!").arg(name));
    }
    // The CRC is computed over the final bytes, stored or inflated, and compared with the
    // directory's value, not the local header's.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    if (crc != e.crc)
        return fail(QStringLiteral("工作簿已损坏(%1校验失败),无法读取!").arg(name));
    *out = data;
    return true;
}

} // namespace shell::zip
