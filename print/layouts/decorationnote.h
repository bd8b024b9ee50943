#pragma once
// The printed decoration note (装璜单, A4 portrait): the department as the title with
// "（未付款）" beside it while the note is unpaid, the vehicle and customer, one row per
// job line, and the total of the materials (price × quantity) and the labour fees in
// figures and in capital numerals, the warranty items and the staff. A note without
// lines prints no page.
//
// Values: the 装簧单主表 columns of the note, the department's 部门地址, 部门电话 and
// 部门传真, "总计" (store::Money, to the cent; decorationTotal) and "未付款" (bool).
// Lines: the 装簧单子表 rows by column name.

#include "print/layouts/printednote.h"
#include "store/money.h"

namespace print {

class TPrintForm5 : public PrintedNote<TPrintForm5> {
public:
    static Report layout();
};

// Σ price × quantity over the lines plus Σ 工时费, rounded to the cent: the one figure the
// note prints in figures and in capital numerals.
store::Money decorationTotal(const QList<QVariantMap> &lines);

} // namespace print
