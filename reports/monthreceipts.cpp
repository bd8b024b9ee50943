#include "reports/monthreceipts.h"
#include "store/moneysums.h"

namespace reports {

store::ListQuery monthReceipts(const store::Db &db, const QDate &from, const QDate &to)
{
    // SQLite's exact sum is in ten-thousandths; the grid shows yuan.
    const QString month = db.isSqlite() ? QStringLiteral("substr(收款时间, 1, 7)") : QStringLiteral("to_char(收款时间, 'YYYY-MM')");
    const QString sum = db.isSqlite() ? QStringLiteral("%1 / 10000.0").arg(store::moneySumSql(db, QStringLiteral("总收费金额")))
                                      : store::moneySumSql(db, QStringLiteral("总收费金额"));
    return {QStringLiteral("SELECT %1 AS 月份, 业务名称, COUNT(*) AS 笔数, %2 AS 收费总额 FROM 现金帐表 "
                           "WHERE 收费标志 = 1 AND 收款时间 >= ? AND 收款时间 <= ? GROUP BY %1, 业务名称 ORDER BY 1, 2")
                .arg(month, sum),
            {from, to}};
}

} // namespace reports
