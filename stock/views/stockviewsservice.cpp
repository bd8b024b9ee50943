#include "stock/views/stockviewsservice.h"
#include "store/likepattern.h"

namespace stock {

QString headOfficeWarehouse(store::Db &db)
{
    return db.scalar(QStringLiteral("SELECT 部门名称 FROM 部门信息 ORDER BY 部门编号")).toString().trimmed();
}

store::ListQuery stockStatusCategoriesQuery(const QString &warehouse)
{
    return {QStringLiteral("SELECT DISTINCT 物品类型, 仓库 FROM 物品库存表 WHERE 物品类型 <> '' AND 仓库 = ? "
                           "ORDER BY 物品类型"),
            {warehouse}};
}

store::ListQuery stockStatusRowsQuery(const QString &warehouse, const QString &category)
{
    return {QStringLiteral("SELECT * FROM 物品库存表 WHERE 仓库 = ? AND 物品类型 = ? ORDER BY 物品编号"), {warehouse, category}};
}

store::ListQuery lowStockQuery()
{
    return {QStringLiteral("SELECT * FROM 物品库存表 WHERE 物品数量 < 最低库存限额 OR 物品数量 > 最高库存限额 "
                           "ORDER BY 物品编号, 仓库"),
            {}};
}

store::ListQuery underLowLimitQuery()
{
    // The condition alone, as the partial index on it reads: a scan of every stock row of a
    // chain otherwise.
    return {QStringLiteral("SELECT * FROM 物品库存表 WHERE 物品数量 < 最低库存限额 ORDER BY 物品编号, 仓库"), {}};
}

store::ListQuery ledgerQuery(const store::Db &db, const QDate &from, const QDate &to, const QString &name)
{
    QString sql = QStringLiteral("SELECT * FROM 业务流水 WHERE 发生时间 >= ? AND 发生时间 <= ?");
    QVariantList params{from, to};
    // SQLite: the range's first and last row ids bound the rows, read in id order between
    // them, so the first screen needs no sort of the whole range (a month 197 -> 56 ms in the
    // bench). PostgreSQL plans the plain statement better (280 against 506 ms).
    if (db.isSqlite()) {
        sql += QStringLiteral(" AND 自动编号 >= (SELECT MIN(自动编号) FROM 业务流水 WHERE 发生时间 >= ? AND 发生时间 <= ?) "
                              "AND 自动编号 <= (SELECT MAX(自动编号) FROM 业务流水 WHERE 发生时间 >= ? AND 发生时间 <= ?)");
        params << from << to << from << to;
    }
    if (!name.isEmpty()) {
        sql += QStringLiteral(" AND ") + store::containsCondition(db, QStringLiteral("物品名称"));
        params << store::containsPattern(name);
    }
    sql += QStringLiteral(" ORDER BY 自动编号");
    return {sql, params};
}

QString ledgerNoteDisplay(const QString &businessName)
{
    const QString b = businessName.trimmed();
    if (b == QStringLiteral("物品入库"))
        return QStringLiteral("TListInLIbInfoForm");
    if (b == QStringLiteral("物品出库"))
        return QStringLiteral("TListOutLIbInfoForm");
    if (b == QStringLiteral("汽车装璜"))
        return QStringLiteral("TListRepairInfoForm");
    return {};
}

} // namespace stock
