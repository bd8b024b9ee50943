/*
 * Lays out the stock count sheet on A4 landscape: a title with the printing time right-aligned
 * beneath it, a ten-column stock table in 9 pt, and a page number at the foot of each page.
 */
#include "print/layouts/countsheet.h"

namespace print {

Report TPrintForm3::layout()
{
    Report r;
    r.name = QStringLiteral("仓库盘点单");
    r.page = PageSetup::a4Landscape();
    const qreal w = r.page.contentWidth();   // 277 mm

    r.title.label({0, 0, w, 10}, QStringLiteral("仓库盘点单"), {.pt = 16, .bold = true, .align = Align::Center});
    r.title.value({0, 11, w, 6}, QStringLiteral("打印时间"), {}, {.pt = 9, .align = Align::Right});
    // The title runs from 0 to 10 mm and the time from 11 to 17 mm, which leaves 2 mm before the
    // table.
    r.title.height = 19;

    // The widths 24+50+34+17+26+24+26+36+20+20 add up to the 277 mm content width. The last two
    // columns have no field, so they print empty for handwriting.
    addTable(r, {{"物品编号", "物品编号", 24, {}, Align::Center},
                 {"物品名称", "物品名称", 50},
                 {"物品规格", "物品规格", 34},
                 {"物品单位", "物品单位", 17, {}, Align::Center},
                 {"平均成本", "平均成本", 26, "##0.000000", Align::Right},
                 {"物品数量", "物品数量", 24, "##0.000", Align::Right},
                 {"总成本", "总成本", 26, "##0.00", Align::Right},
                 {"仓库", "仓库", 36},
                 {"实盘数量", {}, 20},
                 {"差额", {}, 20}},
             {.headerPt = 9, .pt = 9});

    r.pageFooter.label({0, 2, w, 5}, QStringLiteral("第 {page} 页"), {.pt = 8, .align = Align::Center});
    return r;
}

} // namespace print
