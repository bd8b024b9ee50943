#pragma once
// Running totals of the movement ledger (业务流水), kept beside it so that a report of a
// period looks two totals up per goods and warehouse instead of summing the ledger rows:
//
//   业务流水月末累计      per goods code, warehouse and month it moved, the sums of 入库数量,
//                         入库金额, 出库数量 and 出库金额 of every ledger row dated in that month
//                         or before;
//   业务流水分类月末累计  the same months, the number of ledger rows (笔数) and the quantity and
//                         amount of each kind of movement (统计标志) the classified summary
//                         lists, in that summary's column names;
//   业务流水累计          per goods code and warehouse, the totals to date of both kinds and the
//                         last month it moved (最后月份): the rows a report starts from;
//   业务流水年末累计      the same totals at the end of every year (年份) from the goods' first
//                         year of movement to the year before its last, so a boundary at a year's
//                         end is one row of a known key (a join) instead of a search for the
//                         latest month before it; after its last year the totals to date hold.
//
// A period's sums are then the difference of two month totals plus the ledger rows of the
// partial months at its ends. stock::applyStockNote adds every ledger row it writes to all
// four (addToLedgerTotals, in the same transaction); the rebuild functions make them from
// the ledger (the schema upgrade, system initialisation, the benchmark's loader).

#include "store/db.h"
#include "store/listquery.h"
#include "store/money.h"

#include <QDate>
#include <vector>

namespace store {

inline const QString kLedgerMonthTotals = QStringLiteral("业务流水月末累计");
inline const QString kLedgerKindMonthTotals = QStringLiteral("业务流水分类月末累计");
inline const QString kLedgerTotalsToDate = QStringLiteral("业务流水累计");
inline const QString kLedgerYearTotals = QStringLiteral("业务流水年末累计");

// A kind of movement the classified summary has columns for: its 统计标志, the columns of
// its quantity and amount, and whether it sums the ledger's 入库 or 出库 columns.
struct LedgerKind {
    QString flag, quantityColumn, amountColumn;
    bool in;
};
const std::vector<LedgerKind> &ledgerKinds();

// 月份 of a date: yyyymm.
inline int ledgerMonth(const QDate &date) { return date.year() * 100 + date.month(); }

// The month of the ledger's 发生时间 (or another date column) as yyyymm, in SQL.
QString ledgerMonthSql(const Db &db, const QString &dateColumn);

// The ledger rows `where` picks summed per goods and warehouse (部门名称): 笔数 and each
// kind's quantity and amount under ledgerKinds()' column names, after 物品编号, 部门名称
// and `extra` (more select terms). The flags are bound (before `whereParams`).
ListQuery ledgerKindSums(const QString &where, const QVariantList &whereParams, const QString &from = {},
                         const QString &extra = {});

// One goods' ledger row of a note.
struct LedgerDelta {
    QString code;
    double inQuantity = 0;
    Money inAmount;
    double outQuantity = 0;
    Money outAmount;
};

// Adds a note's ledger rows (one per goods, all dated `date`, in `warehouse`, of kind `flag`)
// to the four tables. The goods' stock rows are locked by the caller, which keeps a missing
// month row from being made twice with different totals; the additions add rather than
// write, so two workstations saving at once both count.
void addToLedgerTotals(Db &db, const QString &warehouse, const QDate &date, const QString &flag,
                       const std::vector<LedgerDelta> &deltas);

// Empties 业务流水月末累计 and fills it from the ledger (rows without quantities count as 0).
void rebuildLedgerMonthTotals(Db &db);
// The same for 业务流水分类月末累计 and 业务流水累计.
void rebuildLedgerKindTotals(Db &db);
// The same for 业务流水年末累计.
void rebuildLedgerYearTotals(Db &db);

// The rows that differ between a table and what the ledger gives (0 when in step).
qint64 ledgerMonthTotalsMismatches(Db &db);
qint64 ledgerKindTotalsMismatches(Db &db);
qint64 ledgerYearTotalsMismatches(Db &db);

} // namespace store
