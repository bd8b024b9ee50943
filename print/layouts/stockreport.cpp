/*
 * Lays out the landscape stock in/out report with one row per stock row. The title band holds the
 * period and the department, and a table of eleven columns follows. A summary line carries the
 * sums of the four amount columns, and the page footer prints the page number. Quantities are
 * shown with three decimals and amounts with two.
 */
#include "print/layouts/stockreport.h"

namespace print {

Report TPrintForm7::layout()
{
    Report r;
    r.name = QStringLiteral("物品出入库报表");
    r.page = PageSetup::a4Landscape();
    const qreal w = r.page.contentWidth();   // 277 mm
    const Style plain{.pt = 10};

    Band &t = r.title;
    t.label({0, 0, w, 10}, QStringLiteral("物品出入库报表"), {.pt = 16, .bold = true, .align = Align::Center});
    t.label({0, 13, 10, 6}, QStringLiteral("日期"), plain)
        .value({10, 13, 24, 6}, QStringLiteral("开始时间"), QStringLiteral("YYYY-MM-DD"), plain)
        .label({35, 13, 6, 6}, QStringLiteral("至"), plain)
        .value({41, 13, 24, 6}, QStringLiteral("结束时间"), QStringLiteral("YYYY-MM-DD"), plain);
    // Anchored to the right edge: the label starts 90 mm before it and the value fills the last 68
    // mm.
    t.label({w - 90, 13, 22, 6}, QStringLiteral("部门名称："), plain)
        .value({w - 68, 13, 68, 6}, QStringLiteral("部门名称"), {}, plain);
    t.height = 21;

    const QString qty = QStringLiteral("#,##0.000");
    const QString amount = QStringLiteral("#,##0.00");
    // The column widths add up to 275 mm, 2 mm less than the 277 mm content width.
    addTable(r, {{"物品编号", "物品编号", 22, {}, Align::Center},
                 {"物品名称", "物品名称", 45},
                 {"单位", "单位", 12, {}, Align::Center},
                 {"期初库存数量", "期初数量", 24, qty, Align::Right},
                 {"期初库存金额", "期初金额", 26, amount, Align::Right},
                 {"入库数量", "入库量合计", 22, qty, Align::Right},
                 {"入库金额", "入库金额合计", 26, amount, Align::Right},
                 {"出库数量", "出库量合计", 22, qty, Align::Right},
                 {"出库金额", "出库金额合计", 26, amount, Align::Right},
                 {"期末库存数量", "当时库存", 24, qty, Align::Right},
                 {"期末库存金额", "当时金额", 26, amount, Align::Right}},
             {.rowHeight = 6, .headerPt = 9, .pt = 9});

    const QString sum = QStringLiteral("##0.00");
    // "总计" is 103 mm wide, the first four columns (22 + 45 + 12 + 24), so each sum lines up under
    // its amount column; the blanks of 22, 22 and 24 mm cover the quantity columns between them.
    r.summary.cells(0, 0, 7, {Cell::label(QStringLiteral("总计"), 103, Align::Center), Cell::sum(QStringLiteral("期初金额"), 26, sum),
                              Cell::blank(22), Cell::sum(QStringLiteral("入库金额合计"), 26, sum), Cell::blank(22),
                              Cell::sum(QStringLiteral("出库金额合计"), 26, sum), Cell::blank(24),
                              Cell::sum(QStringLiteral("当时金额"), 26, sum)});

    // The "{page}" token is filled in after layout, once the pages are numbered: on the second
    // page it reads 【第2页】.
    r.pageFooter.label({0, 2, w, 6}, QStringLiteral("【第{page}页】"), {.pt = 9, .align = Align::Center});
    r.pageFooter.height = 8;
    return r;
}

} // namespace print
