#include "workshop/fees/receivables.h"
#include "workshop/fees/feequery.h"
#include "store/cashdaysums.h"
#include "store/journal.h"
#include "store/lettercase.h"

#include <QSqlQuery>

namespace workshop {

namespace {

// How one kind of note is listed and collected. Every name here is fixed text.
struct KindSpec {
    const char *table;
    const char *number;         // the number column
    const char *date;           // the note's date: the list's range and 单据日期
    const char *columns;        // what the list selects
    const char *from;           // FROM clause (the sales add the sum of their lines)
    // What a saved header has that a reserved one lacks: a column with no index, so the
    // planner keeps to the partial index of the unpaid notes (an "IS NOT NULL" on an
    // indexed date walked years of notes through that date's index).
    const char *saved;
    const char *plate;          // condition columns (nullptr: the condition is ignored)
    const char *department;
    const char *company;
    const char *order;
};

const KindSpec &spec(ReceivableKind kind)
{
    static const KindSpec settlements{
        "结算单主表", "结算单编号", "完工时间",
        "结算单编号, 完工时间, 车牌号码, 托修单位, 联系人, 整单金额合计, 服务部门, 实际单号, 托修单编号",
        "结算单主表", "整单金额合计 IS NOT NULL", "车牌号码", "服务部门", "托修单位", "结算单编号"};
    static const KindSpec sales{
        "出库单主表", "出库单编号", "出库日期",
        "h.出库单编号, h.出库日期, h.实际单号, h.领料部门, h.出库类型, h.出料仓库, h.付款标志, "
        "(SELECT SUM(d.金额合计) FROM 出库单子表 d WHERE d.出库单编号 = h.出库单编号) AS 销售应收金额",
        "出库单主表 h", "h.出库类型 IS NOT NULL", nullptr, "h.出料仓库", "h.领料部门", "h.出库单编号"};
    static const KindSpec services{
        "美容单主表", "美容单编号", "服务时间",
        "美容单编号, 服务时间, 车牌号码, 类型, 收费金额, 洗车员, 服务部门, 实际单号",
        "美容单主表", "类型 IS NOT NULL", "车牌号码", "服务部门", nullptr, "美容单编号"};
    static const KindSpec cards{
        "洗车卡信息表", "洗车卡号", "开卡日期",
        "流水号, 洗车卡号, 车牌号码, 开卡部门, 开卡日期, 开卡金额, 备注, 客户名称",
        "洗车卡信息表", "开卡金额 IS NOT NULL", "车牌号码", "开卡部门", "客户名称", "洗车卡号, 流水号"};
    switch (kind) {
    case ReceivableKind::Settlement: return settlements;
    case ReceivableKind::Sale: return sales;
    case ReceivableKind::ServiceNote: return services;
    case ReceivableKind::Card: return cards;
    }
    return settlements;
}

QString u(const char *s) { return QString::fromUtf8(s); }

QString business(ReceivableKind kind)
{
    switch (kind) {
    case ReceivableKind::Settlement: return kBusinessRepair;
    case ReceivableKind::Sale: return kBusinessSale;
    case ReceivableKind::ServiceNote: return kBusinessService;
    case ReceivableKind::Card: return kBusinessCard;
    }
    return {};
}

// A stored amount equal to the one due (money is kept to four places).
const QString kSameAmount = QStringLiteral("ABS(总收费金额 - ?) < 0.00005");

// Marks the header paid while it is still unpaid; the number of rows changed.
int markHeaderPaid(store::Db &db, const Receivable &r, const QDate &on)
{
    switch (r.kind) {
    case ReceivableKind::Settlement:
        return db.execWrite(QStringLiteral("UPDATE 结算单主表 SET 付款标志 = 1, 付款时间 = ?, 结算类型 = ? "
                                           "WHERE 结算单编号 = ? AND 付款标志 = 0"),
                            {on, QStringLiteral("已付款"), r.number});
    case ReceivableKind::Sale:
        return db.execWrite(QStringLiteral("UPDATE 出库单主表 SET 付款标志 = 1, 付款时间 = ? WHERE 出库单编号 = ? AND 付款标志 = 0"),
                            {on, r.number});
    case ReceivableKind::ServiceNote:
        return db.execWrite(QStringLiteral("UPDATE 美容单主表 SET 付款标志 = 1, 付款时间 = ? WHERE 美容单编号 = ? AND 付款标志 = 0"),
                            {on, r.number});
    case ReceivableKind::Card:
        return db.execWrite(QStringLiteral("UPDATE 洗车卡信息表 SET 付款标志 = 1 WHERE 流水号 = ? AND 洗车卡号 = ? AND 付款标志 = 0"),
                            {r.cardRow, r.number});
    }
    return 0;
}

// Runs an UPDATE of the cash book that marks rows received, and adds the rows it changed
// to the day sums; the number of rows changed.
int receiveCashRows(store::Db &db, const QString &update, const QVariantList &params, const QDate &on)
{
    QSqlQuery q = db.exec(update + QStringLiteral(" RETURNING 部门名称, 业务名称, 服务收费金额, 材料成本金额, 材料收费金额, 总收费金额"),
                          params);
    QList<store::CashBookRow> received;
    while (q.next()) {
        store::CashBookRow row;
        row.department = q.value(0).toString();
        row.business = q.value(1).toString();
        row.serviceCharge = store::Money::fromVariant(q.value(2));
        row.materialCost = store::Money::fromVariant(q.value(3));
        row.materialCharge = store::Money::fromVariant(q.value(4));
        row.total = store::Money::fromVariant(q.value(5));
        row.received = true;
        row.receivedOn = on;
        received << row;
    }
    store::addCashDaySums(db, received);
    return int(received.size());
}

// Marks the note's outstanding cash-book rows received; the number of rows changed.
// 收款方式 is left as the note wrote it.
int markCashBookReceived(store::Db &db, const Receivable &r, const QDate &on)
{
    const QString set = QStringLiteral("UPDATE 现金帐表 SET 收费标志 = 1, 收款时间 = ? WHERE ");
    const QString outstanding = QStringLiteral("单据编号 = ? AND 业务名称 = ? AND 收费标志 = 0");
    switch (r.kind) {
    case ReceivableKind::Settlement:
    case ReceivableKind::ServiceNote:
        return receiveCashRows(db, set + outstanding + QStringLiteral(" AND ") + kSameAmount,
                               {on, r.number, business(r.kind), r.due.toVariant()}, on);
    case ReceivableKind::Sale:
        // A sale has one row per goods: all of them come in together.
        return receiveCashRows(db, set + outstanding, {on, r.number, business(r.kind)}, on);
    case ReceivableKind::Card: {
        // A renewed card has a row per opening; its opening date and price pick this one's,
        // and of two alike on one day only one row is taken. The row must still be
        // outstanding when written: a workstation that waited for another's collection of
        // the same row changes nothing, and reads once more for the other row alike.
        const QString statement = set + QStringLiteral("收费标志 = 0 AND 流水号 = (SELECT MIN(流水号) FROM 现金帐表 WHERE ")
                                  + outstanding + QStringLiteral(" AND 收费时间 = ? AND ") + kSameAmount + QStringLiteral(")");
        const QVariantList params{on, r.number, business(r.kind), r.date, r.due.toVariant()};
        const int changed = receiveCashRows(db, statement, params, on);
        return changed != 0 ? changed : receiveCashRows(db, statement, params, on);
    }
    }
    return 0;
}

} // namespace

QString kindWord(ReceivableKind kind)
{
    switch (kind) {
    case ReceivableKind::Settlement: return QStringLiteral("结算单");
    case ReceivableKind::Sale: return QStringLiteral("销售单");
    case ReceivableKind::ServiceNote: return QStringLiteral("美容单");
    case ReceivableKind::Card: return QStringLiteral("会员卡");
    }
    return {};
}

QString numberField(ReceivableKind kind)
{
    return u(spec(kind).number);
}

QString amountField(ReceivableKind kind)
{
    switch (kind) {
    case ReceivableKind::Settlement: return QStringLiteral("整单金额合计");
    case ReceivableKind::Sale: return QStringLiteral("销售应收金额");
    case ReceivableKind::ServiceNote: return QStringLiteral("收费金额");
    case ReceivableKind::Card: return QStringLiteral("开卡金额");
    }
    return {};
}

store::ListQuery pendingQuery(store::Db &, ReceivableKind kind, const std::optional<PendingFilter> &filter)
{
    const KindSpec &s = spec(kind);
    const QString prefix = kind == ReceivableKind::Sale ? QStringLiteral("h.") : QString();
    store::ListQuery q;
    // The literal "付款标志 = 0" matches the partial indexes of the unpaid notes.
    q.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3付款标志 = 0 AND %4")
                .arg(u(s.columns), u(s.from), prefix, u(s.saved));
    if (filter) {
        q.sql += QStringLiteral(" AND %1%2 >= ? AND %1%2 <= ?").arg(prefix, u(s.date));
        q.params << filter->from << filter->to;
        const QString condition = filter->condition.trimmed();
        const char *column = filter->by == PendingCondition::Plate        ? s.plate
                             : filter->by == PendingCondition::Department ? s.department
                             : filter->by == PendingCondition::Company    ? s.company
                                                                           : nullptr;
        // Plates without case, departments and companies as typed (store/lettercase.h).
        if (column && !condition.isEmpty()) {
            q.sql += QStringLiteral(" AND ") + (filter->by == PendingCondition::Plate ? store::plateMatches(u(column))
                                                                                      : u(column) + QStringLiteral(" = ?"));
            q.params << condition;
        }
    }
    q.sql += QStringLiteral(" ORDER BY %1").arg(u(s.order));
    return q;
}

Receivable receivableFrom(ReceivableKind kind, const QVariantMap &row)
{
    auto text = [&](const char *field) { return row.value(u(field)).toString(); };
    Receivable r;
    r.kind = kind;
    r.number = text(spec(kind).number);
    r.date = store::toDate(row.value(u(spec(kind).date)));
    switch (kind) {
    case ReceivableKind::Settlement:
        r.actualNumber = text("实际单号");
        r.payer = text("车牌号码");
        r.department = text("服务部门");
        break;
    case ReceivableKind::Sale:
        r.actualNumber = text("实际单号");
        r.payer = text("领料部门");
        r.department = text("出料仓库");
        break;
    case ReceivableKind::ServiceNote:
        r.actualNumber = text("实际单号");
        r.payer = text("车牌号码");
        r.department = text("服务部门");
        break;
    case ReceivableKind::Card:
        r.payer = text("车牌号码");
        r.department = text("开卡部门");
        r.cardRow = row.value(QStringLiteral("流水号")).toLongLong();
        break;
    }
    r.due = store::Money::fromVariant(row.value(amountField(kind)));
    return r;
}

void checkReceipt(const Receivable &r, const std::optional<store::Money> &amount, const store::OperatorContext &who)
{
    if (r.department.trimmed() != who.department.trimmed())
        throw WorkshopError(kNotYourDepartment);
    if (!amount)
        throw WorkshopError(kAmountRequired, QStringLiteral("收款金额"));
    if (*amount != r.due)
        throw WorkshopError(kAmountDiffers, QStringLiteral("收款金额"));
}

void collectReceivable(store::Db &db, const Receivable &r, const std::optional<store::Money> &amount,
                       const QDate &receivedOn, const store::OperatorContext &who)
{
    checkReceipt(r, amount, who);
    const QDate on = receivedOn.isValid() ? receivedOn : QDate::currentDate();
    store::Transaction tx(db);
    // The paid flag in the condition: of two workstations collecting one note, the second
    // changes no row (it waits for the first one's commit) and is refused.
    if (markHeaderPaid(db, r, on) != 1)
        throw WorkshopError(kAlreadyCollected);
    if (markCashBookReceived(db, r, on) == 0)
        throw WorkshopError(kNoOutstandingRow);
    if (r.kind == ReceivableKind::Settlement) {
        const QString order = db.scalar(QStringLiteral("SELECT 托修单编号 FROM 结算单主表 WHERE 结算单编号 = ?"), {r.number}).toString();
        db.execWrite(QStringLiteral("UPDATE 托修单主表 SET 完成标志 = 1 WHERE 托修单编号 = ?"), {order});
    }
    store::writeJournal(db, QStringLiteral("录入应收款,对应单据:%1").arg(r.number), who.name);
    tx.commit();
}

} // namespace workshop
