/*
 * Services behind the two pricing forms. priceRows lists a category's goods with exact money
 * values. adjustGoodsPrices checks one goods' new prices, limits and barcode, then writes them to
 * the goods record and to its stock rows in every warehouse, with a journal entry, in one
 * transaction. The opening-stock functions list goods, read an existing stock row, compute the
 * total and check limits; saveOpeningStock repeats all the checks before creating the stock row
 * under a lock.
 */
#include "stock/pricing/pricingservice.h"
#include "store/journal.h"
#include "store/ruleerror.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace stock {

using store::Db;
using store::Money;

store::ListQuery priceListQuery(const QString &category)
{
    // This select order is the one the price form's fields and columns follow.
    return {QStringLiteral("SELECT 物品编号, 物品名称, 物品规格, 参考进货价, 参考销售价, 最低销售价, 最高库存限额, 最低库存限额, "
                           "条形码 FROM 物品信息表 WHERE 物品类别 = ? ORDER BY 物品编号"),
            {category}};
}

QList<QVariantMap> priceRows(Db &db, const QString &category)
{
    const store::ListQuery q = priceListQuery(category);
    QSqlQuery rows = db.exec(q.sql, q.params);
    QList<QVariantMap> result;
    while (rows.next()) {
        QVariantMap row;
        const QSqlRecord r = rows.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), r.value(i));
        // The three price columns become exact Money variants, the same money type save reads back
        // from the grid.
        for (const QString &money : {QStringLiteral("参考进货价"), QStringLiteral("参考销售价"), QStringLiteral("最低销售价")})
            row.insert(money, Money::fromVariant(row.value(money)).toVariant());
        result << row;
    }
    return result;
}

void adjustGoodsPrices(Db &db, const PriceAdjustment &a, const QString &operatorName)
{
    // Looks the goods up by trimmed code; if no goods is found, a RuleError is thrown before any
    // write.
    const std::optional<Goods> stored = goodsByCode(db, a.code.trimmed());
    if (!stored)
        throw store::RuleError(QStringLiteral("没有找到您所选择的物品编号的信息!"));
    Goods g = *stored;
    // An empty price becomes zero money, while the limits stay optional for checkGoods.
    g.purchasePrice = a.purchasePrice.value_or(Money());
    g.salePrice = a.salePrice.value_or(Money());
    g.lowestPrice = a.lowestPrice.value_or(Money());
    g.upperLimit = a.upperLimit;
    g.lowerLimit = a.lowerLimit;
    g.barcode = a.barcode.trimmed();
    checkGoods(g, GoodsMode::Modifying);
    // When a limit is empty, the default is written to both tables, so neither table gets a null
    // limit.
    const double upper = g.upperLimit.value_or(kDefaultUpperLimit);
    const double lower = g.lowerLimit.value_or(kDefaultLowerLimit);

    // checkGoods ran before the transaction; the barcode check and both updates run inside it.
    store::Transaction tx(db);
    // Barcode picks need one goods per barcode.
    if (!g.barcode.isEmpty() && goodsWithBarcode(db, g.barcode, g.code))
        throw store::RuleError(QStringLiteral("资料表内已存在该相同条形码或编码的物品，条形码或编码不能重复!"),
                               QStringLiteral("条形码"));
    // Updates the goods' stock rows in every warehouse. The purchase price goes only to the goods
    // record below, and an empty barcode skips the duplicate check but is still written.
    db.execWrite(QStringLiteral("UPDATE 物品库存表 SET 最高库存限额 = ?, 最低库存限额 = ?, 建议销售价 = ?, 最低销售价 = ?, "
                                "条形码 = ? WHERE 物品编号 = ?"),
                 {upper, lower, g.salePrice.toVariant(), g.lowestPrice.toVariant(), g.barcode, g.code});
    db.execWrite(QStringLiteral("UPDATE 物品信息表 SET 参考进货价 = ?, 参考销售价 = ?, 最低销售价 = ?, 最高库存限额 = ?, "
                                "最低库存限额 = ?, 条形码 = ? WHERE 物品编号 = ?"),
                 {g.purchasePrice.toVariant(), g.salePrice.toVariant(), g.lowestPrice.toVariant(), upper, lower,
                  g.barcode, g.code});
    // The journal entry commits together with the two updates.
    store::writeJournal(db, QStringLiteral("调整物品的物品价格和资料:") + g.name, operatorName);
    tx.commit();
}

store::ListQuery openingGoodsQuery(const QString &category)
{
    return {QStringLiteral("SELECT 物品编号, 物品名称, 物品规格, 物品单位 FROM 物品信息表 WHERE 物品类别 = ? ORDER BY 物品编号"),
            {category}};
}

std::optional<OpeningRow> openingRow(Db &db, const QString &goodsCode, const QString &warehouse)
{
    const auto r = db.one(QStringLiteral("SELECT 物品数量, 总成本, 平均成本, 最高库存限额, 最低库存限额 FROM 物品库存表 "
                                         "WHERE 物品编号 = ? AND 仓库 = ?"),
                          {goodsCode.trimmed(), warehouse.trimmed()});
    if (!r)
        return std::nullopt;
    // Column indexes follow the select list: quantity, total cost and average cost, then the two
    // limits.
    return OpeningRow{{r->value(0).toDouble(), Money::fromVariant(r->value(1)), r->value(2).toDouble()},
                      r->value(3).toDouble(), r->value(4).toDouble()};
}

Money openingTotal(double quantity, double averageCost)
{
    // Multiplies first and rounds once: 10 × 2.5 gives 25.
    return Money::fromDouble(averageCost * quantity);
}

void checkOpeningLimits(std::optional<double> upper, std::optional<double> lower)
{
    // Limits are compared only when both are present, and equal limits pass.
    if (upper && lower && *upper < *lower)
        throw store::RuleError(kOpeningLimitsReversed, QStringLiteral("最高库存限额"));
}

void saveOpeningStock(Db &db, const OpeningStock &o, const QString &operatorName)
{
    const QString warehouse = o.warehouse.trimmed(), code = o.goodsCode.trimmed();
    if (warehouse.isEmpty())
        throw store::RuleError(kOpeningNoWarehouse);
    if (code.isEmpty())
        throw store::RuleError(kOpeningNoGoods);
    // Both factors positive: −5 × −3.00 is no opening stock either.
    if (!(o.quantity > 0))
        throw store::RuleError(kOpeningNotPositive, QStringLiteral("物品数量"));
    // The !(x > 0) form also refuses NaN, along with zero and negatives.
    if (!(o.averageCost > 0))
        throw store::RuleError(kOpeningNotPositive, QStringLiteral("平均成本"));
    checkOpeningLimits(o.upperLimit, o.lowerLimit);
    const Money total = openingTotal(o.quantity, o.averageCost);
    // A product too small to survive rounding, e.g. 0.001 × 0.01 = 0.00001, gives zero money and
    // is refused.
    if (!(total > Money()))
        throw store::RuleError(kOpeningNotPositive, QStringLiteral("物品数量"));

    store::Transaction tx(db);
    // The existence check runs inside the transaction with the clause db.forUpdate() supplies, so
    // the check and createStockRow's insert commit together.
    if (db.exists(QStringLiteral("SELECT 1 FROM 物品库存表 WHERE 物品编号 = ? AND 仓库 = ?%1").arg(db.forUpdate()),
                  {code, warehouse}))
        throw store::RuleError(kOpeningExists);
    // Empty limits become 1000 and 0.
    createStockRow(db, code, warehouse, {o.quantity, total, o.averageCost}, operatorName,
                   StockLimits{o.upperLimit.value_or(1000), o.lowerLimit.value_or(0)});
    // The journal entry names the warehouse and the code, and it commits with the new row.
    store::writeJournal(db, QStringLiteral("物品库存初始化,机构:%1物品编号:%2").arg(warehouse, code), operatorName);
    tx.commit();
}

} // namespace stock
