#pragma once
// Pending charges and their collection. Four kinds of note can be charged and left unpaid:
// on-account settlements (结算单主表), unpaid stock-out sales (出库单主表 with the sum of its
// lines), on-account service notes (美容单主表) and unpaid card openings (洗车卡信息表).
// Each left its outstanding cash-book rows (收费标志 0) when it was saved.
//
// Collecting one note records that its whole amount came in on a receipt date, in ONE
// transaction: the header is marked paid, only while it is still unpaid (a second
// workstation collecting the same note is refused and its receipt date kept); the note's
// outstanding cash-book rows are marked received with the receipt date (their 收款方式
// stays), and there must be such rows, or the money would reach no closing; a settlement
// also becomes "已付款" and finishes its repair order; then the journal entry.
//
//   const auto q = workshop::pendingQuery(db, ReceivableKind::Settlement);   // every unpaid
//   Receivable r = workshop::receivableFrom(ReceivableKind::Settlement, grid->rowValues(row));
//   workshop::collectReceivable(db, r, Money::parse("120"), QDate::currentDate(), who);

#include "workshop/workshoperror.h"
#include "store/db.h"
#include "store/listquery.h"
#include "store/money.h"
#include "store/operatorcontext.h"

#include <QDate>
#include <QVariantMap>
#include <optional>

namespace workshop {

enum class ReceivableKind { Settlement, Sale, ServiceNote, Card };
inline constexpr ReceivableKind kReceivableKinds[] = {ReceivableKind::Settlement, ReceivableKind::Sale,
                                                     ReceivableKind::ServiceNote, ReceivableKind::Card};

// The kind as the receivable entry names it: "结算单", "销售单", "美容单", "会员卡".
QString kindWord(ReceivableKind kind);
// The field of a list row that holds the note's number.
QString numberField(ReceivableKind kind);
// The field of a list row that holds the amount due (the list's footer sums it).
QString amountField(ReceivableKind kind);

// What the 条件 box means in the pending-charges list.
enum class PendingCondition { None, Plate, Department, Company };

struct PendingFilter {
    QDate from;                 // 开始日期
    QDate to;                   // 结束日期
    PendingCondition by = PendingCondition::None;
    QString condition;          // compared whole, letter case aside
};

// The days before today the "开始日期" box starts at.
inline constexpr int kPendingFromDays = 30;

// The unpaid notes of one kind. Without a filter every unpaid note, whatever its date;
// with one, those of the date range and, where the kind has such a column, of the
// condition (sales have no plate, service notes no company: those conditions list the
// range); a plate is compared without case, a department or company exactly
// (store/lettercase.h). Headers only reserved on some workstation (no date yet) are never listed.
store::ListQuery pendingQuery(store::Db &db, ReceivableKind kind, const std::optional<PendingFilter> &filter = {});

// One note to collect, as its list row shows it.
struct Receivable {
    ReceivableKind kind = ReceivableKind::Settlement;
    QString number;             // 单据号码
    QDate date;                 // 单据日期
    QString actualNumber;       // 实际单号 (cards have none)
    QString payer;              // 付款单位
    QString department;         // 收费部门
    store::Money due;           // 应付金额
    qint64 cardRow = 0;         // cards: the 流水号 of the listed row (a renewed card has several)
};
Receivable receivableFrom(ReceivableKind kind, const QVariantMap &row);

inline const QString kNothingToCollect = QStringLiteral("没有应收款项可供收款,请查清楚!谢谢合作!");
inline const QString kNotYourDepartment = QStringLiteral("不能收不属于你部门的应收款!谢谢合作!");
inline const QString kAmountRequired = QStringLiteral("请输入收款金额,然后再进行保存!谢谢合作!");
inline const QString kAmountDiffers = QStringLiteral("请输入和应付金额一致的收款金额,本系统不提供分次收款功能!");
inline const QString kAlreadyCollected = QStringLiteral("该单据已经收款,不能重复收款!请重新查询!");
inline const QString kNoOutstandingRow = QStringLiteral("现金帐中没有该单据相符的应收记录,不能收款!请查清楚!");

// The checks of "保存", in order: the operator's department must be the note's
// (kNotYourDepartment, no box: the entry closes), an amount must be given
// (kAmountRequired, box "收款金额"), and it must be the amount due (kAmountDiffers,
// box "收款金额").
void checkReceipt(const Receivable &r, const std::optional<store::Money> &amount, const store::OperatorContext &who);

// Checks as above, then collects the note in one transaction (see the top). Refuses a
// note no longer unpaid (kAlreadyCollected) and one without its outstanding cash-book
// rows (kNoOutstandingRow: for settlements and service notes the row of the amount due,
// for cards the row of the opening date and the amount due); nothing is written then.
void collectReceivable(store::Db &db, const Receivable &r, const std::optional<store::Money> &amount,
                       const QDate &receivedOn, const store::OperatorContext &who);

} // namespace workshop
