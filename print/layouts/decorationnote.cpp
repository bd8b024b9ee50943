/*
 * Computes a decoration note's total and lays out its printed form. decorationTotal sums price ×
 * quantity plus the labour fees over the lines; the caller stores the result as "总计", which the
 * summary prints both in capital numerals and in figures. The department, vehicle and customer
 * fields sit in the page header, so they repeat on each page. Each table row works out its own
 * material amount from its fields. The summary then holds the total, the inspection remark, the
 * warranty items and the staff.
 */
#include "print/layouts/decorationnote.h"

#include "print/capitalamount.h"

namespace print {

namespace {
constexpr qreal kA4Width = 195;   // 210 mm less the 5 mm and 10 mm margins
// Each header and summary text row is 6 mm high; groups of rows are separated by an extra 1 or 2
// mm.
constexpr qreal kRow = 6;

// A null cell counts as 0, so a line without a price or quantity adds nothing to the materials.
double number(const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); }
}

store::Money decorationTotal(const QList<QVariantMap> &lines)
{
    // Materials are summed as a double and converted to Money once, labour is summed as Money, and
    // the result is rounded at the end. For example, price 12.5 × quantity 3 plus a labour fee of
    // 80 gives 117.50.
    double materials = 0;
    store::Money labour;
    for (const QVariantMap &l : lines) {
        materials += number(l.value(QStringLiteral("物品单价"))) * number(l.value(QStringLiteral("物品数量")));
        labour += store::Money::fromVariant(l.value(QStringLiteral("工时费")));
    }
    return (store::Money::fromDouble(materials) + labour).roundedToCents();
}

Report TPrintForm5::layout()
{
    Report r;
    r.name = QStringLiteral("装璜单");
    // The margins are left 5, top 10, right 10 and bottom 5 mm, which gives the 195 mm width the
    // header and table fill.
    r.page = PageSetup::a4Portrait(QMarginsF(5, 10, 10, 5));
    r.printWhenEmpty = false;

    Band &h = r.pageHeader;
    h.value({0, 0, kA4Width, 10}, QStringLiteral("服务部门"), {}, {.pt = 16, .bold = true, .align = Align::Center});
    // The mark appears only when "未付款" is true; a missing value converts to false, so no mark is
    // printed.
    h.label({150, 2, 40, 8}, QStringLiteral("（未付款）"), {.pt = 12, .bold = true})
        .onlyIf([](const Context &c) { return c.value(QStringLiteral("未付款")).toBool(); });
    const Style s{.pt = 9};
    // y moves down the header as 11, 17, 24, 30 and 37 mm, so the last row ends at 43 mm.
    qreal y = 11;
    // Caption and value are joined in one cell, so a missing value leaves just the caption.
    h.computed({0, y, 70, kRow}, [](const Context &c) { return QStringLiteral("地址:") + c.value(QStringLiteral("部门地址")).toString(); }, s);
    h.computed({70, y, 40, kRow}, [](const Context &c) { return QStringLiteral("电话:") + c.value(QStringLiteral("部门电话")).toString(); }, s);
    h.computed({110, y, 40, kRow}, [](const Context &c) { return QStringLiteral("传真:") + c.value(QStringLiteral("部门传真")).toString(); }, s);
    h.label({150, y, 18, kRow}, QStringLiteral("实际单号："), s).value({168, y, 27, kRow}, QStringLiteral("实际单号"), {}, s);
    y += kRow;
    h.label({0, y, 18, kRow}, QStringLiteral("接车时间："), s).value({18, y, 40, kRow}, QStringLiteral("接收时间"), QStringLiteral("YYYY-MM-DD"), s);
    h.label({65, y, 18, kRow}, QStringLiteral("取车时间："), s).value({83, y, 40, kRow}, QStringLiteral("取车时间"), QStringLiteral("YYYY-MM-DD"), s);
    h.label({130, y, 18, kRow}, QStringLiteral("结算单号："), s).value({148, y, 47, kRow}, QStringLiteral("装簧单编号"), {}, s);
    y += kRow + 1;
    h.label({0, y, 20, kRow}, QStringLiteral("车辆资料："), {.pt = 9, .bold = true});
    h.label({20, y, 18, kRow}, QStringLiteral("车牌号码："), s).value({38, y, 30, kRow}, QStringLiteral("车牌号码"), {}, s);
    h.label({70, y, 14, kRow}, QStringLiteral("接车员："), s).value({84, y, 25, kRow}, QStringLiteral("接车员"), {}, s);
    h.label({110, y, 10, kRow}, QStringLiteral("车型："), s).value({120, y, 30, kRow}, QStringLiteral("车型"), {}, s);
    h.label({152, y, 10, kRow}, QStringLiteral("颜色："), s).value({162, y, 33, kRow}, QStringLiteral("颜色"), {}, s);
    y += kRow;
    h.label({20, y, 14, kRow}, QStringLiteral("公里数："), s).value({34, y, 30, kRow}, QStringLiteral("里程数"), {}, s);
    h.label({66, y, 14, kRow}, QStringLiteral("车架码:"), s).value({80, y, 50, kRow}, QStringLiteral("车架码"), {}, s);
    h.label({132, y, 14, kRow}, QStringLiteral("机头码："), s).value({146, y, 49, kRow}, QStringLiteral("机头码"), {}, s);
    y += kRow + 1;
    h.label({0, y, 20, kRow}, QStringLiteral("顾客资料："), {.pt = 9, .bold = true});
    h.label({20, y, 14, kRow}, QStringLiteral("联系人："), s).value({34, y, 30, kRow}, QStringLiteral("联系人"), {}, s);
    h.label({66, y, 18, kRow}, QStringLiteral("托修单位："), s).value({84, y, 50, kRow}, QStringLiteral("托修单位"), {}, s);
    h.label({136, y, 18, kRow}, QStringLiteral("联系电话："), s).value({154, y, 22, kRow}, QStringLiteral("联系电话"), {}, s);
    h.value({176, y, 19, kRow}, QStringLiteral("联系手机"), {}, s);

    // The widths 50+22+50+22+22+29 fill the 195 mm width.
    addTable(r, {{QStringLiteral("托修项目"), QStringLiteral("托收项目"), 50},
                 {QStringLiteral("工时费"), QStringLiteral("工时费"), 22, QStringLiteral("##0.00"), Align::Right},
                 {QStringLiteral("材料名称"), QStringLiteral("物品名称"), 50},
                 {QStringLiteral("单价"), QStringLiteral("物品单价"), 22, QStringLiteral("##.##"), Align::Center},
                 {QStringLiteral("数量"), QStringLiteral("物品数量"), 22, QStringLiteral("##.###"), Align::Center},
                 {QStringLiteral("材料金额"), {}, 29, {}, Align::Right, [](const Context &c) {
                      // The row's material amount is worked out here and not read from a stored
                      // field; nulls count as 0, as they do in decorationTotal.
                      return store::Money::fromDouble(number(c.field(QStringLiteral("物品单价")))
                                                      * number(c.field(QStringLiteral("物品数量"))))
                          .toString2();
                  }}},
             {.headerPt = 9, .pt = 9});

    Band &m = r.summary;
    m.label({0, 1, 20, kRow}, QStringLiteral("总   计"), {.pt = 10, .bold = true});
    m.label({22, 1, 32, kRow}, QStringLiteral("人民币（大写）："), s);
    // The capital numerals come from the same "总计" value as the figures printed at 159 mm.
    m.computed({54, 1, 90, kRow}, [](const Context &c) {
        return capitalAmount(store::Money::fromVariant(c.value(QStringLiteral("总计"))));
    }, s);
    m.label({145, 1, 14, kRow}, QStringLiteral("(小写)"), s);
    m.value({159, 1, 36, kRow}, QStringLiteral("总计"), QStringLiteral("￥##0.00"), {.pt = 9, .align = Align::Right});
    // y2 moves down the summary as 8, 15, 21 and 29 mm: the remark, the warranty items, their
    // periods and then the staff.
    qreal y2 = 1 + kRow + 1;
    m.label({0, y2, 30, kRow}, QStringLiteral("接车前检查备注："), s).value({30, y2, 165, kRow}, QStringLiteral("接车前检查"), {}, {.pt = 9, .wrap = true});
    y2 += kRow + 1;
    m.label({0, y2, 20, kRow}, QStringLiteral("保修项目"), s);
    m.value({20, y2, 55, kRow}, QStringLiteral("保修项目一"), {}, s);
    m.value({75, y2, 55, kRow}, QStringLiteral("保修项目二"), {}, s);
    m.value({130, y2, 55, kRow}, QStringLiteral("保修项目三"), {}, s);
    y2 += kRow;
    m.label({0, y2, 20, kRow}, QStringLiteral("保修期（月）"), s);
    m.value({20, y2, 55, kRow}, QStringLiteral("保修期一"), {}, s);
    m.value({75, y2, 55, kRow}, QStringLiteral("保修期二"), {}, s);
    m.value({130, y2, 55, kRow}, QStringLiteral("保修期三"), {}, s);
    y2 += kRow + 2;
    m.label({0, y2, 14, kRow}, QStringLiteral("机修员："), s).value({14, y2, 22, kRow}, QStringLiteral("机修员"), {}, s);
    m.label({38, y2, 14, kRow}, QStringLiteral("冷电员："), s).value({52, y2, 22, kRow}, QStringLiteral("冷电员"), {}, s);
    m.label({76, y2, 14, kRow}, QStringLiteral("板喷员："), s).value({90, y2, 22, kRow}, QStringLiteral("板喷员"), {}, s);
    m.label({114, y2, 14, kRow}, QStringLiteral("装璜员："), s).value({128, y2, 22, kRow}, QStringLiteral("装簧员"), {}, s);
    // Nothing is placed after the caption, which leaves 170 to 195 mm free for the customer's
    // signature.
    m.label({152, y2, 18, kRow}, QStringLiteral("客户签名："), s);
    return r;
}

} // namespace print
