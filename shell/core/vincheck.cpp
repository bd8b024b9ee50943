#include "shell/core/vincheck.h"

namespace shell {

namespace {

constexpr int kLength = 17;
constexpr int kWeights[kLength] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};

// The value a character counts for in the check sum; -1 for one a VIN never holds
// (I, O and Q are left out so they cannot be read as 1 and 0).
int transliterate(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    static const char16_t letters[] = u"ABCDEFGHJKLMNPRSTUVWXYZ";
    static const int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; letters[i]; ++i)
        if (letters[i] == u)
            return values[i];
    return -1;
}

// Makers whose VINs carry the check digit: North America (1-5) and China (L).
bool carriesCheckDigit(QChar region)
{
    return (region >= u'1' && region <= u'5') || region == u'L';
}

} // namespace

QString vinProblem(const QString &typed)
{
    const QString vin = typed.trimmed().toUpper();
    if (vin.size() != kLength)
        return {};
    int sum = 0;
    for (int i = 0; i < kLength; ++i) {
        const int value = transliterate(vin.at(i));
        if (value < 0) {
            const QChar c = vin.at(i);
            if (c == u'I' || c == u'O' || c == u'Q')
                return QStringLiteral("VIN码第%1位是字母%2，VIN码不用字母I、O、Q（可能是数字1或0）。").arg(i + 1).arg(c);
            // A character outside the basic plane is shown whole, not as half a pair.
            const QString shown = c.isHighSurrogate() && i + 1 < kLength ? vin.mid(i, 2) : QString(c);
            return QStringLiteral("VIN码第%1位“%2”不是字母或数字。").arg(i + 1).arg(shown);
        }
        sum += value * kWeights[i];
    }
    if (!carriesCheckDigit(vin.at(0)))
        return {};
    const int remainder = sum % 11;
    const QChar expected = remainder == 10 ? QChar(u'X') : QChar(u'0' + remainder);
    if (vin.at(8) != expected)
        return QStringLiteral("VIN码第9位校验位应为%1，现为%2，可能有字符输错了。").arg(expected).arg(vin.at(8));
    return {};
}

} // namespace shell
