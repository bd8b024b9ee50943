#pragma once
// Month-end running totals of the movement ledger (业务流水月末累计): per goods code,
// warehouse and month it moved, the sums of 入库数量, 入库金额, 出库数量 and 出库金额 of
// every ledger row dated in that month or before. A period's in/out sums are then the
// difference of two such totals plus the ledger rows of the partial months at its ends,
// instead of a scan of every ledger row after the period.
//
// stock::applyStockNote keeps the table in step with every ledger row it writes (in the
// same transaction); rebuildLedgerMonthTotals() makes it from the ledger (the schema
// upgrade, the benchmark's loader).

#include "store/db.h"

#include <QDate>

namespace store {

inline const QString kLedgerMonthTotals = QStringLiteral("业务流水月末累计");

// 月份 of a date: yyyymm.
inline int ledgerMonth(const QDate &date) { return date.year() * 100 + date.month(); }

// The month of the ledger's 发生时间 (or another date column) as yyyymm, in SQL.
QString ledgerMonthSql(const Db &db, const QString &dateColumn);

// Empties the table and fills it from the ledger (rows without quantities count as 0).
void rebuildLedgerMonthTotals(Db &db);

// The rows that differ between the table and what the ledger gives (0 when in step).
qint64 ledgerMonthTotalsMismatches(Db &db);

} // namespace store
