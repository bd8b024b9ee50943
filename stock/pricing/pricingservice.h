#pragma once
// Price adjustment (a goods record's prices, limits and barcode, copied to its stock rows
// in every warehouse) and opening stock (the first stock row of a goods at the head
// office, with its opening quantity and cost; no ledger row).

#include "stock/goodsservice.h"
#include "stock/stockrules.h"
#include "store/db.h"
#include "store/listquery.h"
#include "store/money.h"

#include <optional>

namespace stock {

// ---- price adjustment ----

// The goods of a category as the adjustment grid lists them (物品编号, 物品名称, 物品规格,
// 参考进货价, 参考销售价, 最低销售价, 最高库存限额, 最低库存限额, 条形码), in code order.
store::ListQuery priceListQuery(const QString &category);

// The same rows read, field name to value.
QList<QVariantMap> priceRows(store::Db &db, const QString &category);

// One goods row as edited; an emptied cell is nothing.
struct PriceAdjustment {
    QString code;
    std::optional<store::Money> purchasePrice;  // 参考进货价
    std::optional<store::Money> salePrice;      // 参考销售价
    std::optional<store::Money> lowestPrice;    // 最低销售价
    std::optional<double> upperLimit;           // 最高库存限额; nothing: 1000, as the goods form stores it
    std::optional<double> lowerLimit;           // 最低库存限额; nothing: 1
    QString barcode;                            // 条形码
};

// Checks the row as the goods form does (its messages: an empty price, reversed limits, a
// barcode another goods holds), then in one transaction updates 建议销售价, 最低销售价,
// the limits and the barcode of the goods' stock rows in every warehouse (平均成本 and
// quantities untouched), the goods record, and writes the journal entry
// "调整物品的物品价格和资料:{name}". Nothing is written when a check refuses.
void adjustGoodsPrices(store::Db &db, const PriceAdjustment &adjustment, const QString &operatorName);

// ---- opening stock ----

inline const QString kOpeningExists = QStringLiteral("该物品已在仓库存在,不能再初始化");
inline const QString kOpeningOtherPending = QStringLiteral("您选择了一种物品进行初始化,请先保存再进行其他物品初始化");
inline const QString kOpeningNoWarehouse = QStringLiteral("请选择要初始化的机构仓库,然后选择物品,完成信息输入后保存!");
inline const QString kOpeningNoGoods = QStringLiteral("在左边的表格中选择物品信息完成设置信息后再进行保存!");
inline const QString kOpeningNotPositive =
    QStringLiteral("您并没有输入正确的物品数量与物品单价,使总成本为零,这样不正确的!");
inline const QString kOpeningLimitsReversed = QStringLiteral("最高库存限额小于最低库存限额,不正确,请重新输入!");

// The goods of a category for the opening-stock grid (物品编号, 物品名称, 物品规格, 物品单位).
store::ListQuery openingGoodsQuery(const QString &category);

struct OpeningStock {
    QString goodsCode;
    QString warehouse;
    double quantity = 0;
    double averageCost = 0;
    std::optional<double> upperLimit;
    std::optional<double> lowerLimit;
};

// A stock row as the opening-stock form shows it.
struct OpeningRow {
    StockLevel level;
    double upperLimit = 0;
    double lowerLimit = 0;
};
std::optional<OpeningRow> openingRow(store::Db &db, const QString &goodsCode, const QString &warehouse);

// total = cost × quantity, to 4 decimals.
store::Money openingTotal(double quantity, double averageCost);
// kOpeningLimitsReversed (naming "最高库存限额") when both are given and upper < lower.
void checkOpeningLimits(std::optional<double> upper, std::optional<double> lower);

// Refuses kOpeningNoWarehouse, kOpeningNoGoods, kOpeningNotPositive (quantity or cost not
// above 0), kOpeningLimitsReversed; then, in one transaction, kOpeningExists when the
// warehouse already holds a row of the goods (also one made meanwhile elsewhere), else the
// row is appended with its limits and the journal entry
// "物品库存初始化,机构:{warehouse}物品编号:{code}" is written. No ledger row.
void saveOpeningStock(store::Db &db, const OpeningStock &opening, const QString &operatorName);

} // namespace stock
