// A soak: eight workstations (threads with connections of their own) run a shop's mix of
// repair orders, settlements, collections, stock-in and stock-out notes, walk-in and member
// service notes and list queries against one PostgreSQL server (a private one of this test),
// which is restarted once in the middle. Afterwards every rule holds: stock = opening + ins -
// outs, every number given once, every order settled once and every settlement collected at
// most once, one cash-book row per note; every save that failed was reported to its caller in
// the system's own words; every save reported done is there; every workstation worked again
// after the restart. Bounded: about a minute.

#include "customers/cards/cardservice.h"
#include "customers/servicenotes/servicenotes.h"
#include "stock/stockin/stockinservice.h"
#include "store/blankdb.h"
#include "store/pgadmin.h"
#include "store/querymodel.h"
#include "tests/cards/cardfixture.h"
#include "tests/fees/feesfixture.h"
#include "tests/stockin/stockinfixture.h"
#include "tests/stockout/stockoutfixture.h"
#include "tests/support/privateserver.h"
#include "tests/support/testdb.h"
#include "workshop/settlements/settlements.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>


namespace {

using namespace feestest;

constexpr int kStations = 8;
constexpr qint64 kRunMs = 40000;
constexpr qint64 kRestartAtMs = 15000;
const QDate kDay(2024, 5, 10);
const QString kCardPlate = QStringLiteral("粤B88888");

// What one workstation saw.
struct Station {
    int saved = 0;
    int savedAfterRestart = 0;
    int refused = 0;
    int notDone = 0;          // told the connection broke or another workstation held it
    int unknown = 0;          // told the commit's reply was lost (then saved again)
    QStringList faults;       // anything else
    QStringList numbers;      // numbers reserved
    QSet<QString> reportedSaved;   // notes the station was told are saved
    QSet<QString> maybeSaved;      // notes whose outcome stayed unknown
};

enum class Outcome { Saved, Refused, NotDone, Unknown };

const QStringList kKnownRefusals = {
    QStringLiteral("库存不足够出库"), QStringLiteral("该单据已经收款,不能重复收款!请重新查询!"), QStringLiteral("已经保存,不能重复保存"),
    QStringLiteral("该托修单号已经进行结算过"), QStringLiteral("该卡号无效或该卡已过期,请更换新卡!"),
};

const QStringList kNotDone = {QStringLiteral("与服务器的连接中断,本次保存没有完成,请稍后再保存一次!"),
                              QStringLiteral("与服务器的连接中断,暂时无法连接数据库服务器,请稍后再试一次!"),
                              QStringLiteral("另一个工作站正在保存同样的数据,本次保存没有完成,请稍后再保存一次!")};

Outcome attempt(Station &st, const std::function<void()> &save)
{
    try {
        save();
        return Outcome::Saved;
    } catch (const store::RuleError &e) {
        if (std::any_of(kKnownRefusals.begin(), kKnownRefusals.end(), [&](const QString &t) { return e.message().contains(t); }))
            return Outcome::Refused;
        st.faults << QStringLiteral("refusal: ") + e.message();
    } catch (const store::DbError &e) {
        // A list whose page could not be read while the server was away says so.
        if (kNotDone.contains(e.message()) || e.message().startsWith(QStringLiteral("数据读取中断")))
            return Outcome::NotDone;
        if (e.message() == QStringLiteral("与服务器的连接在保存的最后一步中断,不能确定本次保存是否完成,请稍后再保存一次!(已经保存的单据会提示不能重复保存)"))
            return Outcome::Unknown;
        st.faults << QStringLiteral("database: %1 [%2] in %3").arg(e.message(), e.serverText(), e.sql());
    } catch (const std::exception &e) {
        st.faults << QString::fromUtf8(e.what());
    }
    return Outcome::NotDone;
}

// A save of a begun note: run again when its reply was lost (as the clerk presses "保存"
// again); the note's number is then saved or still to be saved, never twice.
void saveNote(Station &st, const QString &number, const std::function<void()> &save, bool restarted)
{
    Outcome o = attempt(st, save);
    for (int again = 0; o == Outcome::Unknown && again < 3; ++again) {
        ++st.unknown;
        st.maybeSaved << number;
        o = attempt(st, save);
        if (o == Outcome::Refused) {   // refused as saved: the lost reply's save was kept
            st.reportedSaved << number;
            return;
        }
    }
    switch (o) {
    case Outcome::Saved:
        ++st.saved;
        if (restarted)
            ++st.savedAfterRestart;
        st.reportedSaved << number;
        st.maybeSaved.remove(number);
        break;
    case Outcome::Refused: ++st.refused; break;
    case Outcome::NotDone: ++st.notDone; break;
    case Outcome::Unknown: break;
    }
}

// Begins a note; nothing is counted when the server is away (the form would say so).
QString begin(Station &st, const QString &kind, const std::function<QString()> &reserve)
{
    QString number;
    if (attempt(st, [&] { number = reserve(); }) != Outcome::Saved)
        return {};
    st.numbers << kind + number;   // each kind counts in a series of its own
    return number;
}

} // namespace

class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void eightWorkstationsThroughARestart()
    {
        if (testsupport::testBackend() != store::Backend::Postgres)
            QSKIP("the soak runs on PostgreSQL");
        testsupport::PrivateServer server;
        if (!server.start())
            QSKIP("no private PostgreSQL server could be started here");
        const store::ConnectionSettings settings = server.settings(QStringLiteral("jc_soak"));
        store::pgCreateDatabase(settings);

        // The shop: two goods in stock, a card of many uses.
        store::Db setup(settings);
        store::createBlankDatabase(setup);
        const double opening = 400;
        const QString a = stockouttest::stockedGoods(setup, QStringLiteral("美孚机油"), opening, opening * 4);
        const QString b = stockouttest::stockedGoods(setup, QStringLiteral("壳牌机油"), opening, opening * 4);
        const customers::CardOpening card = cardtest::countCard(QStringLiteral("K0001"), kCardPlate, kDay, QStringLiteral("5000"));
        const int cardId = customers::openCard(setup, card, clerk(), kDay);
        const stock::StockInLine restock = stock::lineForGoods(*stock::goodsByCode(setup, a), 4, 3);
        const QList<stock::StockOutLine> sale = {stockouttest::outLine(setup, a, 6, 2), stockouttest::outLine(setup, b, 6, 1)};

        QMutex poolLock;
        QList<workshop::Receivable> pool;    // on-account settlements any station may collect
        std::array<Station, kStations> stations;
        std::atomic<bool> restarted{false};
        QElapsedTimer clock;
        clock.start();

        auto work = [&](int i) {
            Station &st = stations[size_t(i)];
            std::unique_ptr<store::Db> owned;
            try {
                owned = std::make_unique<store::Db>(settings);
            } catch (const std::exception &e) {
                st.faults << QString::fromUtf8(e.what());
                return;
            }
            store::Db &db = *owned;
            QRandomGenerator random(quint32(1000 + i));
            QStringList orders;   // saved, not settled yet
            for (int n = 0; clock.elapsed() < kRunMs; ++n) {
                const bool after = restarted;
                switch (random.bounded(8)) {
                case 0: {   // a repair order
                    const QString number = begin(st, QStringLiteral("托修单"), [&] { return workshop::beginRepairOrder(db, kDept); });
                    if (number.isEmpty())
                        break;
                    // Now and then a plate another workstation also stores.
                    const QString plate = random.bounded(4) == 0 ? QStringLiteral("粤A00001")
                                                                 : QStringLiteral("粤S%1%2").arg(i).arg(n, 5, 10, QLatin1Char('0'));
                    const workshop::RepairOrder o = sampleOrder(number, plate);
                    saveNote(st, QStringLiteral("托修单") + number, [&] { workshop::saveRepairOrder(db, o, orderNewMode()); }, after);
                    if (st.reportedSaved.contains(QStringLiteral("托修单") + number))
                        orders << number;
                    break;
                }
                case 1: {   // settling one of this workstation's orders
                    if (orders.isEmpty())
                        break;
                    const QString order = orders.takeFirst();
                    workshop::Settlement s;
                    const bool onAccount = random.bounded(2) == 0;
                    const QString number = begin(st, QStringLiteral("结算单"), [&] { return workshop::beginSettlement(db, kDept); });
                    if (number.isEmpty())
                        break;
                    if (attempt(st, [&] {
                            s.number = number;
                            workshop::fillFromRepairOrder(s, workshop::repairOrderToSettle(db, order, number));
                        }) != Outcome::Saved)
                        break;
                    s.completed = s.due = kDay;
                    s.clerk = QStringLiteral("小李");
                    s.payment = onAccount ? workshop::PaymentKind::OnAccount : workshop::PaymentKind::Cash;
                    saveNote(st, QStringLiteral("结算单") + number, [&] { workshop::saveSettlement(db, s, newMode()); }, after);
                    if (onAccount && st.reportedSaved.contains(QStringLiteral("结算单") + number)) {
                        workshop::Receivable r;
                        if (attempt(st, [&] { r = receivable(db, workshop::ReceivableKind::Settlement, number); }) == Outcome::Saved) {
                            QMutexLocker lock(&poolLock);
                            pool << r;
                        }
                    }
                    break;
                }
                case 2: {   // collecting an on-account settlement, perhaps one another collects
                    workshop::Receivable r;
                    {
                        QMutexLocker lock(&poolLock);
                        if (pool.isEmpty())
                            break;
                        r = pool[random.bounded(int(pool.size()))];
                    }
                    saveNote(st, QStringLiteral("收款") + r.number,
                             [&] { workshop::collectReceivable(db, r, r.due, kDay.addDays(1), cashier()); }, after);
                    break;
                }
                case 3: {   // a stock-in note, as the form makes it
                    const QString number = begin(st, QStringLiteral("入库单"), [&] { return stock::beginStockInNote(db); });
                    if (number.isEmpty() || attempt(st, [&] { stock::addPickedLine(db, number, stock::kPurchaseIn, restock); })
                                                != Outcome::Saved)
                        break;
                    saveNote(st, QStringLiteral("入库单") + number, [&] { stock::saveStockInNote(db, stockintest::header(number), stockintest::kOperator); },
                             after);
                    break;
                }
                case 4: {   // a sale of both goods
                    const QString number = begin(st, QStringLiteral("出库单"), [&] { return stock::beginStockOutNote(db); });
                    if (number.isEmpty())
                        break;
                    if (attempt(st, [&] {
                            for (const stock::StockOutLine &l : sale)
                                stock::addPickedOutLine(db, number, stock::kOutSale, l);
                        }) != Outcome::Saved)
                        break;
                    saveNote(st, QStringLiteral("出库单") + number, [&] {
                        stock::saveStockOutNote(db, stockouttest::outHeader(number, stock::kOutSale), stockouttest::kOperator);
                    }, after);
                    break;
                }
                case 5:
                case 6: {   // a service note: walk-in, or a use of the shared card
                    const bool member = random.bounded(2) == 0;
                    const QString number = begin(st, QStringLiteral("美容单"), [&] { return customers::beginServiceNote(db, store::kHeadOfficeName, kDay); });
                    if (number.isEmpty())
                        break;
                    customers::ServiceNote note;
                    note.number = number;
                    note.department = store::kHeadOfficeName;
                    note.date = kDay;
                    note.plate = member ? kCardPlate : QStringLiteral("粤W%1").arg(i);
                    note.staff = QStringLiteral("周敏");
                    note.cashier = QStringLiteral("小李");
                    note.payment = QStringLiteral("现金");
                    if (member) {
                        note.type = customers::ServiceType::Member;
                        note.cardId = cardId;
                        note.cardNumber = card.number;
                        note.customer = card.customer;
                    } else {
                        note.type = customers::ServiceType::WalkIn;
                        note.amount = QStringLiteral("30");
                    }
                    saveNote(st, QStringLiteral("美容单") + number, [&] { customers::saveServiceNote(db, note, clerk(), kDay); }, after);
                    break;
                }
                case 7: {   // a list read to its end
                    attempt(st, [&] {
                        store::QueryModel list(db);
                        list.run(QStringLiteral("SELECT 结算单编号, 托修单编号, 整单金额合计 FROM 结算单主表 ORDER BY 结算单编号"));
                        list.fetchAll();
                    });
                    break;
                }
                }
            }
        };

        std::vector<std::thread> threads;
        for (int i = 0; i < kStations; ++i)
            threads.emplace_back(work, i);
        while (clock.elapsed() < kRestartAtMs)
            QThread::msleep(100);
        // The server restarted as an update or a power blip does.
        const bool restartedOk = server.restart();
        restarted = true;
        for (std::thread &t : threads)
            t.join();
        QVERIFY(restartedOk);

        // Every save reported in words, every workstation working again.
        int saved = 0, refused = 0, notDone = 0, unknown = 0;
        QStringList numbers;
        QSet<QString> reported, maybe;
        for (const Station &st : stations) {
            QVERIFY2(st.faults.isEmpty(), qPrintable(st.faults.mid(0, 5).join(QLatin1Char('\n'))));
            QVERIFY2(st.savedAfterRestart > 0, "a workstation saved nothing after the restart");
            saved += st.saved;
            refused += st.refused;
            notDone += st.notDone;
            unknown += st.unknown;
            numbers << st.numbers;
            reported += st.reportedSaved;
            maybe += st.maybeSaved;
        }
        QCOMPARE(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());

        store::Db &db = setup;
        // Every note reported saved is there; every saved note was reported (or its reply lost).
        const QList<std::pair<QString, QString>> kinds = {
            {QStringLiteral("托修单"), QStringLiteral("SELECT 托修单编号 FROM 托修单主表 WHERE 车牌号码 IS NOT NULL")},
            {QStringLiteral("结算单"), QStringLiteral("SELECT 结算单编号 FROM 结算单主表 WHERE 车牌号码 IS NOT NULL")},
            {QStringLiteral("入库单"), QStringLiteral("SELECT 入库单编号 FROM 入库单主表 WHERE 入库日期 IS NOT NULL")},
            {QStringLiteral("出库单"), QStringLiteral("SELECT 出库单编号 FROM 出库单主表 WHERE 出库日期 IS NOT NULL")},
            {QStringLiteral("美容单"), QStringLiteral("SELECT 美容单编号 FROM 美容单主表 WHERE 类型 IS NOT NULL")},
        };
        QSet<QString> stored;
        for (const auto &[kind, sql] : kinds) {
            QSqlQuery q = db.exec(sql);
            while (q.next())
                stored << kind + q.value(0).toString();
        }
        QSet<QString> reportedNotes = reported;
        for (auto it = reportedNotes.begin(); it != reportedNotes.end();)
            it = it->startsWith(QStringLiteral("收款")) ? reportedNotes.erase(it) : std::next(it);
        for (const QString &n : reportedNotes)
            QVERIFY2(stored.contains(n), qPrintable(QStringLiteral("reported saved, not there: ") + n));
        for (const QString &n : stored)
            QVERIFY2(reportedNotes.contains(n) || maybe.contains(n), qPrintable(QStringLiteral("saved, never reported: ") + n));

        // Stock = opening + ins - outs, for both goods.
        for (const QString &code : {a, b}) {
            const double in = db.scalar(QStringLiteral("SELECT COALESCE(SUM(l.物品数量), 0) FROM 入库单子表 l JOIN 入库单主表 h "
                                                       "ON h.入库单编号 = l.入库单编号 WHERE h.入库日期 IS NOT NULL AND l.物品编号 = ?"),
                                        {code}).toDouble();
            const double out = db.scalar(QStringLiteral("SELECT COALESCE(SUM(l.物品数量), 0) FROM 出库单子表 l JOIN 出库单主表 h "
                                                        "ON h.出库单编号 = l.出库单编号 WHERE h.出库日期 IS NOT NULL AND l.物品编号 = ?"),
                                         {code}).toDouble();
            QCOMPARE(stockouttest::level(db, code).quantity, opening + in - out);
            QVERIFY(stockouttest::level(db, code).quantity >= 0);
        }
        // Every order settled once; one cash-book row per settlement, collected at most once.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 托修单编号 FROM 结算单主表 WHERE 车牌号码 IS NOT NULL "
                                          "GROUP BY 托修单编号 HAVING COUNT(*) > 1) d")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 现金帐表 WHERE 业务名称 = '汽车维修'")).toInt(),
                 db.scalar(QStringLiteral("SELECT COUNT(*) FROM 结算单主表 WHERE 车牌号码 IS NOT NULL")).toInt());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 单据编号 FROM 现金帐表 WHERE 业务名称 IN ('汽车维修', "
                                          "'汽车美容服务') GROUP BY 单据编号, 业务名称 HAVING COUNT(*) > 1) d")).toInt(), 0);
        // A sale's cash-book rows are its goods' rows: two per sale.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 现金帐表 WHERE 业务名称 = ?"), {stock::kCashBookSale}).toInt(),
                 2 * db.scalar(QStringLiteral("SELECT COUNT(*) FROM 出库单主表 WHERE 出库日期 IS NOT NULL")).toInt());
        // The cash book holds each walk-in service note once; the card's uses are its notes.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 现金帐表 WHERE 业务名称 = '汽车美容服务'")).toInt(),
                 db.scalar(QStringLiteral("SELECT COUNT(*) FROM 美容单主表 WHERE 类型 = '现金'")).toInt());
        QCOMPARE(customers::cardRow(db, cardId).value(QStringLiteral("洗车卡已使用次数")).toInt(),
                 db.scalar(QStringLiteral("SELECT COUNT(*) FROM 美容单主表 WHERE 类型 = '刷卡'")).toInt());
        qInfo("%d workstations, %lld ms, server restarted once: %d saves, %d refusals, %d told not done, "
              "%d replies lost and saved again; %d notes stored, none lost or doubled",
              kStations, clock.elapsed(), saved, refused, notDone, unknown, int(stored.size()));
    }
};

JC_TEST_MAIN(SoakTest)
#include "tst_soak.moc"
