/*
 * Builds the statement for the repair lines of a period, optionally limited to lines whose 维修项目
 * contains a text, using the store's contains condition and pattern.
 */
#include "reports/repairstatistics.h"
#include "store/likepattern.h"

namespace reports {

store::ListQuery repairStatistics(const store::Db &db, const RepairFilter &f)
{
    store::ListQuery q;
    q.sql = QStringLiteral("SELECT h.车牌号码, h.托修单位, h.接车时间, h.付款标志, d.托修单编号, d.维修项目, d.工时费, "
                           "d.物品编号, d.物品名称, d.单位, d.物品数量, d.材料金额合计, d.备注 "
                           "FROM 托修单子表 d JOIN 托修单主表 h ON h.托修单编号 = d.托修单编号 "
                           "WHERE h.接车时间 >= ? AND h.接车时间 <= ?");
    q.params = {f.from, f.to};
    const QString item = f.item.trimmed();
    if (!item.isEmpty()) {
        // The condition adds one placeholder, which the pattern appended next binds.
        q.sql += QStringLiteral(" AND ") + store::containsCondition(db, QStringLiteral("d.维修项目"));
        q.params << store::containsPattern(item);
    }
    // Lines are listed by reception time, then order, then line.
    q.sql += QStringLiteral(" ORDER BY h.接车时间, d.托修单编号, d.托修单明细编号");
    return q;
}

} // namespace reports
