#include "print/layouts/servicetickets.h"

#include <QDateTime>

namespace print {

namespace {

constexpr qreal kTicketWidth = 48;    // 55 mm less the 6 mm and 1 mm margins
constexpr qreal kLine = 5;

Report ticket(const QString &name, qreal length)
{
    Report r;
    r.name = name;
    r.page = PageSetup::custom({55, length}, QMarginsF(6, 1, 1, 5));
    r.printWhenEmpty = true;
    return r;
}

// "label value [unit]" on one line.
void labelled(Band &b, qreal y, const QString &label, qreal labelWidth, const QString &value, const QString &mask = {},
              const QString &unit = {}, Align align = Align::Left)
{
    const Style small{.pt = 8};
    b.label({0, y, labelWidth, kLine}, label, small);
    const qreal valueWidth = kTicketWidth - labelWidth - (unit.isEmpty() ? 0 : 5);
    b.value({labelWidth, y, valueWidth, kLine}, value, mask, {.pt = 8, .align = align});
    if (!unit.isEmpty())
        b.label({kTicketWidth - 5, y, 5, kLine}, unit, small);
}

void closing(Band &b, qreal y)
{
    b.label({0, y, kTicketWidth, kLine}, QStringLiteral("多谢惠顾，欢迎下次光临！"), {.pt = 8, .align = Align::Center});
    b.computed({0, y + kLine, kTicketWidth, kLine},
               [](const Context &) { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); },
               {.pt = 8, .align = Align::Center});
}

} // namespace

Report TPrintMeiyongCardForm::layout()
{
    Report r = ticket(QStringLiteral("会员卡开卡小票"), 100);
    Band &b = r.title;
    b.value({0, 0, kTicketWidth, 7}, QStringLiteral("开卡部门"), {}, {.pt = 11, .bold = true, .align = Align::Center});
    qreal y = 8;
    labelled(b, y, QStringLiteral("会员卡号："), 14, QStringLiteral("洗车卡号"));
    labelled(b, y += kLine, QStringLiteral("车牌号码："), 14, QStringLiteral("车牌号码"));
    labelled(b, y += kLine, QStringLiteral("客户名称："), 14, QStringLiteral("客户名称"));
    labelled(b, y += kLine, QStringLiteral("会员卡名称："), 17, QStringLiteral("洗车卡名称"));
    labelled(b, y += kLine, QStringLiteral("开卡日期："), 14, QStringLiteral("开卡日期"), QStringLiteral("YYYY-MM-DD"));
    labelled(b, y += kLine, QStringLiteral("会员卡可用次数："), 22, QStringLiteral("洗车卡可使用次数"), {}, QStringLiteral("次"),
             Align::Center);
    labelled(b, y += kLine, QStringLiteral("会员卡已用次数："), 22, QStringLiteral("洗车卡已使用次数"), {}, QStringLiteral("次"),
             Align::Center);
    labelled(b, y += kLine, QStringLiteral("开始使用时间："), 19, QStringLiteral("洗车卡开始使用时间"), QStringLiteral("YYYY-MM-DD"));
    labelled(b, y += kLine, QStringLiteral("结束使用时间："), 19, QStringLiteral("洗车卡结束使用时间"), QStringLiteral("YYYY-MM-DD"));
    labelled(b, y += kLine, QStringLiteral("开卡金额："), 14, QStringLiteral("开卡金额"), QStringLiteral("##0.00"),
             QStringLiteral("元"), Align::Right);
    labelled(b, y += kLine, QStringLiteral("备注："), 9, QStringLiteral("备注"));
    closing(b, y + kLine + 2);
    return r;
}

Report TPrintMeiyongForm::layout()
{
    Report r = ticket(QStringLiteral("洗车美容小票"), 90);
    Band &b = r.title;
    b.value({0, 0, kTicketWidth, 7}, QStringLiteral("服务部门"), {}, {.pt = 11, .bold = true, .align = Align::Center});
    qreal y = 8;
    b.value({0, y, 26, kLine}, QStringLiteral("美容单编号"), {}, {.pt = 8});
    b.value({26, y, kTicketWidth - 26, kLine}, QStringLiteral("服务时间"), QStringLiteral("YYYY-MM-DD"), {.pt = 8, .align = Align::Right});
    labelled(b, y += kLine, QStringLiteral("车牌号码："), 14, QStringLiteral("车牌号码"));
    labelled(b, y += kLine, QStringLiteral("结算类型："), 14, QStringLiteral("类型"));
    labelled(b, y += kLine, QStringLiteral("收费金额："), 14, QStringLiteral("收费金额"), QStringLiteral("##0.00"),
             QStringLiteral("元"), Align::Right);
    labelled(b, y += kLine, QStringLiteral("会员卡编号："), 17, QStringLiteral("会员卡编号"));
    labelled(b, y += kLine, QStringLiteral("会员卡已用次数："), 22, QStringLiteral("已用次数"), {}, QStringLiteral("次"), Align::Center);
    labelled(b, y += kLine, QStringLiteral("会员卡剩余次数："), 22, QStringLiteral("剩余次数"), {}, QStringLiteral("次"), Align::Center);
    labelled(b, y += kLine, QStringLiteral("施工员："), 11, QStringLiteral("洗车员"));
    labelled(b, y += kLine, QStringLiteral("备注："), 9, QStringLiteral("摘要"));
    closing(b, y + kLine + 2);
    return r;
}

} // namespace print
