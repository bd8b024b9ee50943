// How the item and material picker's boxes make a note line. Its goods search, prices and
// stock are the goods search's, tested with every note kind in tests/stock/tst_goodssearch.
#include "tests/support/testdb.h"
#include "workshop/materialpicker.h"

#include <QApplication>
#include <QTest>

using namespace workshop;

class PickerTest : public QObject {
    Q_OBJECT
private slots:
    void labourOnlyLineHasQuantityAndPriceZero()
    {
        const NoteLine l = lineFromPicker({QStringLiteral("四轮定位"), QStringLiteral("120"), QStringLiteral("客户自带"),
                                           {}, {}, {}, std::nullopt, QStringLiteral("60.00"), QString()});
        QCOMPARE(l.item, QStringLiteral("四轮定位"));
        QCOMPARE(l.labourFee, std::optional<double>(120));
        QCOMPARE(l.unitPrice, std::optional<double>(0));
        QCOMPARE(l.quantity, std::optional<double>(0));
        QVERIFY(!l.hours);
        QVERIFY(!l.unitCost);
        QCOMPARE(l.remark, QStringLiteral("客户自带"));
    }

    void materialLineTakesPriceQuantityAndCost()
    {
        // No check against the stock shown: any quantity is taken.
        const NoteLine l = lineFromPicker({{}, {}, {}, QStringLiteral("1010001"), QStringLiteral("美孚机油"),
                                           QStringLiteral("桶"), 38.5, QStringLiteral("60.00"), QStringLiteral("999")});
        QCOMPARE(l.quantity, std::optional<double>(999));
        QCOMPARE(l.unitPrice, std::optional<double>(60));
        QCOMPARE(l.unitCost, std::optional<double>(38.5));
        QCOMPARE(l.materialAmount(), 59940.0);
        QVERIFY(!l.labourFee);
    }
};

JC_TEST_MAIN(PickerTest)
#include "tst_materialpicker.moc"
