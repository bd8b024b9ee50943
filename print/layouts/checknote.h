#pragma once
// The printed gain/loss note "盘盈损单" (TPrintForm4, A4 portrait): the note's number,
// warehouse, date, remark and state, one ruled row per line, the sums of quantity and
// amount, the amount in capital numerals, the maker and the handler.
//
// Values: the 盘盈损单主表 columns of the note (盘点日期 as a date). Rows: its 盘盈损单子表
// lines by column name, in line order.

#include "print/layouts/printednote.h"

namespace print {

class TPrintForm4 : public PrintedNote<TPrintForm4> {
public:
    static Report layout();
};

} // namespace print
