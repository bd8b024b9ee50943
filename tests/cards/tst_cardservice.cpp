/*
 * Exercises the card and service-note services directly on a test database, without dialogs. Each
 * slot opens its own testsupport::TestDatabase, seeds cards through openCard with the opening()
 * template, then edits columns by SQL to reach a given number of uses or a given end date. The
 * tests cover card types, opening and its refusals, taking uses and expiring cards, walk-in and
 * other notes, the queries and their letter-case rule, the expiry sweep, card deletion and the
 * paged note list. A refused call is run through testsupport::refusal and compared with the
 * expected message, and most refusal tests also check that nothing was written.
 */
#include "customers/cards/cardservice.h"
#include "customers/consumption.h"
#include "customers/customerservice.h"
#include "customers/servicenotes/servicenotes.h"
#include "store/blankdb.h"
#include "store/ruleerror.h"

#include "tests/support/failingtable.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QTest>

using namespace customers;
using testsupport::count;
using testsupport::refusal;

namespace {

// A fixed day, so period ends, file dates and counters do not depend on the clock.
const QDate kToday(2026, 5, 20);
const QString kDept = store::kHeadOfficeName;

// The template card: 300 in cash at the head office, opened and starting on kToday and ending 30
// days later. Uses are 10 only for kinds that count uses and empty otherwise, which is the form
// those kinds are opened with.
CardOpening opening(const QString &number, const QString &plate, const QString &kind = kCountCard)
{
    CardOpening c;
    c.department = kDept;
    c.openedOn = kToday;
    c.number = number;
    c.kind = kind;
    c.plate = plate;
    c.typeName = QStringLiteral("洗车年卡");
    c.uses = kindCountsUses(kind) ? QStringLiteral("10") : QString();
    c.price = QStringLiteral("300");
    c.payment = QStringLiteral("现金");
    c.start = kToday;
    c.end = kToday.addDays(30);
    c.customer = QStringLiteral("张三");
    c.phone = QStringLiteral("13800000000");
    return c;
}

// Sets bought and taken together; 10 and 9, for example, leaves one use.
void setUses(store::Db &db, int id, int bought, int taken)
{
    db.execWrite(QStringLiteral("UPDATE 洗车卡信息表 SET 洗车卡可使用次数 = ?, 洗车卡已使用次数 = ? WHERE 流水号 = ?"),
                 {bought, taken, id});
}

// The column name is spliced into the SQL text, so callers pass only fixed column names.
QVariant cardValue(store::Db &db, int id, const QString &column)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM 洗车卡信息表 WHERE 流水号 = ?").arg(column), {id});
}

QVariant noteValue(store::Db &db, const QString &number, const QString &column)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM 美容单主表 WHERE 美容单编号 = ?").arg(column), {number});
}

// Plate, card id and card number all come from the Card, so the note matches its card unless a
// test changes the plate afterwards.
ServiceNote memberNote(const QString &number, const Card &card)
{
    ServiceNote n;
    n.number = number;
    n.department = kDept;
    n.date = kToday;
    n.plate = card.plate;
    n.type = ServiceType::Member;
    n.cardId = card.id;
    n.cardNumber = card.number;
    n.customer = card.customer;
    return n;
}

// A cash walk-in of a given amount and payment on a fixed plate; tests change fields of it to
// build the other cases.
ServiceNote walkInNote(const QString &number, const QString &amount, const QString &payment)
{
    ServiceNote n;
    n.number = number;
    n.department = kDept;
    n.date = kToday;
    n.plate = QStringLiteral("粤B99999");
    n.type = ServiceType::WalkIn;
    n.amount = amount;
    n.payment = payment;
    n.staff = QStringLiteral("李四");
    return n;
}

} // namespace

class CardServiceTest : public QObject {
    Q_OBJECT
private slots:
    // ---- card types ----

    void cardTypeDuplicateRefusedDescriptionEditSaved()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        // Uses a type with a description and one without, so the rename below has an existing name
        // to collide with.
        addCardType(db, {QStringLiteral("洗车年卡"), QStringLiteral("一年")}, QStringLiteral("小李"));
        addCardType(db, {QStringLiteral("洗车月卡"), {}}, QStringLiteral("小李"));
        QCOMPARE(refusal([&] { addCardType(db, {QStringLiteral("洗车年卡"), {}}, QStringLiteral("小李")); }), QStringLiteral("该会员卡名称已经存在于数据库中,不能重复建立相同名称的会员卡!"));
        // A name of a single space counts as empty.
        QCOMPARE(refusal([&] { addCardType(db, {QStringLiteral(" "), {}}, QStringLiteral("小李")); }), QStringLiteral("请输入会员卡名称,该项为必填项,谢谢合作!"));
        // Renaming onto another type is a duplicate; editing its own description is not.
        QCOMPARE(refusal([&] {
                     updateCardType(db, QStringLiteral("洗车月卡"), {QStringLiteral("洗车年卡"), {}}, QStringLiteral("小李"));
                 }),
                 QStringLiteral("该会员卡名称已经存在于数据库中,不能重复建立相同名称的会员卡!"));
        // Saving a type under its own name is not a duplicate, so its description can be edited.
        updateCardType(db, QStringLiteral("洗车年卡"), {QStringLiteral("洗车年卡"), QStringLiteral("两年")}, QStringLiteral("小李"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT 会员描述 FROM 会员类别信息表 WHERE 会员类别 = '洗车年卡'")).toString(),
                 QStringLiteral("两年"));
        QCOMPARE(testsupport::journalText(db), QStringLiteral("新增会员卡信息:洗车年卡"));
    }

    void cardTypeDeleteForManagersOnlyKeepsCards()
    {
        // A clerk is refused and the type stays. A manager then deletes it, while the card opened
        // with that type name is kept.
        testsupport::TestDatabase t;
        auto &db = t.db();
        addCardType(db, {QStringLiteral("洗车年卡"), {}}, QStringLiteral("小李"));
        openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1")), testsupport::clerk(), kToday);
        QCOMPARE(refusal([&] { deleteCardType(db, QStringLiteral("洗车年卡"), testsupport::clerk()); }),
                 QStringLiteral("只有经理或管理员才能删除会员卡信息!"));
        QCOMPARE(count(db, QStringLiteral("会员类别信息表")), 1);
        deleteCardType(db, QStringLiteral("洗车年卡"), testsupport::manager());
        QCOMPARE(count(db, QStringLiteral("会员类别信息表")), 0);
        QCOMPARE(count(db, QStringLiteral("洗车卡信息表"), QStringLiteral("洗车卡名称 = '洗车年卡'")), 1);
        QCOMPARE(testsupport::journalText(db), QStringLiteral("删除会员卡信息:洗车年卡"));
    }

    // A type another workstation deleted or renamed meanwhile: the save is refused and the
    // delete reports it, neither with a journal entry.
    void cardTypeChangedElsewhereWritesNoJournal()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        addCardType(db, {QStringLiteral("洗车年卡"), {}}, QStringLiteral("小李"));
        // The raw rename turns the name the caller holds into a stale one, as another
        // workstation's edit would.
        db.execWrite(QStringLiteral("UPDATE 会员类别信息表 SET 会员类别 = '洗车季卡'"));
        const int journal = count(db, QStringLiteral("操作流水表"));
        QCOMPARE(refusal([&] {
                     updateCardType(db, QStringLiteral("洗车年卡"), {QStringLiteral("洗车年卡"), QStringLiteral("两年")},
                                    QStringLiteral("小李"));
                 }),
                 QStringLiteral("该会员卡信息已被其他用户删除或修改,修改没有保存!"));
        // Delete of the stale name returns false rather than refusing.
        QVERIFY(!deleteCardType(db, QStringLiteral("洗车年卡"), testsupport::manager()));
        QCOMPARE(count(db, QStringLiteral("操作流水表")), journal);
        // The description is still NULL, so the refused update wrote nothing.
        QCOMPARE(count(db, QStringLiteral("会员类别信息表"), QStringLiteral("会员类别 = '洗车季卡' AND 会员描述 IS NULL")), 1);
        // Only the delete of the current name succeeds, and it is the one write that adds a
        // journal row.
        QVERIFY(deleteCardType(db, QStringLiteral("洗车季卡"), testsupport::manager()));
        QCOMPARE(count(db, QStringLiteral("操作流水表")), journal + 1);
    }

    // ---- opening ----

    void openingWritesCardRecordCashAndConsumption_data()
    {
        // stored is the plate's customer record before the opening, exactly as written to the
        // table; an empty value means no record exists.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");     // the plate's record before, as stored (empty: none)
        QTest::addColumn<QString>("payment");
        QTest::addColumn<bool>("endOnRecord");
        QTest::newRow("count card, new plate") << kCountCard << QString() << QStringLiteral("现金") << false;
        QTest::newRow("time card, known plate") << kTimeCard << QStringLiteral("粤B1") << QStringLiteral("现金") << true;
        QTest::newRow("count-and-time, new plate, unpaid") << kCountAndTimeCard << QString() << QStringLiteral("未付款") << true;
        // 粤b1 is stored and 粤B1 is opened. The lookup still finds the record, and the opening
        // updates it under its stored key instead of adding a second one.
        QTest::newRow("time card, plate stored in lower case") << kTimeCard << QStringLiteral("粤b1") << QStringLiteral("现金") << true;
    }
    void openingWritesCardRecordCashAndConsumption()
    {
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(QString, payment);
        QFETCH(bool, endOnRecord);
        testsupport::TestDatabase t;
        auto &db = t.db();
        const bool plateKnown = !stored.isEmpty();
        if (plateKnown)
            db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名, 建档时间, 建档部门) VALUES (?,?,?,?)"),
                         {stored, QStringLiteral("旧名"), QDate(2020, 1, 1), QStringLiteral("甲")});
        // key is the spelling under which the record lives: the stored one if there is one, else
        // the plate as opened.
        const QString key = plateKnown ? stored : QStringLiteral("粤B1");
        // plateOwner finds a record for 粤B1 exactly when one was stored, whatever its letter case.
        QCOMPARE(plateOwner(db, QStringLiteral("粤B1")).has_value(), plateKnown);
        CardOpening c = opening(QStringLiteral("C1"), QStringLiteral("粤B1"), kind);
        c.payment = payment;
        const int id = openCard(db, c, testsupport::clerk(), kToday);

        const QVariantMap row = cardRow(db, id);
        QCOMPARE(row.value(QStringLiteral("洗车卡类别")).toString(), kind);
        // The count of uses is stored only for kinds that count uses, and the end date only for
        // kinds with a period; the rest stay NULL.
        QCOMPARE(row.value(QStringLiteral("洗车卡可使用次数")).isNull(), !kindCountsUses(kind));
        QCOMPARE(row.value(QStringLiteral("洗车卡结束使用时间")).isNull(), !kindHasPeriod(kind));
        QCOMPARE(row.value(QStringLiteral("洗车卡已使用次数")).toInt(), 0);
        // 未付款 is the one payment the test treats as unpaid.
        const bool paid = payment != QStringLiteral("未付款");
        QCOMPARE(store::toBool(row.value(QStringLiteral("付款标志"))), paid);

        // One record, the one found, written by its key.
        QCOMPARE(count(db, QStringLiteral("客户信息表")), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 客户姓名 FROM 客户信息表 WHERE 车牌号码 = ?"), {key}).toString(),
                 QStringLiteral("张三"));
        QCOMPARE(store::toDate(db.scalar(QStringLiteral("SELECT 建档时间 FROM 客户信息表 WHERE 车牌号码 = ?"), {key})),
                 plateKnown ? QDate(2020, 1, 1) : kToday);
        const QDate recordEnd = store::toDate(db.scalar(QStringLiteral("SELECT 冼车卡时间 FROM 客户信息表")));
        // For kinds with a period, the customer record carries the card's end, kToday + 30, in
        // 冼车卡时间. A count card leaves it null.
        QCOMPARE(recordEnd, endOnRecord ? kToday.addDays(30) : QDate());

        // The opening charge uses the card number as document number and the full price. It is
        // received, with a receipt time, only when paid, and has the clerk as collector.
        auto cash = db.one(QStringLiteral("SELECT 单据编号, 业务名称, 总收费金额, 收费标志, 收款时间, 收费人 FROM 现金帐表"));
        QVERIFY(cash);
        QCOMPARE(cash->value(0).toString(), QStringLiteral("C1"));
        QCOMPARE(cash->value(1).toString(), QStringLiteral("会员卡开卡收费"));
        QCOMPARE(store::Money::fromVariant(cash->value(2)), store::Money::fromYuan(300));
        QCOMPARE(store::toBool(cash->value(3)), paid);
        QCOMPARE(cash->value(4).isNull(), !paid);
        QCOMPARE(cash->value(5).toString(), QStringLiteral("小李"));
        QCOMPARE(count(db, QStringLiteral("客户消费表"), QStringLiteral("消费类型 = '会员开卡' AND 车牌号码 = '粤B1'")), 1);
        QCOMPARE(testsupport::journalText(db), QStringLiteral("会员开卡,会员卡号是:C1"));
    }

    void openingRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("existing number") << "number" << "C0" << QStringLiteral("该卡号已经存在,不能使用重复的卡号,请重输!");
        QTest::newRow("empty number") << "number" << "" << QStringLiteral("请输入会员卡卡号,谢谢合作!");
        // Thirteen ASCII digits are one byte over the 12-byte limit.
        QTest::newRow("number of 13 bytes") << "number" << "1234567890123" << QStringLiteral("会员卡编号最长12个字节(6个汉字),请重新输入!");
        QTest::newRow("empty plate") << "plate" << "" << QStringLiteral("请输入车牌号码,谢谢合作!");
        // Counting a Chinese character as two bytes, as the message does: 粤 is 2 bytes, and B with
        // ten digits adds 11, giving 13 bytes, one over the limit.
        QTest::newRow("plate of 13 bytes") << "plate" << "粤B1234567890" << QStringLiteral("车牌号码最长12个字节(6个汉字),请重新输入!");
        QTest::newRow("empty price") << "price" << "" << QStringLiteral("开卡金额填写不正确认,请重新填写,谢谢合作!");
        // Uses must be a whole number above zero, so both 0 and 2.5 are refused with the same
        // message.
        QTest::newRow("zero uses") << "uses" << "0" << QStringLiteral("会员卡可使用次数填写不正确,请重新增写!");
        QTest::newRow("uses not whole") << "uses" << "2.5" << QStringLiteral("会员卡可使用次数填写不正确,请重新增写!");
        QTest::newRow("phone of 25 bytes") << "phone" << "1234567890123456789012345" << QStringLiteral("联系电话最长24个字节(12个汉字),请重新输入!");
    }
    void openingRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        testsupport::TestDatabase t;
        auto &db = t.db();
        // C0 is opened first so the existing-number case has something to collide with.
        // Afterwards, counts of 1 show the refused opening wrote neither a card nor a charge.
        openCard(db, opening(QStringLiteral("C0"), QStringLiteral("粤B0")), testsupport::clerk(), kToday);
        CardOpening c = opening(QStringLiteral("C1"), QStringLiteral("粤B1"));
        if (field == "number") c.number = value;
        if (field == "plate") c.plate = value;
        if (field == "price") c.price = value;
        if (field == "uses") c.uses = value;
        if (field == "phone") c.phone = value;
        QCOMPARE(refusal([&] { openCard(db, c, testsupport::clerk(), kToday); }), message);
        QCOMPARE(count(db, QStringLiteral("洗车卡信息表")), 1);
        QCOMPARE(count(db, QStringLiteral("现金帐表")), 1);
    }

    // A price of zero is accepted. With renewal set, the same number C1 gets a second row with a
    // larger id, and both rows stay.
    void openingAcceptsZeroPriceAndRenewal()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        const int first = openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1")), testsupport::clerk(), kToday);
        CardOpening again = opening(QStringLiteral("C1"), QStringLiteral("粤B1"));
        again.price = QStringLiteral("0");
        again.renewal = true;
        const int second = openCard(db, again, testsupport::clerk(), kToday);
        QVERIFY(second > first);
        QCOMPARE(cardRow(db, second).value(QStringLiteral("洗车卡号")).toString(), QStringLiteral("C1"));
        QCOMPARE(count(db, QStringLiteral("洗车卡信息表"), QStringLiteral("洗车卡号 = 'C1'")), 2);
    }

    // Inserts into 现金帐表 are made to fail, so openCard throws DbError. The card row, the customer
    // name, the record's card end and the consumption row then all stay as before, which shows the
    // opening's writes are undone together.
    void failingCashBookLeavesNoCardNorCustomerChange()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名) VALUES ('粤B1', '旧名')"));
        {
            // The failure lasts only for this block; the checks below run after broken is
            // destroyed.
            testsupport::FailingTable broken(db, QStringLiteral("现金帐表"), testsupport::FailingTable::Insert);
            QVERIFY_THROWS_EXCEPTION(store::DbError, openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1"), kTimeCard),
                                                               testsupport::clerk(), kToday));
        }
        QCOMPARE(count(db, QStringLiteral("洗车卡信息表")), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT 客户姓名 FROM 客户信息表")).toString(), QStringLiteral("旧名"));
        QVERIFY(db.scalar(QStringLiteral("SELECT 冼车卡时间 FROM 客户信息表")).isNull());
        QCOMPARE(count(db, QStringLiteral("客户消费表")), 0);
    }

    // ---- card use ----

    void lastUseOfCountCardExpiresIt()
    {
        // Uses 10 bought and 9 taken. The check passes and the save reports lastUse, raises the
        // used count to 10 and expires the card. The note records 10 used, 0 left and type 刷卡, and
        // a member use writes no service charge.
        testsupport::TestDatabase t;
        auto &db = t.db();
        const int id = openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1")), testsupport::clerk(), kToday);
        setUses(db, id, 10, 9);
        const auto card = activeCardByNumber(db, QStringLiteral("C1"));
        QVERIFY(card);
        // An empty message means the card may be used.
        QCOMPARE(checkAndExpireCard(db, *card, kToday), QString());
        const QString no = beginServiceNote(db, kDept, kToday);
        const ServiceNoteSaved saved = saveServiceNote(db, memberNote(no, *card), testsupport::clerk(), kToday);
        QVERIFY(saved.lastUse);
        QCOMPARE(cardValue(db, id, QStringLiteral("洗车卡已使用次数")).toInt(), 10);
        QVERIFY(store::toBool(cardValue(db, id, QStringLiteral("过期标志"))));
        QCOMPARE(noteValue(db, no, QStringLiteral("已用次数")).toInt(), 10);
        QCOMPARE(noteValue(db, no, QStringLiteral("剩余次数")).toInt(), 0);
        QCOMPARE(noteValue(db, no, QStringLiteral("类型")).toString(), QStringLiteral("刷卡"));
        QVERIFY(store::toBool(noteValue(db, no, QStringLiteral("会员服务"))));
        QCOMPARE(testsupport::journalText(db), QStringLiteral("录入洗车收费单:") + no);
        // Swiped again: no active row.
        QVERIFY(!activeCardByNumber(db, QStringLiteral("C1")));
        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("业务名称 = '汽车美容服务'")), 0);
    }

    // bought is not written for time cards, which store no count. An invalid end keeps the period
    // from opening, kToday + 30. An end of today still passes and yesterday fails. The
    // count-and-time case ending today fails only on its uses.
    void cardChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("bought");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("message");
        const QDate yesterday = kToday.addDays(-1);
        QTest::newRow("count card with uses left") << kCountCard << 10 << 3 << QDate() << QString();
        QTest::newRow("count card used up") << kCountCard << 10 << 10 << QDate() << QStringLiteral("该洗车卡的可使用次数已经全用完,不能再享受洗车卡服务!");
        QTest::newRow("time card ended yesterday") << kTimeCard << 0 << 4 << yesterday << QStringLiteral("该洗车卡的最后使用期限已过了,不能再享受洗车卡服务!");
        QTest::newRow("time card ends today") << kTimeCard << 0 << 4 << kToday << QString();
        QTest::newRow("count-and-time used up") << kCountAndTimeCard << 5 << 5 << kToday << QStringLiteral("该洗车卡的可使用次数已经全用完,不能再享受洗车卡服务!");
        QTest::newRow("count-and-time period over") << kCountAndTimeCard << 5 << 1 << yesterday << QStringLiteral("该洗车卡的最后使用期限已过了,不能再享受洗车卡服务!");
    }
    void cardChecks()
    {
        QFETCH(QString, kind);
        QFETCH(int, bought);
        QFETCH(int, taken);
        QFETCH(QDate, end);
        QFETCH(QString, message);
        testsupport::TestDatabase t;
        auto &db = t.db();
        const int id = openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1"), kind), testsupport::clerk(), kToday);
        // Time cards get only their used count, since their count of uses is stored as NULL.
        if (kindCountsUses(kind))
            setUses(db, id, bought, taken);
        else
            db.execWrite(QStringLiteral("UPDATE 洗车卡信息表 SET 洗车卡已使用次数 = ? WHERE 流水号 = ?"), {taken, id});
        if (end.isValid())
            db.execWrite(QStringLiteral("UPDATE 洗车卡信息表 SET 洗车卡结束使用时间 = ? WHERE 流水号 = ?"), {end, id});
        const auto card = activeCardByPlate(db, QStringLiteral("粤B1"));
        QVERIFY(card);
        QCOMPARE(checkAndExpireCard(db, *card, kToday), message);
        // Any non-empty message comes with 过期标志 set on the card.
        QCOMPARE(store::toBool(cardValue(db, id, QStringLiteral("过期标志"))), !message.isEmpty());
        // The save takes the use in one statement whatever the panel showed.
        const QString no = beginServiceNote(db, kDept, kToday);
        // On success the save adds exactly one use, so a count card at 10 bought and 3 taken ends
        // at 4 taken. 剩余次数 stays null for time cards.
        if (message.isEmpty()) {
            saveServiceNote(db, memberNote(no, *card), testsupport::clerk(), kToday);
            QCOMPARE(cardValue(db, id, QStringLiteral("洗车卡已使用次数")).toInt(), taken + 1);
            QCOMPARE(noteValue(db, no, QStringLiteral("剩余次数")).isNull(), !kindCountsUses(kind));
        } else {
            // A refused check gives the same message on save, and the begun note row is left
            // blank.
            QCOMPARE(refusal([&] { saveServiceNote(db, memberNote(no, *card), testsupport::clerk(), kToday); }), message);
            QVERIFY(noteValue(db, no, QStringLiteral("车牌号码")).isNull());
        }
    }

    // Two connections both see one use left. The first save takes it. The second is refused by the
    // save itself, although its Card still shows the use, and its note stays blank.
    void twoWorkstationsTakeTheLastUse()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        auto other = t.connect();
        const int id = openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1")), testsupport::clerk(), kToday);
        setUses(db, id, 10, 9);
        // Both panels show the card with one use left.
        const Card seenHere = *activeCardByNumber(db, QStringLiteral("C1"));
        const Card seenThere = *activeCardByNumber(*other, QStringLiteral("C1"));
        const QString first = beginServiceNote(db, kDept, kToday);
        const QString second = beginServiceNote(*other, kDept, kToday);
        saveServiceNote(db, memberNote(first, seenHere), testsupport::clerk(), kToday);
        QCOMPARE(refusal([&] { saveServiceNote(*other, memberNote(second, seenThere), testsupport::clerk(), kToday); }),
                 QStringLiteral("该洗车卡的可使用次数已经全用完,不能再享受洗车卡服务!"));
        // Only one note was saved as a member service.
        QCOMPARE(count(db, QStringLiteral("美容单主表"), QStringLiteral("会员服务 = 1")), 1);
        QCOMPARE(cardValue(db, id, QStringLiteral("洗车卡已使用次数")).toInt(), 10);
        QVERIFY(noteValue(db, second, QStringLiteral("车牌号码")).isNull());
    }

    // An old row is used up beside a same-number renewal. The plate lookup returns the old row,
    // the check expires only that row, and afterwards the number lookup returns the renewal.
    void usedUpRowExpiresAloneBesideItsRenewal()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        const int old = openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1")), testsupport::clerk(), kToday);
        setUses(db, old, 10, 10);
        CardOpening renewal = opening(QStringLiteral("C1"), QStringLiteral("粤B1"));
        renewal.renewal = true;
        const int fresh = openCard(db, renewal, testsupport::clerk(), kToday);
        const auto card = activeCardByPlate(db, QStringLiteral("粤B1"));
        QCOMPARE(card->id, old);
        QCOMPARE(checkAndExpireCard(db, *card, kToday), QStringLiteral("该洗车卡的可使用次数已经全用完,不能再享受洗车卡服务!"));
        QVERIFY(store::toBool(cardValue(db, old, QStringLiteral("过期标志"))));
        QVERIFY(!store::toBool(cardValue(db, fresh, QStringLiteral("过期标志"))));
        QCOMPARE(activeCardByNumber(db, QStringLiteral("C1"))->id, fresh);
    }

    void cardOfAnotherVehicleIsRefused()
    {
        // The card belongs to 粤B1 while the note is for 粤B2, so the save refuses.
        testsupport::TestDatabase t;
        auto &db = t.db();
        openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1")), testsupport::clerk(), kToday);
        Card card = *activeCardByNumber(db, QStringLiteral("C1"));
        const QString no = beginServiceNote(db, kDept, kToday);
        ServiceNote n = memberNote(no, card);
        n.plate = QStringLiteral("粤B2");
        QCOMPARE(refusal([&] { saveServiceNote(db, n, testsupport::clerk(), kToday); }), QStringLiteral("该洗车卡不属于该辆车辆使用,请重新输入!"));
    }

    // ---- walk-in and other notes ----

    void walkInAndOtherNotes_data()
    {
        // With cash, the note is paid and one cash row is received. On account, it is unpaid and
        // its cash row is not received. With 其他, it is paid, with no cash row and no charge.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<int>("cashRows");
        QTest::addColumn<bool>("received");
        QTest::newRow("cash") << int(ServiceType::WalkIn) << QStringLiteral("现金") << true << 1 << true;
        QTest::newRow("on account") << int(ServiceType::WalkIn) << QStringLiteral("记帐") << false << 1 << false;
        QTest::newRow("other") << int(ServiceType::Other) << QString() << true << 0 << false;
    }
    void walkInAndOtherNotes()
    {
        QFETCH(int, type);
        QFETCH(QString, payment);
        QFETCH(bool, paid);
        QFETCH(int, cashRows);
        QFETCH(bool, received);
        testsupport::TestDatabase t;
        auto &db = t.db();
        const QString no = beginServiceNote(db, kDept, kToday);
        ServiceNote n = walkInNote(no, QStringLiteral("30"), payment);
        // The data row's type replaces the WalkIn set by walkInNote.
        n.type = ServiceType(type);
        saveServiceNote(db, n, testsupport::clerk(), kToday);
        QCOMPARE(store::toBool(noteValue(db, no, QStringLiteral("付款标志"))), paid);
        const store::Money charged = store::Money::fromVariant(noteValue(db, no, QStringLiteral("收费金额")));
        // An other-type note stores a zero charge although 30 was given.
        QCOMPARE(charged, cashRows ? store::Money::fromYuan(30) : store::Money());
        // The cash row uses the note number as its document number and the service as its business
        // name.
        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("单据编号 = ? AND 业务名称 = '汽车美容服务'"), {no}), cashRows);
        QCOMPARE(count(db, QStringLiteral("客户消费表"), QStringLiteral("消费类型 = '汽车美容服务'")), cashRows);
        if (cashRows) {
            QCOMPARE(store::toBool(db.scalar(QStringLiteral("SELECT 收费标志 FROM 现金帐表"))), received);
            QCOMPARE(store::Money::fromVariant(db.scalar(QStringLiteral("SELECT 收费金额 FROM 客户消费表"))),
                     store::Money::fromYuan(30));
            // For walk-ins, the note's 类型 holds the payment name.
            QCOMPARE(noteValue(db, no, QStringLiteral("类型")).toString(), payment);
        } else {
            QCOMPARE(noteValue(db, no, QStringLiteral("类型")).toString(), QStringLiteral("其他"));
        }
    }

    void saveRefusals_data()
    {
        // Each row breaks one field of an otherwise valid cash walk-in. 0.00 counts as no amount,
        // the payment may only be 现金 or 记帐, a member note needs a card, and a number never begun
        // is refused.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("no plate") << "plate" << QStringLiteral("请输入洗车的车牌号码然后录入相关的数据再进行保存!");
        QTest::newRow("no amount") << "amount" << QStringLiteral("金额输入出错,请重新输入!谢谢合作!");
        QTest::newRow("zero amount") << "zero" << QStringLiteral("金额输入出错,请重新输入!谢谢合作!");
        QTest::newRow("typed payment") << "payment" << QStringLiteral("付款方式只能是现金或记帐!");
        QTest::newRow("no service type") << "type" << QStringLiteral("请选择服务类型(会员、散客或其他)!");
        QTest::newRow("member without card") << "member" << QStringLiteral("没有可以使用的会员卡,请刷卡或输入会员卡号!");
        QTest::newRow("not begun") << "number" << QStringLiteral("您还没有创建一张美容单不能进行保存操作!");
    }
    void saveRefusals()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        testsupport::TestDatabase t;
        auto &db = t.db();
        const QString no = beginServiceNote(db, kDept, kToday);
        ServiceNote n = walkInNote(no, QStringLiteral("30"), QStringLiteral("现金"));
        if (what == "plate") n.plate.clear();
        if (what == "amount") n.amount.clear();
        if (what == "zero") n.amount = QStringLiteral("0.00");
        if (what == "payment") n.payment = QStringLiteral("支票");
        if (what == "type") n.type = ServiceType::None;
        if (what == "member") n.type = ServiceType::Member;
        // A number that no beginServiceNote returned, so there is no blank row to save into.
        if (what == "number") n.number = QStringLiteral("000099999999");
        QCOMPARE(refusal([&] { saveServiceNote(db, n, testsupport::clerk(), kToday); }), message);
        // The begun row stays blank and no charge is written.
        QVERIFY(noteValue(db, no, QStringLiteral("车牌号码")).isNull());
        QCOMPARE(count(db, QStringLiteral("现金帐表")), 0);
    }

    // Note numbers are twelve digits and count up per department. Abandoning deletes the blank row
    // but does not move the counter back, so the next begin gets 000000000002.
    void abandonRemovesBlankRowCounterStaysAdvanced()
    {
        testsupport::TestDatabase t;
        auto &db = t.db();
        const QString first = beginServiceNote(db, kDept, kToday);
        QCOMPARE(first, QStringLiteral("000000000001"));
        abandonServiceNote(db, first);
        QCOMPARE(count(db, QStringLiteral("美容单主表")), 0);
        QCOMPARE(beginServiceNote(db, kDept, kToday), QStringLiteral("000000000002"));
        // A saved note is never removed.
        const QString saved = QStringLiteral("000000000002");
        saveServiceNote(db, walkInNote(saved, QStringLiteral("10"), QStringLiteral("现金")), testsupport::clerk(), kToday);
        abandonServiceNote(db, saved);
        QCOMPARE(count(db, QStringLiteral("美容单主表")), 1);
    }

    // ---- queries, sweep, delete ----

    void cardQueryByNumberIgnoresDatesByNameUsesThem()
    {
        // The card is opened 100 days ago and the window covers the last 30. By number and by
        // plate it is found regardless of dates; by type name the window applies and it is missed.
        // Expired with this text gives no query, counted as −1, and Active with no text finds
        // none.
        testsupport::TestDatabase t;
        auto &db = t.db();
        CardOpening old = opening(QStringLiteral("C1"), QStringLiteral("粤B1"));
        old.openedOn = kToday.addDays(-100);
        openCard(db, old, testsupport::clerk(), kToday);
        const QDate from = kToday.addDays(-30);
        // Wraps each query as a subquery to count its rows; −1 marks that cardQuery returned
        // nothing.
        const auto rows = [&](CardQueryBy by, const QString &text) {
            const auto q = cardQuery(by, text, from, kToday);
            return q ? count(db, QStringLiteral("(%1) x").arg(q->sql), QStringLiteral("1=1"), q->params) : -1;
        };
        QCOMPARE(rows(CardQueryBy::Number, QStringLiteral("C1")), 1);
        QCOMPARE(rows(CardQueryBy::Plate, QStringLiteral("粤B1")), 1);
        QCOMPARE(rows(CardQueryBy::TypeName, QStringLiteral("洗车年卡")), 0);
        QCOMPARE(rows(CardQueryBy::Expired, QStringLiteral("x")), -1);
        QCOMPARE(rows(CardQueryBy::Active, QString()), 0);
    }

    // The one letter-case rule: plates and card numbers without case, names, types and
    // departments as typed; a card opened with a number in small letters keeps it in capitals.
    void queriesFollowTheLetterCaseRule_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("card number as opened") << "card number" << "k7" << 1;
        QTest::newRow("card number in capitals") << "card number" << "K7" << 1;
        QTest::newRow("card plate in another case") << "card plate" << "粤B7" << 1;
        QTest::newRow("card type as typed") << "card type" << "vip卡" << 1;
        QTest::newRow("card type in another case") << "card type" << "VIP卡" << 0;
        QTest::newRow("card department as typed") << "card department" << "abc店" << 1;
        QTest::newRow("card department in another case") << "card department" << "ABC店" << 0;
        QTest::newRow("service note plate in another case") << "note plate" << "粤B7" << 1;
        QTest::newRow("service note department as typed") << "note department" << "abc店" << 1;
        QTest::newRow("customer name as typed") << "customer name" << "mr王" << 1;
        QTest::newRow("customer name in another case") << "customer name" << "MR王" << 0;
        QTest::newRow("consumption plate in another case") << "consumption plate" << "粤B7" << 1;
        QTest::newRow("consumption name as typed") << "consumption name" << "mr王" << 1;
        QTest::newRow("active card of a number in small letters") << "active number" << "k7" << 1;
        QTest::newRow("active card of a plate in another case") << "active plate" << "粤B7" << 1;
    }
    void queriesFollowTheLetterCaseRule()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(int, rows);
        testsupport::TestDatabase t;
        auto &db = t.db();
        // A second department with small letters in its name and a note counter at zero, so notes
        // can be begun there.
        db.execWrite(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称, 最后美容单号) VALUES ('0009', 'abc店', '00000000')"));
        CardOpening c = opening(QStringLiteral("k7"), QStringLiteral("粤b7"));
        c.typeName = QStringLiteral("vip卡");
        c.department = QStringLiteral("abc店");
        c.customer = QStringLiteral("mr王");
        openCard(db, c, testsupport::clerk(), kToday);
        // Opened as k7, the number is stored as K7.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 洗车卡号 FROM 洗车卡信息表")).toString(), QStringLiteral("K7"));
        const QString note = beginServiceNote(db, QStringLiteral("abc店"), kToday);
        // Found by its capitalised number, then saved as a member note of the second department.
        ServiceNote n = memberNote(note, *activeCardByNumber(db, QStringLiteral("K7")));
        n.department = QStringLiteral("abc店");
        saveServiceNote(db, n, testsupport::clerk(), kToday);
        // Counts the rows of any list query as a subquery, with its bound parameters.
        const auto counted = [&](const store::ListQuery &q) {
            return count(db, QStringLiteral("(%1) x").arg(q.sql), QStringLiteral("1=1"), q.params);
        };
        const QDate from = kToday.addDays(-1);
        int found = -1;
        if (query == QStringLiteral("card number"))
            found = counted(*cardQuery(CardQueryBy::Number, text, from, kToday));
        else if (query == QStringLiteral("card plate"))
            found = counted(*cardQuery(CardQueryBy::Plate, text, from, kToday));
        else if (query == QStringLiteral("card type"))
            found = counted(*cardQuery(CardQueryBy::TypeName, text, from, kToday));
        else if (query == QStringLiteral("card department"))
            found = counted(*cardQuery(CardQueryBy::Department, text, from, kToday));
        else if (query == QStringLiteral("note plate"))
            found = counted(serviceNoteQuery(NoteQueryBy::Plate, text, QString(), from, kToday));
        else if (query == QStringLiteral("note department"))
            found = counted(serviceNoteQuery(NoteQueryBy::Department, text, QString(), from, kToday));
        else if (query == QStringLiteral("customer name"))
            found = counted(customerQuery(db, CustomerQueryBy::Name, text, from, kToday).record);
        else if (query == QStringLiteral("consumption plate"))
            found = counted(*consumptionQuery(db, ConsumptionBy::Plate, text, from, kToday)) > 0 ? 1 : 0;
        else if (query == QStringLiteral("consumption name"))
            found = counted(*consumptionQuery(db, ConsumptionBy::Name, text, from, kToday)) > 0 ? 1 : 0;
        else if (query == QStringLiteral("active number"))
            found = activeCardByNumber(db, text) ? 1 : 0;
        else if (query == QStringLiteral("active plate"))
            found = activeCardByPlate(db, text) ? 1 : 0;
        QCOMPARE(found, rows);
    }

    void sweepExpiresUsedUpNotUnusedPastEnd()
    {
        // The count card at 5 of 5 uses is swept and the sweep reports 1. The time card three days
        // past its end, with no uses taken, keeps 过期标志 unset.
        testsupport::TestDatabase t;
        auto &db = t.db();
        const int used = openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1")), testsupport::clerk(), kToday);
        setUses(db, used, 5, 5);
        CardOpening time = opening(QStringLiteral("C2"), QStringLiteral("粤B2"), kTimeCard);
        time.end = kToday.addDays(-3);
        const int unused = openCard(db, time, testsupport::clerk(), kToday);
        QCOMPARE(sweepExpiredCards(db, kToday), 1);
        QVERIFY(store::toBool(cardValue(db, used, QStringLiteral("过期标志"))));
        QVERIFY(!store::toBool(cardValue(db, unused, QStringLiteral("过期标志"))));
    }

    void deleteBesideSameDayRenewalTakesOneCharge()
    {
        // A clerk is refused and a manager deletes the first of two same-day openings of C1. One
        // card row and one opening charge remain, while both consumption rows stay.
        testsupport::TestDatabase t;
        auto &db = t.db();
        const int first = openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1")), testsupport::clerk(), kToday);
        CardOpening renewal = opening(QStringLiteral("C1"), QStringLiteral("粤B1"));
        renewal.renewal = true;
        openCard(db, renewal, testsupport::clerk(), kToday);
        QCOMPARE(refusal([&] { deleteCard(db, first, testsupport::clerk()); }), QStringLiteral("只有经理或管理员才能删除会员卡!"));
        deleteCard(db, first, testsupport::manager());
        QCOMPARE(count(db, QStringLiteral("洗车卡信息表")), 1);
        QCOMPARE(count(db, QStringLiteral("现金帐表"), QStringLiteral("业务名称 = '会员卡开卡收费'")), 1);
        QCOMPARE(count(db, QStringLiteral("客户消费表"), QStringLiteral("消费类型 = '会员开卡'")), 2);
        QCOMPARE(testsupport::journalText(db), QStringLiteral("删除会员卡,卡号:C1"));
    }

    void noteListReadsPageByPageAndTotalsTheWhole()
    {
        // 300 notes, odd numbers charged 10 and even ones 0. The first run loads kPageRows rows,
        // one fetchMore loads the rest up to 300, and the totals cover every row: 150 × 10 = 1500.
        testsupport::TestDatabase t;
        auto &db = t.db();
        db.begin();
        for (int i = 1; i <= 300; ++i)
            db.execWrite(QStringLiteral("INSERT INTO 美容单主表 (美容单编号, 服务部门, 服务时间, 车牌号码, 收费金额) VALUES (?,?,?,?,?)"),
                         {QStringLiteral("0000%1").arg(i, 8, 10, QLatin1Char('0')), kDept, kToday, QStringLiteral("粤B1"),
                          store::Money::fromYuan(i % 2 ? 10 : 0).toVariant()});
        db.commit();
        ServiceNoteListModel model(db);
        model.run(serviceNoteFilter(NoteQueryBy::Department, kDept, {}, kToday, kToday));
        QCOMPARE(model.rowCount(), ServiceNoteListModel::kPageRows);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(model.rowCount(), 300);
        QVERIFY(!model.canFetchMore({}));
        // The last row is note 000000000300, so rows come in the order the notes were numbered.
        QCOMPARE(model.data(model.index(299, 0)).toString(), QStringLiteral("000000000300"));
        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("收费金额"));
        const ServiceNoteListModel::Totals totals = model.totals();
        QCOMPARE(totals.rows, 300);
        QCOMPARE(totals.charged, store::Money::fromYuan(1500));
        // A number filter replaces the earlier result with the single matching note.
        model.run(serviceNoteNumberFilter(QStringLiteral("000000000007")));
        QCOMPARE(model.rowCount(), 1);
    }

    void noteQueryByOpeningDepartmentListsMemberNotes()
    {
        // One member note and one cash walk-in, both today. Querying by department with the card's
        // opening department lists only the member note, and by service department both. By plate,
        // the walk-in plate finds the walk-in. A window with no notes gives an empty list.
        testsupport::TestDatabase t;
        auto &db = t.db();
        openCard(db, opening(QStringLiteral("C1"), QStringLiteral("粤B1")), testsupport::clerk(), kToday);
        const QString member = beginServiceNote(db, kDept, kToday);
        saveServiceNote(db, memberNote(member, *activeCardByNumber(db, QStringLiteral("C1"))), testsupport::clerk(), kToday);
        const QString walkIn = beginServiceNote(db, kDept, kToday);
        saveServiceNote(db, walkInNote(walkIn, QStringLiteral("20"), QStringLiteral("现金")), testsupport::clerk(), kToday);
        const auto numbers = [&](const store::ListQuery &q) {
            QStringList out;
            QSqlQuery rows = db.exec(q.sql, q.params);
            while (rows.next())
                out << rows.value(QStringLiteral("美容单编号")).toString();
            return out;
        };
        QCOMPARE(numbers(serviceNoteQuery(NoteQueryBy::Department, QString(), kDept, kToday, kToday)), QStringList{member});
        QCOMPARE(numbers(serviceNoteQuery(NoteQueryBy::Department, kDept, QString(), kToday, kToday)),
                 (QStringList{member, walkIn}));
        // A second argument of a single space filters nothing out.
        QCOMPARE(numbers(serviceNoteQuery(NoteQueryBy::Plate, QStringLiteral("粤B99999"), QStringLiteral(" "), kToday, kToday)),
                 QStringList{walkIn});
        QCOMPARE(numbers(serviceNoteQuery(NoteQueryBy::Plate, QString(), QString(), kToday.addDays(1), kToday.addDays(2))),
                 QStringList{});
    }
};

JC_TEST_MAIN(CardServiceTest)
#include "tst_cardservice.moc"
