#pragma once

namespace stock {

// The stock-out note under its class name and the function "物品出库".
void registerStockOutForms();

} // namespace stock
