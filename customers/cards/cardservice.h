#pragma once
// Wash cards (洗车卡信息表, shown to users as 会员卡) and the card types they are sold under
// (会员类别信息表): setting up the types, opening and renewing cards, the checks and the use
// a service note makes of a card, the card query with its expiry sweep and deletion.
//
// A card number may have several rows (one per renewal); every change to one period
// addresses its row by 流水号. Each save is one transaction with its journal entry.

#include "store/db.h"
#include "store/listquery.h"
#include "store/money.h"
#include "store/operatorcontext.h"

#include <QDate>
#include <QList>
#include <QVariantMap>
#include <optional>

namespace customers {

// ---- card types ----

struct CardType {
    QString name;          // 会员类别 (shown as 会员卡名称)
    QString description;   // 会员描述 (shown as 会员卡描述)
};

inline const QString kCardTypeNameRequired = QStringLiteral("请输入会员卡名称,该项为必填项,谢谢合作!");
inline const QString kCardTypeNameTaken =
    QStringLiteral("该会员卡名称已经存在于数据库中,不能重复建立相同名称的会员卡!");
inline const QString kCardTypeDeleteRefused = QStringLiteral("只有经理或管理员才能删除会员卡信息!");
inline const QString kCardTypeGone = QStringLiteral("该会员卡信息已被其他用户删除或修改,修改没有保存!");
inline const QString kCardTypeAlreadyDeleted = QStringLiteral("该会员卡信息已被其他用户删除!");

QList<CardType> cardTypes(store::Db &db);              // in name order
store::ListQuery cardTypeListQuery();
// Adds a type; refuses an empty or existing name. Journal "新增会员卡信息:{name}".
void addCardType(store::Db &db, const CardType &type, const QString &operatorName);
// Saves an existing type found by its name as loaded. The name must not be empty nor the
// name of another type (the row's own name is no duplicate, so a description alone can be
// edited). Journal "新增会员卡信息:{name}", as every save of a type is recorded. A type
// another workstation deleted or renamed since it was loaded is refused (kCardTypeGone),
// nothing written.
void updateCardType(store::Db &db, const QString &loadedName, const CardType &type, const QString &operatorName);
// Deletes a type (managers and administrators only); cards that carry the name keep it.
// Journal "删除会员卡信息:{name}" when a row was deleted; false (nothing written) when
// another workstation deleted or renamed it first.
bool deleteCardType(store::Db &db, const QString &name, const store::OperatorContext &who);
void checkMayDeleteCardType(const store::OperatorContext &who);

// ---- card kinds ----

inline const QString kCountCard = QStringLiteral("计次卡");
inline const QString kTimeCard = QStringLiteral("计时卡");
inline const QString kCountAndTimeCard = QStringLiteral("计次计时卡");   // the radio is captioned "计时计次卡"

bool kindCountsUses(const QString &kind);   // 计次卡, 计次计时卡
bool kindHasPeriod(const QString &kind);    // 计时卡, 计次计时卡

// ---- opening ----

// Every 部门名称, in 部门编号 order (the opening department's list).
QStringList departmentNames(store::Db &db);

struct CardOpening {
    QString department;     // 开卡部门
    QDate openedOn;         // 开卡日期
    QString number;         // 会员卡编号
    QString kind;           // stored kind: kCountCard, kTimeCard or kCountAndTimeCard
    QString plate;          // 车牌号码
    QString typeName;       // 会员卡名称, as typed or picked
    QString uses;           // 可使用次数 as typed (count kinds)
    QString price;          // 开卡金额 as typed; empty is refused, 0 and negatives are accepted
    QString payment;        // 付款方式: "现金" or "未付款"
    QDate start;            // 开始使用时间 (period kinds)
    QDate end;              // 结束使用时间 (period kinds)
    QString customer;       // 客户名称
    QString phone;          // 联系电话
    QString remark;         // 备注
    bool renewal = false;   // 续卡标志
};

inline const QString kCardNumberRequired = QStringLiteral("请输入会员卡卡号,谢谢合作!");
inline const QString kCardNumberTaken = QStringLiteral("该卡号已经存在,不能使用重复的卡号,请重输!");
inline const QString kCardPlateRequired = QStringLiteral("请输入车牌号码,谢谢合作!");
inline const QString kCardUsesWrong = QStringLiteral("会员卡可使用次数填写不正确,请重新增写!");
inline const QString kCardPriceWrong = QStringLiteral("开卡金额填写不正确认,请重新填写,谢谢合作!");
inline const QString kPlateUnknown = QStringLiteral("该车辆信息还没有录入过,请录入客户名称和联系电话。");

// Refuses (kCardNumberTaken, field "会员卡编号") a number that already has a card row.
void checkCardNumberFree(store::Db &db, const QString &number);

// The customer name and telephone of a plate's record (customerByPlate()), if it has one.
struct PlateOwner {
    QString customer;
    QString phone;
};
std::optional<PlateOwner> plateOwner(store::Db &db, const QString &plate);

// Opens (or, with renewal, renews) a card in one transaction: the card row (its number
// in capitals, as every look-up compares it: store/lettercase.h), the customer
// record (found by the plate as customerByPlate() finds it and written by its stored key, or
// created with 建档时间 = today and 建档部门 = the opening department; its name and telephone
// refreshed; 冼车卡时间 = the end date for the period kinds), the cash-book row
// "会员卡开卡收费", the consumption row "会员开卡" and the journal "会员开卡,会员卡号是:{no}".
// The number is checked against the table inside the transaction, under a lock, so two
// workstations cannot both open it. Returns the new row's 流水号.
int openCard(store::Db &db, const CardOpening &card, const store::OperatorContext &who, const QDate &today);

// One card row by 流水号, all columns by name (empty map when there is none).
QVariantMap cardRow(store::Db &db, int id);

// ---- use by service notes ----

struct Card {
    int id = 0;             // 流水号
    QString number;         // 洗车卡号
    QString printedNumber;  // 印刷卡号
    QString plate;
    QString customer;
    QString kind;           // 洗车卡类别
    QString typeName;       // 洗车卡名称
    QString department;     // 开卡部门
    QDate openedOn;
    store::Money price;
    std::optional<int> usesBought;   // 洗车卡可使用次数 (empty for a time card)
    int usesTaken = 0;               // 洗车卡已使用次数
    QDate start, end;
};

inline const QString kCardInvalid = QStringLiteral("该卡号无效或该卡已过期,请更换新卡!");
inline const QString kCardNotFoundTyped = QStringLiteral("该洗车卡不存或已经过期,请重新输入!");
inline const QString kCardOtherVehicle = QStringLiteral("该洗车卡不属于该辆车辆使用,请重新输入!");
inline const QString kCardUsedUp = QStringLiteral("该洗车卡的可使用次数已经全用完,不能再享受洗车卡服务!");
inline const QString kCardPeriodOver = QStringLiteral("该洗车卡的最后使用期限已过了,不能再享受洗车卡服务!");
inline const QString kCardLastUse = QStringLiteral("该会员卡使用次数已完结，请客户续卡，谢谢!");

// The first active row (过期标志 0) of a number or of a plate, in 流水号 order; both compared
// by the letter-case rule (store/lettercase.h).
std::optional<Card> activeCardByNumber(store::Db &db, const QString &number);
std::optional<Card> activeCardByPlate(store::Db &db, const QString &plate);

// Whether the card can pay for a service today: empty when it can, else the refusal
// (kCardUsedUp or kCardPeriodOver). The start date is not checked.
QString cardCheckFailure(const Card &card, const QDate &today);

// The card check: when the card cannot pay, expires that row (by 流水号; other rows of the
// number, such as a renewal, stay active) and returns the refusal; empty when it can pay.
QString checkAndExpireCard(store::Db &db, const Card &card, const QDate &today);

// The counts of a card row after a use.
struct CardUse {
    int used = 0;                 // 已用次数 of the note
    std::optional<int> left;      // 剩余次数 (empty for a time card)
    bool lastUse = false;         // the use that expired a count card
    QString printedNumber, department;
};

// Takes one use of card row `id` for the vehicle `plate` in one conditional statement: the
// row must be active, belong to the plate, have a use left (count kinds) and a period not
// over (period kinds); the last use expires it in the same statement. Runs inside the
// caller's transaction. Throws store::RuleError with the check's message when no row took
// the use (another workstation took the last one, or it was swept or deleted meanwhile).
CardUse takeCardUse(store::Db &db, int id, const QString &plate, const QDate &today);

// ---- the card query ----

enum class CardQueryBy { Number, Plate, TypeName, Kind, Department, Expired, Active };

// The statement of "查询", texts compared by the letter-case rule (store/lettercase.h):
// with a text, by the radio ("会员卡号" and "车牌号码" ignore the
// dates; the expiry states run nothing); without a text, the period's cards (of the state, if
// a state is chosen). nullopt: nothing is run.
std::optional<store::ListQuery> cardQuery(CardQueryBy by, const QString &text, const QDate &from, const QDate &to);
// Every card of a state, whatever the dates (after the sweep).
store::ListQuery cardsOfState(bool expired);
// The rows of one card number (opened from the fee query and the receivables).
store::ListQuery cardsOfNumber(const QString &number);

// Marks expired every card used at least once whose end date lies before today or whose
// uses are all taken. Returns the rows changed.
int sweepExpiredCards(store::Db &db, const QDate &today);

inline const QString kCardDeleteRefused = QStringLiteral("只有经理或管理员才能删除会员卡!");
void checkMayDeleteCard(const store::OperatorContext &who);
// Deletes card row `id` and its cash-book row (its number, department, "会员卡开卡收费",
// opening date and amount; one row only, so a renewal opened the same day keeps its own),
// with the journal "删除会员卡,卡号:{no}", in one transaction. The consumption row and the
// service notes that used the card stay.
void deleteCard(store::Db &db, int id, const store::OperatorContext &who);

} // namespace customers
