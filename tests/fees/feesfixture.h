#pragma once
// Helpers of the fee and receivable tests: an on-account settlement, and the unpaid sales,
// service notes and card openings as their entry forms leave them (header with 付款标志 0,
// outstanding cash-book rows with 收费标志 0 and the note's 业务名称).

#include "tests/settlements/settlementfixture.h"
#include "workshop/fees/feequery.h"
#include "workshop/fees/receivables.h"
#include "store/cashbook.h"

namespace feestest {

using namespace settletest;
using store::Money;

inline const QString kBranch = QStringLiteral("白云分店");

// A clerk of the head office, and one of the branch.
inline shell::OperatorContext cashier()
{
    return clerk();
}
inline shell::OperatorContext branchCashier()
{
    shell::OperatorContext who = clerk();
    who.department = kBranch;
    return who;
}

// An on-account settlement of a new repair order, completed on `completed`; its number.
inline QString onAccountSettlement(store::Db &db, const QDate &completed, const QString &plate = QStringLiteral("粤A12345"))
{
    workshop::Settlement s = settlementOf(db, savedOrder(db, 100, 50, 10, plate), workshop::PaymentKind::OnAccount);
    s.completed = s.due = completed;
    saveSettlement(db, s, newMode());
    return s.number;
}

inline void addCashRow(store::Db &db, const QString &number, const QString &business, const QDate &chargedOn,
                       Money total, const QString &department = kDept, const QDate &receivedOn = {},
                       const QString &how = QStringLiteral("现金"))
{
    store::CashBookRow r;
    r.number = number;
    r.department = department;
    r.business = business;
    r.chargedOn = chargedOn;
    r.serviceCharge = total;
    r.total = total;
    r.chargedBy = QStringLiteral("小李");
    r.received = receivedOn.isValid();
    r.receivedOn = receivedOn;
    r.receivedHow = how;
    store::insertCashBookRow(db, r);
}

// An unpaid sale from the warehouse `warehouse` to `buyer`, one line and one cash-book row
// per amount.
inline void unpaidSale(store::Db &db, const QString &number, const QDate &on, const QList<Money> &amounts,
                       const QString &warehouse = kDept, const QString &buyer = QStringLiteral("顺达物流"))
{
    db.execWrite(QStringLiteral("INSERT INTO 出库单主表 (出库单编号, 出库日期, 领料部门, 出料仓库, 出库类型, 实际单号, 付款标志) "
                                "VALUES (?, ?, ?, ?, '销售出库', ?, 0)"),
                 {number, on, buyer, warehouse, number});
    int i = 0;
    for (const Money &m : amounts) {
        const QString code = QStringLiteral("101%1").arg(++i, 4, 10, QLatin1Char('0'));
        db.execWrite(QStringLiteral("INSERT INTO 出库单子表 (出库单编号, 物品编号, 物品名称, 物品单价, 物品数量, 金额合计) "
                                    "VALUES (?, ?, ?, ?, 1, ?)"),
                     {number, code, QStringLiteral("机油%1").arg(i), m.toDouble(), m.toVariant()});
        addCashRow(db, number, workshop::kBusinessSale, on, m, warehouse);
    }
}

// An on-account ("记帐") service note.
inline void unpaidServiceNote(store::Db &db, const QString &number, const QDate &on, Money amount,
                              const QString &plate = QStringLiteral("粤A88888"), const QString &department = kDept)
{
    db.execWrite(QStringLiteral("INSERT INTO 美容单主表 (美容单编号, 服务部门, 服务时间, 车牌号码, 实际单号, 会员服务, 类型, 收费金额, "
                                "洗车员, 付款标志, 付款时间) VALUES (?, ?, ?, ?, ?, 0, '记帐', ?, '阿强', 0, ?)"),
                 {number, department, on, plate, QStringLiteral("P") + number.right(4), amount.toVariant(), on});
    addCashRow(db, number, workshop::kBusinessService, on, amount, department, {}, QStringLiteral("记帐"));
}

// An unpaid card opening (or renewal) of `card`; the row's 流水号.
inline qint64 unpaidCard(store::Db &db, const QString &card, const QDate &on, Money price,
                         const QString &plate = QStringLiteral("粤A66666"), const QString &department = kDept)
{
    db.execWrite(QStringLiteral("INSERT INTO 洗车卡信息表 (洗车卡号, 车牌号码, 客户名称, 开卡日期, 开卡部门, 开卡金额, 付款标志, "
                                "洗车卡类别, 洗车卡名称, 过期标志) VALUES (?, ?, '陈先生', ?, ?, ?, 0, '计次卡', '金卡', 0)"),
                 {card, plate, on, department, price.toVariant()});
    addCashRow(db, card, workshop::kBusinessCard, on, price, department, {}, QStringLiteral("未付款"));
    return db.scalar(QStringLiteral("SELECT MAX(流水号) FROM 洗车卡信息表 WHERE 洗车卡号 = ?"), {card}).toLongLong();
}

// The numbers a list statement gives, in its order (field: the number column).
inline QStringList numbersOf(store::Db &db, const store::ListQuery &q, const QString &field)
{
    QStringList out;
    QSqlQuery rows = db.exec(q.sql, q.params);
    while (rows.next())
        out << rows.value(field).toString();
    return out;
}

// The list row of a note, as the grid hands it to the receivable entry.
inline QVariantMap pendingRow(store::Db &db, workshop::ReceivableKind kind, const QString &number)
{
    const store::ListQuery q = workshop::pendingQuery(db, kind);
    QSqlQuery rows = db.exec(q.sql, q.params);
    while (rows.next()) {
        const QSqlRecord r = rows.record();
        if (r.value(workshop::numberField(kind)).toString() != number)
            continue;
        QVariantMap m;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), r.value(i));
        return m;
    }
    return {};
}

inline workshop::Receivable receivable(store::Db &db, workshop::ReceivableKind kind, const QString &number)
{
    return workshop::receivableFrom(kind, pendingRow(db, kind, number));
}

} // namespace feestest
