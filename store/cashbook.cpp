#include "store/cashbook.h"

#include "store/db.h"
#include "store/ruleerror.h"

namespace store {

namespace {
QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

QVariant textOrNull(const QString &t)
{
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}
} // namespace

void insertCashBookRow(Db &db, const CashBookRow &r, const QHash<QString, QString> &labels)
{
    requireColumnWidths(QStringLiteral("现金帐表"),
                        {QStringLiteral("单据编号"), QStringLiteral("部门名称"), QStringLiteral("业务名称"),
                         QStringLiteral("收费人"), QStringLiteral("收款方式")},
                        {r.number, r.department, r.business, r.chargedBy, r.receivedHow}, labels);
    db.execWrite(QStringLiteral(
        "INSERT INTO 现金帐表 (单据编号, 部门名称, 业务名称, 收费时间, 服务收费金额, 材料成本金额, 材料收费金额, "
        "总收费金额, 收费人, 收费标志, 收款时间, 收款方式) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
        {r.number, r.department, r.business, dateOrNull(r.chargedOn), r.serviceCharge.toVariant(),
         r.materialCost.toVariant(), r.materialCharge.toVariant(), r.total.toVariant(), r.chargedBy,
         r.received ? 1 : 0, dateOrNull(r.receivedOn), textOrNull(r.receivedHow)});
}

void insertConsumptionRow(Db &db, const ConsumptionRow &r, const QHash<QString, QString> &labels)
{
    requireColumnWidths(QStringLiteral("客户消费表"),
                        {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("消费类型"),
                         QStringLiteral("服务部门"), QStringLiteral("服务员工"), QStringLiteral("单据编号")},
                        {r.plate, r.customer, r.kind, r.department, r.staff, r.number}, labels);
    db.execWrite(QStringLiteral(
        "INSERT INTO 客户消费表 (车牌号码, 客户姓名, 消费类型, 消费时间, 服务部门, 服务员工, 收费金额, 单据编号) "
        "VALUES (?,?,?,?,?,?,?,?)"),
        {r.plate, r.customer, r.kind, dateOrNull(r.on), r.department, r.staff, r.amount.toVariant(), r.number});
}

} // namespace store
