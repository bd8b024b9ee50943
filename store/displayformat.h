#pragma once
// The display masks of grids, boxes and printed notes, implemented once:
// "##0.00", "##.##", "##.###", "##0.000", "##0.0000", "##0.000000", "#,##0.000",
// "#,##0.00", "###.##", "#0.00", "##.0.00" and the date mask "YYYY-MM-DD".
// '0' is a digit always shown, '#' a digit shown only when significant, ',' in the
// integer part turns on thousands grouping; the number of places after '.' is the
// number of decimals shown (values rounded half away from zero); only the first '.' is the
// decimal point, later ones are dropped ("##.0.00" is "##.000"). An empty or
// unrecognised mask shows the plain value.
// In detail: after the point, '0' places always show and '#' places only when not a
// trailing zero ("##.##": 2.5 -> "2.5", 3 -> "3", 2.555 -> "2.56"); before the point at
// least one digit shows ("##.##": 0.5 -> "0.5", 0 -> "0"); a value that rounds to zero
// shows no minus sign. Literal text around the pattern is kept ("￥##0.00" -> "￥12.50").
// Numbers are formatted from their exact decimal value: Money, integers and decimal
// text exactly, doubles through their 15 significant digits (2.675 -> "2.68").
// The date mask takes a QDate, a QDateTime or a "yyyy-MM-dd..." text; other values
// under it, and non-numbers under a number mask, show as plain text.

#include <QString>
#include <QVariant>
#include <optional>
#include <string>

namespace store {

QString formatNumber(double value, const QString &mask);
// Formats whatever a column holds (number, money, date, date text, text) by the mask.
// Null values give an empty text.
QString formatValue(const QVariant &value, const QString &mask);
// formatValue's text as UTF-8, with the mask taken apart once: for an export, which
// formats every cell of a column by the same mask. Common values (integers, doubles,
// decimal and date text, dates) take a path without QString; the rest go through
// formatValue, so the text is always the same.
class MaskFormatter {
public:
    explicit MaskFormatter(const QString &mask = {});
    // Appends formatValue(value, mask) to out.
    void append(const QVariant &value, std::string *out) const;

private:
    enum Kind { Plain, Date, Number };
    bool appendNumber(const QVariant &value, std::string *out) const;
    void appendSlow(const QVariant &value, std::string *out) const;
    QString m_mask;
    Kind m_kind = Plain;
    std::string m_prefix, m_suffix;
    int m_minIntegerDigits = 1;
    bool m_grouping = false;
    int m_requiredDecimals = 0;
    int m_maxDecimals = 0;
};

// Appends text as UTF-8; a surrogate without its pair is left out.
void appendUtf8(QStringView text, std::string *out);

// Whether the mask is one this function understands.
bool isKnownMask(const QString &mask);

// The reverse, for a box the user types a figure into: the number its text holds (blanks
// trimmed), or nothing for an empty text or one that is no number ("-", "1.2.3").
std::optional<double> numberIn(const QString &text);

} // namespace store
