/*
 * Holds the database side of service notes. Beginning a note reserves a number and inserts a blank
 * row, abandoning a note deletes that row only while it has no plate, and saving checks the note,
 * locks its header and fills the row according to its service type. The file also reads a single
 * note, lists employee names for the staff box, and builds the query filters used by the list
 * model and other callers. Beginning and saving each run in one store::Transaction that is
 * committed only after the last step.
 */
#include "customers/servicenotes/servicenotes.h"

#include "store/cashbook.h"
#include "store/journal.h"
#include "store/lettercase.h"
#include "store/numbering.h"
#include "store/reservednotes.h"
#include "store/ruleerror.h"

#include <QSqlRecord>

namespace customers {

namespace {
}

QString beginServiceNote(store::Db &db, const QString &department, const QDate &)
{
    // A blank department and a department with no code give the same refusal. The code lookup sits
    // inside the same transaction as the number reservation that uses it.
    if (department.trimmed().isEmpty())
        throw store::RuleError(kNoteDepartmentRequired, QStringLiteral("服务部门"));
    store::Transaction t(db);
    const QString code = store::departmentCodeByName(db, department);
    if (code.isEmpty())
        throw store::RuleError(kNoteDepartmentRequired, QStringLiteral("服务部门"));
    const store::ReservedNumber n = store::reserveNumber(db, store::CounterKind::ServiceNote, code);
    // No date until the save: the lists take a dated row for a real note, and a workstation
    // that goes down before saving must not leave one in them.
    db.execWrite(QStringLiteral("INSERT INTO 美容单主表 (美容单编号, 服务部门) VALUES (?, ?)"), {n.number, department});
    t.commit();
    return n.number;
}

void abandonServiceNote(store::Db &db, const QString &number)
{
    // The plate test keeps saved notes: saveServiceNote refuses an empty plate, so every saved row
    // has one.
    db.execWrite(QStringLiteral("DELETE FROM 美容单主表 WHERE 车牌号码 IS NULL AND 美容单编号 = ?"), {number});
}

ServiceNoteSaved saveServiceNote(store::Db &db, const ServiceNote &n, const store::OperatorContext &who,
                                 const QDate &today)
{
    if (n.number.isEmpty())
        throw store::RuleError(kNoteNotBegun);
    if (n.department.trimmed().isEmpty())
        throw store::RuleError(kNoteDepartmentRequired, QStringLiteral("服务部门"));
    if (n.plate.trimmed().isEmpty())
        throw store::RuleError(kNotePlateRequired, QStringLiteral("车牌号码"));
    // All these checks run before the transaction starts, so a refused note takes no lock.
    if (n.type == ServiceType::None)
        throw store::RuleError(kNoteTypeRequired, QStringLiteral("会员"));
    if (n.type == ServiceType::Member && n.cardId <= 0)
        throw store::RuleError(kNoteMemberWithoutCard, QStringLiteral("会员卡号"));
    store::Money amount;
    // Only a walk-in needs an amount and a payment; member and 其他 notes store 0 whatever was
    // typed. An amount that fails to parse or is zero, such as "abc" or "0", is refused.
    if (n.type == ServiceType::WalkIn) {
        bool ok = false;
        amount = store::Money::parse(n.amount, &ok);
        if (!ok || amount.isZero())
            throw store::RuleError(kNoteAmountWrong, QStringLiteral("金额"));
        if (n.payment != QStringLiteral("现金") && n.payment != QStringLiteral("记帐"))
            throw store::RuleError(kNotePaymentWrong, QStringLiteral("付款方式"));
    }
    // Each text is checked against its column's width before any write. The pairs name 洗车员 and
    // 会员卡编号 by the captions 施工员 and 会员卡号 that the form shows.
    store::requireColumnWidths(QStringLiteral("美容单主表"),
                               {QStringLiteral("车牌号码"), QStringLiteral("实际单号"), QStringLiteral("洗车员"),
                                QStringLiteral("摘要"), QStringLiteral("会员卡编号"), QStringLiteral("收款员"),
                                QStringLiteral("对帐员")},
                               {n.plate, n.actualNumber, n.staff, n.remark, n.cardNumber, n.cashier, n.reconciler},
                               {{QStringLiteral("洗车员"), QStringLiteral("施工员")},
                                {QStringLiteral("会员卡编号"), QStringLiteral("会员卡号")}});
    // An unset form date falls back to today; the card use below is still dated today.
    const QDate date = n.date.isValid() ? n.date : today;

    ServiceNoteSaved saved;
    store::Transaction t(db);
    // Held to the end: the same note saved again (after a reply that was lost) takes no second
    // card use and writes no second cash-book row.
    switch (store::lockNoteHeader(db, QStringLiteral("美容单主表"), n.number)) {
    case store::NoteState::Missing:
        throw store::RuleError(kNoteNotBegun);
    case store::NoteState::Saved:
        throw store::RuleError(kNoteAlreadySaved);
    // Only a begun, unsaved note goes on; a missing row and an already saved one are refused.
    case store::NoteState::Reserved:
        break;
    }
    switch (n.type) {
    case ServiceType::Member: {
        // takeCardUse decides whether the card can still pay. Its refusal aborts before the
        // UPDATE, so the note stays begun. When use.left is empty, 剩余次数 is stored as a null
        // integer.
        const CardUse use = takeCardUse(db, n.cardId, n.plate, today);
        db.execWrite(QStringLiteral(
            "UPDATE 美容单主表 SET 付款标志 = 1, 付款时间 = ?, 实际单号 = ?, 车牌号码 = ?, 洗车员 = ?, 摘要 = ?, 会员服务 = 1, "
            "收费金额 = 0, 会员卡编号 = ?, 服务时间 = ?, 类型 = '刷卡', 印刷卡号 = ?, 开卡部门 = ?, 已用次数 = ?, 剩余次数 = ?, "
            "收款员 = ?, 对帐员 = ?, 审核标志 = 0 WHERE 美容单编号 = ?"),
            {date, n.actualNumber, n.plate, n.staff, n.remark, n.cardNumber, date, use.printedNumber, use.department,
             use.used, use.left ? QVariant(*use.left) : store::nullInteger(), n.cashier, n.reconciler, n.number});
        saved.lastUse = use.lastUse;
        saved.used = use.used;
        saved.left = use.left;
        break;
    }
    case ServiceType::WalkIn: {
        // Only 现金 counts as paid now: 付款标志 becomes 1 and the cash-book row gets its receipt date
        // and method. 记帐 stores flag 0 and leaves both of those open.
        const bool cash = n.payment == QStringLiteral("现金");
        db.execWrite(QStringLiteral(
            "UPDATE 美容单主表 SET 摘要 = ?, 收费金额 = ?, 付款标志 = ?, 付款时间 = ?, 实际单号 = ?, 车牌号码 = ?, 洗车员 = ?, "
            "会员服务 = 0, 服务时间 = ?, 类型 = ?, 收款员 = ?, 对帐员 = ?, 审核标志 = 0 WHERE 美容单编号 = ?"),
            {n.remark, amount.toVariant(), cash ? 1 : 0, date, n.actualNumber, n.plate, n.staff, date, n.payment,
             n.cashier, n.reconciler, n.number});
        store::CashBookRow row;
        row.number = n.number;
        row.department = n.department;
        row.chargedBy = n.cashier;
        row.business = QStringLiteral("汽车美容服务");
        row.chargedOn = date;
        row.serviceCharge = amount;
        row.total = amount;
        row.received = cash;
        if (cash) {
            row.receivedOn = date;
            row.receivedHow = n.payment;
        }
        store::insertCashBookRow(db, row, {{QStringLiteral("部门名称"), QStringLiteral("服务部门")}});
        store::ConsumptionRow c;
        c.plate = n.plate;
        c.customer = n.customer;
        c.kind = QStringLiteral("汽车美容服务");
        c.on = date;
        c.staff = n.staff;
        c.department = n.department;
        c.amount = amount;
        store::insertConsumptionRow(db, c, {{QStringLiteral("服务员工"), QStringLiteral("施工员")}});
        break;
    }
    case ServiceType::Other:
        // 其他 is stored as paid, with a charge of 0 and no card use or cash-book row.
        db.execWrite(QStringLiteral(
            "UPDATE 美容单主表 SET 摘要 = ?, 收费金额 = 0, 付款标志 = 1, 付款时间 = ?, 实际单号 = ?, 车牌号码 = ?, 洗车员 = ?, "
            "会员服务 = 0, 服务时间 = ?, 类型 = '其他', 收款员 = ?, 对帐员 = ?, 审核标志 = 0 WHERE 美容单编号 = ?"),
            {n.remark, date, n.actualNumber, n.plate, n.staff, date, n.cashier, n.reconciler, n.number});
        break;
    case ServiceType::None:
        break;
    }
    // The journal line is written inside the same transaction, whatever the note's type.
    store::writeJournal(db, QStringLiteral("录入洗车收费单:") + n.number, who.name);
    t.commit();
    return saved;
}

QVariantMap serviceNoteRow(store::Db &db, const QString &number)
{
    QVariantMap out;
    auto r = db.one(QStringLiteral("SELECT * FROM 美容单主表 WHERE 美容单编号 = ?"), {number});
    if (!r)
        return out;
    // Every column is copied under its own field name, so callers read values by column name.
    for (int i = 0; i < r->count(); ++i)
        out.insert(r->fieldName(i), r->value(i));
    return out;
}

QStringList employeeNames(store::Db &db)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT 员工姓名 FROM 员工信息表 ORDER BY 员工姓名"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

NoteListFilter serviceNoteFilter(NoteQueryBy by, const QString &text, const QString &openingDepartment,
                                 const QDate &from, const QDate &to)
{
    // Placeholders and parameters grow together: the two dates first, then the text, then the
    // opening department. For example, a plate with no opening department gives three parameters:
    // from, to and the text.
    NoteListFilter f{QStringLiteral("(服务时间 >= ?) AND (服务时间 <= ?)"), {from, to}};
    if (!text.trimmed().isEmpty()) {
        f.where += by == NoteQueryBy::Plate ? QStringLiteral(" AND (%1)").arg(store::plateMatches(QStringLiteral("车牌号码")))
                                            : QStringLiteral(" AND (服务部门 = ?)");
        f.params << text;
    }
    if (!openingDepartment.trimmed().isEmpty()) {
        f.where += QStringLiteral(" AND (开卡部门 = ?)");
        f.params << openingDepartment;
    }
    return f;
}

NoteListFilter serviceNoteNumberFilter(const QString &number)
{
    return {QStringLiteral("美容单编号 = ?"), {number}};
}

store::ListQuery serviceNoteQuery(NoteQueryBy by, const QString &text, const QString &openingDepartment,
                                  const QDate &from, const QDate &to)
{
    const NoteListFilter f = serviceNoteFilter(by, text, openingDepartment, from, to);
    // The same condition as a single unpaged statement, ordered by number like the model's pages.
    return {QStringLiteral("SELECT * FROM 美容单主表 WHERE %1 ORDER BY 美容单编号").arg(f.where), f.params};
}

} // namespace customers
