#pragma once
// The money rows every charging note writes: the cash book (现金帐表), read by the fee query
// and the closings, and the customer's consumption (客户消费表), read by the points and the
// customer's history. Settlements, stock-out sales, service notes and card openings all write
// them through here, so the columns mean the same whoever wrote the row.
//
// Both are written inside the caller's transaction; widths are checked against the schema
// first (a refusal names the box by `labels`, column name → box label).

#include "store/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace store {

class Db;

struct CashBookRow {
    QString number;          // 单据编号
    QString department;      // 部门名称
    QString business;        // 业务名称: "汽车维修", "物品销售", "会员卡开卡收费", ...
    QDate chargedOn;         // 收费时间
    Money serviceCharge;     // 服务收费金额
    Money materialCost;      // 材料成本金额
    Money materialCharge;    // 材料收费金额
    Money total;             // 总收费金额
    QString chargedBy;       // 收费人
    bool received = false;   // 收费标志: the money is in
    QDate receivedOn;        // 收款时间, empty (NULL) while not received
    QString receivedHow;     // 收款方式
};

struct ConsumptionRow {
    QString plate;           // 车牌号码
    QString customer;        // 客户姓名
    QString kind;            // 消费类型
    QDate on;                // 消费时间
    QString department;      // 服务部门
    QString staff;           // 服务员工
    Money amount;            // 收费金额
    QString number;          // 单据编号
};

void insertCashBookRow(Db &db, const CashBookRow &row, const QHash<QString, QString> &labels = {});
void insertConsumptionRow(Db &db, const ConsumptionRow &row, const QHash<QString, QString> &labels = {});
// Many rows in multi-row statements (a note of many goods: one round trip, not one per goods),
// in their order; every row is checked against its columns first.
void insertCashBookRows(Db &db, const QList<CashBookRow> &rows, const QHash<QString, QString> &labels = {});
void insertConsumptionRows(Db &db, const QList<ConsumptionRow> &rows, const QHash<QString, QString> &labels = {});

} // namespace store
