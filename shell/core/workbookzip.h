#pragma once
// A small zip reader for workbooks (.xlsx): the central directory, stored and deflated
// parts. Nothing in the archive is trusted: every offset and length is checked against
// the file, a part is inflated only up to its declared size and under a cap, and its
// CRC is checked. Encrypted parts, ZIP64 archives, archives split over several disks and
// compression methods other than stored and deflate are refused with a message.
// (QuaZip cannot be used: it and libxlsxwriter both carry minizip's functions.)

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace shell::zip {

// What a part may grow to when inflated: a workbook of the largest sheets stays far below.
inline constexpr qint64 kDefaultPartCap = 256LL * 1024 * 1024;
// What all the parts read from one archive may grow to together: a small file cannot make
// the program inflate several parts to the part cap each.
inline constexpr qint64 kDefaultTotalBudget = 384LL * 1024 * 1024;

class Archive {
public:
    explicit Archive(qint64 totalBudget = kDefaultTotalBudget) : m_budget(totalBudget) {}
    // Reads the directory of the archive held in data (which must outlive the archive).
    // False with the reason in error() when it is no readable zip archive.
    bool open(const QByteArray &data);
    const QString &error() const { return m_error; }

    QStringList names() const { return m_order; }
    bool contains(const QString &name) const { return m_entries.contains(name); }
    // The part's contents. False (and error()) when it is missing, damaged, encrypted,
    // compressed otherwise, would grow past cap, or past what is left of the total budget.
    bool read(const QString &name, QByteArray *out, qint64 cap = kDefaultPartCap);

private:
    struct Entry {
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 packed = 0;
        quint32 size = 0;
        quint32 local = 0;
    };
    bool fail(const QString &why);
    QByteArray m_data;
    QHash<QString, Entry> m_entries;
    QStringList m_order;
    qint64 m_directoryStart = 0;
    qint64 m_budget;
    qint64 m_spent = 0;
    QString m_error;
};

} // namespace shell::zip
