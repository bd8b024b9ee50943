#pragma once
// The customer and vehicle records (客户信息表) as the customer entry, list and reminder
// forms keep them: one row per plate with the owner, the vehicle and the due dates.
// Every write is one transaction with its journal entry; an empty due date is stored as
// NULL (on SQLite an empty text would sort before every date and be always due).

#include "store/db.h"
#include "store/listquery.h"
#include "store/operatorcontext.h"

#include <QDate>
#include <QList>
#include <optional>

namespace customers {

// The boxes of the customer entry form, as typed.
struct CustomerRecord {
    QString plate;          // 车牌号码
    QString name;           // 客户姓名 (客户名称)
    QString phone;          // 联系电话
    QString model;          // 车型
    QString colour;         // 颜色
    QString mileage;        // 里程数, as typed; empty counts as 0
    QString vin;            // 车架码 (VIN码)
    QString engineNo;       // 机头码 (发动机号)
    QString company;        // 单位 (单位名称)
    QString contact;        // 联系人
    QString mobile;         // 手机号码 (手机)
    QString remark;         // 备注
    QString address;        // 地址
    QString postcode;       // 邮编
    QString fax;            // 传真
    QString insurance;      // 购保险信息 (保险信息)
    // The six due dates the entry form edits; a null date is an empty box.
    QDate annualCheck;      // 年审时间
    QDate insuranceDue;     // 购保险时间
    QDate oilChange;        // 换机油时间
    QDate quarterCheck;     // 打腊时间 (季审时间)
    QDate secondService;    // 封釉时间 (二保时间)
    QDate otherReminder;    // 二保时间 (其它提醒时间)
};

inline const QString kPlateRequired = QStringLiteral("请输入车牌号码,这是必填项,谢谢合作!");
inline const QString kPlateExists = QStringLiteral("该车牌号码的车辆已存在,可修改其信息再保存!");
inline const QString kMileageNotWhole = QStringLiteral("里程数必须是整数,请重新输入!");
inline const QString kCustomerGone = QStringLiteral("该客户信息已被其他用户删除,修改没有保存!");
inline const QString kCustomerDeleteRefused = QStringLiteral("只有经理或管理员才能删除该客户信息!");

// The record of a plate, compared without case (the query boxes upper-case what is
// typed, the entry keeps plates as typed); the stored plate is returned in `plate`. Of two
// stored plates that differ only in case (older data), the one stored exactly as given
// comes first, so a row picked from a list loads itself; else the first in key order.
std::optional<CustomerRecord> customerByPlate(store::Db &db, const QString &plate);
// The stored plate (the record's key) that customerByPlate() finds, for writing to it.
std::optional<QString> storedPlate(store::Db &db, const QString &plate);

// 里程数 as stored: empty → 0; anything but a whole number is refused (field 里程数).
int parseMileage(const QString &text);

// Adds a new record: 建档时间 = today, 建档部门 = the head-office name (first row of
// 部门信息). The plate is checked again inside the transaction, so a plate another
// workstation stored meanwhile is refused with kPlateExists and nothing is written.
// Journal "建立客户档案,车牌号码:{plate}".
void addCustomer(store::Db &db, const CustomerRecord &record, const store::OperatorContext &who,
                 const QDate &today);

// Rewrites the record of `record.plate` (the stored plate) from the boxes; a cleared date
// box clears its date; 建档时间 = today. A row deleted meanwhile is refused with
// kCustomerGone. Journal "修改客户信息,车牌号码:{plate}".
void modifyCustomer(store::Db &db, const CustomerRecord &record, const store::OperatorContext &who,
                    const QDate &today);

// The customer list as it opens: every record by plate.
store::ListQuery customerList();

// The customer list's edit in place of one row: the edited list columns (never the plate)
// written to the record of `plate` (as stored) in one transaction. Texts must fit their
// columns, 里程数 be a whole number, dates be dates (an emptied date clears it); a refusal
// names the list's column title. No journal entry: the list has always written without.
// A row deleted meanwhile: kCustomerGone.
void updateCustomerCells(store::Db &db, const QString &plate, const QVariantMap &edited);

// Refuses with kCustomerDeleteRefused unless the operator is a manager or an administrator.
void requireCustomerDeleteRight(const store::OperatorContext &who);
// Deletes a record (managers and administrators only). Journal "删除客户信息:{plate}".
// Cards, notes and consumption rows of the vehicle stay.
void deleteCustomer(store::Db &db, const QString &plate, const store::OperatorContext &who);

// The customer list: every record by 建档部门, 车牌号码 when the text is empty; otherwise
// the first of name, plate, model containing the text (without case) that finds rows,
// the model search's result even when empty.
store::ListQuery customerSearch(store::Db &db, const QString &text);
// Search as you type: the customers whose plate, name, phone or mobile contains the text, or
// whose name's pinyin initials do (store/searchkeys.h), by plate; every one for a blank text.
store::ListQuery customerTyped(store::Db &db, const QString &text);

// The due-reminder kinds, in the order of their radio buttons.
enum class ReminderKind { AnnualCheck, Insurance, OilChange, QuarterCheck, SecondService, Other, MemberCard };

struct ReminderKindInfo {
    ReminderKind kind;
    QString radio;      // the radio button's text
    QString column;     // the due-date column of 客户信息表
    QString title;      // the column's grid title
    int lookAheadDays;
};
const QList<ReminderKindInfo> &reminderKinds();
const ReminderKindInfo &reminderKind(ReminderKind kind);

// The records whose date of the kind is on or before today + look-ahead, overdue ones
// included, the latest date first; an empty date is never listed.
store::ListQuery dueReminderQuery(store::Db &db, ReminderKind kind, const QDate &today);
// How many records that list holds, as one row of 客户数: a sum over the day counts of the
// dates (store/reminderdays.h), not a walk over every record whose date has passed.
store::ListQuery dueReminderCountQuery(ReminderKind kind, const QDate &today);

} // namespace customers

namespace customers {

// The customer query: one customer's record and six pages of what he did, by name or by
// plate. Only the repair lines and the goods purchases are bounded by the dates.
enum class CustomerQueryBy { Name, Plate };

struct CustomerQuery {
    store::ListQuery record;                // 客户信息表, the first row shows in the detail panel
    QList<store::ListQuery> pages;          // 托修单, 托修明细, 结算单, 购物消费, 美容消费, 会员卡
};

inline const QStringList kCustomerQueryPages = {
    QStringLiteral("托修单清单"), QStringLiteral("托修明细清单"), QStringLiteral("结算单清单"),
    QStringLiteral("购物消费清单"), QStringLiteral("美容消费清单"), QStringLiteral("会员卡清单")};

// Plates are compared without case. The name search finds service notes through the
// plates of the customers of that name (service notes carry no name).
CustomerQuery customerQuery(store::Db &db, CustomerQueryBy by, const QString &text, const QDate &from,
                            const QDate &to);

} // namespace customers
