/*
 * Keeps membership cards and their types. Card types can be added, renamed and deleted. Opening a
 * card happens in one transaction: it inserts the card, creates or updates the plate's customer
 * record, and books a cash-book charge, a consumption row and a journal entry. Taking a use is one
 * conditional UPDATE followed by a re-read. Each write function opens a store::Transaction and
 * commits it as its last step, after every check and write. A card's kind decides its checks:
 * count kinds limit uses and period kinds limit dates.
 */
#include "customers/cards/cardservice.h"
#include "store/searchkeys.h"
#include "store/reminderdays.h"
#include "customers/customerrecords.h"
#include "customers/customerservice.h"

#include "store/cashbook.h"
#include "store/cashdaysums.h"
#include "store/journal.h"
#include "store/lettercase.h"
#include "store/ruleerror.h"

#include <QSqlRecord>

namespace customers {

namespace {

const QString kCardTable = QStringLiteral("洗车卡信息表");
const QString kOpeningBusiness = QStringLiteral("会员卡开卡收费");

// A null of date type, for date columns left empty.
QVariant nullDate() { return QVariant(QMetaType::fromType<QDate>()); }

// Empty text is stored as NULL rather than an empty string.
QVariant textOrNull(const QString &t)
{
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}

// A blank name is refused; name and description are checked against their column widths, and
// errors name the form's fields.
void requireName(const CardType &type)
{
    if (type.name.trimmed().isEmpty())
        throw store::RuleError(kCardTypeNameRequired, QStringLiteral("会员卡名称"));
    store::requireColumnWidths(QStringLiteral("会员类别信息表"), {QStringLiteral("会员类别"), QStringLiteral("会员描述")},
                               {type.name, type.description},
                               {{QStringLiteral("会员类别"), QStringLiteral("会员卡名称")},
                                {QStringLiteral("会员描述"), QStringLiteral("会员卡描述")}});
}

Card cardFromRecord(const QSqlRecord &r)
{
    Card c;
    c.id = r.value(QStringLiteral("流水号")).toInt();
    c.number = r.value(QStringLiteral("洗车卡号")).toString();
    c.printedNumber = r.value(QStringLiteral("印刷卡号")).toString();
    c.plate = r.value(QStringLiteral("车牌号码")).toString();
    c.customer = r.value(QStringLiteral("客户名称")).toString();
    c.kind = r.value(QStringLiteral("洗车卡类别")).toString();
    c.typeName = r.value(QStringLiteral("洗车卡名称")).toString();
    c.department = r.value(QStringLiteral("开卡部门")).toString();
    c.openedOn = store::toDate(r.value(QStringLiteral("开卡日期")));
    c.price = store::Money::fromVariant(r.value(QStringLiteral("开卡金额")));
    // A NULL count leaves usesBought unset, which cardCheckFailure treats as 0.
    const QVariant bought = r.value(QStringLiteral("洗车卡可使用次数"));
    if (!bought.isNull())
        c.usesBought = bought.toInt();
    // A NULL taken count reads as 0.
    c.usesTaken = r.value(QStringLiteral("洗车卡已使用次数")).toInt();
    c.start = store::toDate(r.value(QStringLiteral("洗车卡开始使用时间")));
    c.end = store::toDate(r.value(QStringLiteral("洗车卡结束使用时间")));
    return c;
}

// A lock on one card number until the transaction ends: openings of the same number queue.
// SQLite's write transaction already holds the database's one write lock.
void lockCardNumber(store::Db &db, const QString &number)
{
    // The key is the hash of the prefixed number; the lock only lasts until the transaction ends,
    // so it must be taken inside one.
    if (!db.isSqlite())
        db.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("洗车卡号:") + number});
}

int lastInsertedId(store::Db &db)
{
    // Both statements read the id of the last insert on this connection, so nothing may insert
    // between the card insert and this call.
    return db.scalar(db.isSqlite() ? QStringLiteral("SELECT last_insert_rowid()") : QStringLiteral("SELECT lastval()"))
        .toInt();
}

} // namespace

// ---- card types ----

QList<CardType> cardTypes(store::Db &db)
{
    QList<CardType> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 会员类别, 会员描述 FROM 会员类别信息表 ORDER BY 会员类别"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

store::ListQuery cardTypeListQuery()
{
    // The same statement as cardTypes, for list views that run it themselves.
    return {QStringLiteral("SELECT 会员类别, 会员描述 FROM 会员类别信息表 ORDER BY 会员类别"), {}};
}

void addCardType(store::Db &db, const CardType &type, const QString &operatorName)
{
    requireName(type);
    store::Transaction t(db);
    // A duplicate name is refused before the insert.
    if (db.exists(QStringLiteral("SELECT 1 FROM 会员类别信息表 WHERE 会员类别 = ?"), {type.name}))
        throw store::RuleError(kCardTypeNameTaken, QStringLiteral("会员卡名称"));
    db.execWrite(QStringLiteral("INSERT INTO 会员类别信息表 (会员类别, 会员描述) VALUES (?, ?)"),
                 {type.name, textOrNull(type.description)});
    store::writeJournal(db, QStringLiteral("新增会员卡信息:") + type.name, operatorName);
    t.commit();
}

void updateCardType(store::Db &db, const QString &loadedName, const CardType &type, const QString &operatorName)
{
    requireName(type);
    store::Transaction t(db);
    // Keeping the loaded name skips the taken check.
    if (type.name != loadedName
        && db.exists(QStringLiteral("SELECT 1 FROM 会员类别信息表 WHERE 会员类别 = ?"), {type.name}))
        throw store::RuleError(kCardTypeNameTaken, QStringLiteral("会员卡名称"));
    // Zero rows changed means the loaded name no longer exists.
    if (db.execWrite(QStringLiteral("UPDATE 会员类别信息表 SET 会员类别 = ?, 会员描述 = ? WHERE 会员类别 = ?"),
                     {type.name, textOrNull(type.description), loadedName})
        == 0)
        throw store::RuleError(kCardTypeGone, QStringLiteral("会员卡名称"));
    store::writeJournal(db, QStringLiteral("新增会员卡信息:") + type.name, operatorName);
    t.commit();
}

void checkMayDeleteCardType(const store::OperatorContext &who)
{
    store::requireDeleteRight(who, kCardTypeDeleteRefused);
}

// The right check throws before any transaction opens; when no row matched, it returns false
// without writing a journal entry.
bool deleteCardType(store::Db &db, const QString &name, const store::OperatorContext &who)
{
    checkMayDeleteCardType(who);
    store::Transaction t(db);
    if (db.execWrite(QStringLiteral("DELETE FROM 会员类别信息表 WHERE 会员类别 = ?"), {name}) == 0)
        return false;
    store::writeJournal(db, QStringLiteral("删除会员卡信息:") + name, who.name);
    t.commit();
    return true;
}

// ---- kinds ----

bool kindCountsUses(const QString &kind) { return kind == kCountCard || kind == kCountAndTimeCard; }
// Time and count-and-time cards carry a start and an end date; the function above covers the kinds
// that count uses.
bool kindHasPeriod(const QString &kind) { return kind == kTimeCard || kind == kCountAndTimeCard; }

// ---- opening ----

QStringList departmentNames(store::Db &db)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 部门名称 FROM 部门信息 ORDER BY 部门编号"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void checkCardNumberFree(store::Db &db, const QString &number)
{
    // Compares the number exactly; openCard passes it already upper-cased.
    if (db.exists(QStringLiteral("SELECT 1 FROM 洗车卡信息表 WHERE 洗车卡号 = ?"), {number}))
        throw store::RuleError(kCardNumberTaken, QStringLiteral("会员卡编号"));
}

std::optional<PlateOwner> plateOwner(store::Db &db, const QString &plate)
{
    const auto r = customerByPlate(db, plate);
    if (!r)
        return std::nullopt;
    return PlateOwner{r->name, r->phone};
}

int openCard(store::Db &db, const CardOpening &opening, const store::OperatorContext &who, const QDate &today)
{
    // Card numbers are kept in capitals: every look-up compares the typed number so.
    CardOpening c = opening;
    c.number = c.number.toUpper();
    // Checked after upper-casing; a number of only whitespace is refused.
    if (c.number.trimmed().isEmpty())
        throw store::RuleError(kCardNumberRequired, QStringLiteral("会员卡编号"));
    if (c.plate.trimmed().isEmpty())
        throw store::RuleError(kCardPlateRequired, QStringLiteral("车牌号码"));
    const bool counts = kindCountsUses(c.kind);
    const bool period = kindHasPeriod(c.kind);
    // A kind that neither counts uses nor has a period is refused.
    if (!counts && !period)
        throw store::RuleError(QStringLiteral("请选择会员卡类别!"), QStringLiteral("计次卡"));
    int uses = 0;
    if (counts) {
        bool ok = false;
        // Uses must parse as a positive integer: "10" passes, while "0", "-3" and "ten" are
        // refused.
        uses = c.uses.trimmed().toInt(&ok);
        if (!ok || uses <= 0)
            throw store::RuleError(kCardUsesWrong, QStringLiteral("可使用次数"));
    }
    // A blank price gets the same message as one that fails to parse.
    if (c.price.trimmed().isEmpty())
        throw store::RuleError(kCardPriceWrong, QStringLiteral("开卡金额"));
    bool priceOk = false;
    const store::Money price = store::Money::parse(c.price, &priceOk);
    if (!priceOk)
        throw store::RuleError(kCardPriceWrong, QStringLiteral("开卡金额"));
    // The card number goes into the cash book's 单据编号 and the service note's 会员卡编号,
    // the plate into the service note's 车牌号码: all twelve bytes wide.
    store::requireGbkWidth(c.number, 12, QStringLiteral("会员卡编号"));
    store::requireGbkWidth(c.plate, 12, QStringLiteral("车牌号码"));
    store::requireColumnWidths(QStringLiteral("客户信息表"), {QStringLiteral("客户姓名"), QStringLiteral("联系电话")},
                               {c.customer, c.phone}, {{QStringLiteral("客户姓名"), QStringLiteral("客户名称")}});
    store::requireColumnWidths(kCardTable,
                               {QStringLiteral("洗车卡名称"), QStringLiteral("开卡部门"), QStringLiteral("备注")},
                               {c.typeName, c.department, c.remark},
                               {{QStringLiteral("洗车卡名称"), QStringLiteral("会员卡名称")}});
    store::requireGbkWidth(c.remark, 50, QStringLiteral("备注"));

    // Invalid dates fall back to today, and a missing end to 30 days after today.
    const QDate openedOn = c.openedOn.isValid() ? c.openedOn : today;
    const QDate start = c.start.isValid() ? c.start : today;
    const QDate end = c.end.isValid() ? c.end : today.addDays(30);
    // Any payment text other than the unpaid value counts as paid, and becomes the cash row's
    // method of payment.
    const bool paid = c.payment != QStringLiteral("未付款");

    store::Transaction t(db);
    // Lock first, then check: a second opening of the same number waits here and then finds the
    // first one's row.
    lockCardNumber(db, c.number);
    // A renewal reuses an existing number, so the free check is skipped.
    if (!c.renewal)
        checkCardNumberFree(db, c.number);

    // The expired flag and uses taken start at 0; the use count is stored only for count kinds and
    // the dates only for period kinds, with NULL otherwise.
    db.execLater(QStringLiteral(
        "INSERT INTO 洗车卡信息表 (车牌号码, 洗车卡号, 开卡金额, 开卡日期, 洗车卡名称, 客户名称, 开卡部门, 过期标志, "
        "联系电话, 备注, 付款标志, 洗车卡类别, 洗车卡可使用次数, 洗车卡已使用次数, 洗车卡开始使用时间, 洗车卡结束使用时间) "
        "VALUES (?,?,?,?,?,?,?,0,?,?,?,?,?,0,?,?)"),
        {c.plate, c.number, price.toVariant(), openedOn, c.typeName, c.customer, c.department, c.phone,
         textOrNull(c.remark), paid ? 1 : 0, c.kind, counts ? QVariant(uses) : store::nullInteger(),
         period ? QVariant(start) : nullDate(), period ? QVariant(end) : nullDate()});
    // Its id is read with the next round trip, the insert sent along (lastval of this session).
    const int id = lastInsertedId(db);

    // The plate's record is found as every look-up finds it (without case), and written by
    // its stored key: the customer keeps one record, and his reminder the card's end. Two
    // workstations opening cards for a new plate queue on the plate; the second finds the record.
    lockCustomerPlate(db, c.plate);
    // storedPlate finds the record case-insensitively and returns its key as stored, which the
    // updates then use.
    if (const auto stored = storedPlate(db, c.plate)) {
        if (period) {
            // takeReminderDaysOf and addReminderDaysOf bracket the change of the card-time column,
            // so whatever they derive from the record is removed for the old value and added for
            // the new one.
            store::takeReminderDaysOf(db, *stored);
            db.execLater(QStringLiteral("UPDATE 客户信息表 SET 客户姓名 = ?, 联系电话 = ?, 冼车卡时间 = ? WHERE 车牌号码 = ?"),
                         {c.customer, c.phone, end, *stored});
            store::addReminderDaysOf(db, *stored);
        } else
            db.execLater(QStringLiteral("UPDATE 客户信息表 SET 客户姓名 = ?, 联系电话 = ? WHERE 车牌号码 = ?"),
                         {c.customer, c.phone, *stored});
        // The customer's search key follows the new name.
        store::keepSearchKey(db, store::SearchKind::Customer, *stored, c.customer);
    } else {
        // A new record copies the remark only for time cards, and gets a card time only for period
        // kinds.
        db.execLater(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名, 联系电话, 建档时间, 建档部门, 备注, 冼车卡时间) "
                                    "VALUES (?,?,?,?,?,?,?)"),
                     {c.plate, c.customer, c.phone, today, c.department,
                      c.kind == kTimeCard ? textOrNull(c.remark) : QVariant(QMetaType::fromType<QString>()),
                      period ? QVariant(end) : nullDate()});
        store::addReminderDaysOf(db, c.plate);
        store::keepSearchKey(db, store::SearchKind::Customer, c.plate, c.customer);
    }

    store::CashBookRow cash;
    cash.number = c.number;
    cash.department = c.department;
    cash.business = kOpeningBusiness;
    cash.chargedOn = openedOn;
    cash.serviceCharge = price;
    cash.total = price;
    cash.chargedBy = who.name;
    // The received date and method are set only when paid.
    cash.received = paid;
    if (paid) {
        cash.receivedOn = openedOn;
        cash.receivedHow = c.payment;
    }
    // Pairs the cash-book columns with this form's field names.
    store::insertCashBookRow(db, cash, {{QStringLiteral("单据编号"), QStringLiteral("会员卡编号")},
                                        {QStringLiteral("部门名称"), QStringLiteral("开卡部门")}});

    store::ConsumptionRow used;
    used.plate = c.plate;
    used.customer = c.customer;
    used.kind = QStringLiteral("会员开卡");
    used.on = openedOn;
    used.department = c.department;
    used.amount = price;
    // Books the opening price as a consumption by this plate.
    store::insertConsumptionRow(db, used);

    store::writeJournal(db, QStringLiteral("会员开卡,会员卡号是:") + c.number, who.name);
    t.commit();
    // The id of the new card row, read before the commit.
    return id;
}

// Column name to value for the card row; an empty map when no row has that id.
QVariantMap cardRow(store::Db &db, int id)
{
    QVariantMap out;
    auto r = db.one(QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE 流水号 = ?"), {id});
    if (!r)
        return out;
    for (int i = 0; i < r->count(); ++i)
        out.insert(r->fieldName(i), r->value(i));
    return out;
}

// ---- use ----

std::optional<Card> activeCardByNumber(store::Db &db, const QString &number)
{
    // The oldest active card, lowest 流水号 first, whose number matches as cardNumberMatches
    // compares; limitOne adds the backend's one-row limit.
    auto r = db.one(QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE %1 AND 过期标志 = 0 ORDER BY 流水号")
                        .arg(store::cardNumberMatches(QStringLiteral("洗车卡号")))
                    + db.limitOne(), {number});
    if (!r)
        return std::nullopt;
    return cardFromRecord(*r);
}

std::optional<Card> activeCardByPlate(store::Db &db, const QString &plate)
{
    // The same lookup as by number, matching the plate through plateMatches.
    auto r = db.one(QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE %1 AND 过期标志 = 0 ORDER BY 流水号")
                        .arg(store::plateMatches(QStringLiteral("车牌号码")))
                    + db.limitOne(), {plate});
    if (!r)
        return std::nullopt;
    return cardFromRecord(*r);
}

QString cardCheckFailure(const Card &card, const QDate &today)
{
    // Count kinds need at least one use left: 10 bought and 10 taken leaves 0, so the card is used
    // up.
    if (kindCountsUses(card.kind) && card.usesBought.value_or(0) - card.usesTaken < 1)
        return kCardUsedUp;
    // Period kinds fail with no end date or after it; the end day itself is still valid.
    if (kindHasPeriod(card.kind) && (!card.end.isValid() || today > card.end))
        return kCardPeriodOver;
    return {};
}

QString checkAndExpireCard(store::Db &db, const Card &card, const QDate &today)
{
    const QString failure = cardCheckFailure(card, today);
    // A failing card is marked expired as a side effect; the failure text is still returned to the
    // caller.
    if (!failure.isEmpty())
        db.execWrite(QStringLiteral("UPDATE 洗车卡信息表 SET 过期标志 = 1 WHERE 流水号 = ?"), {card.id});
    return failure;
}

CardUse takeCardUse(store::Db &db, int id, const QString &plate, const QDate &today)
{
    // One statement checks and takes the use. It matches only an unexpired card of this plate,
    // compared without case, that has a use left (count kinds) and an end date not before today
    // (period kinds). It adds one use and sets the flag when this was the last: with 3 bought and
    // 2 taken, 1 is left, so the flag is set and taken becomes 3.
    const int changed = db.execWrite(QStringLiteral(
        "UPDATE 洗车卡信息表 SET 洗车卡已使用次数 = COALESCE(洗车卡已使用次数, 0) + 1, "
        "过期标志 = CASE WHEN COALESCE(洗车卡类别, '') IN (?, ?) "
        "AND COALESCE(洗车卡可使用次数, 0) - COALESCE(洗车卡已使用次数, 0) <= 1 THEN 1 ELSE 0 END "
        "WHERE 流水号 = ? AND 过期标志 = 0 AND upper(车牌号码) = upper(?) "
        "AND (COALESCE(洗车卡类别, '') NOT IN (?, ?) OR COALESCE(洗车卡可使用次数, 0) - COALESCE(洗车卡已使用次数, 0) >= 1) "
        "AND (COALESCE(洗车卡类别, '') NOT IN (?, ?) OR 洗车卡结束使用时间 >= ?)"),
        {kCountCard, kCountAndTimeCard, id, plate, kCountCard, kCountAndTimeCard, kTimeCard, kCountAndTimeCard, today});
    // Re-read after the update, either to report the new counts or to find why it failed.
    auto r = db.one(QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE 流水号 = ?"), {id});
    if (changed != 1 || !r) {
        // The generic reason, unless the row exists and fails a card check or belongs to another
        // plate.
        QString why = kCardInvalid;
        if (r) {
            const Card card = cardFromRecord(*r);
            const QString failure = cardCheckFailure(card, today);
            if (!failure.isEmpty())
                why = failure;
            else if (card.plate.toUpper() != plate.toUpper())
                why = kCardOtherVehicle;
        }
        throw store::RuleError(why, QStringLiteral("会员卡号"));
    }
    const Card card = cardFromRecord(*r);
    CardUse use;
    use.used = card.usesTaken;
    if (kindCountsUses(card.kind))
        use.left = card.usesBought.value_or(0) - card.usesTaken;
    // True for a count card whose update has just set the flag.
    use.lastUse = kindCountsUses(card.kind) && store::toBool(r->value(QStringLiteral("过期标志")));
    use.printedNumber = card.printedNumber;
    use.department = card.department;
    return use;
}

// ---- the card query ----

std::optional<store::ListQuery> cardQuery(CardQueryBy by, const QString &text, const QDate &from, const QDate &to)
{
    // Both ends of the period are inclusive.
    const QString period = QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE (开卡日期 >= ?) AND (开卡日期 <= ?)");
    // With text, number and plate searches ignore the period; Expired and Active take no text and
    // return nullopt.
    if (!text.isEmpty()) {
        switch (by) {
        case CardQueryBy::Number:
            return store::ListQuery{QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE (%1) ORDER BY 流水号")
                                        .arg(store::cardNumberMatches(QStringLiteral("洗车卡号"))),
                                    {text}};
        case CardQueryBy::Plate:
            return store::ListQuery{QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE (%1) ORDER BY 洗车卡号, 流水号")
                                        .arg(store::plateMatches(QStringLiteral("车牌号码"))),
                                    {text}};
        case CardQueryBy::TypeName:
            return store::ListQuery{period + QStringLiteral(" AND (洗车卡名称 = ?) ORDER BY 洗车卡号, 流水号"), {from, to, text}};
        case CardQueryBy::Kind:
            return store::ListQuery{period + QStringLiteral(" AND (洗车卡类别 = ?) ORDER BY 洗车卡号, 流水号"), {from, to, text}};
        case CardQueryBy::Department:
            return store::ListQuery{period + QStringLiteral(" AND (开卡部门 = ?) ORDER BY 洗车卡号, 流水号"), {from, to, text}};
        case CardQueryBy::Expired:
        case CardQueryBy::Active:
            return std::nullopt;
        }
    }
    // Without text, Expired and Active filter the period by the flag; any other choice lists the
    // whole period.
    if (by == CardQueryBy::Expired)
        return store::ListQuery{period + QStringLiteral(" AND 过期标志 <> 0 ORDER BY 洗车卡号, 流水号"), {from, to}};
    if (by == CardQueryBy::Active)
        return store::ListQuery{period + QStringLiteral(" AND 过期标志 = 0 ORDER BY 洗车卡号, 流水号"), {from, to}};
    return store::ListQuery{period + QStringLiteral(" ORDER BY 洗车卡号, 流水号"), {from, to}};
}

store::ListQuery cardsOfState(bool expired)
{
    return {expired ? QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE 过期标志 <> 0 ORDER BY 洗车卡号, 流水号")
                    : QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE 过期标志 = 0 ORDER BY 洗车卡号, 流水号"),
            {}};
}

store::ListQuery cardsOfNumber(const QString &number)
{
    return {QStringLiteral("SELECT * FROM 洗车卡信息表 WHERE 洗车卡号 = ? ORDER BY 流水号"), {number}};
}

int sweepExpiredCards(store::Db &db, const QDate &today)
{
    // Expires cards past their end date or with every use taken, but only cards used at least
    // once; it returns the number of rows changed.
    return db.execWrite(QStringLiteral(
        "UPDATE 洗车卡信息表 SET 过期标志 = 1 WHERE ((洗车卡结束使用时间 < ?) OR (洗车卡可使用次数 = 洗车卡已使用次数)) "
        "AND 过期标志 <> 1 AND 洗车卡已使用次数 <> 0"), {today});
}

void checkMayDeleteCard(const store::OperatorContext &who)
{
    store::requireDeleteRight(who, kCardDeleteRefused);
}

void deleteCard(store::Db &db, int id, const store::OperatorContext &who)
{
    checkMayDeleteCard(who);
    store::Transaction t(db);
    auto r = db.one(QStringLiteral("SELECT 洗车卡号, 开卡部门, 开卡日期, 开卡金额 FROM 洗车卡信息表 WHERE 流水号 = ?"), {id});
    if (!r)
        return;   // deleted meanwhile: nothing left to do
    const QString number = r->value(0).toString();
    const QString department = r->value(1).toString();
    const QDate openedOn = store::toDate(r->value(2));
    const store::Money price = store::Money::fromVariant(r->value(3));

    // Rows of the same number, department, date and amount (renewals made the same day)
    // are matched to their charges in order, so each deletion takes one charge of its own.
    int rank = 0;
    // rank counts earlier rows (lower 流水号) with the same number, department, date and amount, so
    // the n-th such card takes the n-th matching charge.
    QSqlQuery same = db.exec(QStringLiteral("SELECT 流水号, 开卡金额 FROM 洗车卡信息表 WHERE 洗车卡号 = ? AND 开卡部门 = ? "
                                            "AND 开卡日期 = ? AND 流水号 < ?"),
                             {number, department, openedOn, id});
    while (same.next())
        if (store::Money::fromVariant(same.value(1)) == price)
            ++rank;
    QList<int> charges;
    QSqlQuery cash = db.exec(QStringLiteral("SELECT 流水号, 总收费金额 FROM 现金帐表 WHERE 单据编号 = ? AND 部门名称 = ? "
                                            "AND 业务名称 = ? AND 收费时间 = ? ORDER BY 流水号"),
                             {number, department, kOpeningBusiness, openedOn});
    while (cash.next())
        if (store::Money::fromVariant(cash.value(1)) == price)
            charges.append(cash.value(0).toInt());
    if (!charges.isEmpty()) {
        // With fewer charges than rank + 1, the last one is taken: rank 2 with two charges takes
        // the second.
        const int charge = charges.value(rank, charges.last());
        // The day sums are adjusted while the cash row still exists, since it is selected by that
        // row's 流水号.
        store::takeCashDaySums(db, QStringLiteral("流水号 = ?"), {charge});
        db.execWrite(QStringLiteral("DELETE FROM 现金帐表 WHERE 流水号 = ?"), {charge});
    }
    store::writeJournal(db, QStringLiteral("删除会员卡,卡号:") + number, who.name);
    // The card row goes last, after its charge and the journal entry.
    db.execWrite(QStringLiteral("DELETE FROM 洗车卡信息表 WHERE 流水号 = ?"), {id});
    t.commit();
}

} // namespace customers
