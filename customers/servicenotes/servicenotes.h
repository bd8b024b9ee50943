#pragma once
// Service notes (美容单主表): washes and other car-care services charged to a wash card
// ("会员"), paid by a walk-in customer in cash or on account ("散客"), or free ("其他").
// A note is begun with its number and a blank row (no plate yet) in one transaction;
// the save fills that row, takes the card's use or writes the walk-in's cash-book and
// consumption rows, and records the journal, all in one transaction.

#include "customers/cards/cardservice.h"
#include "customers/servicenotes/notelistmodel.h"
#include "store/db.h"
#include "store/listquery.h"
#include "store/operatorcontext.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace customers {

inline const QString kNoteAlreadyBegun = QStringLiteral("您已经创建了一张美容收费单,请先填写完毕并保存再新增!");
inline const QString kNoteNotBegun = QStringLiteral("您还没有创建一张美容单不能进行保存操作!");
inline const QString kNoteAlreadySaved = QStringLiteral("该美容单已经保存,不能重复保存!");
inline const QString kNoteDepartmentRequired =
    QStringLiteral("您没有选择一个分支机构进行入单,请先选择一个分支机构系统将会自动生成编号!");
inline const QString kNotePlateRequired = QStringLiteral("请输入洗车的车牌号码然后录入相关的数据再进行保存!");
inline const QString kNoteAmountWrong = QStringLiteral("金额输入出错,请重新输入!谢谢合作!");
inline const QString kNoteTypeRequired = QStringLiteral("请选择服务类型(会员、散客或其他)!");
inline const QString kNoteMemberWithoutCard = QStringLiteral("没有可以使用的会员卡,请刷卡或输入会员卡号!");
inline const QString kNotePaymentWrong = QStringLiteral("付款方式只能是现金或记帐!");
inline const QString kNoteSaved = QStringLiteral("美容单已经保存成功!");

// The department's next service-note number and its blank row, in one transaction. The
// row gets its date (the form's) only with the save.
QString beginServiceNote(store::Db &db, const QString &department, const QDate &date);
// Removes the blank row of a note never saved (a saved note has its plate and stays).
void abandonServiceNote(store::Db &db, const QString &number);

enum class ServiceType { None, Member, WalkIn, Other };

struct ServiceNote {
    QString number;         // 单据编号
    QString department;     // 服务部门
    QDate date;             // 服务时间 (empty: today)
    QString plate;          // 车牌号码
    QString actualNumber;   // 实际单号
    QString staff;          // 施工员 (stored as 洗车员)
    QString remark;         // 摘要
    ServiceType type = ServiceType::None;
    int cardId = 0;         // 流水号 of the card shown (member notes)
    QString cardNumber;     // 会员卡号
    QString customer;       // the shown card's 客户名称 (the walk-in's consumption row)
    QString amount;         // 金额 as typed (walk-in notes)
    QString payment;        // 付款方式: "现金" or "记帐"
    QString cashier;        // 收款员
    QString reconciler;     // 对帐员
};

struct ServiceNoteSaved {
    bool lastUse = false;   // the member service used the card up (kCardLastUse is shown)
    int used = 0;           // 已用次数 stored
    std::optional<int> left;
};

// Saves a begun note. A member note takes the card's use in one conditional statement
// (takeCardUse): when the card can no longer pay, nothing is saved, the check's message is
// the refusal and the note stays begun. Journal "录入洗车收费单:{no}".
ServiceNoteSaved saveServiceNote(store::Db &db, const ServiceNote &note, const store::OperatorContext &who,
                                 const QDate &today);

// The note row by number, all columns by name (empty when there is none).
QVariantMap serviceNoteRow(store::Db &db, const QString &number);
QStringList employeeNames(store::Db &db);

// The service-note query.
enum class NoteQueryBy { Plate, Department };
// By plate or service department (T), and the card's opening department (O); the
// emptiness tests trim the texts, the statements use them as typed: a plate compared
// without case, departments exactly (store/lettercase.h).
NoteListFilter serviceNoteFilter(NoteQueryBy by, const QString &text, const QString &openingDepartment,
                                 const QDate &from, const QDate &to);
NoteListFilter serviceNoteNumberFilter(const QString &number);
// The same as one statement, in number order.
store::ListQuery serviceNoteQuery(NoteQueryBy by, const QString &text, const QString &openingDepartment,
                                  const QDate &from, const QDate &to);

} // namespace customers
