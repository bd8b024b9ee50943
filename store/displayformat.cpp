/*
 * Formats values for display under a mask: either the date mask YYYY-MM-DD or a number mask of
 * '#', '0', ',' and '.' with literal text around it. formatValue and formatNumber parse the mask
 * on every call, turn the value into an exact decimal string (Decimal), round it half away from
 * zero and render it; anything the mask cannot take is written plainly. MaskFormatter parses the
 * mask once and appends UTF-8 straight into a std::string. It uses a fixed-buffer FastDecimal for
 * integers, doubles and plain decimal text, and hands every other value to formatValue.
 */
#include "store/displayformat.h"
#include "store/money.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cmath>
#include <cstring>

namespace store {

namespace {

// A number mask taken apart: literal text around a pattern of '#', '0', ',' and '.'.
struct NumberMask {
    bool valid = false;
    QString prefix;
    QString suffix;
    int minIntegerDigits = 1;   // at least one digit before the point: "0.5", never ".5"
    bool grouping = false;
    int requiredDecimals = 0;   // '0' places after the point
    int maxDecimals = 0;        // all places after the point
};

bool isPatternChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Finds the span from the first to the last pattern character; what lies before and after it
// becomes the prefix and suffix. Example: "#,##0.00" gives grouping, minIntegerDigits 1,
// requiredDecimals 2 and maxDecimals 2, while "0,000" gives minIntegerDigits 4. A result with
// valid false makes callers write the value plainly.
NumberMask parseNumberMask(const QString &mask)
{
    NumberMask m;
    int first = -1, last = -1;
    for (int i = 0; i < mask.size(); ++i) {
        if (isPatternChar(mask[i])) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // No pattern character at all: the mask is not a number mask.
    if (first < 0)
        return m;
    const QString pattern = mask.mid(first, last - first + 1);
    // Only the first point is the decimal point; later ones are no places ("##.0.00"
    // shows three decimals, as the pending-charges list always has).
    const int point = pattern.indexOf(QLatin1Char('.'));
    const QString integer = point >= 0 ? pattern.left(point) : pattern;
    const QString fraction = point >= 0 ? pattern.mid(point + 1).remove(QLatin1Char('.')) : QString();
    int digits = 0;
    int zeros = 0;
    for (QChar c : integer) {
        if (c == QLatin1Char(',')) m.grouping = true;
        else if (c == QLatin1Char('#')) ++digits;
        else if (c == QLatin1Char('0')) { ++digits; ++zeros; }
    }
    for (int i = 0; i < fraction.size(); ++i) {
        const QChar c = fraction[i];
        if (c == QLatin1Char(',')) return m;   // grouping after the point is not a mask
        // requiredDecimals is the position of the last '0', so a '#' before it becomes required
        // too: a fraction of "#0" requires two places.
        if (c == QLatin1Char('0')) m.requiredDecimals = i + 1;
    }
    if (digits == 0 && fraction.isEmpty())
        return m;                              // a bare "," or "." is not a mask
    m.maxDecimals = int(fraction.size());
    // Each '0' before the point forces a digit, padded with leading zeros; with none, one digit
    // still shows.
    m.minIntegerDigits = std::max(1, zeros);
    m.prefix = mask.left(first);
    m.suffix = mask.mid(last + 1);
    // Literal text must not hold pattern characters, or the mask means something else.
    m.valid = true;
    return m;
}

// Only this one date mask is known, in any letter case.
bool isDateMask(const QString &mask)
{
    return mask.compare(QLatin1String("YYYY-MM-DD"), Qt::CaseInsensitive) == 0;
}

// An exact decimal: sign and the digits before and after the point, no exponent.
struct Decimal {
    bool negative = false;
    QString integer;    // no leading zeros; empty for zero
    QString fraction;   // as many places as the source had

    bool isZero() const
    {
        for (QChar c : integer) if (c != QLatin1Char('0')) return false;
        for (QChar c : fraction) if (c != QLatin1Char('0')) return false;
        return true;
    }
};

// Parses "-12.340", "+5", ".5", "1e+20", "1.5E-3"; ok=false on anything else.
Decimal parseDecimal(const QString &input, bool *ok)
{
    Decimal d;
    *ok = false;
    const QString text = input.trimmed();
    int i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        d.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    QString digits;
    int pointAt = -1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII digits count; any other digit ends the number, and the check below then fails
        // it.
        if (c.isDigit() && c.unicode() < 128) digits += c;
        else if (c == QLatin1Char('.') && pointAt < 0) pointAt = int(digits.size());
        else break;
    }
    // No digit at all ("", "-", ".") is not a number.
    if (digits.isEmpty())
        return d;
    if (pointAt < 0)
        pointAt = int(digits.size());
    if (i < text.size()) {
        if (text[i] != QLatin1Char('e') && text[i] != QLatin1Char('E'))
            return d;
        bool expOk = false;
        const int exponent = text.mid(i + 1).toInt(&expOk);
        // The exponent is bounded so that the zero padding below stays small; a text such as
        // "1e999" is refused.
        if (!expOk || std::abs(exponent) > 400)
            return d;
        pointAt += exponent;
    }
    // The point position has been moved by the exponent, and zeros are now added on whichever side
    // it left the digits. Example "1.5E-3": digits "15" and pointAt 1, moved by -3 to -2, so two
    // zeros are prepended, giving integer "" and fraction "0015".
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, QLatin1Char('0')));
        pointAt = 0;
    } else if (pointAt > digits.size()) {
        digits.append(QString(pointAt - digits.size(), QLatin1Char('0')));
    }
    d.integer = digits.left(pointAt);
    d.fraction = digits.mid(pointAt);
    // Leading zeros go, so an integer part of zero is empty, as roundTo and render expect.
    while (!d.integer.isEmpty() && d.integer[0] == QLatin1Char('0'))
        d.integer.remove(0, 1);
    *ok = true;
    return d;
}

Decimal decimalFromMoney(Money money)
{
    bool ok = false;
    return parseDecimal(money.toDecimalString(), &ok);
}

// Fifteen significant digits: the double's own decimal value without binary noise,
// so 2.675 rounds to 2.68 as a person reads it.
Decimal decimalFromDouble(double value, bool *ok)
{
    if (!std::isfinite(value)) {
        *ok = false;
        return {};
    }
    // The 'g' format may give an exponent ("1e+20"), which parseDecimal turns back into plain
    // digits.
    return parseDecimal(QString::number(value, 'g', 15), ok);
}

// Rounds half away from zero to `places` decimals.
void roundTo(Decimal &d, int places)
{
    // A value with no more places than asked is left as it is; render pads it.
    if (d.fraction.size() <= places) {
        return;
    }
    // Only the first dropped digit decides: 2.675 to two places looks at the 5 and gives 2.68.
    const bool up = d.fraction[places].digitValue() >= 5;
    QString kept = d.integer + d.fraction.left(places);
    if (up) {
        int i = int(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        // Every kept digit was 9 and carried: 9.995 to two places becomes "1000", which is split
        // as integer "10" and fraction "00".
        if (i < 0)
            kept.prepend(QLatin1Char('1'));
    }
    d.integer = kept.left(kept.size() - places);
    d.fraction = kept.right(places);
    while (!d.integer.isEmpty() && d.integer[0] == QLatin1Char('0'))
        d.integer.remove(0, 1);
}

// Rounds to the mask's places, then keeps trailing zeros only up to requiredDecimals. With "0.0#",
// 1.5 shows "1.5", 1.257 shows "1.26" and 2 shows "2.0".
QString render(Decimal d, const NumberMask &m)
{
    roundTo(d, m.maxDecimals);
    QString fraction = d.fraction.leftJustified(m.requiredDecimals, QLatin1Char('0'));
    while (fraction.size() > m.requiredDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString integer = d.integer.rightJustified(m.minIntegerDigits, QLatin1Char('0'));
    // Commas go every three digits from the right, counting padded zeros too: 1234567 gives
    // "1,234,567".
    if (m.grouping) {
        for (int i = int(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, QLatin1Char(','));
    }
    QString out = m.prefix;
    // A value that rounds to zero loses its sign, so -0.001 under "0.00" shows "0.00".
    if (d.negative && !d.isZero())
        out += QLatin1Char('-');
    out += integer;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out + m.suffix;
}

QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// The exact amount with the trailing zeros of its four places dropped: "12.5", "-3".
QString plainMoney(Money money)
{
    // Example: "-3.0000" first loses its zeros, then its bare point, giving "-3".
    QString text = money.toDecimalString();
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// Writes a value without a mask: dates in ISO form, doubles with up to fifteen significant digits,
// Money exactly, and anything else by QVariant's own text.
QString plainValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    default:
        // Money is a user type with no fixed id, so it is matched by its meta type outside the
        // switch.
        if (value.metaType() == QMetaType::fromType<Money>())
            return plainMoney(value.value<Money>());
        return value.toString();
    }
}

// The date of a QDate, a QDateTime or a text that starts "yyyy-MM-dd" (SQLite).
QDate dateOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QDateTime: return value.toDateTime().date();
    default: break;
    }
    const QString text = value.toString().trimmed();
    // Text shorter than a date cannot hold one; longer text, such as a date followed by a time, is
    // read by its first ten characters.
    if (text.size() < 10)
        return {};
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

bool decimalOf(const QVariant &value, Decimal *out)
{
    bool ok = false;
    if (value.metaType() == QMetaType::fromType<Money>()) {
        *out = decimalFromMoney(value.value<Money>());
        return true;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Long:
        *out = parseDecimal(QString::number(value.toLongLong()), &ok);
        return ok;
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::ULong:
        *out = parseDecimal(QString::number(value.toULongLong()), &ok);
        return ok;
    case QMetaType::Double: case QMetaType::Float:
        *out = decimalFromDouble(value.toDouble(), &ok);
        return ok;
    case QMetaType::Bool:
        *out = parseDecimal(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"), &ok);
        return ok;
    case QMetaType::QString: case QMetaType::QByteArray:
        // Decimal text from a driver (PostgreSQL NUMERIC, SQLite text) stays exact.
        *out = parseDecimal(value.toString(), &ok);
        return ok;
    default:
        return false;
    }
}

} // namespace

bool isKnownMask(const QString &mask)
{
    return isDateMask(mask) || parseNumberMask(mask).valid;
}

// Surrounding spaces are ignored; text that is not wholly a number gives no value.
std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A mask that is not a number mask, or a NaN or infinity, falls back to the plain fifteen-digit
// form.
QString formatNumber(double value, const QString &mask)
{
    const NumberMask m = parseNumberMask(mask);
    bool ok = false;
    const Decimal d = decimalFromDouble(value, &ok);
    if (!m.valid || !ok)
        return plainNumber(value);
    return render(d, m);
}

QString formatValue(const QVariant &value, const QString &mask)
{
    // Null and invalid values show as empty text under any mask.
    if (!value.isValid() || value.isNull())
        return {};
    if (isDateMask(mask)) {
        const QDate date = dateOf(value);
        // A value that is not a date under the date mask is shown plainly rather than dropped.
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : plainValue(value);
    }
    const NumberMask m = parseNumberMask(mask);
    Decimal d;
    if (!m.valid || !decimalOf(value, &d))
        return plainValue(value);
    return render(d, m);
}

// Encodes UTF-16 to UTF-8 by hand, appending straight to out. A surrogate pair becomes one
// four-byte sequence; a lone surrogate, or a low one before a high one, is skipped.
void appendUtf8(QStringView text, std::string *out)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            out->push_back(char(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c >= 0xDC00 || i + 1 >= n || p[i + 1] < 0xDC00 || p[i + 1] > 0xDFFF)
                continue;
            // Example: the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
            ++i;
        }
        // Two, three or four bytes by code point: each branch writes the lead byte and any middle
        // bytes, and the push after the branches writes the lowest six bits for every length.
        if (c < 0x800) {
            out->push_back(char(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out->push_back(char(0xE0 | (c >> 12)));
            out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out->push_back(char(0xF0 | (c >> 18)));
            out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        }
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

namespace {

// An exact decimal in ASCII digits: digits[0, point) before the point, [point, length) after.
struct FastDecimal {
    // The capacity holds the longest expansion of a double (the smallest subnormal needs 338
    // digits) and the longest text setText accepts, plus one digit for a rounding carry.
    static constexpr int kCapacity = 720;
    char digits[kCapacity];
    int length = 0;
    int point = 0;
    bool negative = false;

    // Leading zeros of the integer part dropped, as parseDecimal does.
    void trimIntegerZeros()
    {
        int z = 0;
        while (z < point && digits[z] == '0')
            ++z;
        if (z > 0) {
            // After the move digits[0] is the first significant digit; point 0 means the integer
            // part is zero.
            std::memmove(digits, digits + z, size_t(length - z));
            length -= z;
            point -= z;
        }
    }
    bool isZero() const
    {
        for (int i = 0; i < length; ++i)
            if (digits[i] != '0')
                return false;
        return true;
    }
    // The caller sets negative itself. Zero ends with length 0 and point 0 after trimming, which
    // appendNumber pads to at least one digit.
    bool setUnsigned(unsigned long long v)
    {
        const auto r = std::to_chars(digits, digits + kCapacity, v);
        length = int(r.ptr - digits);
        point = length;
        trimIntegerZeros();
        return true;
    }
    // Fifteen significant digits, as decimalFromDouble takes them. Those round an exact
    // tie away from zero, where std::to_chars rounds it to even: ties are found from the
    // longer expansion and rounded up by hand.
    bool setDouble(double v)
    {
        if (!std::isfinite(v))
            return false;
        negative = std::signbit(v);
        const double magnitude = std::fabs(v);
        char sig[15];
        int exponent = 0;
        // Writes precision + 1 significant digits of the magnitude, without the point, into `into`
        // and reads the exponent. std::from_chars takes no leading '+', so it is skipped.
        const auto digitsOf = [&](int precision, char *into, int *exp) {
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision);
            int n = 0;
            const char *p = buf;
            for (; p < r.ptr && *p != 'e'; ++p)
                if (*p != '.')
                    into[n++] = *p;
            std::from_chars(p + 1 + (p[1] == '+'), r.ptr, *exp);
            return n;
        };
        char longer[48];
        int longerExponent = 0;
        digitsOf(15, longer, &longerExponent);
        bool tie = false;
        // Sixteen digits are taken first; only when the sixteenth is 5 can the value sit on a tie,
        // and then 41 digits show whether everything after it is zero.
        if (longer[15] == '5') {
            digitsOf(40, longer, &longerExponent);
            tie = longer[15] == '5';
            for (int i = 16; tie && i < 41; ++i)
                tie = longer[i] == '0';
        }
        // A tie: the first fifteen digits are rounded up by hand. A run of nines carries into a
        // new leading 1 and an exponent one higher.
        if (tie) {
            std::memcpy(sig, longer, sizeof sig);
            exponent = longerExponent;
            int i = 14;
            for (; i >= 0 && sig[i] == '9'; --i)
                sig[i] = '0';
            if (i >= 0) {
                ++sig[i];
            } else {
                sig[0] = '1';
                ++exponent;
            }
        } else {
            // No tie: std::to_chars rounds to the nearest fifteen digits, and with no tie that is
            // the same as rounding away from zero.
            digitsOf(14, sig, &exponent);
        }
        const int n = 15;
        // Places the fifteen digits by the exponent. 1.5e-3 gives at = -2, so two zeros come
        // before the digits and point is 0. 1.5e20 gives point 21, with zeros appended up to it.
        int at = exponent + 1;   // digits before the point
        length = 0;
        if (at <= 0) {
            for (int i = 0; i < -at; ++i)
                digits[length++] = '0';
            point = 0;
        } else {
            point = at;
        }
        std::memcpy(digits + length, sig, size_t(n));
        length += n;
        while (length < point)
            digits[length++] = '0';
        trimIntegerZeros();
        return true;
    }
    // "-12.340", "+5", ".5": plain ASCII decimal text only (the rest takes the slow path).
    bool setText(QStringView text)
    {
        const qsizetype n = text.size();
        // The length limit keeps every digit inside the buffer. An exponent, spaces or any other
        // character return false, so the caller takes formatValue's path.
        if (n == 0 || n > kCapacity - 2)
            return false;
        qsizetype i = 0;
        negative = false;
        if (text[0] == u'-' || text[0] == u'+') {
            negative = text[0] == u'-';
            ++i;
        }
        length = 0;
        point = -1;
        for (; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= u'0' && c <= u'9')
                digits[length++] = char(c);
            else if (c == u'.' && point < 0)
                point = length;
            else
                return false;
        }
        if (length == 0)
            return false;
        if (point < 0)
            point = length;
        trimIntegerZeros();
        return true;
    }
    void roundTo(int places)
    {
        // Rounds half away from zero, like the Decimal version but in place: the digits are cut at
        // `places`, then the last kept digit carries.
        if (length - point <= places)
            return;
        const bool up = digits[point + places] >= '5';
        length = point + places;
        if (!up)
            return;
        int i = length - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        // All kept digits were nines: a 1 is shifted in front and the integer part grows by one
        // digit.
        if (i < 0) {
            std::memmove(digits + 1, digits, size_t(length));
            digits[0] = '1';
            ++length;
            ++point;
        }
        trimIntegerZeros();
    }
};

// Callers check the text is long enough first; this reads count characters from `from` without a
// bounds check.
bool asciiDigits(QStringView s, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i)
        if (s[i] < u'0' || s[i] > u'9')
            return false;
    return true;
}

// Writes the ten characters of yyyy-MM-dd; callers keep the year within 1000 to 9999, so four
// digits hold it.
void appendDate(int year, int month, int day, std::string *out)
{
    char buf[10] = {char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10), char('0' + year % 10),
                    '-', char('0' + month / 10), char('0' + month % 10), '-', char('0' + day / 10), char('0' + day % 10)};
    out->append(buf, 10);
}

} // namespace

// Parses the mask once. For a number mask the prefix and suffix are encoded to UTF-8 here, so
// append only copies bytes. A mask that is neither a date nor a number mask returns before m_kind
// is set.
MaskFormatter::MaskFormatter(const QString &mask) : m_mask(mask)
{
    if (isDateMask(mask)) {
        m_kind = Date;
        return;
    }
    const NumberMask m = parseNumberMask(mask);
    if (!m.valid)
        return;
    m_kind = Number;
    appendUtf8(m.prefix, &m_prefix);
    appendUtf8(m.suffix, &m_suffix);
    m_minIntegerDigits = m.minIntegerDigits;
    m_grouping = m.grouping;
    m_requiredDecimals = m.requiredDecimals;
    m_maxDecimals = m.maxDecimals;
}

// The slow path writes formatValue's text for any value that the fast paths decline.
void MaskFormatter::appendSlow(const QVariant &value, std::string *out) const
{
    appendUtf8(formatValue(value, m_mask), out);
}

// Returns false, writing nothing, for a type or text it cannot read exactly (Money, booleans, byte
// arrays, text with an exponent or spaces), so append falls back to appendSlow.
bool MaskFormatter::appendNumber(const QVariant &value, std::string *out) const
{
    FastDecimal d;
    bool ok = false;
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Long: {
        const qlonglong v = value.toLongLong();
        d.negative = v < 0;
        // The magnitude is taken in unsigned arithmetic, so the smallest qlonglong is negated
        // without overflow.
        ok = d.setUnsigned(v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v);
        break;
    }
    case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::ULong:
        ok = d.setUnsigned(value.toULongLong());
        break;
    case QMetaType::Double: case QMetaType::Float:
        ok = d.setDouble(value.toDouble());
        break;
    case QMetaType::QString:
        // The string is read in place through constData rather than copied out by toString.
        ok = d.setText(*static_cast<const QString *>(value.constData()));
        break;
    default:
        break;
    }
    if (!ok)
        return false;
    d.roundTo(m_maxDecimals);
    int fraction = d.length - d.point;
    const char *fractionDigits = d.digits + d.point;
    // Trailing zeros are dropped down to requiredDecimals, as render does.
    while (fraction > m_requiredDecimals && fractionDigits[fraction - 1] == '0')
        --fraction;
    out->append(m_prefix);
    if (d.negative && !d.isZero())
        out->push_back('-');
    const int integer = d.point;
    // Leading zeros are written up to minIntegerDigits; an integer part of zero (point 0) shows as
    // "0".
    const int shown = std::max(integer, m_minIntegerDigits);
    for (int i = 0; i < shown; ++i) {
        // A comma comes before each digit that starts a group of three counted from the right,
        // padding included: with shown 7, commas go before i = 1 and i = 4.
        if (m_grouping && i > 0 && (shown - i) % 3 == 0)
            out->push_back(',');
        out->push_back(i < shown - integer ? '0' : d.digits[i - (shown - integer)]);
    }
    // A point is written only when digits follow it, either kept places or required zeros padded
    // in by the loop below.
    if (fraction > 0 || m_requiredDecimals > 0) {
        out->push_back('.');
        out->append(fractionDigits, size_t(fraction));
        for (int i = fraction; i < m_requiredDecimals; ++i)
            out->push_back('0');
    }
    out->append(m_suffix);
    return true;
}

// Appends the formatted value to out; a null or invalid value appends nothing. Each kind tries a
// fast path first and otherwise falls through to appendSlow.
void MaskFormatter::append(const QVariant &value, std::string *out) const
{
    if (!value.isValid() || value.isNull())
        return;
    const int type = value.metaType().id();
    switch (m_kind) {
    case Date:
        if (type == QMetaType::QString) {
            const QString &text = *static_cast<const QString *>(value.constData());
            // Text starting with an ISO date, as SQLite returns it, is written from its first ten
            // characters without building a QDate; anything after them, such as a time, is
            // dropped.
            if (text.size() >= 10 && asciiDigits(text, 0, 4) && text[4] == u'-' && asciiDigits(text, 5, 2)
                && text[7] == u'-' && asciiDigits(text, 8, 2)) {
                const int y = QStringView(text).left(4).toInt(), m = QStringView(text).mid(5, 2).toInt(),
                          d = QStringView(text).mid(8, 2).toInt();
                // Years below 1000 and impossible days such as February 30 go to the slow path.
                if (y >= 1000 && QDate::isValid(y, m, d)) {
                    appendDate(y, m, d, out);
                    return;
                }
            }
        } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
            const QDate date = type == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
            if (date.isValid() && date.year() >= 1000 && date.year() <= 9999) {
                appendDate(date.year(), date.month(), date.day(), out);
                return;
            }
        }
        break;
    case Number:
        if (appendNumber(value, out))
            return;
        break;
    case Plain:
        // Only strings and integers are written directly; doubles, dates and everything else go
        // through formatValue with this mask.
        switch (type) {
        case QMetaType::QString:
            appendUtf8(*static_cast<const QString *>(value.constData()), out);
            return;
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::Long:
        case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::UShort: case QMetaType::ULong: {
            char buf[24];
            const auto r = type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::UShort
                                   || type == QMetaType::ULong
                               ? std::to_chars(buf, buf + sizeof buf, value.toULongLong())
                               : std::to_chars(buf, buf + sizeof buf, value.toLongLong());
            out->append(buf, r.ptr);
            return;
        }
        default:
            break;
        }
        break;
    }
    appendSlow(value, out);
}

} // namespace store
