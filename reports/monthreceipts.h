#pragma once
// "月收款汇总": the money received in a period (现金帐表 rows marked received, by their
// 收款时间), by month and business: 月份 ("2026-12"), 业务名称, 笔数, 收费总额 (exact).

#include "store/db.h"
#include "store/listquery.h"

#include <QDate>

namespace reports {

store::ListQuery monthReceipts(const store::Db &db, const QDate &from, const QDate &to);

} // namespace reports
