/*
 * Checks that numbers and other values are shown under display masks, through three paths:
 * store::formatNumber for doubles, store::formatValue for any QVariant, and store::MaskFormatter,
 * which appends to a byte string. The `_data` slots list a value, a mask and the expected text for
 * each row, and the matching slots require every path to give that text.
 * formatterAgreesWithFormatValue runs fixed odd values, random values from a fixed seed and random
 * decimal texts under many masks, including masks that isKnownMask rejects, and requires
 * MaskFormatter and formatValue to agree. knownMasks pins which mask strings count as known.
 */
#include "store/displayformat.h"
#include "store/money.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QRandomGenerator>
#include <cmath>
#include <QTest>

using store::Money;

namespace {

// Formats through MaskFormatter::append into a string that already holds a prefix, so the result
// also shows whether append adds to the string or replaces it. If the prefix is lost, the helper
// returns "(overwritten)", and that fails every comparison.
QString formatted(const QVariant &value, const QString &mask)
{
    std::string text = "before|";
    store::MaskFormatter(mask).append(value, &text);
    // rfind with position 0 can match only at index 0, so it works as a starts-with test.
    // substr(7) drops the 7 bytes of "before|" and keeps only what append added.
    return text.rfind("before|", 0) == 0 ? QString::fromUtf8(text.substr(7)) : QStringLiteral("(overwritten)");
}

} // namespace

// Each `x_data` slot fills a QTest table, and QTest runs slot `x` once per row, reading the
// columns by name with QFETCH.
class DisplayFormatTest : public QObject {
    Q_OBJECT
private slots:
    void numbers_data()
    {
        // These column names must match the QFETCH names in numbers().
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        // Money "##0.00"
        QTest::newRow("money zero") << 0.0 << "##0.00" << "0.00";
        QTest::newRow("money plain") << 123.4 << "##0.00" << "123.40";
        QTest::newRow("money negative") << -8.2 << "##0.00" << "-8.20";
        // The double nearest 2.675 lies just below it, so rounding that binary value to two places
        // would give 2.67. This row requires 2.68.
        QTest::newRow("money half up") << 2.675 << "##0.00" << "2.68";
        // Halves round away from zero, so a negative half goes down in value: -2.675 gives -2.68,
        // not -2.67.
        QTest::newRow("money half away from zero") << -2.675 << "##0.00" << "-2.68";
        QTest::newRow("money below half") << 1.004999 << "##0.00" << "1.00";
        // -0.004 rounds to zero, and the expected text has no minus sign: "0.00", not "-0.00".
        QTest::newRow("money negative to zero") << -0.004 << "##0.00" << "0.00";
        // A value with 15 significant digits still rounds at the second place: .345 becomes .35.
        QTest::newRow("money large") << 123456789012.345 << "##0.00" << "123456789012.35";
        QTest::newRow("money under one") << 0.5 << "##0.00" << "0.50";
        // Rounding can carry into a new integer digit: 9.995 becomes 10.00.
        QTest::newRow("money carry") << 9.995 << "##0.00" << "10.00";
        // Optional decimals
        QTest::newRow("##.## zero") << 0.0 << "##.##" << "0";
        QTest::newRow("##.## whole") << 3.0 << "##.##" << "3";
        QTest::newRow("##.## one place") << 2.5 << "##.##" << "2.5";
        QTest::newRow("##.## rounds") << 2.555 << "##.##" << "2.56";
        QTest::newRow("##.## under one") << 0.5 << "##.##" << "0.5";
        QTest::newRow("##.## negative") << -1.25 << "##.##" << "-1.25";
        // 1.999 rounds to 2.00 first, then both zeros and the point are stripped, giving "2".
        QTest::newRow("##.## rounds to whole") << 1.999 << "##.##" << "2";
        QTest::newRow("##.### quantity") << 1.25 << "##.###" << "1.25";
        // 0.0005 under three optional places rounds up to 0.001 and is not dropped as zero.
        QTest::newRow("##.### rounds") << 0.0005 << "##.###" << "0.001";
        QTest::newRow("###.## rate") << 10.0 << "###.##" << "10";
        QTest::newRow("###.## large") << 12345.678 << "###.##" << "12345.68";
        QTest::newRow("#0.00") << 7.0 << "#0.00" << "7.00";
        // -0.125 is exact in binary, so this is a true half, and it rounds away from zero to
        // -0.13.
        QTest::newRow("#0.00 negative") << -0.125 << "#0.00" << "-0.13";
        // Fixed decimals
        QTest::newRow("##0.000 zero") << 0.0 << "##0.000" << "0.000";
        QTest::newRow("##0.000 quantity") << 12.5 << "##0.000" << "12.500";
        QTest::newRow("##0.000 negative") << -3.0005 << "##0.000" << "-3.001";
        QTest::newRow("##0.0000 price") << 1.23456 << "##0.0000" << "1.2346";
        QTest::newRow("##0.0000 zero") << 0.0 << "##0.0000" << "0.0000";
        QTest::newRow("##0.000000 cost") << 4.5 << "##0.000000" << "4.500000";
        // Repeating fractions are cut at the sixth place: 1/3 gives 0.333333, and -2/3 rounds its
        // seventh digit up to -0.666667.
        QTest::newRow("##0.000000 third") << 1.0 / 3.0 << "##0.000000" << "0.333333";
        QTest::newRow("##0.000000 negative") << -2.0 / 3.0 << "##0.000000" << "-0.666667";
        // Grouping
        QTest::newRow("#,##0.00 zero") << 0.0 << "#,##0.00" << "0.00";
        QTest::newRow("#,##0.00 under thousand") << 999.994 << "#,##0.00" << "999.99";
        // Grouping is applied after rounding: 999.995 carries to 1000.00, which gains a comma.
        QTest::newRow("#,##0.00 carry to thousand") << 999.995 << "#,##0.00" << "1,000.00";
        QTest::newRow("#,##0.00 millions") << 1234567.891 << "#,##0.00" << "1,234,567.89";
        QTest::newRow("#,##0.00 negative") << -1234.5 << "#,##0.00" << "-1,234.50";
        QTest::newRow("#,##0.000 quantity") << 12345.6785 << "#,##0.000" << "12,345.679";
        QTest::newRow("#,##0.000 negative") << -1000.0 << "#,##0.000" << "-1,000.000";
        // Integers and literal text
        QTest::newRow("###### mileage") << 123456.4 << "######" << "123456";
        QTest::newRow("###### zero") << 0.0 << "######" << "0";
        // Text that is not part of the mask is kept. The expected rows put the minus sign after
        // the currency sign, next to the digits.
        QTest::newRow("yuan sign") << 12.5 << "￥##0.00" << "￥12.50";
        QTest::newRow("yuan sign negative") << -12.5 << "￥##0.00" << "￥-12.50";
        // Unknown mask: the plain value
        QTest::newRow("empty mask") << 12.5 << "" << "12.5";
        QTest::newRow("word mask") << 3.0 << "abc" << "3";
        // Only the first point is the decimal point: later ones are no places.
        QTest::newRow("two points") << 3.25 << "#.#.#" << "3.25";
        // In "##.0.00" the digit marks after the first point are "0", "0" and "0", so there are
        // three fixed places: 12.5 gives 12.500.
        QTest::newRow("##.0.00 three places") << 12.5 << "##.0.00" << "12.500";
        // 99.9999 rounds at the third place and carries all the way up: 100.000.
        QTest::newRow("##.0.00 rounds") << 99.9999 << "##.0.00" << "100.000";
        QTest::newRow("##.0.00 under one") << 0.25 << "##.0.00" << "0.250";
    }
    // Each row is checked three ways, and all three must give the same text: formatNumber,
    // formatValue and the MaskFormatter helper.
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QCOMPARE(store::formatNumber(value, mask), text);
        QCOMPARE(store::formatValue(value, mask), text);
        QCOMPARE(formatted(value, mask), text);
    }

    void values_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        // A null QVariant and a null value that has the double type both give empty text, not
        // "0.00".
        QTest::newRow("null") << QVariant() << "##0.00" << "";
        QTest::newRow("null double") << QVariant(QMetaType::fromType<double>()) << "##0.00" << "";
        // Taken together, these rows show 10000 Money units per whole: 12345 is 1.2345, which
        // shows as 1.23 under two places, and -125000 is -12.5.
        QTest::newRow("money exact") << Money::fromUnits(12345).toVariant() << "##0.00" << "1.23";
        // 12350 units is exactly 1.2350, a half at the second place, so it rounds away from zero
        // to 1.24, and -12350 rounds to -1.24.
        QTest::newRow("money half cent") << Money::fromUnits(12350).toVariant() << "##0.00" << "1.24";
        QTest::newRow("money negative half cent") << Money::fromUnits(-12350).toVariant() << "##0.00" << "-1.24";
        // INT64_MAX units is 922337203685477.5807. That needs all 19 digits, and it rounds to .58
        // with grouping.
        QTest::newRow("money largest") << Money::fromUnits(INT64_MAX).toVariant() << "#,##0.00"
                                       << "922,337,203,685,477.58";
        // INT64_MIN is the one int64 whose magnitude has no positive int64 counterpart. All four
        // places must show: .5808.
        QTest::newRow("money smallest") << Money::fromUnits(INT64_MIN).toVariant() << "##0.0000"
                                        << "-922337203685477.5808";
        // 900719925474099300 is above 2^53, so a double cannot hold it exactly. The expected text
        // keeps every digit: .9300.
        QTest::newRow("money beyond doubles") << Money::fromUnits(900719925474099300).toVariant() << "##0.0000"
                                              << "90071992547409.9300";
        QTest::newRow("money optional places") << Money::fromUnits(25000).toVariant() << "##.##" << "2.5";
        QTest::newRow("money plain") << Money::fromUnits(-125000).toVariant() << "" << "-12.5";
        // 333333 units is 33.3333. Under the three fixed places of "##.0.00" that gives 33.333.
        QTest::newRow("money ##.0.00") << Money::fromUnits(333333).toVariant() << "##.0.00" << "33.333";
        // Integers take the mask's fixed places and grouping like doubles do.
        QTest::newRow("integer") << QVariant(qlonglong(1234567)) << "#,##0.00" << "1,234,567.00";
        // Text that reads as a decimal number is formatted as a number: "12.3450" gives 12.35, and
        // "-0.005" rounds away from zero to -0.01.
        QTest::newRow("decimal text") << QVariant(QStringLiteral("12.3450")) << "##0.00" << "12.35";
        QTest::newRow("decimal text negative") << QVariant(QStringLiteral("-0.005")) << "##0.00" << "-0.01";
        QTest::newRow("exponent text") << QVariant(QStringLiteral("1.5e3")) << "#,##0.00" << "1,500.00";
        // Text that is not a number passes through unchanged under a number mask.
        QTest::newRow("words under number mask") << QVariant(QStringLiteral("散客")) << "##0.00" << "散客";
        QTest::newRow("text no mask") << QVariant(QStringLiteral("现金")) << "" << "现金";
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "YYYY-MM-DD" << "2024-03-05";
        // The date mask is matched without regard to case, so "yyyy-mm-dd" shows the same as
        // "YYYY-MM-DD".
        QTest::newRow("date lower-case mask") << QVariant(QDate(2024, 3, 5)) << "yyyy-mm-dd" << "2024-03-05";
        // Under a date mask, a date-time shows only its date part.
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 1))) << "YYYY-MM-DD"
                                   << "2024-12-31";
        // ISO date text and date-time text are read as dates, and the time part is dropped. Text
        // that does not parse as a date is returned as it is.
        QTest::newRow("sqlite date text") << QVariant(QStringLiteral("2024-03-05")) << "YYYY-MM-DD" << "2024-03-05";
        QTest::newRow("sqlite date-time text") << QVariant(QStringLiteral("2024-03-05 08:30:00")) << "YYYY-MM-DD"
                                               << "2024-03-05";
        QTest::newRow("not a date") << QVariant(QStringLiteral("无")) << "YYYY-MM-DD" << "无";
        // With no mask, a date shows as ISO text, and a date-time shows with a space and seconds.
        QTest::newRow("plain date") << QVariant(QDate(2024, 3, 5)) << "" << "2024-03-05";
        QTest::newRow("plain date-time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 30))) << ""
                                         << "2024-03-05 08:30:00";
    }
    // formatNumber takes only doubles, so these rows check just formatValue and the MaskFormatter
    // helper.
    void values()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QCOMPARE(store::formatValue(value, mask), text);
        QCOMPARE(formatted(value, mask), text);
    }

    // The formatter of exports gives formatValue's text for every kind of value under
    // every kind of mask, odd values included.
    void formatterAgreesWithFormatValue()
    {
        // These values are only compared between the two paths and have no expected text. They
        // include nulls, negative zero, both int64 limits, an unsigned maximum, a bool, the
        // smallest subnormal, infinity, NaN, a year below 1000, and halves near the limit of
        // double precision.
        QList<QVariant> values{QVariant(), QVariant(QMetaType::fromType<QString>()), QVariant(0), QVariant(-0.0),
                               QVariant(qlonglong(INT64_MIN)), QVariant(qlonglong(INT64_MAX)), QVariant(quint64(UINT64_MAX)),
                               QVariant(true), QVariant(1e20), QVariant(-1e-7), QVariant(1e308), QVariant(5e-324),
                               QVariant(qInf()), QVariant(qQNaN()), QVariant(999.995), QVariant(-481490138711476.5),
                               QVariant(999999999999999.5), QVariant(0.30000000000000004), QVariant(0.0005), QVariant(-0.004),
                               Money::fromUnits(-125000).toVariant(), QVariant(QDate(2024, 2, 29)), QVariant(QDate(999, 1, 1)),
                               QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 30)))};
        // The texts cover edge cases of parsing: empty text, a lone sign or point, leading zeros,
        // exponents, padding, two points, full-width digits, words, impossible dates, unpadded
        // dates, a padded date, and a long decimal.
        for (const char *text : {"", "12.3450", "-0.005", "+.5", "1.", ".", "-", "00.10", "0012", "1.5e3", " 1.5", "1.5 ",
                                 "1.2.3", "１２", "散客", "2024-03-05", "2024-03-05 08:30:00", "2024-02-30", "0999-01-01",
                                 "2024-1-05", " 2024-03-05", "99999999999999999999.99999"})
            values << QVariant(QString::fromUtf8(text));
        // Doubles of every size and sign, and integers, from a fixed seed.
        QRandomGenerator random(7);
        // Each pass adds one double and one integer. bounded(-8, 16) gives exponents from -8 to
        // 15, and generateDouble() - 0.5 lies in [-0.5, 0.5), so the doubles run up to half of
        // 10^15 in magnitude, with either sign.
        for (int i = 0; i < 3000; ++i) {
            const double magnitude = std::pow(10.0, random.bounded(-8, 16));
            // The 64-bit draw is shifted right by 1 to 62 bits, so it always fits in a qlonglong.
            // Subtracting 2^20 makes small draws negative: a shift of 62 leaves 0 to 3, which
            // becomes about -1048576.
            values << QVariant((random.generateDouble() - 0.5) * magnitude)
                   << QVariant(qlonglong(random.generate64() >> random.bounded(1, 63)) - (qlonglong(1) << 20));
        }
        // Exact halves at the sixteenth digit, which round away from zero.
        for (int i = 0; i < 500; ++i)
            values << QVariant((i % 2 ? -0.5 : 0.5) + double(random.bounded(qint64(1e14), qint64(1e15))));
        // The random decimal texts have an integer part from -100000 to 99999. The fraction is the
        // text of an int, so it has no leading zeros: a draw of 7 makes ".7", not ".00007".
        for (int i = 0; i < 500; ++i)
            values << QVariant(QString::number(random.bounded(-100000, 100000)) + QLatin1Char('.')
                               + QString::number(random.bounded(0, 100000)));
        // This list holds masks that isKnownMask rejects, such as "00.00", "#,##0" and a currency
        // mask with text after the digits. The two paths must agree on those as well.
        for (const char *mask : {"", "##0.00", "##.##", "##.###", "##0.000", "##0.000000", "#,##0.000", "#,##0.00",
                                 "#0.00", "##.0.00", "######", "00.00", "#,##0", "￥##0.00元", "abc", "YYYY-MM-DD"}) {
            const QString m = QString::fromUtf8(mask);
            // QVERIFY2 ends the slot at the first mismatch. The message shows the value, the mask
            // and both texts.
            for (const QVariant &v : values)
                QVERIFY2(formatted(v, m) == store::formatValue(v, m),
                         qPrintable(QStringLiteral("%1 under \"%2\": %3, not %4")
                                        .arg(v.toString(), m, formatted(v, m), store::formatValue(v, m))));
        }
    }

    // "##.0.00" and the currency-prefixed mask are known. An empty mask, a word, a lone "," or
    // ".", and a comma after the point are not.
    void knownMasks()
    {
        for (const char *mask : {"##0.00", "##.##", "##.###", "##0.000", "##0.0000", "##0.000000", "#,##0.000",
                                 "#,##0.00", "###.##", "#0.00", "YYYY-MM-DD", "######", "￥##0.00", "##.0.00"})
            QVERIFY2(store::isKnownMask(QString::fromUtf8(mask)), mask);
        for (const char *mask : {"", "abc", ",", ".", "##.#,#"})
            QVERIFY2(!store::isKnownMask(QString::fromUtf8(mask)), mask);
    }
};

JC_TEST_MAIN(DisplayFormatTest)
#include "tst_displayformat.moc"
