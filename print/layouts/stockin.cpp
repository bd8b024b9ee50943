/*
 * Lays out the A4 portrait stock-in note. The title band holds two rows of three label and value
 * pairs at fixed millimetre positions. The shared table and totals pieces come next, then the
 * summary band with the signatures, then the page numbers.
 */
#include "print/layouts/stockin.h"
#include "print/layouts/notepieces.h"
#include "print/capitalamount.h"
#include "store/money.h"

namespace print {

Report TPrintForm1::layout()
{
    Report r;
    r.name = QStringLiteral("入库单");
    r.page = PageSetup::a4Portrait();
    // The right-hand values span w − 162, so they end at the right edge of the content.
    const qreal w = r.page.contentWidth();   // 190 mm

    Band &t = r.title;
    const Style plain{.pt = 10};
    t.label({0, 0, w, 10}, QStringLiteral("入库单"), {.pt = 16, .bold = true, .align = Align::Center});
    t.label({0, 13, 12, 6}, QStringLiteral("编号："), plain).value({12, 13, 48, 6}, QStringLiteral("入库单编号"), {}, plain);
    t.label({64, 13, 20, 6}, QStringLiteral("交货单位："), plain).value({84, 13, 56, 6}, QStringLiteral("交货单位"), {}, plain);
    t.label({142, 13, 20, 6}, QStringLiteral("入库日期："), plain)
        .value({162, 13, w - 162, 6}, QStringLiteral("入库日期"), QStringLiteral("YYYY-MM-DD"), plain);
    t.label({0, 20, 20, 6}, QStringLiteral("入库仓库："), plain).value({20, 20, 40, 6}, QStringLiteral("收料仓库"), {}, plain);
    t.label({64, 20, 12, 6}, QStringLiteral("摘要："), plain).value({76, 20, 64, 6}, QStringLiteral("摘要"), {}, plain);
    t.label({142, 20, 20, 6}, QStringLiteral("入库类型："), plain)
        .value({162, 20, w - 162, 6}, QStringLiteral("入库类型"), {}, plain);
    // The second row ends at 26 mm (20 + 6); 28 leaves a 2 mm gap above the table.
    t.height = 28;

    addStockNoteTable(r, QStringLiteral("##0.00"));
    addStockNoteTotals(r);
    Band &s = r.summary;
    s.label({0, 18, 16, 6}, QStringLiteral("制单人："), plain)
        .value({16, 18, 40, 6}, QStringLiteral("制单人"), {}, {.pt = 10, .underline = true});
    s.label({66, 18, 14, 6}, QStringLiteral("收货人:"), plain).value({80, 18, 40, 6}, QStringLiteral("经办人"), {}, plain);
    // The reviewer signs on a bare rule at 23.5 mm, drawn from 146 mm to the right edge, instead
    // of on a value.
    s.label({130, 18, 16, 6}, QStringLiteral("审核人："), plain).line({146, 23.5}, {w, 23.5});

    addPageNumbers(r);
    return r;
}

} // namespace print
