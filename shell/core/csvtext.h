#pragma once
// CSV as spreadsheet programs and phone or SMS services read it: UTF-8 behind a byte order
// mark (so the Chinese is read right), CRLF line ends, RFC 4180 quoting. A text a
// spreadsheet would run as a formula ("=HYPERLINK(...)", "+1", "@x") gets a leading
// apostrophe; a plain figure ("-12.50", "-1,234") stays a figure.
//
// Read back for the imports as a workbook's rows (shell/core/workbook.h): UTF-8 (with or
// without the mark) or, when the bytes are no UTF-8, GBK (GB18030), as a Chinese
// spreadsheet program saves CSV; a plain figure becomes a number cell, anything else text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "shell/core/workbookcell.h"

namespace shell {

inline QByteArray csvByteOrderMark() { return QByteArrayLiteral("\xEF\xBB\xBF"); }
// One record, its line end included.
QByteArray csvLine(const QStringList &fields);
// A whole file: the mark, the titles and the rows.
QByteArray csvBytes(const QStringList &titles, const QList<QStringList> &rows);

struct WorkbookOptions;
struct WorkbookRead;
WorkbookRead readCsvWorkbook(const QByteArray &data, const WorkbookOptions &options);

} // namespace shell
