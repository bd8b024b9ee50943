// The cash book's day sums against the plain statement over the cash book, after histories
// that insert, collect, re-save, back-date and delete received rows.
#include "tests/fees/feesfixture.h"
#include "tests/support/olderschema.h"
#include "tests/support/testdb.h"
#include "customers/cards/cardservice.h"
#include "store/cashdaysums.h"
#include "store/moneysums.h"
#include "store/schema.h"
#include "store/upgrade.h"

#include <QApplication>
#include <QTest>

using namespace workshop;
using namespace feestest;

namespace {

// First day of the seeded history; it starts in March so the month loop below can begin in
// February.
const QDate kStart(2024, 3, 20);
const int kDays = 75;   // into June: three month ends
// Settlements complete from this day plus i; back-dating i = 0 by 21 days gives 2024-05-06, the
// earliest allowed.
const QDate kSettledFrom(2024, 5, 27);

// Prefix plus i padded to five digits: ("S", 7) gives S00007.
QString numbered(const QString &prefix, int i)
{
    return prefix + QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Cash sales every day at one department or the other, some written late for a day a month
// back; service notes, cards and sales charged on account and collected days later (into
// the next month); cards deleted after their collection; cash settlements, some re-saved
// on account or back-dated by three weeks (from the end of May on).
void seedHistory(store::Db &db, int days)
{
    for (int i = 0; i < days; ++i) {
        const QDate d = kStart.addDays(i);
        // Odd days go to the branch and even days to the head department, so both department
        // filters have rows.
        const QString dept = i % 2 ? kBranch : kDept;
        // The amount grows by 70 units a day, so no two days sum alike.
        addCashRow(db, numbered(QStringLiteral("S"), i), kBusinessSale, d, Money::fromUnits(123457 + 70 * i), dept, d);
        // Every fourth day a branch sale is received 30 days before its charge day, putting
        // received rows before kStart.
        if (i % 4 == 3)
            addCashRow(db, numbered(QStringLiteral("L"), i), kBusinessSale, d, Money::fromUnits(99999), kBranch, d.addDays(-30));
        // A service note every third day; on every sixth it is collected four days later, the rest
        // stay unpaid.
        if (i % 3 == 0) {
            const QString note = numbered(QStringLiteral("M"), i);
            unpaidServiceNote(db, note, d, Money::fromUnits(450050 + i), QStringLiteral("粤A%1").arg(10000 + i));
            if (i % 6 == 0) {
                const Receivable r = receivable(db, ReceivableKind::ServiceNote, note);
                collectReceivable(db, r, r.due, d.addDays(4), cashier());
            }
        }
        // A card every fifth day, collected two days later; on every tenth it is then deleted, so
        // its received row must leave the sums.
        if (i % 5 == 0) {
            const QString card = numbered(QStringLiteral("C"), i);
            const qint64 id = unpaidCard(db, card, d, Money::fromYuan(300 + i));
            const Receivable r = receivable(db, ReceivableKind::Card, card);
            collectReceivable(db, r, r.due, d.addDays(2), cashier());
            if (i % 10 == 0)
                customers::deleteCard(db, int(id), manager());
        }
        // Days 1, 9, 17 and so on bring a two-line sale, collected nine days later, often across a
        // month end.
        if (i % 8 == 1) {
            const QString sale = numbered(QStringLiteral("X"), i);
            unpaidSale(db, sale, d, {Money::fromUnits(15001), Money::fromUnits(27777 + i)});
            const Receivable r = receivable(db, ReceivableKind::Sale, sale);
            collectReceivable(db, r, r.due, d.addDays(9), cashier());
        }
        if (i % 7 == 0) {
            Settlement s = settlementOf(db, savedOrder(db, 100 + i, 50, 10, QStringLiteral("粤B%1").arg(20000 + i)));
            // Not before the order's 接车时间 (2024-05-06), back-dated or not.
            s.completed = s.due = kSettledFrom.addDays(i);
            saveSettlement(db, s, newMode());
            // Multiples of 14 are back-dated; of the multiples of 21 only 21 and 63 reach the
            // on-account branch, since 0 and 42 are multiples of 14 too.
            if (i % 14 == 0) {
                s.completed = s.due = kSettledFrom.addDays(i - 21);
                saveSettlement(db, s, modifyMode());
            } else if (i % 21 == 0) {
                s.payment = PaymentKind::OnAccount;
                saveSettlement(db, s, modifyMode());
            }
        }
    }
}

// One text line per row, with the business and its four amounts as decimals, so mismatches show
// readably.
QStringList linesOf(const QList<ClosingRow> &rows)
{
    QStringList lines;
    for (const ClosingRow &r : rows)
        lines << QStringList{r.business, r.service.toDecimalString(), r.materialCost.toDecimalString(),
                             r.materialCharge.toDecimalString(), r.total.toDecimalString()}
                     .join(QLatin1Char(' '));
    return lines;
}

// A closing as the plain statement over the cash book gives it, one line per business.
QStringList plainClosing(store::Db &db, const QDate &from, const QDate &to, const QString &department)
{
    // Sums received rows (收费标志 = 1) straight from the cash book by their received date, without
    // the day sums.
    QString sql = QStringLiteral("SELECT 业务名称, %1, %2, %3, %4 FROM 现金帐表 WHERE 收款时间 >= ? AND 收款时间 <= ? AND 收费标志 = 1")
                      .arg(store::moneySumSql(db, QStringLiteral("服务收费金额")), store::moneySumSql(db, QStringLiteral("材料成本金额")),
                           store::moneySumSql(db, QStringLiteral("材料收费金额")), store::moneySumSql(db, QStringLiteral("总收费金额")));
    QVariantList params{from, to};
    // An empty department means all departments.
    if (!department.isEmpty()) {
        sql += QStringLiteral(" AND 部门名称 = ?");
        params << department;
    }
    // Grouped and sorted by business name to match the order of the closings under test.
    QSqlQuery q = db.exec(sql + QStringLiteral(" GROUP BY 业务名称 ORDER BY 业务名称"), params);
    QList<ClosingRow> rows;
    while (q.next())
        rows << closingRowFrom(db, q);
    return linesOf(rows);
}

// Every day's closing, every month's, the whole span's, and each department's, as read
// (from the day sums) and as the plain statement gives them.
void compareEveryClosing(store::Db &db)
{
    // Runs two days past the last received date, so empty trailing days are compared too.
    const QDate end = store::toDate(db.scalar(QStringLiteral("SELECT MAX(收款时间) FROM 现金帐表"))).addDays(2);
    // Starts 31 days early to cover the sales received 30 days before their charge.
    for (QDate d = kStart.addDays(-31); d <= end; d = d.addDays(1))
        QCOMPARE(linesOf(dailyClosing(db, d)), plainClosing(db, d, d, {}));
    // Month by month from the month before kStart, for all departments together and for each one.
    for (QDate m(kStart.year(), kStart.month() - 1, 1); m <= end; m = m.addMonths(1))
        for (const QString &dept : {QString(), kDept, kBranch})
            QCOMPARE(linesOf(periodClosing(db, m, m.addMonths(1).addDays(-1), dept)),
                     plainClosing(db, m, m.addMonths(1).addDays(-1), dept));
    // The whole span, plus a department without rows, where both sides must be empty.
    for (const QString &dept : {QString(), kDept, kBranch, QStringLiteral("无此部门")})
        QCOMPARE(linesOf(periodClosing(db, kStart.addDays(-40), end, dept)), plainClosing(db, kStart.addDays(-40), end, dept));
}

} // namespace

class CashDaySumsTest : public QObject {
    Q_OBJECT
private slots:
    void theClosingsReadTheDaySumsAsThePlainStatement()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedHistory(db, kDays);
        // The history reached every writer: collected, deleted, re-saved rows.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 现金帐表 WHERE 收款时间 > 收费时间")).toInt() > 10);
        // Rows received before kStart exist, so the early days are really tested.
        QVERIFY(!plainClosing(db, kStart.addDays(-30), kStart.addDays(-1), {}).isEmpty());
        QCOMPARE(store::cashDaySumsMismatches(db), qint64(0));
        compareEveryClosing(db);
        // The read statement is the day sums'.
        QVERIFY(dailyClosingQuery(db, kStart).sql.contains(store::kCashDaySums));
    }

    void aRowTakenAwayLeavesItsBusinessOutOfTheDay()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const qint64 id = unpaidCard(db, QStringLiteral("C1"), kStart, Money::fromYuan(300));
        const Receivable r = receivable(db, ReceivableKind::Card, QStringLiteral("C1"));
        collectReceivable(db, r, r.due, kStart, cashier());
        // The card counts in service and total, with four decimal places.
        QCOMPARE(linesOf(dailyClosing(db, kStart)), QStringList{kBusinessCard + QStringLiteral(" 300.0000 0.0000 0.0000 300.0000")});
        customers::deleteCard(db, int(id), manager());
        // After the deletion the day has no line at all, not a line of zeros.
        QCOMPARE(dailyClosing(db, kStart).size(), 0);
        QCOMPARE(store::cashDaySumsMismatches(db), qint64(0));
    }

    void anOlderDatabaseGetsItsDaySumsByTheUpgrade()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        seedHistory(db, 30);
        // Takes the database back to schema 11, before the day sums existed.
        testsupport::makeOlderSchema(db, 11);
        // The upgrade must apply exactly these steps, in this order.
        QCOMPARE(store::upgradeSchema(db), (QStringList{QStringLiteral("现金帐表日累计、车辆保养估算无客户 表"), QStringLiteral("检索简拼表 三元组索引 (SQLite FTS5 检索三元组, PostgreSQL pg_trgm)"),
                                                     QStringLiteral("权限: 客户资料导入"),
                                                     QStringLiteral("检索简拼表 一两个字的查找 (SQLite 检索三元组词, PostgreSQL 检索短片索引)"),
                                                     QStringLiteral("客户提醒日累计 表"), QStringLiteral("检索简拼表 长、调 按常用读音"),
                                                     QStringLiteral("业务流水分类月末累计、业务流水累计 表"),
                                                 QStringLiteral("检索简拼表 后片索引 (PostgreSQL)"),
                                                 QStringLiteral("业务流水年末累计 表"),
                                                 QStringLiteral("检索简拼表 后片三元组 (SQLite)"),
                                                 QStringLiteral("检索简拼表 三元组按种类分段 (SQLite)"), QStringLiteral("检索短片 函数 (PostgreSQL)")}));
        QVERIFY(store::checkSchema(db).isEmpty());
        // Thirty seeded days over two departments and several businesses give more than 30 day
        // rows built from existing rows.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 现金帐表日累计")).toInt() > 30);
        QCOMPARE(store::cashDaySumsMismatches(db), qint64(0));
        // Running step 12 again must not add onto the sums it already built.
        testsupport::runUpgradeStepAgain(db, 12);   // safe to run twice
        QCOMPARE(store::cashDaySumsMismatches(db), qint64(0));
        compareEveryClosing(db);
    }

    void theCheckFindsSumsOutOfStep()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addCashRow(db, QStringLiteral("S1"), kBusinessSale, kStart, Money::fromYuan(10), kDept, kStart);
        QCOMPARE(store::cashDaySumsMismatches(db), qint64(0));
        // The day sums do not follow this direct update, so the check finds one mismatch until
        // they are rebuilt.
        db.execWrite(QStringLiteral("UPDATE 现金帐表 SET 总收费金额 = 11"));
        QCOMPARE(store::cashDaySumsMismatches(db), qint64(1));
        store::rebuildCashDaySums(db);
        QCOMPARE(store::cashDaySumsMismatches(db), qint64(0));
    }
};

JC_TEST_MAIN(CashDaySumsTest)
#include "tst_cashdaysums.moc"
