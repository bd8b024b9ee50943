#include "shell/core/csvtext.h"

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

} // namespace shell
