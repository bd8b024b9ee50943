/*
 * Builds the layout of the 盘盈损单 on A4 portrait. The title band holds the note's header fields,
 * followed by the shared stock goods table with four-decimal prices. The shared quantity and
 * amount sums come next, with the maker and handler below them and page numbers in the footer.
 */
#include "print/layouts/checknote.h"
#include "print/capitalamount.h"
#include "print/layouts/notepieces.h"
#include "store/money.h"

namespace print {

Report TPrintForm4::layout()
{
    Report r;
    r.name = QStringLiteral("盘盈损单");
    r.page = PageSetup::a4Portrait();
    const qreal w = r.page.contentWidth();   // 190 mm

    Band &t = r.title;
    const Style plain{.pt = 10};
    t.label({0, 0, w, 10}, QStringLiteral("盘盈损单"), {.pt = 16, .bold = true, .align = Align::Center});
    // Two rows of header fields, at 13 mm and 20 mm, each made of a label followed by its value.
    t.label({0, 13, 12, 6}, QStringLiteral("编号："), plain).value({12, 13, 48, 6}, QStringLiteral("盘点单编号"), {}, plain);
    t.label({64, 13, 20, 6}, QStringLiteral("部门名称："), plain).value({84, 13, 56, 6}, QStringLiteral("仓库"), {}, plain);
    t.label({142, 13, 12, 6}, QStringLiteral("日期："), plain)
        .value({154, 13, w - 154, 6}, QStringLiteral("盘点日期"), QStringLiteral("YYYY-MM-DD"), plain);
    t.label({0, 20, 12, 6}, QStringLiteral("仓库："), plain).value({12, 20, 48, 6}, QStringLiteral("仓库"), {}, plain);
    t.label({64, 20, 12, 6}, QStringLiteral("摘要："), plain).value({76, 20, 64, 6}, QStringLiteral("摘要"), {}, plain);
    t.label({142, 20, 24, 6}, QStringLiteral("盘盈损状态："), plain)
        .value({166, 20, w - 166, 6}, QStringLiteral("盘损状态"), {}, plain);
    // The second row ends at 26 mm, so a height of 28 mm leaves a 2 mm gap before the table.
    t.height = 28;

    addStockNoteTable(r, QStringLiteral("##0.0000"));
    addStockNoteTotals(r);
    Band &s = r.summary;
    // The 18 mm offset puts the names below the totals that addStockNoteTotals placed at the top
    // of the summary: the 合计 row from 0 to 7 mm and the capital-numeral line from 9 to 15 mm.
    s.label({0, 18, 16, 6}, QStringLiteral("制单人："), plain)
        .value({16, 18, 40, 6}, QStringLiteral("制单人"), {}, {.pt = 10, .underline = true});
    s.label({66, 18, 14, 6}, QStringLiteral("经办人:"), plain).value({80, 18, 40, 6}, QStringLiteral("经办人"), {}, plain);

    addPageNumbers(r);
    return r;
}

} // namespace print
