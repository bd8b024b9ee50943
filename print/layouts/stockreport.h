#pragma once
// The printed stock in/out report "物品出入库报表" (TPrintForm7, A4 landscape): the title
// with the period and the operator's department, one ruled row per stock row, "总计" with
// the sums of the four amounts, and the page number at the foot of every page.
//
// Rows by field: 物品编号, 物品名称, 单位, 期初数量, 期初金额, 入库量合计, 入库金额合计,
// 出库量合计, 出库金额合计, 当时库存, 当时金额. Values: 开始时间, 结束时间 (dates), 部门名称.
// The rows stream: buildPages(TPrintForm7::layout(), rows, values).

#include "print/layouts/printednote.h"

namespace print {

class TPrintForm7 : public PrintedNote<TPrintForm7> {
public:
    static Report layout();
};

} // namespace print
