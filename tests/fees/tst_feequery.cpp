/*
 * Calls the fee query and closing functions directly on a `testsupport::TestDatabase`, with no
 * forms involved. `seedLedger` writes a small cash book. A data-driven test then checks which note
 * numbers `feeQuery` returns for each `FeeSearch`, condition, date range and charge-or-receipt
 * choice. Further tests check refusals thrown as `WorkshopError`, that an on-account settlement
 * moves from its charge day to its receipt day, and that `dailyClosing`, `periodClosing` and
 * `closingTotal` total received money per business and department exactly.
 */
#include "tests/fees/feesfixture.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>

using namespace workshop;
using namespace feestest;

// Needed so `FeeSearch` can be a `QTest::addColumn` type.
Q_DECLARE_METATYPE(workshop::FeeSearch)

namespace {

// A fixed day keeps the seeded ledger independent of the clock.
const QDate kDay(2024, 5, 10);

// Four cash-book rows: two charged on kDay, one the next day (unpaid, at the branch), one
// of last year.
void seedLedger(store::Db &db)
{
    // Charged on `kDay` but received two days later, so a receipt-date search finds it only on
    // `kDay + 2`.
    addCashRow(db, QStringLiteral("000000000001"), kBusinessRepair, kDay, Money::fromYuan(100), kDept, kDay.addDays(2));
    addCashRow(db, QStringLiteral("000100000001"), kBusinessService, kDay, Money::fromYuan(30), kBranch, kDay);
    // No receipt date is given, so this card stays unpaid and is left out of every closing.
    addCashRow(db, QStringLiteral("C0001"), kBusinessCard, kDay.addDays(1), Money::fromYuan(500), kBranch);
    addCashRow(db, QStringLiteral("000000000777"), kBusinessSale, QDate(2023, 3, 1), Money::fromYuan(80), kDept,
               QDate(2023, 3, 1));
}

// Takes its list by value and sorts it, so query results can be compared regardless of order.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Renders each row as "business=total" with four decimals, sorted and space-joined. An empty list
// gives an empty string.
QString businessOf(const QList<ClosingRow> &rows)
{
    QStringList names;
    for (const ClosingRow &r : rows)
        names << r.business + QLatin1Char('=') + r.total.toDecimalString();
    names.sort();
    return names.join(QLatin1Char(' '));
}

} // namespace

class FeeQueryTest : public QObject {
    Q_OBJECT
private slots:
    void search_data()
    {
        QTest::addColumn<FeeSearch>("search");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("business");
        QTest::addColumn<bool>("byReceipt");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("numbers");
        const QDate d = kDay;
        const QStringList charged{QStringLiteral("000000000001"), QStringLiteral("000100000001")};
        // Without a search, the range is matched on charge date, giving the two rows charged on
        // `kDay`.
        QTest::newRow("no condition: charged that day") << FeeSearch::None << "" << "" << false << d << d << charged;
        // A chosen search with an empty condition falls back to the date range alone.
        QTest::newRow("search chosen, empty condition: the range") << FeeSearch::ByDepartment << "" << "" << false << d << d
                                                                  << charged;
        QTest::newRow("by receipt date") << FeeSearch::None << "" << "" << true << d.addDays(2) << d.addDays(2)
                                         << QStringList{QStringLiteral("000000000001")};
        QTest::newRow("unpaid rows have no receipt date") << FeeSearch::None << "" << "" << true << d.addDays(1)
                                                          << d.addDays(1) << QStringList{};
        // The number search ignores the dates, so the 2023 row is found with a `kDay` range.
        QTest::newRow("by number, whatever the dates") << FeeSearch::ByNumber << "000000000777" << "" << false << d << d
                                                       << QStringList{QStringLiteral("000000000777")};
        QTest::newRow("by department") << FeeSearch::ByDepartment << kBranch << "" << false << d << d.addDays(1)
                                       << QStringList{QStringLiteral("000100000001"), QStringLiteral("C0001")};
        QTest::newRow("business contains 维修") << FeeSearch::ByBusiness << "维修" << "" << false << d << d.addDays(5)
                                              << QStringList{QStringLiteral("000000000001")};
        // The `%` is matched literally, not as a wildcard, so no business name matches.
        QTest::newRow("a typed % is a percent sign") << FeeSearch::ByBusiness << "%" << "" << false << d << d.addDays(5)
                                                     << QStringList{};
        QTest::newRow("department and business") << FeeSearch::ByDepartmentAndBusiness << kBranch << "会员卡" << false << d
                                                 << d.addDays(5) << QStringList{QStringLiteral("C0001")};
        // The combined search needs both to match; `kDept` has no card row.
        QTest::newRow("department of another business") << FeeSearch::ByDepartmentAndBusiness << kDept << "会员卡" << false
                                                        << d << d.addDays(5) << QStringList{};
    }
    void search()
    {
        QFETCH(FeeSearch, search);
        QFETCH(QString, condition);
        QFETCH(QString, business);
        QFETCH(bool, byReceipt);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, numbers);
        testsupport::TestDatabase t;
        seedLedger(t.db());
        // The filter fields go in the order from, to, search, condition, business, byReceipt. An
        // empty result means no query was built.
        const auto q = feeQuery(t.db(), {from, to, search, condition, business, byReceipt});
        QVERIFY(q);
        QCOMPARE(sorted(numbersOf(t.db(), *q, QStringLiteral("单据编号"))), sorted(numbers));
    }

    // A condition with no search builds no query. A whitespace-only business counts as empty and
    // throws, naming the "类别" box.
    void aConditionWithoutSearchRunsNothingAndCombinedNeedsBothBoxes()
    {
        testsupport::TestDatabase t;
        QVERIFY(!feeQuery(t.db(), {kDay, kDay, FeeSearch::None, QStringLiteral("维修"), {}, false}));
        try {
            feeQuery(t.db(), {kDay, kDay, FeeSearch::ByDepartmentAndBusiness, kBranch, QStringLiteral("  "), false});
            QFAIL("the combined search ran with an empty 类别");
        } catch (const WorkshopError &e) {
            QCOMPARE(e.message(), QStringLiteral("因为您选择了组合查询,请填写好两个输入框的条件再进行查询!"));
            QCOMPARE(e.box(), QStringLiteral("类别"));
        }
    }

    // An on-account settlement is a charge of its completion day and money of its receipt day.
    void onAccountSettlementCountsOnItsReceiptDay()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QDate today = QDate::currentDate();
        const QDate tomorrow = today.addDays(1);
        const QString no = onAccountSettlement(db, today);

        // Before collection the note counts as charged today, yet no day's closing includes it.
        const auto charged = feeQuery(db, {today, today, FeeSearch::None, {}, {}, false});
        QCOMPARE(numbersOf(db, *charged, QStringLiteral("单据编号")), QStringList{no});
        QVERIFY(dailyClosing(db, today).isEmpty());

        collectReceivable(db, receivable(db, ReceivableKind::Settlement, no), Money::parse(QStringLiteral("155")), tomorrow,
                          cashier());
        QVERIFY(dailyClosing(db, today).isEmpty());
        // Collected tomorrow, it closes tomorrow as 100 service plus 55 material, 155 in all.
        const QList<ClosingRow> closed = dailyClosing(db, tomorrow);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed[0].business, kBusinessRepair);
        QCOMPARE(closed[0].service, Money::fromYuan(100));
        QCOMPARE(closed[0].materialCharge, Money::fromYuan(55));
        QCOMPARE(closed[0].total, Money::fromYuan(155));
        const auto received = feeQuery(db, {tomorrow, tomorrow, FeeSearch::None, {}, {}, true});
        QCOMPARE(numbersOf(db, *received, QStringLiteral("单据编号")), QStringList{no});
        // The charge date stays today, so a charge-date search for tomorrow finds nothing.
        const auto chargedTomorrow = feeQuery(db, {tomorrow, tomorrow, FeeSearch::None, {}, {}, false});
        QVERIFY(numbersOf(db, *chargedTomorrow, QStringLiteral("单据编号")).isEmpty());
    }

    void closingsTotalReceivedMoneyPerBusinessAndBranch()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedLedger(db);
        // Three receipts of 33.3333 add up exactly.
        for (const char *no : {"000100000002", "000100000003", "000100000004"})
            addCashRow(db, QString::fromUtf8(no), kBusinessService, kDay, Money::fromUnits(333333), kBranch, kDay.addDays(3));

        // On `kDay` only the 30 service receipt counts; the repair was received on `kDay + 2`.
        QCOMPARE(businessOf(dailyClosing(db, kDay)), QStringLiteral("汽车美容服务=30.0000"));
        QCOMPARE(businessOf(dailyClosing(db, kDay.addDays(1))), QString());   // the card is not paid
        const QList<ClosingRow> thirds = dailyClosing(db, kDay.addDays(3));
        QCOMPARE(thirds.size(), 1);
        QCOMPARE(thirds[0].total, Money::fromUnits(999999));
        QCOMPARE(thirds[0].total.toString2(), QStringLiteral("100.00"));
        QCOMPARE(closingTotal(thirds).total, Money::fromUnits(999999));

        const QDate from = kDay.addDays(-30);
        // This period takes repair 100 and service 30 + 99.9999 = 129.9999. The 2023 sale falls
        // before the range and the unpaid card never counts.
        QCOMPARE(businessOf(periodClosing(db, from, kDay.addDays(3))), QStringLiteral("汽车维修=100.0000 汽车美容服务=129.9999"));
        QCOMPARE(businessOf(periodClosing(db, from, kDay.addDays(3), kBranch)), QStringLiteral("汽车美容服务=129.9999"));
        QCOMPARE(businessOf(periodClosing(db, from, kDay.addDays(3), kDept)), QStringLiteral("汽车维修=100.0000"));
        // All received rows of 2023 and 2024: 800000 + 1000000 + 999999 + 300000 = 3099999 units.
        // The unpaid card is excluded.
        QCOMPARE(closingTotal(periodClosing(db, QDate(2023, 1, 1), QDate(2024, 12, 31))).total,
                 Money::fromUnits(80 * 10000 + 100 * 10000 + 999999 + 30 * 10000));
    }
};

JC_TEST_MAIN(FeeQueryTest)
#include "tst_feequery.moc"
