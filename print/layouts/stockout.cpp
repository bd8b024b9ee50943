/*
 * Lays out the A4 portrait stock-out note in the Sale or Internal variant. The header rows match
 * the stock-in note's, set 2 mm lower to leave room for the unpaid mark. The variant flag goes on
 * to the shared table and totals pieces. The summary band lays out four signature places, 48 mm
 * apart.
 */
#include "print/layouts/stockout.h"
#include "print/capitalamount.h"
#include "print/layouts/notepieces.h"
#include "store/money.h"

namespace print {

Report TPrintForm2::layout(StockOutLayout variant)
{
    // Only Sale adds the unpaid mark and hands the price columns and amount sums to the shared
    // pieces.
    const bool sale = variant == StockOutLayout::Sale;
    Report r;
    r.name = QStringLiteral("出库单");
    r.page = PageSetup::a4Portrait();
    const qreal w = r.page.contentWidth();   // 190 mm

    Band &t = r.title;
    const Style plain{.pt = 10};
    t.label({0, 0, w, 10}, QStringLiteral("出库单"), {.pt = 16, .bold = true, .align = Align::Center});
    if (sale) {
        // The mark stays on the page until the receivables collect the sale.
        t.computed({0, 9, w, 6}, [](const Context &c) {
            // A missing 付款标志 reads as null and prints nothing; only a value that is present and
            // false shows the mark.
            const QVariant paid = c.value(QStringLiteral("付款标志"));
            return !paid.isNull() && !paid.toBool() ? QStringLiteral("（未付款）") : QString();
        }, {.pt = 10, .bold = true, .align = Align::Center});
    }
    // The rows start at 15 mm in both variants, so the 9–15 mm band for the mark is empty in
    // Internal.
    t.label({0, 15, 12, 6}, QStringLiteral("编号："), plain).value({12, 15, 48, 6}, QStringLiteral("出库单编号"), {}, plain);
    t.label({64, 15, 20, 6}, QStringLiteral("收货单位："), plain).value({84, 15, 56, 6}, QStringLiteral("领料部门"), {}, plain);
    t.label({142, 15, 20, 6}, QStringLiteral("出库日期："), plain)
        .value({162, 15, w - 162, 6}, QStringLiteral("出库日期"), QStringLiteral("YYYY-MM-DD"), plain);
    t.label({0, 22, 20, 6}, QStringLiteral("出库仓库："), plain).value({20, 22, 40, 6}, QStringLiteral("出料仓库"), {}, plain);
    t.label({64, 22, 12, 6}, QStringLiteral("摘要："), plain).value({76, 22, 64, 6}, QStringLiteral("摘要"), {}, plain);
    t.label({142, 22, 20, 6}, QStringLiteral("出库类型："), plain)
        .value({162, 22, w - 162, 6}, QStringLiteral("出库类型"), {}, plain);
    // 30 is the second row's end (22 + 6) plus a 2 mm gap.
    t.height = 30;

    // The internal layout keeps the price and amount columns, empty.
    addStockNoteTable(r, QStringLiteral("##0.00"), sale);
    addStockNoteTotals(r, sale);
    Band &s = r.summary;
    const Style underlined{.pt = 10, .underline = true};
    // Each signature place is 48 mm wide: a 16 mm label and a 30 mm underlined value, at 0, 48, 96
    // and 144 mm.
    s.label({0, 18, 16, 6}, QStringLiteral("制单人："), plain).value({16, 18, 30, 6}, QStringLiteral("制单人"), {}, underlined);
    s.label({48, 18, 16, 6}, QStringLiteral("发货人："), plain).value({64, 18, 30, 6}, QStringLiteral("经办人"), {}, underlined);
    s.label({96, 18, 16, 6}, QStringLiteral("业务员："), plain).value({112, 18, 30, 6}, QStringLiteral("业务员"), {}, underlined);
    // The receiver gets a bare rule from 160 mm to the right edge instead of a value.
    s.label({144, 18, 16, 6}, QStringLiteral("收货人："), plain).line({160, 23.5}, {w, 23.5});

    addPageNumbers(r);
    return r;
}

} // namespace print
