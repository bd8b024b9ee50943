#pragma once
// CSV as spreadsheet programs and phone or SMS services read it: UTF-8 behind a byte order
// mark (so the Chinese is read right), CRLF line ends, RFC 4180 quoting. A text a
// spreadsheet would run as a formula ("=HYPERLINK(...)", "+1", "@x") gets a leading
// apostrophe; a plain figure ("-12.50", "-1,234") stays a figure.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

inline QByteArray csvByteOrderMark() { return QByteArrayLiteral("\xEF\xBB\xBF"); }
// One record, its line end included.
QByteArray csvLine(const QStringList &fields);
// A whole file: the mark, the titles and the rows.
QByteArray csvBytes(const QStringList &titles, const QList<QStringList> &rows);

} // namespace shell
