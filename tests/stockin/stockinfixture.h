#pragma once
// Goods, stock rows and stock-out lines made by the stock-in tests.

#include "stock/stockin/stockinservice.h"
#include "store/blankdb.h"
#include "store/money.h"
#include "tests/stock/stockfixture.h"

namespace stockintest {

inline const QString kHeadWarehouse = store::kHeadOfficeName;
inline const QString kOperator = QStringLiteral("管理员");

// A goods in category "机油" at a reference purchase price of 4.00; returns its code.
inline QString addGoods(store::Db &db, const QString &name, const QString &barcode = {})
{
    return stocktest::addOilGoods(db, name, barcode);
}

inline stock::StockInLine picked(store::Db &db, const QString &code, double price, double quantity)
{
    return stock::lineForGoods(*stock::goodsByCode(db, code), price, quantity);
}

inline stock::StockInHeader header(const QString &number, const QString &inType = stock::kPurchaseIn)
{
    stock::StockInHeader h;
    h.number = number;
    h.date = QDate(2024, 5, 20);
    h.supplier = QStringLiteral("华通配件");
    h.warehouse = kHeadWarehouse;
    h.inType = inType;
    h.actualNumber = QStringLiteral(" CG-001 ");
    h.handler = QStringLiteral("张三");
    h.remark = QStringLiteral("五月进货");
    return h;
}

using stocktest::Level;
using stocktest::level;

using testsupport::count;

// The header of a saved stock-out note of this out-type.
inline void addStockOutNote(store::Db &db, const QString &number, const QString &outType = QStringLiteral("调拨出库"))
{
    db.execWrite(QStringLiteral("INSERT INTO 出库单主表 (出库单编号, 出库日期, 领料部门, 出料仓库, 出库类型) VALUES (?,?,?,?,?)"),
                 {number, QDate(2024, 5, 18), kHeadWarehouse, QStringLiteral("城东分店"), outType});
}

// A line of a stock-out note, as the stock-out form writes it.
inline void addStockOutLine(store::Db &db, const QString &number, const QString &code, double price, double quantity)
{
    const stock::Goods g = *stock::goodsByCode(db, code);
    db.execWrite(QStringLiteral("INSERT INTO 出库单子表 (出库单编号, 物品编号, 物品类型, 物品名称, 物品规格, 物品单位, 物品单价, "
                                "物品数量, 金额合计) VALUES (?,?,?,?,?,?,?,?,?)"),
                 {number, code, g.category, g.name, g.specs, g.unit, price, quantity,
                  store::Money::fromDouble(price * quantity).toVariant()});
}

} // namespace stockintest
