#pragma once
// The read-only views of the stock: the stock status of the head office by category, the
// stock rows outside their limits, and the movement ledger (业务流水) of a date range.

#include "store/db.h"
#include "store/listquery.h"

#include <QDate>

namespace stock {

// The warehouse the stock status shows: the first department's (部门编号 order) name.
QString headOfficeWarehouse(store::Db &db);

// The categories (物品类型, never empty) stocked in the warehouse, in name order.
store::ListQuery stockStatusCategoriesQuery(const QString &warehouse);
// The warehouse's stock rows of a category, in code order.
store::ListQuery stockStatusRowsQuery(const QString &warehouse, const QString &category);

// Stock rows below their lower or above their upper limit (equal to a limit is within), in
// code and warehouse order.
store::ListQuery lowStockQuery();
// The low side of that list: the rows under their low limit.
store::ListQuery underLowLimitQuery();

// The ledger rows of the date range (both ends included), in row order; with a name,
// only the goods whose name contains it ('%' and '_' typed are plain characters).
store::ListQuery ledgerQuery(const store::Db &db, const QDate &from, const QDate &to, const QString &name);

// The class name of the display that shows the note behind a ledger row of this 业务名称
// ("物品入库", "物品出库", "汽车装璜"); empty for gain/loss rows and anything else.
QString ledgerNoteDisplay(const QString &businessName);

} // namespace stock
