#pragma once
// Day sums of the money received in the cash book (现金帐表日累计): per 收款时间, 部门名称
// and 业务名称, the number of received rows (收费标志 = 1) and the sums of their four money
// columns. The closings and the today page's charts read a month of them instead of the
// thousands of cash rows a busy chain writes in that time.
//
// Every writer of the cash book keeps them in the same transaction (backups refuse
// triggers): store::insertCashBookRows adds what it inserts; a writer that deletes received
// rows takes them away first (takeCashDaySums); the collection of a receivable adds the rows
// it marked received (addCashDaySums). Additions are upserts, so two workstations writing
// the same day add up instead of overwriting each other. rebuildCashDaySums() makes the
// table from the cash book (the schema upgrade, the benchmark's loader).

#include "store/cashbook.h"
#include "store/db.h"

namespace store {

inline const QString kCashDaySums = QStringLiteral("现金帐表日累计");

// Adds (sign 1) or takes away (sign -1) the received rows among `rows`.
void addCashDaySums(Db &db, const QList<CashBookRow> &rows, int sign = 1);

// Takes away the received rows of the cash book that `where` picks, before the caller
// deletes them. `later`: sent with Db::execLater (the caller's delete goes the same way).
void takeCashDaySums(Db &db, const QString &where, const QVariantList &params, bool later = false);

// Empties the table and fills it from the cash book.
void rebuildCashDaySums(Db &db);

// The (day, department, business) groups whose sums differ from the cash book's (0 in step).
qint64 cashDaySumsMismatches(Db &db);

} // namespace store
