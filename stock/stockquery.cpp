/*
 * Builds the statements, as text plus bound values, behind the category, goods-catalogue and
 * stock-row grids. Every goods search goes through catalogueQuery, which puts the shared goods
 * column list, a caller's condition and code order together. The filtered helpers bind their value
 * trimmed.
 */
#include "stock/stockquery.h"
#include "store/likepattern.h"

namespace stock {

namespace {
const QString kGoods = QStringLiteral(
    "SELECT 物品编号, 物品名称, 物品规格, 物品类别, 物品单位, 品牌, 参考进货价, 参考销售价, 最低销售价, "
    "最高库存限额, 最低库存限额, 条形码 FROM 物品信息表");
} // namespace

store::ListQuery categoryListQuery()
{
    return {QStringLiteral("SELECT 物品类别编号, 物品类别, 最后编号 FROM 物品类别 ORDER BY 物品类别编号"), {}};
}

store::ListQuery catalogueQuery(const QString &where, const QVariantList &params)
{
    // The condition is pasted into the text as given, so any value in it must be a placeholder
    // with its value in params, in placeholder order.
    return {kGoods + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY 物品编号"), params};
}

store::ListQuery goodsListQuery(const QString &categoryName)
{
    return catalogueQuery(QStringLiteral("物品类别 = ?"), {categoryName});
}

store::ListQuery goodsWithNameQuery(const QString &name)
{
    return catalogueQuery(QStringLiteral("物品名称 = ?"), {name.trimmed()});
}

store::ListQuery goodsWithBarcodeQuery(const QString &barcode)
{
    return catalogueQuery(QStringLiteral("条形码 = ?"), {barcode.trimmed()});
}

store::ListQuery stockRowsQuery(store::Db &db, const QString &name, const QString &category)
{
    const QString n = name.trimmed(), c = category.trimmed();
    QString sql = QStringLiteral("SELECT * FROM 物品库存表");
    QVariantList params;
    QStringList where;
    if (!c.isEmpty()) {
        where << QStringLiteral("物品类型 = ?");
        params << c;
    }
    if (!n.isEmpty()) {
        where << QStringLiteral("(%1 OR 条形码 = ?)").arg(store::containsCondition(db, QStringLiteral("物品名称")));
        params << store::containsPattern(n) << n;
    }
    // With both filters blank no WHERE is added, and every stock row is listed.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return {sql + QStringLiteral(" ORDER BY 物品编号, 仓库"), params};
}

store::ListQuery stockRowsOfGoodsQuery(const QString &code)
{
    return {QStringLiteral("SELECT * FROM 物品库存表 WHERE 物品编号 = ? ORDER BY 物品编号, 仓库"), {code.trimmed()}};
}

} // namespace stock
