/*
 * Builds the receipt-ticket reports and the paper-name conversions. geometryOf turns a paper
 * choice into the page size, margins, printable width, line height and type size. TicketBuilder
 * stacks lines into the report's title band, moving a running y down one line per row. The calls
 * run in order: construct, then heading (it sets y outright), then pair and labelled rows, then
 * closing, which returns the finished Report. Label widths are given in millimetres for 8 pt and
 * are multiplied by pt/8.
 */
#include "print/layouts/servicetickets.h"

#include <QDateTime>

namespace print {

namespace {

// How a ticket sits on its paper: the printable width, the line height and the type size;
// label widths were drawn for the 55 mm roll's 8 pt and grow with the type.
struct TicketGeometry {
    QSizeF paper;           // mm; a roll's length is the ticket's own
    QMarginsF margins;
    qreal width;            // printable width
    qreal line;
    int pt;
    // Factor that widens 8 pt label widths: at 9 pt it is 1.125, so a 14 mm label becomes 15.75
    // mm.
    qreal scale() const { return pt / 8.0; }
};

TicketGeometry geometryOf(TicketPaper paper, qreal rollLength)
{
    switch (paper) {
    case TicketPaper::Roll58: return {{58, rollLength}, {5, 1, 5, 5}, 48, 5, 8};
    // The 80 mm roll stretches the ticket's length by 1.15: a 100 mm card ticket becomes 115 mm
    // long.
    case TicketPaper::Roll80: return {{80, rollLength * 1.15}, {4, 1, 4, 5}, 72, 5.75, 9};
    case TicketPaper::A5: return {{148, 210}, {14, 12, 14, 12}, 120, 7, 11};
    case TicketPaper::A4: return {{210, 297}, {30, 15, 30, 15}, 150, 8, 12};
    case TicketPaper::Roll55: break;
    }
    // Roll55, and any value the switch does not list, lands here: 55 less 6 and 1 leaves the 48 mm
    // width.
    return {{55, rollLength}, {6, 1, 1, 5}, 48, 5, 8};    // 55 mm less the 6 mm and 1 mm margins
}

class TicketBuilder {
public:
    // m_g is declared before m_report, so the geometry is ready when the constructor body sets up
    // the page.
    TicketBuilder(const QString &name, TicketPaper paper, qreal rollLength) : m_g(geometryOf(paper, rollLength))
    {
        m_report.name = name;
        m_report.page = PageSetup::custom(m_g.paper, m_g.margins);
        // Without this flag, a ticket built from an empty row list would give a model with no
        // pages.
        m_report.printWhenEmpty = true;
    }

    void heading(const QString &field)
    {
        // The heading is 1.4 lines tall, and its type is 1.4 times the size, truncated: 8 pt gives
        // int(11.2) = 11 pt.
        band().value({0, 0, m_g.width, m_g.line * 1.4}, field, {},
                     {.pt = int(m_g.pt * 1.4), .bold = true, .align = Align::Center});
        // Sets y instead of adding to it, which leaves a 0.2-line gap under the heading; called
        // after other rows, it would place later rows over them.
        m_y = m_g.line * 1.6;
    }
    // Two values on one line: the first at the left, the second at the right.
    void pair(const QString &left, qreal leftWidth, const QString &right, const QString &rightMask)
    {
        // The right value takes whatever width is left: on the 55 mm roll, a 26 mm left part
        // leaves 22 mm.
        const qreal w = leftWidth * m_g.scale();
        band().value({0, m_y, w, m_g.line}, left, {}, {.pt = m_g.pt});
        band().value({w, m_y, m_g.width - w, m_g.line}, right, rightMask, {.pt = m_g.pt, .align = Align::Right});
        m_y += m_g.line;
    }
    // "label value [unit]" on one line.
    void labelled(const QString &label, qreal labelWidth, const QString &value, const QString &mask = {},
                  const QString &unit = {}, Align align = Align::Left)
    {
        const Style small{.pt = m_g.pt};
        const qreal lw = labelWidth * m_g.scale();
        // The unit column is 5 mm at 8 pt and is taken out of the value's width: a 22 mm label on
        // the 55 mm roll leaves 48 − 22 − 5 = 21 mm.
        const qreal uw = unit.isEmpty() ? 0 : 5 * m_g.scale();
        band().label({0, m_y, lw, m_g.line}, label, small);
        band().value({lw, m_y, m_g.width - lw - uw, m_g.line}, value, mask, {.pt = m_g.pt, .align = align});
        if (!unit.isEmpty())
            band().label({m_g.width - uw, m_y, uw, m_g.line}, unit, small);
        m_y += m_g.line;
    }
    Report closing()
    {
        // Leaves 2 mm under the last row before the thanks line.
        const qreal y = m_y + 2;
        band().label({0, y, m_g.width, m_g.line}, QStringLiteral("多谢惠顾，欢迎下次光临！"), {.pt = m_g.pt, .align = Align::Center});
        // The time text is computed when the pages are built, so it shows the time of layout, not
        // of painting.
        band().computed({0, y + m_g.line, m_g.width, m_g.line},
                        [](const Context &) { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); },
                        {.pt = m_g.pt, .align = Align::Center});
        return m_report;
    }

private:
    // Every item goes into the title band, so the whole ticket is placed once, on the first page.
    Band &band() { return m_report.title; }
    TicketGeometry m_g;
    Report m_report;
    qreal m_y = 0;
};

} // namespace

QString ticketPaperName(TicketPaper paper)
{
    switch (paper) {
    case TicketPaper::Roll58: return QStringLiteral("58mm");
    case TicketPaper::Roll80: return QStringLiteral("80mm");
    case TicketPaper::A5: return QStringLiteral("A5");
    case TicketPaper::A4: return QStringLiteral("A4");
    case TicketPaper::Roll55: break;
    }
    return QStringLiteral("55mm");
}

TicketPaper ticketPaperFromName(const QString &name)
{
    // Compares against the trimmed name, ignoring case: " a5 " finds A5; no match falls through to
    // Roll55.
    for (TicketPaper paper : ticketPapers())
        if (ticketPaperName(paper).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return paper;
    return TicketPaper::Roll55;
}

const QList<TicketPaper> &ticketPapers()
{
    // Built once, on first use, in the order the paper choices are offered.
    static const QList<TicketPaper> papers{TicketPaper::Roll55, TicketPaper::Roll58, TicketPaper::Roll80, TicketPaper::A5,
                                           TicketPaper::A4};
    return papers;
}

Report TPrintMeiyongCardForm::layout(TicketPaper paper)
{
    // 100 is the roll length in mm for the narrow rolls; the A5 and A4 sheets ignore it.
    TicketBuilder t(QStringLiteral("会员卡开卡小票"), paper, 100);
    t.heading(QStringLiteral("开卡部门"));
    t.labelled(QStringLiteral("会员卡号："), 14, QStringLiteral("洗车卡号"));
    t.labelled(QStringLiteral("车牌号码："), 14, QStringLiteral("车牌号码"));
    t.labelled(QStringLiteral("客户名称："), 14, QStringLiteral("客户名称"));
    t.labelled(QStringLiteral("会员卡名称："), 17, QStringLiteral("洗车卡名称"));
    t.labelled(QStringLiteral("开卡日期："), 14, QStringLiteral("开卡日期"), QStringLiteral("YYYY-MM-DD"));
    // The counts are centred between the label and the unit "次".
    t.labelled(QStringLiteral("会员卡可用次数："), 22, QStringLiteral("洗车卡可使用次数"), {}, QStringLiteral("次"), Align::Center);
    t.labelled(QStringLiteral("会员卡已用次数："), 22, QStringLiteral("洗车卡已使用次数"), {}, QStringLiteral("次"), Align::Center);
    t.labelled(QStringLiteral("开始使用时间："), 19, QStringLiteral("洗车卡开始使用时间"), QStringLiteral("YYYY-MM-DD"));
    t.labelled(QStringLiteral("结束使用时间："), 19, QStringLiteral("洗车卡结束使用时间"), QStringLiteral("YYYY-MM-DD"));
    t.labelled(QStringLiteral("开卡金额："), 14, QStringLiteral("开卡金额"), QStringLiteral("##0.00"), QStringLiteral("元"), Align::Right);
    t.labelled(QStringLiteral("备注："), 9, QStringLiteral("备注"));
    return t.closing();
}

Report TPrintMeiyongForm::layout(TicketPaper paper)
{
    TicketBuilder t(QStringLiteral("洗车美容小票"), paper, 90);
    t.heading(QStringLiteral("服务部门"));
    // The note number on the left and the service date on the right share one line; the 26 mm left
    // width is scaled like the labels.
    t.pair(QStringLiteral("美容单编号"), 26, QStringLiteral("服务时间"), QStringLiteral("YYYY-MM-DD"));
    t.labelled(QStringLiteral("车牌号码："), 14, QStringLiteral("车牌号码"));
    t.labelled(QStringLiteral("结算类型："), 14, QStringLiteral("类型"));
    t.labelled(QStringLiteral("收费金额："), 14, QStringLiteral("收费金额"), QStringLiteral("##0.00"), QStringLiteral("元"), Align::Right);
    t.labelled(QStringLiteral("会员卡编号："), 17, QStringLiteral("会员卡编号"));
    t.labelled(QStringLiteral("会员卡已用次数："), 22, QStringLiteral("已用次数"), {}, QStringLiteral("次"), Align::Center);
    t.labelled(QStringLiteral("会员卡剩余次数："), 22, QStringLiteral("剩余次数"), {}, QStringLiteral("次"), Align::Center);
    t.labelled(QStringLiteral("施工员："), 11, QStringLiteral("洗车员"));
    t.labelled(QStringLiteral("备注："), 9, QStringLiteral("摘要"));
    return t.closing();
}

} // namespace print
