/*
 * Builds the data the stock-take tests share. stockRow writes one stock row for a goods in a
 * warehouse, giving its quantity, book value and average cost, and records kOperator as the
 * operator. checkLine copies a goods record's category, name, specs and unit into a gain/loss line
 * with the price and quantity given. checkHeader returns a header with a fixed date, handler and
 * remark. Each helper falls back to kWarehouse when no warehouse is passed.
 */
#pragma once
// Goods with stock rows and gain/loss lines for the stock-take tests.

#include "stock/stocktake/stocktakeservice.h"
#include "tests/stock/stockfixture.h"

namespace stocktaketest {

using stocktest::kWarehouse;
using stocktest::kBranch;
inline const QString kOperator = QStringLiteral("管理员");

// A stock row of the goods in the warehouse: quantity and book value.
inline void stockRow(store::Db &db, const QString &code, double quantity, double total,
                     const QString &warehouse = kWarehouse)
{
    const store::Money value = store::Money::fromDouble(total);
    // The average is computed only for a nonzero quantity, so a zero-quantity row gets 0 and no
    // division by zero; 10 units worth 45.00 give 4.5.
    stock::createStockRow(db, code, warehouse,
                          {quantity, value, quantity != 0 ? stock::averageCost(value, quantity) : 0}, kOperator);
}

inline stock::CheckLine checkLine(store::Db &db, const QString &code, double price, double quantity)
{
    const stock::Goods g = *stock::goodsByCode(db, code);
    stock::CheckLine l;
    l.goodsCode = code;
    l.category = g.category;
    l.name = g.name;
    l.size = g.specs;
    l.unit = g.unit;
    l.price = price;
    l.quantity = quantity;
    return l;
}

inline stock::CheckHeader checkHeader(const QString &number, stock::CheckKind kind,
                                      const QString &warehouse = kWarehouse)
{
    stock::CheckHeader h;
    h.number = number;
    h.date = QDate(2024, 6, 30);
    h.warehouse = warehouse;
    h.kind = kind;
    // The spaces around the number are deliberate, so tests can see whether saving trims them.
    h.actualNumber = QStringLiteral(" PD-7 ");
    h.remark = QStringLiteral("半年盘点");
    h.handler = QStringLiteral("李四");
    return h;
}

using stocktest::Level;
using stocktest::level;

using testsupport::count;

} // namespace stocktaketest
