/*
 * Exercises collecting receivables and listing the unpaid ones, per `ReceivableKind`, directly
 * against a test database. `collectingASettlement` runs each `Attempt` on a fresh on-account
 * settlement and compares the `stateOf` snapshot before and after. A refusal or a database failure
 * must leave everything unchanged. Other tests cover which headers `pendingQuery` lists and its
 * conditions, sales with several cash rows, service notes, and renewed cards with one row per
 * opening. A schema upgrade from version 5 must restore the partial unpaid indexes.
 */
#include "tests/fees/feesfixture.h"
#include "tests/support/failingtable.h"
#include "tests/support/testdb.h"
#include "store/schema.h"
#include "store/upgrade.h"

#include <QApplication>
#include <QTest>

using namespace workshop;
using namespace feestest;
using testsupport::refusal;

// Required so these enums can be `QTest` data columns.
Q_DECLARE_METATYPE(workshop::ReceivableKind)
Q_DECLARE_METATYPE(workshop::PendingCondition)

namespace {

const QDate kDay(2024, 5, 10);
const QDate kReceipt(2024, 5, 20);

// Each value selects one setup in `collectingASettlement` before the collection is tried.
enum class Attempt {
    Collect,
    OtherBranch,
    OneCentShort,
    NoAmount,
    SecondWorkstation,      // collected first at another workstation
    FailureAtRepairOrder,
    StoredAmountDiffers,    // the cash-book row holds another amount
    NoCashBookRow,
};

// What a collection changes, as one comparable text.
QString stateOf(store::Db &db, const QString &settlement)
{
    // The snapshot holds the header's paid flag, pay date, settlement type and whether its repair
    // order is finished. Then, only if a cash row exists, its received flag, receipt date and
    // payment method. Last comes the journal row count. An unset date becomes an empty field.
    const auto h = db.one(QStringLiteral("SELECT 付款标志, 付款时间, 结算类型, 托修单编号 FROM 结算单主表 WHERE 结算单编号 = ?"),
                          {settlement});
    const auto c = db.one(QStringLiteral("SELECT 收费标志, 收款时间, 收款方式 FROM 现金帐表 WHERE 单据编号 = ?"), {settlement});
    QStringList s{h->value(0).toString(), store::toDate(h->value(1)).toString(Qt::ISODate), h->value(2).toString(),
                  finished(db, h->value(3).toString()) ? QStringLiteral("完成") : QStringLiteral("未完成")};
    if (c)
        s << c->value(0).toString() << store::toDate(c->value(1)).toString(Qt::ISODate) << c->value(2).toString();
    s << QString::number(testsupport::count(db, QStringLiteral("操作流水表")));
    return s.join(QLatin1Char('|'));
}

} // namespace

Q_DECLARE_METATYPE(Attempt)

class ReceivablesTest : public QObject {
    Q_OBJECT
private slots:
    void collectingASettlement_data()
    {
        QTest::addColumn<Attempt>("attempt");
        QTest::addColumn<QString>("refused");
        QTest::newRow("collected") << Attempt::Collect << QString();
        QTest::newRow("another branch's operator") << Attempt::OtherBranch << QStringLiteral("不能收不属于你部门的应收款!谢谢合作!");
        QTest::newRow("one cent short") << Attempt::OneCentShort << QStringLiteral("请输入和应付金额一致的收款金额,本系统不提供分次收款功能!");
        QTest::newRow("no amount") << Attempt::NoAmount << QStringLiteral("请输入收款金额,然后再进行保存!谢谢合作!");
        QTest::newRow("collected at another workstation first") << Attempt::SecondWorkstation << QStringLiteral("该单据已经收款,不能重复收款!请重新查询!");
        // The failure row never compares this text; its branch expects a `store::DbError` instead.
        QTest::newRow("failure at the repair order") << Attempt::FailureAtRepairOrder << QStringLiteral("db");
        QTest::newRow("cash book holds another amount") << Attempt::StoredAmountDiffers << QStringLiteral("现金帐中没有该单据相符的应收记录,不能收款!请查清楚!");
        QTest::newRow("no cash-book row") << Attempt::NoCashBookRow << QStringLiteral("现金帐中没有该单据相符的应收记录,不能收款!请查清楚!");
    }
    void collectingASettlement()
    {
        QFETCH(Attempt, attempt);
        QFETCH(QString, refused);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString no = onAccountSettlement(db, kDay);
        const Receivable r = receivable(db, ReceivableKind::Settlement, no);
        QCOMPARE(r.due, Money::fromYuan(155));
        QCOMPARE(r.department, kDept);
        QCOMPARE(r.date, kDay);
        const int journalRows = testsupport::count(db, QStringLiteral("操作流水表"));
        // The unpaid state: nothing paid, both dates empty, charged on account, the repair order
        // unfinished, journal unchanged.
        const QString unpaid = QStringLiteral("0||记帐|未完成|0||记帐|%1").arg(journalRows);
        QCOMPARE(stateOf(db, no), unpaid);

        // Left empty with `reset` for the no-amount case, to check that a missing amount is
        // refused.
        std::optional<Money> amount = r.due;
        shell::OperatorContext who = cashier();
        QString expected = unpaid;   // a refusal leaves everything as it was
        switch (attempt) {
        case Attempt::Collect: break;
        case Attempt::OtherBranch: who = branchCashier(); break;
        // 100 units is one cent, so 154.99 is offered against 155.
        case Attempt::OneCentShort: amount = r.due - Money::fromUnits(100); break;
        case Attempt::NoAmount: amount.reset(); break;
        case Attempt::SecondWorkstation: {
            auto other = t.connect();
            // The other workstation collects first, dated the day before `kReceipt`. The later
            // attempt must be refused and leave that state, with its one extra journal row.
            collectReceivable(*other, r, r.due, kReceipt.addDays(-1), cashier());
            expected = QStringLiteral("1|%1|已付款|完成|1|%1|记帐|%2").arg(kReceipt.addDays(-1).toString(Qt::ISODate)).arg(journalRows + 1);
            break;
        }
        case Attempt::FailureAtRepairOrder: break;
        case Attempt::StoredAmountDiffers:
            // 1549900 units is 154.99, so the cash row no longer matches the 155 due and the
            // collection is refused.
            db.execWrite(QStringLiteral("UPDATE 现金帐表 SET 总收费金额 = ? WHERE 单据编号 = ?"), {Money::fromUnits(1549900).toVariant(), no});
            break;
        case Attempt::NoCashBookRow:
            db.execWrite(QStringLiteral("DELETE FROM 现金帐表 WHERE 单据编号 = ?"), {no});
            // Without a cash row, the snapshot has no cash fields.
            expected = QStringLiteral("0||记帐|未完成|%1").arg(journalRows);
            break;
        }

        if (attempt == Attempt::FailureAtRepairOrder) {
            // Updates to the repair-order table fail while `broken` lives. Because `expected`
            // stays unpaid, every earlier write of the collection must be undone too.
            testsupport::FailingTable broken(db, QStringLiteral("托修单主表"), testsupport::FailingTable::Update);
            QVERIFY_THROWS_EXCEPTION(store::DbError, collectReceivable(db, r, amount, kReceipt, who));
        } else {
            // An empty expected text, as for `Collect`, means no refusal.
            QCOMPARE(refusal([&] { collectReceivable(db, r, amount, kReceipt, who); }), refused);
        }
        if (attempt == Attempt::Collect) {
            expected = QStringLiteral("1|2024-05-20|已付款|完成|1|2024-05-20|记帐|%1").arg(journalRows + 1);
            QCOMPARE(testsupport::journalText(db), QStringLiteral("录入应收款,对应单据:%1").arg(no));
            // Once collected, the settlement leaves the pending list.
            QVERIFY(numbersOf(db, pendingQuery(db, ReceivableKind::Settlement), QStringLiteral("结算单编号")).isEmpty());
        }
        QCOMPARE(stateOf(db, no), expected);
    }

    void reservedHeadersAreNotListed()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString saved = onAccountSettlement(db, kDay);
        // Headers with no saved content are never listed: a settlement begun elsewhere, a sale
        // header with only its number, and a service header with only department and date.
        beginSettlement(db, kDept);                       // begun at another workstation
        db.execWrite(QStringLiteral("INSERT INTO 出库单主表 (出库单编号) VALUES ('000000000099')"));
        db.execWrite(QStringLiteral("INSERT INTO 美容单主表 (美容单编号, 服务部门, 服务时间) VALUES ('000000000098', ?, ?)"),
                     {kDept, kDay});
        QCOMPARE(numbersOf(db, pendingQuery(db, ReceivableKind::Settlement), QStringLiteral("结算单编号")), QStringList{saved});
        QVERIFY(numbersOf(db, pendingQuery(db, ReceivableKind::Sale), QStringLiteral("出库单编号")).isEmpty());
        QVERIFY(numbersOf(db, pendingQuery(db, ReceivableKind::ServiceNote), QStringLiteral("美容单编号")).isEmpty());
    }

    void oldNotesAreListedAtOpeningOnly()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QDate today = QDate::currentDate();
        const QString old = onAccountSettlement(db, today.addDays(-40));
        const QString recent = onAccountSettlement(db, today);
        const QString field = numberField(ReceivableKind::Settlement);
        QCOMPARE(numbersOf(db, pendingQuery(db, ReceivableKind::Settlement), field), QStringList({old, recent}));
        // With the default filter, only notes from `kPendingFromDays` ago onward are listed. The
        // 40-day-old note drops out here but was listed above with no filter.
        const PendingFilter defaults{today.addDays(-kPendingFromDays), today, PendingCondition::None, {}};
        QCOMPARE(numbersOf(db, pendingQuery(db, ReceivableKind::Settlement, defaults), field), QStringList{recent});
    }

    void conditions_data()
    {
        QTest::addColumn<ReceivableKind>("kind");
        QTest::addColumn<PendingCondition>("by");
        QTest::addColumn<QString>("condition");
        // Tags index each kind's pair of notes; "1" maps to index 0 and "2" to index 1.
        QTest::addColumn<QStringList>("listed");   // 1: the head office's note, 2: the branch's
        const QStringList both{QStringLiteral("1"), QStringLiteral("2")}, second{QStringLiteral("2")};
        using K = ReceivableKind;
        using C = PendingCondition;
        // The plate is matched regardless of letter case.
        QTest::newRow("settlement plate, any case") << K::Settlement << C::Plate << "粤b22222" << second;
        QTest::newRow("settlement department") << K::Settlement << C::Department << kBranch << second;
        QTest::newRow("settlement company") << K::Settlement << C::Company << "华南运输" << second;
        QTest::newRow("settlement empty condition") << K::Settlement << C::Plate << "" << both;
        // Sales have no plate, so a plate condition leaves just the date range and both are
        // listed.
        QTest::newRow("sale: no plate, the range") << K::Sale << C::Plate << "粤B22222" << both;
        QTest::newRow("sale department is the warehouse") << K::Sale << C::Department << kBranch << second;
        QTest::newRow("sale company is the buyer") << K::Sale << C::Company << "华南运输" << second;
        QTest::newRow("service plate") << K::ServiceNote << C::Plate << "粤B99999" << second;
        QTest::newRow("service department") << K::ServiceNote << C::Department << kBranch << second;
        // Service notes have no company, so that condition falls back to the range.
        QTest::newRow("service: no company, the range") << K::ServiceNote << C::Company << "华南运输" << both;
        QTest::newRow("card plate") << K::Card << C::Plate << "粤B77777" << second;
        QTest::newRow("card department") << K::Card << C::Department << kBranch << second;
        QTest::newRow("card customer") << K::Card << C::Company << "华南运输" << second;
        QTest::newRow("no match") << K::Card << C::Department << "没有的部门" << QStringList{};
    }
    void conditions()
    {
        QFETCH(ReceivableKind, kind);
        QFETCH(PendingCondition, by);
        QFETCH(QString, condition);
        QFETCH(QStringList, listed);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        std::map<ReceivableKind, QStringList> numbers;
        // The second settlement is moved to the branch and given a company below, so one note
        // answers each condition.
        numbers[ReceivableKind::Settlement] = {onAccountSettlement(db, kDay), onAccountSettlement(db, kDay, QStringLiteral("粤B22222"))};
        db.execWrite(QStringLiteral("UPDATE 结算单主表 SET 服务部门 = ?, 托修单位 = '华南运输' WHERE 结算单编号 = ?"),
                     {kBranch, numbers[ReceivableKind::Settlement][1]});
        unpaidSale(db, QStringLiteral("000000000011"), kDay, {Money::fromYuan(60)});
        unpaidSale(db, QStringLiteral("000000000012"), kDay, {Money::fromYuan(70)}, kBranch, QStringLiteral("华南运输"));
        numbers[ReceivableKind::Sale] = {QStringLiteral("000000000011"), QStringLiteral("000000000012")};
        unpaidServiceNote(db, QStringLiteral("000000000021"), kDay, Money::fromYuan(30));
        unpaidServiceNote(db, QStringLiteral("000100000022"), kDay, Money::fromYuan(40), QStringLiteral("粤B99999"), kBranch);
        numbers[ReceivableKind::ServiceNote] = {QStringLiteral("000000000021"), QStringLiteral("000100000022")};
        unpaidCard(db, QStringLiteral("C001"), kDay, Money::fromYuan(500));
        unpaidCard(db, QStringLiteral("C002"), kDay, Money::fromYuan(300), QStringLiteral("粤B77777"), kBranch);
        db.execWrite(QStringLiteral("UPDATE 洗车卡信息表 SET 客户名称 = '华南运输' WHERE 洗车卡号 = 'C002'"));
        numbers[ReceivableKind::Card] = {QStringLiteral("C001"), QStringLiteral("C002")};

        QStringList expected;
        for (const QString &tag : listed)
            expected << numbers[kind][tag.toInt() - 1];
        // The range from `kDay - 30` to `kDay` covers every seeded note, so only the condition
        // decides.
        const PendingFilter filter{kDay.addDays(-30), kDay, by, condition};
        QCOMPARE(numbersOf(db, pendingQuery(db, kind, filter), numberField(kind)), expected);
    }

    void aSaleComesInWithAllItsRows()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString no = QStringLiteral("000000000031");
        // 10 + 20.50 + 30 = 60.50, that is 605000 units. All three cash rows must be received
        // together.
        unpaidSale(db, no, kDay, {Money::fromYuan(10), Money::fromUnits(205000), Money::fromYuan(30)});
        const Receivable r = receivable(db, ReceivableKind::Sale, no);
        QCOMPARE(r.due, Money::fromUnits(605000));
        QCOMPARE(r.payer, QStringLiteral("顺达物流"));
        collectReceivable(db, r, Money::parse(QStringLiteral("60.50")), kReceipt, cashier());
        QCOMPARE(testsupport::count(db, QStringLiteral("现金帐表"), QStringLiteral("单据编号 = ? AND 收费标志 = 1 AND 收款时间 = ?"),
                                    {no, kReceipt}),
                 3);
        const auto h = db.one(QStringLiteral("SELECT 付款标志, 付款时间 FROM 出库单主表 WHERE 出库单编号 = ?"), {no});
        QVERIFY(store::toBool(h->value(0)));
        QCOMPARE(store::toDate(h->value(1)), kReceipt);
        QCOMPARE(closingTotal(dailyClosing(db, kReceipt)).total, Money::fromUnits(605000));
    }

    void aServiceNoteComesInAtItsAmount()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString no = QStringLiteral("000000000041");
        unpaidServiceNote(db, no, kDay, Money::fromYuan(45));
        const Receivable r = receivable(db, ReceivableKind::ServiceNote, no);
        // The receivable carries the note's own number, which differs from the service-note
        // number.
        QCOMPARE(r.actualNumber, QStringLiteral("P0041"));
        collectReceivable(db, r, Money::fromYuan(45), kReceipt, cashier());
        const auto h = db.one(QStringLiteral("SELECT 付款标志, 付款时间 FROM 美容单主表 WHERE 美容单编号 = ?"), {no});
        QVERIFY(store::toBool(h->value(0)));
        QCOMPARE(store::toDate(h->value(1)), kReceipt);
        const auto c = db.one(QStringLiteral("SELECT 收费标志, 收款时间, 收款方式 FROM 现金帐表 WHERE 单据编号 = ?"), {no});
        QVERIFY(store::toBool(c->value(0)));
        // Collecting sets the received flag and date but keeps the payment method as charged.
        QCOMPARE(c->value(2).toString(), QStringLiteral("记帐"));   // how it was charged stays
    }

    // A renewed card has a row per opening: only the listed one is paid.
    void aRenewedCardPaysTheListedRowOnly()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString card = QStringLiteral("C100");
        unpaidCard(db, card, QDate(2024, 1, 1), Money::fromYuan(500));
        const qint64 march = unpaidCard(db, card, QDate(2024, 3, 1), Money::fromYuan(500));
        unpaidCard(db, card, QDate(2024, 5, 1), Money::fromYuan(500));
        const qint64 sameDay = unpaidCard(db, card, QDate(2024, 5, 1), Money::fromYuan(500));

        // The card list gives one row per opening, keyed by row number. A `Receivable` is rebuilt
        // from the March row's column map by `receivableFrom`.
        QSqlQuery rows = db.exec(pendingQuery(db, ReceivableKind::Card).sql);
        Receivable r;
        QList<qint64> listed;
        while (rows.next()) {
            listed << rows.value(QStringLiteral("流水号")).toLongLong();
            if (listed.last() == march) {
                QVariantMap m;
                for (int i = 0; i < rows.record().count(); ++i)
                    m.insert(rows.record().fieldName(i), rows.value(i));
                r = receivableFrom(ReceivableKind::Card, m);
            }
        }
        QCOMPARE(listed.size(), 4);
        QCOMPARE(r.cardRow, march);
        QCOMPARE(r.date, QDate(2024, 3, 1));
        collectReceivable(db, r, Money::fromYuan(500), kReceipt, cashier());
        // Only the March opening becomes paid, and only the cash row dated March 1 is received.
        QCOMPARE(testsupport::count(db, QStringLiteral("洗车卡信息表"), QStringLiteral("付款标志 = 1")), 1);
        QVERIFY(store::toBool(db.scalar(QStringLiteral("SELECT 付款标志 FROM 洗车卡信息表 WHERE 流水号 = ?"), {march})));
        QCOMPARE(testsupport::count(db, QStringLiteral("现金帐表"), QStringLiteral("收费标志 = 1 AND 收费时间 = ?"),
                                    {QDate(2024, 3, 1)}),
                 1);
        QCOMPARE(testsupport::count(db, QStringLiteral("现金帐表"), QStringLiteral("收费标志 = 1")), 1);

        // Of two openings on one day, one cash-book row comes in with each.
        QSqlQuery again = db.exec(pendingQuery(db, ReceivableKind::Card).sql);
        while (again.next()) {
            if (again.value(QStringLiteral("流水号")).toLongLong() != sameDay)
                continue;
            QVariantMap m;
            for (int i = 0; i < again.record().count(); ++i)
                m.insert(again.record().fieldName(i), again.value(i));
            r = receivableFrom(ReceivableKind::Card, m);
        }
        collectReceivable(db, r, Money::fromYuan(500), kReceipt, cashier());
        QCOMPARE(testsupport::count(db, QStringLiteral("现金帐表"), QStringLiteral("收费标志 = 0 AND 收费时间 = ?"),
                                    {QDate(2024, 5, 1)}),
                 1);
        // The January opening and the other May opening remain listed.
        QCOMPARE(numbersOf(db, pendingQuery(db, ReceivableKind::Card), QStringLiteral("洗车卡号")), QStringList({card, card}));
    }

    // Two unpaid openings of one number on one day at different prices: each collection
    // takes the cash-book row of its own price, and only an outstanding one.
    void twoOpeningsOfOneDayAtDifferentPrices_data()
    {
        QTest::addColumn<bool>("dearerFirst");
        QTest::addColumn<bool>("dearerRowTaken");   // its cash-book row was received meanwhile
        QTest::newRow("the dearer first") << true << false;
        QTest::newRow("the cheaper first") << false << false;
        QTest::newRow("the dearer's row already received") << true << true;
    }
    void twoOpeningsOfOneDayAtDifferentPrices()
    {
        QFETCH(bool, dearerFirst);
        QFETCH(bool, dearerRowTaken);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString card = QStringLiteral("C200");
        const qint64 cheaper = unpaidCard(db, card, kDay, Money::fromYuan(300));
        const qint64 dearer = unpaidCard(db, card, kDay, Money::fromYuan(500));
        // Returns a default `Receivable` if the row is not in the pending list.
        const auto listed = [&](qint64 row) {
            QSqlQuery rows = db.exec(pendingQuery(db, ReceivableKind::Card).sql);
            while (rows.next())
                if (rows.value(QStringLiteral("流水号")).toLongLong() == row) {
                    QVariantMap m;
                    for (int i = 0; i < rows.record().count(); ++i)
                        m.insert(rows.record().fieldName(i), rows.value(i));
                    return receivableFrom(ReceivableKind::Card, m);
                }
            return Receivable();
        };
        const auto received = [&](int yuan) {
            // Matches amounts within 0.00005, half a unit, so the stored decimal compares equal to
            // the yuan figure.
            return testsupport::count(db, QStringLiteral("现金帐表"), QStringLiteral("收费标志 = 1 AND ABS(总收费金额 - ?) < 0.00005"),
                                      {Money::fromYuan(yuan).toVariant()});
        };
        // Marks the 500 cash row received in advance. The dearer card must then find no matching
        // outstanding row, even though the 300 row is free.
        if (dearerRowTaken)
            db.execWrite(QStringLiteral("UPDATE 现金帐表 SET 收费标志 = 1 WHERE ABS(总收费金额 - 500) < 0.00005"));
        const Receivable first = listed(dearerFirst ? dearer : cheaper);
        const Receivable second = listed(dearerFirst ? cheaper : dearer);
        QCOMPARE(first.due, Money::fromYuan(dearerFirst ? 500 : 300));
        if (dearerRowTaken) {
            QCOMPARE(refusal([&] { collectReceivable(db, first, first.due, kReceipt, cashier()); }), QStringLiteral("现金帐中没有该单据相符的应收记录,不能收款!请查清楚!"));
            QCOMPARE(received(300), 0);
            QCOMPARE(testsupport::count(db, QStringLiteral("洗车卡信息表"), QStringLiteral("付款标志 = 1")), 0);
            return;
        }
        // Each collection must take the cash row at its own price, whichever card is collected
        // first.
        collectReceivable(db, first, first.due, kReceipt, cashier());
        QCOMPARE(received(500), dearerFirst ? 1 : 0);
        QCOMPARE(received(300), dearerFirst ? 0 : 1);
        collectReceivable(db, second, second.due, kReceipt, cashier());
        QCOMPARE(received(500), 1);
        QCOMPARE(received(300), 1);
    }

    // The lists read the unpaid notes through partial indexes; an older database gets them.
    void anOlderDatabaseGetsTheUnpaidIndexes()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QStringList names{QStringLiteral("ix_结算单主表_6"), QStringLiteral("ix_出库单主表_5"),
                                QStringLiteral("ix_美容单主表_5"), QStringLiteral("ix_洗车卡信息表_6")};
        // Looks for the partial index with its `WHERE 付款标志 = 0` clause in `sqlite_master` or
        // `pg_indexes`, depending on the backend.
        const QString present = db.isSqlite()
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ? AND sql LIKE '%WHERE 付款标志 = 0'")
            : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = ? AND indexdef LIKE '%WHERE%付款标志%= 0%'");
        for (const QString &name : names) {
            QCOMPARE(db.scalar(present, {name}).toInt(), 1);
            db.exec(QStringLiteral("DROP INDEX %1").arg(name));
        }
        // Rewinding the stored version to 5 makes `upgradeSchema` run every step from 6 up, and it
        // returns one entry per step.
        store::setStoredSchemaVersion(db, 5);
        QCOMPARE(store::upgradeSchema(db).size(), qsizetype(store::Schema::version - 5));   // step 6 and every later one
        QCOMPARE(store::storedSchemaVersion(db), store::Schema::version);
        for (const QString &name : names)
            QCOMPARE(db.scalar(present, {name}).toInt(), 1);
        // A second upgrade finds nothing to do.
        QVERIFY(store::upgradeSchema(db).isEmpty());
    }
};

JC_TEST_MAIN(ReceivablesTest)
#include "tst_receivables.moc"
