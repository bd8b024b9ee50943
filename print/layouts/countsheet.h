#pragma once
// The printed count sheet "仓库盘点单" (TPrintForm3, A4 landscape): the printing date and
// time under the title, one ruled row per stock row with its book quantity and value, and
// two blank columns, "实盘数量" and "差额", for the counter's handwriting; "第 {page} 页"
// at the foot of every page.
//
// Values: "打印时间" (a date-time). Rows: stock rows (物品库存表) by column name.

#include "print/layouts/printednote.h"

namespace print {

class TPrintForm3 : public PrintedNote<TPrintForm3> {
public:
    static Report layout();
};

} // namespace print
