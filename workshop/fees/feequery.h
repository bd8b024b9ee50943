#pragma once
// The fee query and the closings over the cash book (现金帐表), where every chargeable note
// leaves its rows. The query lists rows by charge date (收费时间) or receipt date
// (收款时间); the closings total the money received (收费标志 = 1) by 业务名称 over one
// receipt day or a range of days, optionally for one department, read from the cash book's
// day sums (store/cashdaysums.h) that its writers keep. Nothing here writes.
//
//   const auto q = workshop::feeQuery(db, {from, to, FeeSearch::ByBusiness, "维修"});
//   if (q) grid->showQuery(db, q->sql, q->params);
//   const QList<ClosingRow> day = workshop::dailyClosing(db, QDate::currentDate());

#include "store/db.h"
#include "store/listquery.h"
#include "store/money.h"

#include <QDate>
#include <QList>
#include <optional>

class QSqlQuery;

namespace workshop {

// The values of 业务名称 the system writes (and the one it only recognises).
inline const QString kBusinessRepair = QStringLiteral("汽车维修");
inline const QString kBusinessService = QStringLiteral("汽车美容服务");
inline const QString kBusinessCard = QStringLiteral("会员卡开卡收费");
inline const QString kBusinessSale = QStringLiteral("物品销售");
inline const QString kBusinessInternal = QStringLiteral("领用物品");
inline const QString kBusinessDecoration = QStringLiteral("汽车装璜");

// The reminder the 条件 / 类别 box is filled with when a search by business is chosen.
QString businessReminder();

// What the 条件 box means: the radio button chosen (none at first).
enum class FeeSearch {
    None,
    ByNumber,                   // "按单据号查": 单据编号, whatever the dates
    ByDepartment,               // "按部门查": 部门名称
    ByBusiness,                 // "按类别查": 业务名称 contains the text
    ByDepartmentAndBusiness,    // "按部门与类别组合查": 部门名称 and 业务名称 contains 类别
};

struct FeeFilter {
    QDate from;                 // 开始时间
    QDate to;                   // 结束时间
    FeeSearch search = FeeSearch::None;
    QString condition;          // 条件 (部门 in the combined search)
    QString business;           // 类别, combined search only
    bool byReceiptDate = false; // "按收款时间查": the dates apply to 收款时间
};

// The fee query's grid columns, in the order shown.
QStringList feeQueryColumns();

// The rows of the cash book the filter names, by 业务名称 then 单据编号. An empty
// condition lists the date range. A condition with no search chosen runs nothing
// (nullopt). The combined search with an empty 类别 is refused (WorkshopError, box "类别").
std::optional<store::ListQuery> feeQuery(store::Db &db, const FeeFilter &filter);

// The closing's row of one business: the received money in exact amounts.
struct ClosingRow {
    QString business;           // 业务名称, "项      目"
    store::Money service;       // 服务费总额
    store::Money materialCost;  // 材料成本总额
    store::Money materialCharge;// 材料收费总额
    store::Money total;         // 收费总额
};

// The closings' statements: 业务名称 and the four sums, in that column order, by 业务名称.
// Another report that runs them inside its own statement reads a row with closingRowFrom.
store::ListQuery dailyClosingQuery(store::Db &db, const QDate &day);
store::ListQuery periodClosingQuery(store::Db &db, const QDate &from, const QDate &to, const QString &department = {});
// The closing row of a result whose columns from `first` on are those of the statements above.
ClosingRow closingRowFrom(const store::Db &db, const QSqlQuery &q, int first = 0);

// The money received on the day, per business over all departments.
QList<ClosingRow> dailyClosing(store::Db &db, const QDate &day);
// The money received from `from` to `to`, per business; for one department when given.
QList<ClosingRow> periodClosing(store::Db &db, const QDate &from, const QDate &to, const QString &department = {});

// The sum of the rows, column by column (the closings' footer).
ClosingRow closingTotal(const QList<ClosingRow> &rows);

} // namespace workshop
