#pragma once

namespace stock {

// Stock-take, price adjustment, opening stock and the stock views.
void registerStockTakeForms();

} // namespace stock
