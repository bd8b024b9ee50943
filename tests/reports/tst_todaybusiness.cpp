// The figures of the today page against the forms they stand for: the closings' receipts,
// the pending list's unpaid notes and their sums, the stock warning's rows under their low
// limit, the reminder lists' customers; and the cars in the shop with their overdue flag.

#include "customers/customerservice.h"
#include "customers/mileagereminders.h"
#include "reports/todaybusiness.h"
#include "stock/views/stockviewsservice.h"
#include "tests/fees/feesfixture.h"
#include "store/upgrade.h"
#include "tests/support/olderschema.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>

using namespace feestest;
using reports::todayFigures;
using workshop::ReceivableKind;

namespace {

// The spans follow from this day: the same weekday last week is 2024-05-08, the month to date runs
// from 2024-05-01 to this day, and last month's same days run from 2024-04-01 to 2024-04-15.
const QDate kDay(2024, 5, 15);   // a Wednesday
// Both the figures and the mileage reminder query get this same interval, so their counts can be
// compared directly.
const int kIntervalKm = 5000;

// Amounts are parsed from decimal text, so "30.5" becomes an exact Money value and prints as
// "30.50" through toString2.
store::Money yuan(const char *text) { return Money::parse(QString::fromLatin1(text)); }

// Cash-book rows received on and around the day: only those of each span may count.
void seedReceipts(store::Db &db)
{
    using namespace workshop;
    // R1 and R2 are the only rows received on the day itself, so the day's closing is 100 + 30.5 =
    // 130.50.
    addCashRow(db, QStringLiteral("R1"), kBusinessRepair, kDay, yuan("100"), kDept, kDay);
    addCashRow(db, QStringLiteral("R2"), kBusinessService, kDay, yuan("30.5"), kDept, kDay);
    // With no received date, R3's 999 must appear in no span at all.
    addCashRow(db, QStringLiteral("R3"), kBusinessRepair, kDay, yuan("999"), kDept);                   // not received
    // R4 is received after the day, so it stays out of the month to date, whose end is the day
    // itself.
    addCashRow(db, QStringLiteral("R4"), kBusinessRepair, kDay, yuan("500"), kDept, kDay.addDays(1));  // received tomorrow
    // The 8th is the same weekday last week, so that span's total is just this 40.
    addCashRow(db, QStringLiteral("R5"), kBusinessSale, kDay.addDays(-7), yuan("40"), kDept, kDay.addDays(-7));
    // The 2nd falls in the month to date: 100 + 30.5 + 40 + 60 = 230.50.
    addCashRow(db, QStringLiteral("R6"), kBusinessRepair, QDate(2024, 5, 2), yuan("60"), kDept, QDate(2024, 5, 2));
    // The 15th is the last day of last month's same span, so that span totals only this 70.
    addCashRow(db, QStringLiteral("R7"), kBusinessRepair, QDate(2024, 4, 15), yuan("70"), kDept, QDate(2024, 4, 15));
    // R8 and R9 fall one day past each end of last month's span, so they check that its bounds are
    // exact.
    addCashRow(db, QStringLiteral("R8"), kBusinessRepair, QDate(2024, 4, 16), yuan("80"), kDept, QDate(2024, 4, 16));
    addCashRow(db, QStringLiteral("R9"), kBusinessRepair, QDate(2024, 3, 31), yuan("90"), kDept, QDate(2024, 3, 31));
}

// The stock row is written first, and then its low and high limits are set by an UPDATE on the
// item code. The low limit is what the today page's shortage count compares the quantity against.
void addStock(store::Db &db, const QString &code, double quantity, double low, double high)
{
    addStockRow(db, code, kDept, quantity, 10);
    db.execWrite(QStringLiteral("UPDATE 物品库存表 SET 最低库存限额 = ?, 最高库存限额 = ? WHERE 物品编号 = ?"), {low, high, code});
}

// Only the plate, name and the two due dates are filled in. A default QDate for insurance leaves
// that reminder unset.
void addDueCustomer(store::Db &db, const QString &plate, const QDate &annualCheck, const QDate &insurance)
{
    customers::CustomerRecord r;
    r.plate = plate;
    r.name = QStringLiteral("陈先生");
    r.annualCheck = annualCheck;
    r.insuranceDue = insurance;
    customers::addCustomer(db, r, clerk(), kDay);
}

// Counts rows by stepping through the result, so it works for any list query without needing a
// COUNT form of it.
int rowsOf(store::Db &db, const store::ListQuery &q)
{
    int n = 0;
    QSqlQuery rows = db.exec(q.sql, q.params);
    while (rows.next())
        ++n;
    return n;
}

// The pending list's tab of a kind: its rows and its footer's sum of the amount column.
reports::PendingFigure pendingListOf(store::Db &db, ReceivableKind kind)
{
    // Sums the same amount column the pending tab totals in its footer, row by row through
    // Money::fromVariant, so the expected sum carries no rounding of its own.
    reports::PendingFigure f;
    const store::ListQuery q = workshop::pendingQuery(db, kind);
    QSqlQuery rows = db.exec(q.sql, q.params);
    while (rows.next()) {
        ++f.count;
        f.sum += Money::fromVariant(rows.value(workshop::amountField(kind)));
    }
    return f;
}

// Flattens each closing row into business, service, material cost, material charge and total, each
// to two decimals. The rows are joined by '|' in order, so a mismatch shows as readable text and a
// change of row order also fails.
QString text(const QList<workshop::ClosingRow> &rows)
{
    QStringList out;
    for (const workshop::ClosingRow &r : rows)
        out << QStringLiteral("%1 %2 %3 %4 %5").arg(r.business, r.service.toString2(), r.materialCost.toString2(),
                                                      r.materialCharge.toString2(), r.total.toString2());
    return out.join(QLatin1Char('|'));
}

} // namespace

class TodayBusinessTest : public QObject {
    Q_OBJECT
private slots:
    // Every figure is its form's own result on the same data; the spans are checked by hand.
    void figuresAreTheFormsOwn()
    {
        // Each slot builds its own database, so no rows carry over between tests.
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedReceipts(db);
        // The settlement's amount is read back from its header row below, not written out here.
        const QString settlement = onAccountSettlement(db, kDay);
        // This note is 40 days old and still counts: both service notes make 45 + 25.5 = 70.50.
        unpaidServiceNote(db, QStringLiteral("M0001"), kDay.addDays(-40), yuan("45"));
        unpaidServiceNote(db, QStringLiteral("M0002"), kDay, yuan("25.5"));
        unpaidCard(db, QStringLiteral("C0001"), kDay, yuan("300"));
        // Quantity 2 is under the low limit of 5, so this row is the only one counted as short.
        addStock(db, QStringLiteral("1010001"), 2, 5, 100);     // under the low limit
        addStock(db, QStringLiteral("1010002"), 5, 5, 100);     // at it: within
        // Over the high limit this row shows in the stock warning list but not in the shortage
        // count, which is why the two counts differ (1 against 2).
        addStock(db, QStringLiteral("1010003"), 150, 5, 100);   // over the high one: warned, not short
        addDueCustomer(db, QStringLiteral("粤A10001"), kDay.addDays(10), kDay.addDays(-30));
        addDueCustomer(db, QStringLiteral("粤A10002"), kDay.addDays(20), {});

        const reports::TodayFigures f = todayFigures(db, kDay, kIntervalKm);

        // The day's receipts must be the daily closing form's own rows, compared as text so that
        // order and every column are checked.
        QCOMPARE(text(f.receipts), text(workshop::dailyClosing(db, kDay)));
        QCOMPARE(text(f.receipts), QStringLiteral("汽车维修 100.00 0.00 0.00 100.00|汽车美容服务 30.50 0.00 0.00 30.50"));
        QCOMPARE(f.receiptsTotal.toString2(), QStringLiteral("130.50"));
        // Each span is checked three ways: its bounds, its total against the period closing over
        // the same dates, and the hand-worked total.
        const struct {
            const char *span;
            reports::ReceiptSpan figure;
            QDate from, to;
            const char *total;
        } spans[] = {
            {"same weekday last week", f.lastWeekSameDay, QDate(2024, 5, 8), QDate(2024, 5, 8), "40.00"},
            {"month to date", f.monthToDate, QDate(2024, 5, 1), kDay, "230.50"},
            {"last month's same days", f.lastMonthSameSpan, QDate(2024, 4, 1), QDate(2024, 4, 15), "70.00"},
        };
        for (const auto &s : spans) {
            const QByteArray what(s.span);
            // The span's name is the failure message, so a failing row says which span broke.
            QVERIFY2(s.figure.from == s.from && s.figure.to == s.to, what.constData());
            QVERIFY2(s.figure.total == workshop::closingTotal(workshop::periodClosing(db, s.from, s.to)).total, what.constData());
            QVERIFY2(s.figure.total.toString2() == QLatin1String(s.total), what.constData());
        }

        // Every unpaid kind shown on the page must match its pending tab in both count and sum.
        for (ReceivableKind kind : reports::kTodayUnpaidKinds) {
            const reports::PendingFigure list = pendingListOf(db, kind);
            QCOMPARE(f.unpaid.value(kind).count, list.count);
            QCOMPARE(f.unpaid.value(kind).sum.toString2(), list.sum.toString2());
        }
        QCOMPARE(f.unpaid.value(ReceivableKind::Settlement).count, 1);
        QCOMPARE(f.unpaid.value(ReceivableKind::Settlement).sum,
                 Money::fromVariant(db.scalar(QStringLiteral("SELECT 整单金额合计 FROM 结算单主表 WHERE 结算单编号 = ?"), {settlement})));
        QCOMPARE(f.unpaid.value(ReceivableKind::ServiceNote).count, 2);
        QCOMPARE(f.unpaid.value(ReceivableKind::ServiceNote).sum.toString2(), QStringLiteral("70.50"));
        QCOMPARE(f.unpaid.value(ReceivableKind::Card).sum.toString2(), QStringLiteral("300.00"));

        QCOMPARE(f.lowStockRows, 1);
        // The warning query lists both the row under its low limit and the row over its high
        // limit.
        QCOMPARE(rowsOf(db, stock::lowStockQuery()), 2);   // the warning lists both limits

        for (const customers::ReminderKindInfo &k : customers::reminderKinds())
            QCOMPARE(f.dueCustomers.value(k.kind, -1), rowsOf(db, customers::dueReminderQuery(db, k.kind, kDay)));
        QCOMPARE(f.dueCustomers.value(customers::ReminderKind::AnnualCheck), 1);
        QCOMPARE(f.dueCustomers.value(customers::ReminderKind::Insurance), 1);
        // The mileage figure must equal the mileage reminder list built with the same interval and
        // day.
        QCOMPARE(f.dueByMileage, rowsOf(db, customers::mileageDueReminderQuery(db, kIntervalKm, kDay)));
    }

    void carsInTheShop_data()
    {
        QTest::addColumn<QDate>("received");
        QTest::addColumn<QDate>("promised");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("overdue");
        // A car is listed only if it was received by the day. It is overdue only when its promised
        // day is before the day, so a promise for today or no promise at all is not overdue.
        QTest::newRow("promised yesterday") << kDay.addDays(-3) << kDay.addDays(-1) << true << true;
        QTest::newRow("promised today") << kDay.addDays(-3) << kDay << true << false;
        QTest::newRow("promised tomorrow") << kDay << kDay.addDays(1) << true << false;
        QTest::newRow("no promised day") << kDay.addDays(-3) << QDate() << true << false;
        QTest::newRow("received tomorrow") << kDay.addDays(1) << kDay.addDays(2) << false << false;
    }
    void carsInTheShop()
    {
        QFETCH(QDate, received);
        QFETCH(QDate, promised);
        QFETCH(bool, listed);
        QFETCH(bool, overdue);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // This is the only order expected in the list; its plate and model are checked below.
        const QString order = savedOrder(db, 100, 50, 10, QStringLiteral("粤B20001"));
        db.execWrite(QStringLiteral("UPDATE 托修单主表 SET 接车时间 = ?, 预计完工时间 = ? WHERE 托修单编号 = ?"),
                     {received, promised.isValid() ? QVariant(promised) : QVariant(QMetaType(QMetaType::QDate)), order});
        // Two more orders are added that must both stay off the list: one already settled, and one
        // that was reserved but never saved. The size check of 1 proves both are left out.
        onAccountSettlement(db, kDay, QStringLiteral("粤B20002"));           // settled: gone from the shop
        workshop::beginRepairOrder(db, kDept);                              // reserved, never saved

        const QList<reports::CarInShop> cars = todayFigures(db, kDay, kIntervalKm).carsInShop;
        QCOMPARE(cars.size(), listed ? 1 : 0);
        if (!listed)
            return;
        QCOMPARE(cars.first().order, order);
        QCOMPARE(cars.first().plate, QStringLiteral("粤B20001"));
        QCOMPARE(cars.first().model, QStringLiteral("丰田凯美瑞"));
        QCOMPARE(cars.first().received, received);
        QCOMPARE(cars.first().promised, promised);
        QCOMPARE(cars.first().overdue, overdue);
    }

    // A change re-reads the parts that read a table it wrote, and only those: the others keep
    // what they showed. The tables are those the writes themselves report.
    void aChangeRereadsOnlyThePartsThatReadItsTables()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        QSet<QString> written;
        // Every commit's reported tables are collected into written, which is then handed to the
        // refresh.
        db.setCommitListener([&](const QSet<QString> &tables) { written.unite(tables); });
        reports::TodayFigures f = todayFigures(db, kDay, kIntervalKm);
        // On an empty database the receipts total starts at zero, so any later change in it comes
        // from a refresh.
        QCOMPARE(f.receiptsTotal.toString2(), QStringLiteral("0.00"));
        using reports::TodayPart;

        // Stock under its limit: the counts only. The day's receipts, changed meanwhile by a
        // row nobody was told of, stay as they were read.
        db.setCommitListener({});
        addCashRow(db, QStringLiteral("R1"), workshop::kBusinessRepair, kDay, yuan("100"), kDept, kDay);
        db.setCommitListener([&](const QSet<QString> &tables) { written.unite(tables); });
        written.clear();
        addStock(db, QStringLiteral("1010001"), 2, 5, 100);
        // The stock write touched only the stock table, so only the counts part is read again.
        QCOMPARE(refreshTodayFigures(db, f, kDay, kIntervalKm, written), QList<TodayPart>{TodayPart::Counts});
        QCOMPARE(f.lowStockRows, 1);
        QCOMPARE(f.receiptsTotal.toString2(), QStringLiteral("0.00"));

        written.clear();
        addCashRow(db, QStringLiteral("R2"), workshop::kBusinessRepair, kDay, yuan("20"), kDept, kDay);
        const QList<TodayPart> afterCash = refreshTodayFigures(db, f, kDay, kIntervalKm, written);
        QVERIFY(afterCash.contains(TodayPart::Receipts));
        QVERIFY(!afterCash.contains(TodayPart::CarsInShop));
        // Re-reading the receipts takes in the whole day: R2's 20 plus the unreported R1's 100
        // gives 120.
        QCOMPARE(f.receiptsTotal.toString2(), QStringLiteral("120.00"));

        // Anything (a SQLite commit of another connection) or a new day: every part.
        QCOMPARE(refreshTodayFigures(db, f, kDay, kIntervalKm, {}).size(), 3);
        // A new day reloads every part even though only the stock table is named.
        QCOMPARE(refreshTodayFigures(db, f, kDay.addDays(1), kIntervalKm, {QStringLiteral("物品库存表")}).size(), 3);
        QCOMPARE(f.receiptsTotal.toString2(), QStringLiteral("0.00"));   // nothing received on the 16th
        QCOMPARE(f.monthToDate.to, kDay.addDays(1));
    }

    // The low-stock count reads a partial index; an older database gets it from its upgrade.
    void anOlderDatabaseGetsTheLowStockIndex()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addStock(db, QStringLiteral("1010001"), 2, 5, 100);
        // Quantity 9 is above the low limit of 5, so only the first row is short.
        addStock(db, QStringLiteral("1010002"), 9, 5, 100);
        // Whether the index exists is looked up in SQLite's or PostgreSQL's own catalogue,
        // depending on the backend.
        const QString present = db.isSqlite()
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?")
            : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = ?");
        const QString index = QStringLiteral("ix_物品库存表_4");
        QCOMPARE(db.scalar(present, {index}).toInt(), 1);
        // Winding the schema back to version 9 drops the partial index, which the next check
        // confirms.
        testsupport::makeOlderSchema(db, 9);
        QCOMPARE(db.scalar(present, {index}).toInt(), 0);
        // The upgrade returns its steps in the order it applied them, and the partial index on the
        // stock table is the first.
        QCOMPARE(store::upgradeSchema(db), QStringList({QStringLiteral("物品库存表(物品数量<最低库存限额) 加部分索引"),
                                                        QStringLiteral("检索简拼表 (客户、物品、供销商、服务项目的拼音首字母)"),
                                                        QStringLiteral("现金帐表日累计、车辆保养估算无客户 表"), QStringLiteral("检索简拼表 三元组索引 (SQLite FTS5 检索三元组, PostgreSQL pg_trgm)"),
                                                        QStringLiteral("权限: 客户资料导入"),
                                                        QStringLiteral("检索简拼表 一两个字的查找 (SQLite 检索三元组词, PostgreSQL 检索短片索引)"),
                                                        QStringLiteral("客户提醒日累计 表"), QStringLiteral("检索简拼表 长、调 按常用读音"),
                                                     QStringLiteral("业务流水分类月末累计、业务流水累计 表"),
                                                 QStringLiteral("检索简拼表 后片索引 (PostgreSQL)"),
                                                 QStringLiteral("业务流水年末累计 表"),
                                                 QStringLiteral("检索简拼表 后片三元组 (SQLite)"),
                                                 QStringLiteral("检索简拼表 三元组按种类分段 (SQLite)"), QStringLiteral("检索短片 函数 (PostgreSQL)")}));
        QCOMPARE(db.scalar(present, {index}).toInt(), 1);
        // After the upgrade the shortage count still finds just the one row under its low limit.
        QCOMPARE(todayFigures(db, kDay, kIntervalKm).lowStockRows, 1);
    }
};

JC_TEST_MAIN(TodayBusinessTest)
#include "tst_todaybusiness.moc"
