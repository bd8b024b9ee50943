/*
 * Builds one sample vehicle and its owner from a seed and an index, so the same pair always gives
 * the same record. Two hashes of the pair feed almost every field, and each field reads its own
 * bit range of one hash modulo the size of a vocab list. The plate digits come from the index and
 * the seed alone. The VIN is written in base 33 from both hashes and then given its check digit.
 */
#include "sampledata/vehicles.h"
#include "sampledata/rng.h"
#include "sampledata/vocab.h"

namespace sampledata {

namespace {
// Position 9 of a Chinese VIN is its check digit (ISO 3779 weights and letter values), so
// the sample vehicles pass the VIN check of the customer and note forms.
QChar vinCheckDigit(const QString &vin)
{
    static const int weights[17] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
    static const int letterValues[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar ch = vin.at(i);
        // Digits count as their own value, and letters take the value at their place in letters, a
        // string without I, O or Q.
        const int value = ch.isDigit() ? ch.digitValue() : letterValues[letters.indexOf(ch)];
        sum += value * weights[i];
    }
    const int r = sum % 11;
    // A remainder of 10 is written as X, and 0 to 9 as that digit.
    return r == 10 ? QLatin1Char('X') : QChar(u'0' + r);
}
} // namespace


namespace {
// Zero-pads n to width decimal digits, so padded(42, 5) gives 00042.
QString padded(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }
} // namespace

VehicleOwner vehicleOwner(uint64_t seed, int i)
{
    const uint64_t h = Rng::hash(seed, 1000000 + uint64_t(i));
    const uint64_t h2 = Rng::hash(seed ^ 0x5bd1e995, 1000000 + uint64_t(i));
    VehicleOwner c;
    static const QString cities = QStringLiteral("ABCDEFGHJKLMN");
    // 7919 is prime to 100000: the first 100000 vehicles of a district never share digits.
    const int digits = int((uint64_t(i % 100000) * 7919 + seed % 100000) % 100000);
    // The district letter moves on every 100000 indexes and wraps after 13 letters: index 250000
    // gives C, with digits from 50000.
    c.plate = QStringLiteral("湘") + cities[(i / 100000) % cities.size()] + padded(digits, 5);
    const QString person = vocab::personName(h);
    // One hash in ten makes the owner a company, built from 长沙, two given characters and a suffix.
    if (h % 10 == 0) {
        const auto &g = vocab::givenNameChars();
        c.name = QStringLiteral("长沙") + g[(h >> 32) % g.size()] + g[(h >> 40) % g.size()] +
                 vocab::companySuffixes()[(h >> 48) % vocab::companySuffixes().size()];
    } else {
        c.name = person;
    }
    c.contact = person;
    c.phone = QStringLiteral("0731-8") + padded(qint64(h2 % 10000000), 7);
    c.mobile = QStringLiteral("13") + padded(qint64((h2 >> 24) % 1000000000), 9);
    c.model = vocab::vehicleModels()[(h >> 12) % vocab::vehicleModels().size()];
    c.colour = vocab::colours()[(h >> 20) % vocab::colours().size()];
    static const char hex[] = "0123456789ABCDEFGHJKLMNPRSTUVWXYZ";
    QString vin = QStringLiteral("LSV");
    uint64_t v = h2;
    // Each step appends v's lowest base-33 digit from an alphabet without I, O or Q. After the
    // seventh character h is added, so the last seven characters draw on both hashes.
    for (int k = 0; k < 14; ++k) { vin += QLatin1Char(hex[v % 33]); v = v / 33 + (k == 6 ? h : 0); }
    // Index 8 has weight 0, so the placeholder sitting there during the sum does not change the
    // check digit.
    vin[8] = vinCheckDigit(vin);
    c.vin = vin;
    c.engine = vin.right(8);
    c.address = QStringLiteral("长沙市") + vocab::streets()[(h2 >> 40) % vocab::streets().size()] +
                QString::number(1 + (h2 >> 48) % 400) + QStringLiteral("号");
    // (h >> 56) is at most 255, so postcodes run only from 410000 to 410255.
    c.postcode = QStringLiteral("410") + padded(qint64((h >> 56) % 1000), 3);
    return c;
}

} // namespace sampledata
