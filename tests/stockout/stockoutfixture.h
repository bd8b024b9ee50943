#pragma once
// Goods with stock in a warehouse, and notes of known lines, for the stock-out tests.

#include "stock/stockout/stockoutservice.h"
#include "stock/stockrules.h"
#include "tests/stock/stockfixture.h"

namespace stockouttest {

inline const QString kHead = store::kHeadOfficeName;
inline const QString kOperator = QStringLiteral("管理员");

using testsupport::count;

// A goods (sale price 6.00, lowest 5.00, purchase 4.00) holding `quantity` worth `total` in
// the warehouse; returns its code.
inline QString stockedGoods(store::Db &db, const QString &name, double quantity, double total,
                            const QString &warehouse = kHead, const QString &barcode = {})
{
    const QString code = stocktest::addOilGoods(db, name, barcode);
    stock::StockNote in = stocktest::note(stock::Movement::In, warehouse, {stocktest::line(code, quantity, total)});
    in.number = QStringLiteral("RK") + code;
    stock::applyStockNote(db, in);
    return code;
}

inline stock::StockOutLine outLine(store::Db &db, const QString &code, double price, double quantity)
{
    const stock::Goods g = *stock::goodsByCode(db, code);
    stock::StockOutLine l;
    l.goodsCode = code;
    l.category = g.category;
    l.name = g.name;
    l.size = g.specs;
    l.unit = g.unit;
    l.price = price;
    l.quantity = quantity;
    l.amount = store::Money::fromDouble(price * quantity);
    return l;
}

inline stock::StockOutHeader outHeader(const QString &number, const QString &outType, bool paid = true,
                                       const QString &warehouse = kHead)
{
    stock::StockOutHeader h;
    h.number = number;
    h.date = QDate(2024, 6, 3);
    h.receiver = QStringLiteral("粤A12345");
    h.warehouse = warehouse;
    h.outType = outType;
    h.actualNumber = QStringLiteral(" CK-7 ");
    h.remark = QStringLiteral("六月");
    h.paid = paid;
    h.salesman = QStringLiteral("李四");
    h.handler = QStringLiteral("张三");
    return h;
}

using stocktest::Level;
using stocktest::level;

} // namespace stockouttest
