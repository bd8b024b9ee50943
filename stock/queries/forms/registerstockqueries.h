#pragma once

namespace stock {

// The stock-in, stock-out and gain/loss queries under their class and function names, and their note
// displays under their class names (other forms open them on a number).
void registerStockQueryForms();

} // namespace stock
