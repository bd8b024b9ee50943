/*
 * Turns records into CSV bytes with formula-like fields defused, and parses CSV bytes back into
 * workbook rows of number or text cells. Writing runs each field through notAFormula before
 * deciding on quotes, so an added apostrophe lands inside them. Reading picks an encoding, then
 * walks the characters once with a quote state machine, cutting cells at commas and rows at CR, LF
 * or CRLF.
 */
#include "shell/core/csvtext.h"
#include "shell/core/workbook.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace shell {

namespace {

bool isPlainFigure(const QString &text)
{
    // -?[0-9,]*\.?[0-9]+ with a digit right after the sign: a negative amount, not a formula.
    if (text.size() < 2 || text.front() != u'-' || !text.at(1).isDigit())
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c >= u'0' && c <= u'9') && c != u',' && c != u'.')
            return false;
    }
    return text.count(u'.') <= 1;
}

QString notAFormula(const QString &field)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    // Example: "=1+2" becomes "'=1+2" and "-x" becomes "'-x", while "-12.50", "-1,234" and an
    // empty field pass unchanged.
    return !field.isEmpty() && starts.contains(field.front()) && !isPlainFigure(field) ? u'\'' + field : field;
}

} // namespace

QByteArray csvLine(const QStringList &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const QString f = notAFormula(fields[i]);
        const bool quote = f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r');
        // Inner quotes are doubled, so a"b is written as "a""b".
        line += (quote ? u'"' + QString(f).replace(u'"', QStringLiteral("\"\"")) + u'"' : f).toUtf8();
    }
    return line + "\r\n";
}

QByteArray csvBytes(const QStringList &titles, const QList<QStringList> &rows)
{
    QByteArray bytes = csvByteOrderMark() + csvLine(titles);
    for (const QStringList &r : rows)
        bytes += csvLine(r);
    return bytes;
}

namespace {

// A figure as a person writes it, without leading zeros (a code "0012" stays text).
bool readFigure(const QString &text, double *value)
{
    // No plus sign, leading zero, comma or exponent is accepted: "-0.5" is a number, while "0012",
    // "+1" and a written "-1,234" read back as text.
    static const QRegularExpression figure(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (text.size() > 17 || !figure.match(text).hasMatch())
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

WorkbookCell csvCell(const QString &text)
{
    WorkbookCell cell;
    if (text.isEmpty())
        return cell;
    cell.text = text.left(kWorkbookTextLimit);
    cell.kind = readFigure(text, &cell.number) ? WorkbookCell::Number : WorkbookCell::Text;
    return cell;
}

QString decodedCsv(const QByteArray &data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    // Any invalid UTF-8 sends the bytes to GB18030; if that codec is unavailable the UTF-8 reading
    // is kept.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    return gbk.isValid() ? QString(gbk(data)) : text;
}

} // namespace

WorkbookRead readCsvWorkbook(const QByteArray &data, const WorkbookOptions &options)
{
    WorkbookRead out;
    const QString text = decodedCsv(data);
    WorkbookRow row;
    row.number = 1;
    QString field;
    bool quoted = false, fieldStarted = false, rowHasContent = false;
    // Cells past options.columns are dropped but still count toward rowHasContent, so a line with
    // text only beyond the last column still yields a row.
    const auto endField = [&] {
        if (row.cells.size() < options.columns)
            row.cells << csvCell(field);
        rowHasContent = rowHasContent || !field.isEmpty();
        field.clear();
        fieldStarted = false;
    };
    const auto endRow = [&] {
        endField();
        // Rows of nothing (a blank line, the trailing line end) are not rows of the sheet.
        if (rowHasContent)
            out.rows << row;
        row.cells.clear();
        // Numbers count records, skipped blank ones included; a line break inside quotes does not
        // advance them.
        ++row.number;
        rowHasContent = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A single quote closes quoting; any later characters of that field are appended as
            // plain text.
            if (c == u'"' && i + 1 < n && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
        // Checked when i is a multiple of 65536, i = 0 included, with progress in thousandths; a
        // false answer discards every row read so far.
        if (options.progress && (i & 0xFFFF) == 0 && !options.progress(int(i * 1000 / n))) {
            out.rows.clear();
            out.cancelled = true;
            out.error = QStringLiteral("已取消读取工作簿。");
            return out;
        }
    }
    // Flushes a last record that has no line end; after a final line end this row is empty and
    // dropped.
    endRow();
    return out;
}

} // namespace shell
