#pragma once
// The printed stock-out note "出库单" (TPrintForm2, A4 portrait) in two layouts:
//   Sale      sales and returns: prices and amounts, their sums, the amount in capital
//             numerals, and "（未付款）" under the title while the sale is unpaid;
//   Internal  internal use and transfers: the same header and columns, the lines without
//             price and amount, only the quantities summed, no capital amount.
// Both end with the maker, the issuer (经办人), the salesman and a blank receiver.
//
// Values: the 出库单主表 columns of the note (出库日期 as a date, 付款标志 as a bool).
// Rows: its 出库单子表 lines by column name, in line order.

#include "print/layouts/printednote.h"

namespace print {

enum class StockOutLayout { Sale, Internal };

// TPrintForm2::build(values, lines, layout).
class TPrintForm2 : public PrintedNote<TPrintForm2> {
public:
    static Report layout(StockOutLayout variant);
};

} // namespace print
