// Two workstations at once: two connections, each in its own thread, run the same saves
// against each other on one database. Numbers never repeat, a stock row never loses an
// update, a repair order is settled once and a note collected once, nobody waits past the
// busy timeout, and whoever loses a race is told so in the system's own words.

#include "admin/operators/operatorservice.h"
#include "customers/customerservice.h"
#include "customers/suppliers/supplierservice.h"
#include "stock/stockin/stockinservice.h"
#include "store/reminderdays.h"
#include "store/serviceestimates.h"
#include "tests/fees/feesfixture.h"
#include "tests/stockin/stockinfixture.h"
#include "tests/stockout/stockoutfixture.h"
#include "tests/support/testdb.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>

namespace {

using namespace feestest;

// What one workstation saw.
struct Station {
    int saved = 0;
    QStringList refusals;       // texts of the system's refusals
    QStringList faults;         // anything else: raw driver errors, unexpected refusals
    qint64 longestMs = 0;
    QStringList numbers;
};

// Runs one save, sorting its outcome; `expected` are the starts of the refusals this race may give.
bool attempt(Station &st, const QStringList &expected, const std::function<void()> &save)
{
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    try {
        save();
        ++st.saved;
        ok = true;
    } catch (const store::RuleError &e) {
        const bool known = std::any_of(expected.begin(), expected.end(), [&](const QString &t) { return e.message().contains(t); });
        (known ? st.refusals : st.faults) << e.message();
    } catch (const store::DbError &e) {
        st.faults << QStringLiteral("driver: ") + e.message();
    } catch (const std::exception &e) {
        st.faults << QString::fromUtf8(e.what());
    }
    st.longestMs = std::max(st.longestMs, clock.elapsed());
    return ok;
}

std::atomic<long> g_operations{0};

// Both stations run `work` on connections of their own, started together.
std::array<Station, 2> race(const store::ConnectionSettings &settings,
                            const std::function<void(store::Db &, int station, Station &)> &work)
{
    std::array<Station, 2> stations;
    std::latch start(2);
    auto run = [&](int i) {
        try {
            store::Db db(settings);
            start.arrive_and_wait();
            work(db, i, stations[size_t(i)]);
        } catch (const std::exception &e) {
            stations[size_t(i)].faults << QString::fromUtf8(e.what());
        }
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    for (const Station &s : stations)
        g_operations += s.saved + s.refusals.size() + s.faults.size();
    return stations;
}

void verifyClean(const std::array<Station, 2> &stations)
{
    for (const Station &s : stations) {
        QVERIFY2(s.faults.isEmpty(), qPrintable(s.faults.join(QLatin1Char('\n'))));
        QVERIFY2(s.longestMs < 15000, "a save waited past the busy timeout");
    }
}

const QDate kReceipt(2024, 5, 12);
constexpr int kRounds = 12;

} // namespace

class TwoStationsTest : public QObject {
    Q_OBJECT
private slots:
    void numbersReservedAtOnceNeverRepeat()
    {
        testsupport::TestDatabase t;
        const auto stations = race(t.settings(), [](store::Db &db, int, Station &st) {
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; clock.elapsed() < 1500; ++i)
                attempt(st, {}, [&] {
                    // Two counters, each its own series.
                    st.numbers << (i % 2 ? QStringLiteral("托修") + workshop::beginRepairOrder(db, kDept)
                                         : QStringLiteral("结算") + workshop::beginSettlement(db, kDept));
                });
        });
        verifyClean(stations);
        const QStringList all = stations[0].numbers + stations[1].numbers;
        QVERIFY(stations[0].saved > 0 && stations[1].saved > 0);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    }

    void oneRepairOrderSettledFromBothIsSettledOnce()
    {
        testsupport::TestDatabase t;
        QStringList orders;
        for (int i = 0; i < kRounds; ++i)
            orders << savedOrder(t.db());
        const auto stations = race(t.settings(), [&](store::Db &db, int, Station &st) {
            for (const QString &order : orders) {
                QString number;
                attempt(st, {QStringLiteral("该托修单号已经进行结算过。结算单编号： ")}, [&] {
                    number = workshop::beginSettlement(db, kDept);
                    workshop::Settlement s;
                    s.number = number;
                    workshop::fillFromRepairOrder(s, workshop::repairOrderToSettle(db, order, number));
                    s.completed = s.due = QDate(2024, 5, 10);
                    s.clerk = QStringLiteral("小李");
                    workshop::saveSettlement(db, s, newMode());
                    number.clear();
                });
                if (!number.isEmpty())
                    workshop::abandonSettlement(db, number);
            }
        });
        verifyClean(stations);
        QCOMPARE(stations[0].saved + stations[1].saved, kRounds);
        for (const QString &order : orders)
            QCOMPARE(testsupport::count(t.db(), QStringLiteral("结算单主表"), QStringLiteral("托修单编号 = ?"), {order}), 1);
        QCOMPARE(testsupport::count(t.db(), QStringLiteral("现金帐表"), QStringLiteral("业务名称 = '汽车维修'")), kRounds);
        QCOMPARE(testsupport::count(t.db(), QStringLiteral("客户消费表")), kRounds);
    }

    void oneSettlementCollectedFromBothIsCollectedOnce()
    {
        testsupport::TestDatabase t;
        QList<workshop::Receivable> notes;
        for (int i = 0; i < kRounds; ++i)
            notes << receivable(t.db(), workshop::ReceivableKind::Settlement, onAccountSettlement(t.db(), QDate(2024, 5, 10)));
        const auto stations = race(t.settings(), [&](store::Db &db, int, Station &st) {
            for (const workshop::Receivable &r : notes)
                attempt(st, {QStringLiteral("该单据已经收款,不能重复收款!请重新查询!")},
                        [&] { workshop::collectReceivable(db, r, r.due, kReceipt, cashier()); });
        });
        verifyClean(stations);
        QCOMPARE(stations[0].saved + stations[1].saved, kRounds);
        for (const workshop::Receivable &r : notes) {
            QCOMPARE(testsupport::count(t.db(), QStringLiteral("现金帐表"),
                                        QStringLiteral("单据编号 = ? AND 收费标志 = 1"), {r.number}), 1);
            QCOMPARE(testsupport::count(t.db(), QStringLiteral("结算单主表"),
                                        QStringLiteral("结算单编号 = ? AND 结算类型 = '已付款'"), {r.number}), 1);
        }
    }

    // Station 0 sells A then B and buys A in; station 1 sells B then A (the opposite lock
    // order), until the stock runs out. Every unit is counted: end = start + in - out.
    void theSameGoodsSoldFromBothKeepsEveryUnit()
    {
        using namespace stockouttest;
        testsupport::TestDatabase t;
        const double start = 150;
        const QString a = stockedGoods(t.db(), QStringLiteral("美孚机油"), start, start * 4);
        const QString b = stockedGoods(t.db(), QStringLiteral("壳牌机油"), start, start * 4);
        const std::array<QList<stock::StockOutLine>, 2> lines = {
            QList<stock::StockOutLine>{outLine(t.db(), a, 6, 1), outLine(t.db(), b, 6, 2)},
            QList<stock::StockOutLine>{outLine(t.db(), b, 6, 1), outLine(t.db(), a, 6, 2)}};
        const stock::StockInLine restock = stock::lineForGoods(*stock::goodsByCode(t.db(), a), 4, 1);
        std::array<int, 2> bought{0, 0};
        const auto stations = race(t.settings(), [&](store::Db &db, int i, Station &st) {
            QElapsedTimer clock;
            clock.start();
            int refusedInARow = 0;
            // B is never bought in, so both stations end on refusals once it runs out; the
            // time bound only stops a broken run (a loaded machine needs more than 3 s to sell it).
            for (int n = 0; refusedInARow < 3 && clock.elapsed() < 30000; ++n) {
                if (i == 0 && n % 4 == 3) {
                    stock::StockInHeader h = stockintest::header(QString());
                    if (attempt(st, {}, [&] { stock::enterStockInNote(db, h, {restock}, kOperator); }))
                        ++bought[0];
                    --st.saved;   // counted apart from the sales
                    continue;
                }
                // As the form does it: the number and the lines first, the save later.
                QString number;
                const bool sold = attempt(st, {QStringLiteral("库存不足够出库")}, [&] {
                    number = stock::beginStockOutNote(db);
                    for (const stock::StockOutLine &l : lines[size_t(i)])
                        stock::addPickedOutLine(db, number, stock::kOutSale, l);
                    stock::saveStockOutNote(db, outHeader(number, stock::kOutSale), kOperator);
                });
                if (!sold && !number.isEmpty())
                    stock::abandonStockOutNote(db, number);
                refusedInARow = sold ? 0 : refusedInARow + 1;
            }
        });
        verifyClean(stations);
        // A leaves 1 per sale of station 0 and 2 per sale of station 1; B the other way round.
        const double outA = stations[0].saved * 1 + stations[1].saved * 2;
        const double outB = stations[0].saved * 2 + stations[1].saved * 1;
        QCOMPARE(level(t.db(), a).quantity, start + bought[0] - outA);
        QCOMPARE(level(t.db(), b).quantity, start - outB);
        QVERIFY(level(t.db(), a).quantity >= 0 && level(t.db(), b).quantity >= 0);
        QVERIFY(!stations[0].refusals.isEmpty() || !stations[1].refusals.isEmpty());   // it did run out
        const double ledgerOutA = t.db().scalar(QStringLiteral("SELECT SUM(l.物品数量) FROM 出库单子表 l JOIN 出库单主表 h "
                                                               "ON h.出库单编号 = l.出库单编号 WHERE h.出库类型 IS NOT NULL AND l.物品编号 = ?"),
                                                {a}).toDouble();
        QCOMPARE(ledgerOutA, outA);
        qInfo("sales %d + %d, refused for want of stock %d + %d, %d bought in", stations[0].saved, stations[1].saved,
              int(stations[0].refusals.size()), int(stations[1].refusals.size()), bought[0]);
    }

    // Both receive the first delivery of goods the warehouse has never held: one stock
    // row per goods, holding both deliveries.
    void theFirstDeliveryOfNewGoodsFromBothMakesOneStockRow()
    {
        using namespace stockintest;
        testsupport::TestDatabase t;
        QList<stock::StockInLine> deliveries;
        for (int i = 0; i < kRounds; ++i)
            deliveries << picked(t.db(), addGoods(t.db(), QStringLiteral("新到机油%1").arg(i)), 4, 1);
        const auto stations = race(t.settings(), [&](store::Db &db, int, Station &st) {
            for (const stock::StockInLine &l : deliveries) {
                QString number;
                attempt(st, {}, [&] {
                    number = stock::beginStockInNote(db);
                    stock::addPickedLine(db, number, stock::kPurchaseIn, l);
                    stock::saveStockInNote(db, header(number), kOperator);
                    number.clear();
                });
                if (!number.isEmpty())
                    stock::abandonStockInNote(db, number);
            }
        });
        verifyClean(stations);
        QCOMPARE(stations[0].saved + stations[1].saved, 2 * kRounds);
        for (const stock::StockInLine &l : deliveries)
            QCOMPARE(level(t.db(), l.goodsCode).quantity, 2.0);
    }

    // One workstation keeps its save open; the other gives up waiting and says why.
    void aSaveKeptWaitingIsToldSoInWords()
    {
        testsupport::TestDatabase t;
        auto other = t.connect();
        store::Transaction holding(*other);
        other->execWrite(QStringLiteral("UPDATE 部门信息 SET 最后托修单号 = 最后托修单号 WHERE 部门编号 = '0000'"));
        t.db().exec(t.db().isSqlite() ? QStringLiteral("PRAGMA busy_timeout=200") : QStringLiteral("SET lock_timeout = '200ms'"));
        QString refused;
        try {
            workshop::beginRepairOrder(t.db(), kDept);
        } catch (const store::DbError &e) {
            refused = e.message();
        }
        QCOMPARE(refused, QStringLiteral("另一个工作站正在保存同样的数据,本次保存没有完成,请稍后再保存一次!"));
        QVERIFY(!t.db().inTransaction());
    }

    // Both store the same new plates at once, by the customer form and by repair orders: one
    // record per plate; the form's second save is told the plate exists.
    void aNewPlateFromBothIsStoredOnce()
    {
        testsupport::TestDatabase t;
        const auto stations = race(t.settings(), [&](store::Db &db, int i, Station &st) {
            for (int n = 0; n < kRounds; ++n) {
                customers::CustomerRecord r;
                r.plate = QStringLiteral("粤C%1").arg(10000 + n);
                r.name = QStringLiteral("客户%1").arg(i);
                attempt(st, {QStringLiteral("该车牌号码的车辆已存在,可修改其信息再保存!")}, [&] { customers::addCustomer(db, r, clerk(), kReceipt); });
                // A repair order of another new plate, from both.
                attempt(st, {}, [&] {
                    workshop::RepairOrder o = sampleOrder(workshop::beginRepairOrder(db, kDept), QStringLiteral("粤D%1").arg(20000 + n));
                    workshop::saveRepairOrder(db, o, orderNewMode());
                });
            }
        });
        verifyClean(stations);
        QCOMPARE(stations[0].refusals.size() + stations[1].refusals.size(), kRounds);
        for (int n = 0; n < kRounds; ++n) {
            QCOMPARE(testsupport::count(t.db(), QStringLiteral("客户信息表"), QStringLiteral("车牌号码 = ?"),
                                        {QStringLiteral("粤C%1").arg(10000 + n)}), 1);
            QCOMPARE(testsupport::count(t.db(), QStringLiteral("客户信息表"), QStringLiteral("车牌号码 = ?"),
                                        {QStringLiteral("粤D%1").arg(20000 + n)}), 1);
        }
    }

    // Both save orders of one car with its readings while one also switches the interval the
    // lists ask for: the car's kept estimate is what all its orders give, in one interval.
    void readingsOfOneCarFromBothKeepItsEstimate()
    {
        testsupport::TestDatabase t;
        const auto stations = race(t.settings(), [&](store::Db &db, int i, Station &st) {
            for (int n = 0; n < kRounds; ++n) {
                const int k = 2 * n + i;
                attempt(st, {}, [&] {
                    workshop::RepairOrder o = sampleOrder(workshop::beginRepairOrder(db, kDept), QStringLiteral("粤E10000"));
                    o.received = o.expectedCompletion = QDate(2024, 1, 1).addDays(10 * k);
                    o.mileage = 10000 + 500 * k;
                    workshop::saveRepairOrder(db, o, orderNewMode());
                });
                if (i == 1 && n % 3 == 2)
                    attempt(st, {}, [&] { store::useServiceInterval(db, n % 2 ? 7500 : 5000); });
            }
        });
        verifyClean(stations);
        QCOMPARE(store::serviceEstimateMismatches(t.db()), qint64(0));
        QCOMPARE(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM 车辆保养估算")).toInt(), 1);
    }

    // Both change the due dates of the same customers, each its own dates: the day counts of
    // the dates stay those of the records, whoever saved last.
    void oneCustomersDatesChangedFromBothKeepTheirCounts()
    {
        testsupport::TestDatabase t;
        const QStringList plates{QStringLiteral("粤F10001"), QStringLiteral("粤F10002")};
        for (const QString &plate : plates) {
            customers::CustomerRecord r;
            r.plate = plate;
            customers::addCustomer(t.db(), r, clerk(), kReceipt);
        }
        const auto stations = race(t.settings(), [&](store::Db &db, int i, Station &st) {
            for (int n = 0; n < 3 * kRounds; ++n) {
                customers::CustomerRecord r;
                r.plate = plates[n % 2];
                r.annualCheck = kReceipt.addDays(100 * i + n);
                r.oilChange = n % 3 ? kReceipt.addDays(-n) : QDate();
                attempt(st, {}, [&] { customers::modifyCustomer(db, r, clerk(), kReceipt); });
            }
        });
        verifyClean(stations);
        QCOMPARE(store::reminderDaysMismatches(t.db()), qint64(0));
    }

    // Both add suppliers at once, each with the code its form proposed (the same next code):
    // every supplier is stored under a code of its own; the same name twice is refused.
    void suppliersAddedFromBothGetCodesOfTheirOwn()
    {
        testsupport::TestDatabase t;
        const auto stations = race(t.settings(), [&](store::Db &db, int i, Station &st) {
            for (int n = 0; n < kRounds; ++n) {
                customers::Supplier s;
                s.code = customers::nextSupplierCode(db);
                s.name = QStringLiteral("配件商%1-%2").arg(i).arg(n);
                s.type = QStringLiteral("配件");
                attempt(st, {}, [&] { st.numbers << customers::addSupplier(db, s, QStringLiteral("管理员")); });
                customers::Supplier same;
                same.code = customers::nextSupplierCode(db);
                same.name = QStringLiteral("同名配件商%1").arg(n);
                attempt(st, {QStringLiteral("该供销商名称已经存在数据库中,请使用不同的供销商名称!")}, [&] { customers::addSupplier(db, same, QStringLiteral("管理员")); });
            }
        });
        verifyClean(stations);
        const QStringList codes = stations[0].numbers + stations[1].numbers;
        QCOMPARE(codes.size(), 2 * kRounds);
        QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
        QCOMPARE(stations[0].refusals.size() + stations[1].refusals.size(), kRounds);
        QCOMPARE(testsupport::count(t.db(), QStringLiteral("供销商信息表"), QStringLiteral("供销商名称 LIKE '同名配件商%'")), kRounds);
    }

    // Both add operators at once: the same name is stored once, other names each under a
    // code of its own.
    void operatorsAddedFromBothAreStoredOnce()
    {
        testsupport::TestDatabase t;
        const auto stations = race(t.settings(), [&](store::Db &db, int i, Station &st) {
            for (int n = 0; n < 4; ++n) {
                for (const QString &name : {QStringLiteral("同名%1").arg(n), QStringLiteral("操作员%1-%2").arg(i).arg(n)}) {
                    admin::NewOperator op;
                    op.departmentCode = store::kHeadOfficeCode;
                    op.department = store::kHeadOfficeName;
                    op.proposedCode = QStringLiteral("000001");
                    op.name = name;
                    op.password = op.check = QStringLiteral("123456");
                    op.category = QStringLiteral("操作员");
                    op.rights = {QStringLiteral("托修单录入")};
                    attempt(st, {QStringLiteral("该用户姓名已经存在")},
                            [&] { st.numbers << admin::addOperator(db, op, manager()).code; });
                }
            }
        });
        verifyClean(stations);
        const QStringList codes = stations[0].numbers + stations[1].numbers;
        QCOMPARE(codes.size(), 4 + 2 * 4);
        QCOMPARE(QSet<QString>(codes.begin(), codes.end()).size(), codes.size());
        for (int n = 0; n < 4; ++n)
            QCOMPARE(testsupport::count(t.db(), QStringLiteral("操作员信息表"), QStringLiteral("操作员姓名 = ?"),
                                        {QStringLiteral("同名%1").arg(n)}), 1);
    }

    void cleanupTestCase()
    {
        qInfo("%ld operations run from two workstations at once", g_operations.load());
    }
};

JC_TEST_MAIN(TwoStationsTest)
#include "tst_twostations.moc"
