#pragma once
// The printed customer consumption list "客户消费信息清单" (TPrintForm6, A4 portrait): the
// title, a ruled column header on every page, "第{n}页", no totals; nothing printed when
// empty.
//
// Rows: 客户消费表 rows by column name.

#include "print/layouts/printednote.h"

namespace print {

class TPrintForm6 : public PrintedNote<TPrintForm6> {
public:
    static Report layout();
};

} // namespace print
