/*
 * Lays out the customer consumption list on A4 portrait: a centred title, a six-column table, and
 * a page number in the footer. Two column captions differ from the fields they read: 客户名称 reads
 * 客户姓名, and 消费金额 reads 收费金额.
 */
#include "print/layouts/consumptionlist.h"

namespace print {

Report TPrintForm6::layout()
{
    Report r;
    r.name = QStringLiteral("客户消费信息清单");
    r.page = PageSetup::a4Portrait();
    // With no rows, the report has no pages, so showPreview shows nothing.
    r.printWhenEmpty = false;
    r.title.label({0, 0, 190, 12}, QStringLiteral("客户消费信息清单"), {.pt = 18, .bold = true, .align = Align::Center});
    addTable(r, {{QStringLiteral("车牌号码"), QStringLiteral("车牌号码"), 30},
                 {QStringLiteral("客户名称"), QStringLiteral("客户姓名"), 36},
                 {QStringLiteral("消费类型"), QStringLiteral("消费类型"), 30},
                 {QStringLiteral("消费时间"), QStringLiteral("消费时间"), 28, QStringLiteral("YYYY-MM-DD"), Align::Center},
                 {QStringLiteral("服务部门"), QStringLiteral("服务部门"), 40},
                 {QStringLiteral("消费金额"), QStringLiteral("收费金额"), 26, QStringLiteral("##0.00"), Align::Right}});
    // The 190 mm width equals the column widths 30+36+30+28+40+26, so the page number is centred
    // under the table.
    r.pageFooter.label({0, 0, 190, 5}, QStringLiteral("第{page}页"), {.pt = 9, .align = Align::Center});
    return r;
}

} // namespace print
