/*
 * Turns cash-book and consumption rows into value lists and hands them to insertRows for the two
 * tables, after checking each row's text against its columns' widths with requireColumnWidths. The
 * cash-book path then passes the same rows to addCashDaySums, so the day sums are updated in the
 * same call; the consumption path has no such step. The single-row functions wrap their row in a
 * one-element list.
 */
#include "store/cashbook.h"

#include "store/cashdaysums.h"
#include "store/db.h"
#include "store/ruleerror.h"
#include "store/rowinsert.h"

namespace store {

namespace {
QVariant dateOrNull(const QDate &d)
{
    // An invalid QDate becomes a NULL typed as a date, so the column gets NULL rather than an
    // invalid date.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

QVariant textOrNull(const QString &t)
{
    // Used only for the way of receiving, so a row not yet received stores NULL there while other
    // text columns are written as given, even when empty.
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}
} // namespace

void insertCashBookRows(Db &db, const QList<CashBookRow> &rows, const QHash<QString, QString> &labels)
{
    QList<QVariantList> values;
    for (const CashBookRow &r : rows) {
        // Every row is checked before insertRows is reached, so a too-wide value in any row
        // refuses the whole batch; labels only change how the refusal names the box.
        requireColumnWidths(QStringLiteral("现金帐表"),
                            {QStringLiteral("单据编号"), QStringLiteral("部门名称"), QStringLiteral("业务名称"),
                             QStringLiteral("收费人"), QStringLiteral("收款方式")},
                            {r.number, r.department, r.business, r.chargedBy, r.receivedHow}, labels);
        // Values follow the order of the column list passed to insertRows below, and received is
        // stored as 1 or 0; changing either list means changing the other.
        values.append({r.number, r.department, r.business, dateOrNull(r.chargedOn), r.serviceCharge.toVariant(),
                       r.materialCost.toVariant(), r.materialCharge.toVariant(), r.total.toVariant(), r.chargedBy,
                       r.received ? 1 : 0, dateOrNull(r.receivedOn), textOrNull(r.receivedHow)});
    }
    insertRows(db, QStringLiteral("现金帐表"),
               {QStringLiteral("单据编号"), QStringLiteral("部门名称"), QStringLiteral("业务名称"), QStringLiteral("收费时间"),
                QStringLiteral("服务收费金额"), QStringLiteral("材料成本金额"), QStringLiteral("材料收费金额"),
                QStringLiteral("总收费金额"), QStringLiteral("收费人"), QStringLiteral("收费标志"), QStringLiteral("收款时间"),
                QStringLiteral("收款方式")},
               values);
    // addCashDaySums counts only rows that are received and have a valid receivedOn, and queues
    // its upsert with db.execLater.
    addCashDaySums(db, rows);
}

void insertCashBookRow(Db &db, const CashBookRow &row, const QHash<QString, QString> &labels)
{
    insertCashBookRows(db, {row}, labels);
}

void insertConsumptionRows(Db &db, const QList<ConsumptionRow> &rows, const QHash<QString, QString> &labels)
{
    QList<QVariantList> values;
    for (const ConsumptionRow &r : rows) {
        requireColumnWidths(QStringLiteral("客户消费表"),
                            {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("消费类型"),
                             QStringLiteral("服务部门"), QStringLiteral("服务员工"), QStringLiteral("单据编号")},
                            {r.plate, r.customer, r.kind, r.department, r.staff, r.number}, labels);
        // Values follow the order of the column list below; only the date goes through dateOrNull,
        // so empty text is stored as given.
        values.append({r.plate, r.customer, r.kind, dateOrNull(r.on), r.department, r.staff, r.amount.toVariant(), r.number});
    }
    insertRows(db, QStringLiteral("客户消费表"),
               {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("消费类型"), QStringLiteral("消费时间"),
                QStringLiteral("服务部门"), QStringLiteral("服务员工"), QStringLiteral("收费金额"), QStringLiteral("单据编号")},
               values);
}

void insertConsumptionRow(Db &db, const ConsumptionRow &row, const QHash<QString, QString> &labels)
{
    insertConsumptionRows(db, {row}, labels);
}

} // namespace store
