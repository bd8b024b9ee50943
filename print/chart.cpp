/*
 * Draws bar, stacked-bar and line charts onto any QPainter and turns them into an image, a page
 * model and PNG or PDF files. paintChart builds a ChartPainter for one call; run() lays the chart
 * out from the edges inward (title at the top, legend at the bottom, tick labels on the left,
 * category names under the plot), then draws the axis, the kind's bars or lines, the value labels
 * and the category names, and returns the ChartGeometry it filled along the way. Every length is
 * in m_u, the device's units per millimetre, so the same chart keeps its proportions on screen, in
 * an image or on a 600 dpi page. Each series takes its colour, dash, hatch and marker from a
 * cycled table by its index.
 */
#include "print/chart.h"
#include "print/renderer.h"
#include "store/displayformat.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <memory>

namespace print {

namespace {

// Distinct in colour and, printed in grey, in their hatching.
const QColor kChartColours[] = {QColor(0x2f, 0x5f, 0x9e), QColor(0xd9, 0x73, 0x2a), QColor(0x4f, 0x9a, 0x45),
                                QColor(0x9b, 0x4d, 0xa5), QColor(0xc9, 0xa2, 0x27), QColor(0x3d, 0xa3, 0xb0),
                                QColor(0xb8, 0x3b, 0x3b), QColor(0x6b, 0x6b, 0x6b)};
// The tables have different lengths (8 colours, 5 dashes, 6 hatches, 5 markers), so series that
// share a colour still differ in the rest: series 8 takes colour 0, the dotted line (8 % 5 = 3),
// horizontal hatching (8 % 6 = 2) and a diamond.
const Qt::PenStyle kChartDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine, Qt::DotLine, Qt::DashDotDotLine};
enum class Hatch { Rising, Falling, Horizontal, Vertical, Cross, Grid };
const Hatch kChartHatches[] = {Hatch::Rising, Hatch::Falling, Hatch::Horizontal, Hatch::Vertical, Hatch::Cross, Hatch::Grid};
enum class Marker { Circle, Square, Triangle, Diamond, Plus };
const Marker kChartMarkers[] = {Marker::Circle, Marker::Square, Marker::Triangle, Marker::Diamond, Marker::Plus};

// The series index wraps around the table's length: series 9 of the 8 colours takes colour 9 % 8 =
// 1.
template <typename T, size_t N>
const T &cycledStyle(const T (&list)[N], int i)
{
    return list[size_t(i) % N];
}

const QString kChartFont = QStringLiteral("Noto Sans CJK SC");

QFont chartFont(qreal pt, bool bold = false)
{
    QFont f(kChartFont);
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

// Lines drawn by hand rather than Qt's pattern brushes: those are device pixels, a
// hair's width on a 600 dpi page.
void hatchRect(QPainter &p, const QRectF &r, int series, qreal u)
{
    const QColor colour = cycledStyle(kChartColours, series);
    // The swatch or bar is filled with a light tint first; the hatching in a darker shade of the
    // same colour goes over it.
    p.fillRect(r, colour.lighter(150));
    p.save();
    // Each hatching line runs past the rectangle's edges; the clip trims it to the rectangle.
    p.setClipRect(r, Qt::IntersectClip);
    // A pen never drops below one device unit, so on a low-resolution device it stays visible
    // instead of vanishing.
    p.setPen(QPen(colour.darker(180), std::max(1.0, 0.22 * u)));
    const qreal gap = 1.4 * u;
    const Hatch hatch = cycledStyle(kChartHatches, series);
    // A 45° line from (left + d − height, bottom) to (left + d, top) crosses the rectangle only
    // while d lies between 0 and width + height: for a 10 × 4 box, d runs 0 to 14 and the first
    // line touches only the bottom-left corner.
    const qreal span = r.width() + r.height();
    const auto rising = [&] {
        for (qreal d = 0; d <= span; d += gap)
            p.drawLine(QPointF(r.left() + d - r.height(), r.bottom()), QPointF(r.left() + d, r.top()));
    };
    const auto falling = [&] {
        for (qreal d = 0; d <= span; d += gap)
            p.drawLine(QPointF(r.left() + d - r.height(), r.top()), QPointF(r.left() + d, r.bottom()));
    };
    const auto horizontal = [&] {
        // Horizontal and vertical lines start half a gap in from the edge, so they sit centred
        // instead of one lying on the outline.
        for (qreal y = r.bottom() - gap / 2; y >= r.top(); y -= gap)
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    };
    const auto vertical = [&] {
        for (qreal x = r.left() + gap / 2; x <= r.right(); x += gap)
            p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    };
    switch (hatch) {
    case Hatch::Rising: rising(); break;
    case Hatch::Falling: falling(); break;
    case Hatch::Horizontal: horizontal(); break;
    case Hatch::Vertical: vertical(); break;
    case Hatch::Cross: rising(); falling(); break;
    case Hatch::Grid: horizontal(); vertical(); break;
    }
    // Restoring drops the clip before the black outline, which is drawn over the whole rectangle.
    p.restore();
    p.setPen(QPen(Qt::black, std::max(1.0, 0.2 * u)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void drawMarker(QPainter &p, const QPointF &c, int series, qreal u)
{
    const qreal s = 1.1 * u;
    const QColor colour = cycledStyle(kChartColours, series);
    p.setPen(QPen(colour.darker(150), std::max(1.0, 0.25 * u)));
    // The white fill hides the series line under the marker, so the marker's shape reads clearly.
    p.setBrush(Qt::white);
    switch (cycledStyle(kChartMarkers, series)) {
    case Marker::Circle: p.drawEllipse(c, s, s); break;
    case Marker::Square: p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s)); break;
    case Marker::Triangle:
        p.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - s * 1.2), QPointF(c.x() + s * 1.1, c.y() + s * 0.8),
                                 QPointF(c.x() - s * 1.1, c.y() + s * 0.8)}));
        break;
    case Marker::Diamond:
        p.drawPolygon(QPolygonF({QPointF(c.x(), c.y() - s * 1.3), QPointF(c.x() + s * 1.3, c.y()),
                                 QPointF(c.x(), c.y() + s * 1.3), QPointF(c.x() - s * 1.3, c.y())}));
        break;
    case Marker::Plus:
        p.drawLine(QPointF(c.x() - s * 1.2, c.y()), QPointF(c.x() + s * 1.2, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - s * 1.2), QPointF(c.x(), c.y() + s * 1.2));
        break;
    }
    p.setBrush(Qt::NoBrush);
}

QPen linePen(int series, qreal u)
{
    QPen pen(cycledStyle(kChartColours, series), std::max(1.0, 0.45 * u), cycledStyle(kChartDashes, series), Qt::FlatCap, Qt::RoundJoin);
    return pen;
}

// The lowest and highest value the axis must hold.
std::pair<double, double> chartValueRange(const Chart &chart)
{
    // Both ends start at zero, so the range always holds zero and every bar can grow from the zero
    // line. Stacked bars count a category's positive and negative values apart: 5, −2 and 3 give
    // up 8 and down −2.
    double low = 0, high = 0;
    for (int c = 0; c < chart.categories.size(); ++c) {
        if (chart.kind == ChartKind::StackedBars) {
            double up = 0, down = 0;
            for (int s = 0; s < int(chart.series.size()); ++s)
                (chart.value(s, c) >= 0 ? up : down) += chart.value(s, c);
            low = std::min(low, down);
            high = std::max(high, up);
        } else {
            for (int s = 0; s < int(chart.series.size()); ++s) {
                low = std::min(low, chart.value(s, c));
                high = std::max(high, chart.value(s, c));
            }
        }
    }
    return {low, high};
}

// Whole ticks show no decimals; value labels show the chart's mask.
QString chartTickText(double v, const ChartAxis &axis, const QString &mask)
{
    // A step of 5 shows ticks as "##0"; a step of 2.5 keeps the chart's mask so its decimals show.
    const bool whole = std::abs(axis.step - std::round(axis.step)) < 1e-9;
    return store::formatNumber(v, whole ? QStringLiteral("##0") : mask);
}

class ChartPainter {
public:
    // m_u is device units per millimetre: a 96 dpi device gives about 3.78, a 600 dpi page about
    // 23.6.
    ChartPainter(QPainter &p, const QRectF &rect, const Chart &chart)
        : m_p(p), m_rect(rect), m_chart(chart), m_u(p.device()->logicalDpiX() / 25.4)
    {
    }

    ChartGeometry run()
    {
        m_p.save();
        m_p.setRenderHint(QPainter::Antialiasing);
        m_p.setRenderHint(QPainter::TextAntialiasing);
        // A 2 mm margin on every side.
        QRectF area = m_rect.adjusted(2 * m_u, 2 * m_u, -2 * m_u, -2 * m_u);
        area.setTop(drawTitle(area));
        // A chart with no data shows its title and "没有数据", and returns a geometry with no plot,
        // bars or points.
        if (m_chart.isEmpty()) {
            m_p.setFont(chartFont(10));
            m_p.setPen(Qt::darkGray);
            m_p.drawText(area, Qt::AlignCenter, QStringLiteral("没有数据"));
            m_p.restore();
            return m_g;
        }
        // The axis must be known before the plot is laid out: the widest tick label decides how
        // far the plot starts from the left.
        const auto [low, high] = chartValueRange(m_chart);
        m_g.axis = chartAxis(low, high);
        // The legend takes its line from the bottom of the area; the plot gets what is left
        // between title and legend.
        area.setBottom(drawLegend(area));
        layoutPlot(area);
        // Too small to hold a bar (a window squeezed to nothing): the title only.
        if (m_g.plot.width() < 4 * m_u || m_g.plot.height() < 4 * m_u) {
            m_p.restore();
            return m_g;
        }
        drawAxis();
        switch (m_chart.kind) {
        case ChartKind::Bars: drawBars(); break;
        case ChartKind::StackedBars: drawStacked(); break;
        case ChartKind::Line: drawLines(); break;
        }
        drawValueLabels();
        drawCategories();
        m_p.restore();
        return m_g;
    }

private:
    // Maps a value to its height in the plot: axis min at the bottom, max at the top. With min 0,
    // max 100 and a plot 400 high whose bottom is at 500, the value 25 lands at 500 − 0.25 × 400 =
    // 400.
    qreal y(double v) const
    {
        const ChartAxis &a = m_g.axis;
        return m_g.plot.bottom() - (v - a.min) / (a.max - a.min) * m_g.plot.height();
    }
    // Every category gets an equal share of the plot's width; bars, points and names are placed
    // within their slot.
    qreal slot() const { return m_g.plot.width() / m_chart.categories.size(); }

    // Returns the top of what is left under the title.
    qreal drawTitle(const QRectF &area)
    {
        if (m_chart.title.isEmpty())
            return area.top();
        const QFont f = chartFont(13, true);
        const QFontMetricsF fm(f, m_p.device());
        m_p.setFont(f);
        m_p.setPen(Qt::black);
        m_p.drawText(QRectF(area.left(), area.top(), area.width(), fm.height()), Qt::AlignCenter, m_chart.title);
        // The title's height plus a 2 mm gap is taken off the area's top.
        return area.top() + fm.height() + 2 * m_u;
    }

    // One line of swatches under the plot; returns the bottom of what is left above it.
    qreal drawLegend(const QRectF &area)
    {
        const QFont f = chartFont(8);
        const QFontMetricsF fm(f, m_p.device());
        // A line chart's swatch is longer, so both the dash pattern and the marker show in the
        // legend.
        const qreal swatch = m_chart.kind == ChartKind::Line ? 8 * m_u : 5 * m_u;
        const qreal h = std::max(fm.height(), 3.5 * m_u);
        const qreal gap = 4 * m_u;
        // Each name gets an equal share of the width less its swatch and gaps; longer names are
        // shortened with an ellipsis, but never below 5 mm.
        const qreal room = area.width() / std::max<size_t>(1, m_chart.series.size()) - swatch - gap - m_u;
        QStringList names;
        qreal total = 0;
        for (const ChartSeries &s : m_chart.series) {
            names << fm.elidedText(s.name, Qt::ElideRight, std::max(room, 5 * m_u));
            total += swatch + m_u + fm.horizontalAdvance(names.back()) + gap;
        }
        // The running total ends with one gap too many, which is added back so the row is centred;
        // a row wider than the area starts at its left edge.
        qreal x = area.left() + std::max(0.0, (area.width() - total + gap) / 2);
        const qreal top = area.bottom() - h;
        m_p.setFont(f);
        for (int s = 0; s < int(m_chart.series.size()); ++s) {
            const QRectF box(x, top + (h - 3.5 * m_u) / 2, swatch, 3.5 * m_u);
            if (m_chart.kind == ChartKind::Line) {
                m_p.setPen(linePen(s, m_u));
                m_p.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
                drawMarker(m_p, box.center(), s, m_u);
            } else {
                hatchRect(m_p, box, s, m_u);
            }
            m_g.legend.push_back(box);
            m_p.setPen(Qt::black);
            const qreal w = fm.horizontalAdvance(names[s]);
            m_p.drawText(QRectF(box.right() + m_u, top, w + m_u, h), Qt::AlignLeft | Qt::AlignVCenter, names[s]);
            x = box.right() + m_u + w + gap;
        }
        return top - 2 * m_u;
    }

    void layoutPlot(const QRectF &area)
    {
        // The plot's left edge leaves room for the widest tick label at 8 pt.
        const QFontMetricsF fm(chartFont(8), m_p.device());
        qreal labelWidth = 0;
        for (double t : m_g.axis.ticks())
            labelWidth = std::max(labelWidth, fm.horizontalAdvance(chartTickText(t, m_g.axis, m_chart.mask)));
        // One 7 pt label line plus 0.5 mm is kept above the plot, so a value label over a bar that
        // reaches the top still fits.
        m_labelLine = QFontMetricsF(chartFont(7), m_p.device()).height() + 0.5 * m_u;
        const qreal top = std::max(fm.height() / 2, m_labelLine);
        // The plot also leaves one 8 pt line and 2 mm under it for the category names.
        m_g.plot = QRectF(area.left() + labelWidth + 2 * m_u, area.top() + top, area.width() - labelWidth - 3 * m_u,
                          area.height() - top - fm.height() - 2 * m_u);
        // The zero line's height is fixed once here; the bar and line drawing measure from it.
        m_g.zeroY = y(0);
    }

    void drawAxis()
    {
        const QFont f = chartFont(8);
        const QFontMetricsF fm(f, m_p.device());
        m_p.setFont(f);
        QPen grid(QColor(0xc8, 0xc8, 0xc8), std::max(1.0, 0.15 * m_u), Qt::DashLine);
        for (double t : m_g.axis.ticks()) {
            const qreal ty = y(t);
            m_p.setPen(grid);
            m_p.drawLine(QPointF(m_g.plot.left(), ty), QPointF(m_g.plot.right(), ty));
            m_p.setPen(Qt::black);
            // The tick label's box runs from the chart's left edge to 1.5 mm short of the plot and
            // is right-aligned, so the numbers line up against the axis.
            const QRectF label(m_rect.left(), ty - fm.height() / 2, m_g.plot.left() - m_rect.left() - 1.5 * m_u, fm.height());
            m_p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, chartTickText(t, m_g.axis, m_chart.mask));
        }
        m_p.setPen(QPen(Qt::black, std::max(1.0, 0.25 * m_u)));
        m_p.drawLine(m_g.plot.topLeft(), m_g.plot.bottomLeft());
    }

    void drawZeroLine()
    {
        m_p.setPen(QPen(Qt::black, std::max(1.0, 0.3 * m_u)));
        m_p.drawLine(QPointF(m_g.plot.left(), m_g.zeroY), QPointF(m_g.plot.right(), m_g.zeroY));
    }

    // A value's text beside its bar or point. Kept until the chart is drawn: the labels
    // show only when every one fits, so a bar without one never reads as a missing figure.
    // Zero shows none.
    void valueLabel(const QRectF &room, double v, Qt::Alignment align)
    {
        if (v == 0)
            return;
        const QString text = store::formatNumber(v, m_chart.mask);
        const QFontMetricsF fm(m_p.font(), m_p.device());
        // A label may reach into the label line above the plot but nowhere else outside it.
        const QRectF allowed = m_g.plot.adjusted(0, -m_labelLine, 0, 0);
        // A label that does not fit is still queued, but it turns every label off for the whole
        // chart.
        if (fm.horizontalAdvance(text) > room.width() || fm.height() > room.height() + 0.5 || !allowed.contains(room))
            m_labelsFit = false;
        m_labels.push_back({room, text, align});
    }

    void drawValueLabels()
    {
        if (!m_labelsFit)
            return;
        m_p.setFont(chartFont(7));
        m_p.setPen(Qt::black);
        for (const Label &l : m_labels) {
            m_p.drawText(l.room, l.align, l.text);
            m_g.valueLabels << l.text;
        }
    }

    void drawBars()
    {
        const int n = int(m_chart.series.size());
        // The series share 72% of the slot and the rest is split evenly on both sides: a slot of
        // 50 with 3 series gives a group of 36, bars 12 wide and a 7 inset.
        const qreal group = slot() * 0.72;
        const qreal width = group / n;
        m_p.setFont(chartFont(7));
        const QFontMetricsF fm(m_p.font(), m_p.device());
        m_g.bars.assign(n, {});
        for (int c = 0; c < m_chart.categories.size(); ++c)
            for (int s = 0; s < n; ++s) {
                const double v = m_chart.value(s, c);
                const qreal x = m_g.plot.left() + c * slot() + (slot() - group) / 2 + s * width;
                // Normalizing gives a negative value's bar, which hangs below the zero line, a
                // positive height.
                const QRectF bar = QRectF(QPointF(x, y(v)), QPointF(x + width, m_g.zeroY)).normalized();
                m_g.bars[s].push_back(bar);
                // A zero-value bar is not drawn but its rectangle is still recorded, so bars[s][c]
                // always indexes series s and category c.
                if (bar.height() > 0)
                    hatchRect(m_p, bar, s, m_u);
                const qreal h = fm.height();
                const QRectF room = v >= 0 ? QRectF(x - m_u, bar.top() - h, width + 2 * m_u, h)
                                           : QRectF(x - m_u, bar.bottom(), width + 2 * m_u, h);
                valueLabel(room, v, Qt::AlignHCenter | (v >= 0 ? Qt::AlignBottom : Qt::AlignTop));
            }
        drawZeroLine();
    }

    void drawStacked()
    {
        const int n = int(m_chart.series.size());
        const qreal width = slot() * 0.6;
        m_p.setFont(chartFont(7));
        const QFontMetricsF fm(m_p.font(), m_p.device());
        m_g.bars.assign(n, {});
        for (int c = 0; c < m_chart.categories.size(); ++c) {
            const qreal x = m_g.plot.left() + c * slot() + (slot() - width) / 2;
            double up = 0, down = 0;
            for (int s = 0; s < n; ++s) {
                const double v = m_chart.value(s, c);
                // Positive values stack upward from zero and negative ones downward, each on its
                // own running base: 5, −2 and 3 give 0–5, 0–−2 and 5–8.
                double &base = v >= 0 ? up : down;
                const QRectF bar = QRectF(QPointF(x, y(base)), QPointF(x + width, y(base + v))).normalized();
                base += v;
                m_g.bars[s].push_back(bar);
                if (bar.height() > 0)
                    hatchRect(m_p, bar, s, m_u);
            }
            // One label per column shows the net total, 8 + (−2) = 6 in the example, above the
            // positive stack or below the negative one by the total's sign.
            const double total = up + down;
            // A column whose values are all zero gets no label.
            if (up > 0 || down < 0) {
                const qreal h = fm.height();
                const QRectF room = total >= 0 ? QRectF(x - slot() * 0.2, y(up) - h, width + slot() * 0.4, h)
                                               : QRectF(x - slot() * 0.2, y(down), width + slot() * 0.4, h);
                valueLabel(room, total, Qt::AlignHCenter | (total >= 0 ? Qt::AlignBottom : Qt::AlignTop));
            }
        }
        drawZeroLine();
    }

    void drawLines()
    {
        // The zero line goes first, so the series lines and markers are drawn over it.
        drawZeroLine();
        const int n = int(m_chart.series.size());
        m_g.points.assign(n, {});
        m_p.setFont(chartFont(7));
        const QFontMetricsF fm(m_p.font(), m_p.device());
        for (int s = 0; s < n; ++s) {
            QPolygonF line;
            for (int c = 0; c < m_chart.categories.size(); ++c)
                line << QPointF(m_g.plot.left() + (c + 0.5) * slot(), y(m_chart.value(s, c)));
            m_g.points[s].assign(line.begin(), line.end());
            m_p.setPen(linePen(s, m_u));
            m_p.drawPolyline(line);
            for (const QPointF &pt : line)
                drawMarker(m_p, pt, s, m_u);
        }
        // Value labels are drawn only when the chart has a single series; with more, the labels of
        // several lines would crowd one another.
        if (n != 1)
            return;
        for (int c = 0; c < m_chart.categories.size(); ++c) {
            const QPointF pt = m_g.points[0][c];
            valueLabel(QRectF(pt.x() - slot() / 2, pt.y() - 1.5 * m_u - fm.height(), slot(), fm.height()), m_chart.value(0, c),
                       Qt::AlignHCenter | Qt::AlignBottom);
        }
    }

    // Under the plot, each in its slot: shortened to fit, or every k-th when even that does not.
    void drawCategories()
    {
        const QFont f = chartFont(8);
        const QFontMetricsF fm(f, m_p.device());
        m_p.setFont(f);
        m_p.setPen(Qt::black);
        qreal widest = 0;
        for (const QString &c : m_chart.categories)
            widest = std::max(widest, fm.horizontalAdvance(c));
        // A slot must hold about four digits' width before every category is named.
        const qreal minimum = fm.horizontalAdvance(QStringLiteral("0000")) + m_u;
        // With narrower slots, names are shown every few categories and each spans that many
        // slots: a slot of 10, a minimum of 30 and a widest name of 50 give ceil(min(51, 30) / 10)
        // = 3, so every third category is named across three slots.
        const int every = slot() >= minimum ? 1 : int(std::ceil(std::min(widest + m_u, minimum) / slot()));
        for (int c = 0; c < m_chart.categories.size(); c += every) {
            const QRectF r(m_g.plot.left() + c * slot(), m_g.plot.bottom() + m_u, slot() * every, fm.height());
            m_p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(m_chart.categories[c], Qt::ElideRight, r.width() - 0.5 * m_u));
        }
    }

    struct Label {
        QRectF room;
        QString text;
        Qt::Alignment align;
    };

    QPainter &m_p;
    QRectF m_rect;
    const Chart &m_chart;
    const qreal m_u;
    ChartGeometry m_g;
    qreal m_labelLine = 0;      // room over the plot for the labels of the tallest bars
    std::vector<Label> m_labels;
    // Cleared by valueLabel the first time a label does not fit; drawValueLabels then draws none
    // of them.
    bool m_labelsFit = true;
};

} // namespace

ChartGeometry paintChart(QPainter &painter, const QRectF &rect, const Chart &chart)
{
    // A new ChartPainter for every call, so no layout state carries from one painting to the next.
    return ChartPainter(painter, rect, chart).run();
}

QImage renderChart(const Chart &chart, const QSize &pixels, int dpi)
{
    // RGB32 has no alpha channel; the white fill is the chart's background.
    QImage image(pixels, QImage::Format_RGB32);
    // The dots per metre set the image's logical dpi, which ChartPainter reads for m_u: 300 dpi
    // gives 11811 dots per metre, so millimetre sizes follow the dpi asked for.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(pixels)), chart);
    return image;
}

PageModel chartPages(const Chart &chart)
{
    Report report;
    // A chart without a title still gives the report the name "图表".
    report.name = chart.title.isEmpty() ? QStringLiteral("图表") : chart.title;
    report.page = PageSetup::a4Landscape();
    // The chart fills the whole content area of one A4 landscape page.
    report.title.chart(QRectF(0, 0, report.page.contentWidth(), report.page.contentHeight()),
                       std::make_shared<const Chart>(chart));
    return buildPages(report, QVariantMap{});
}

bool writeChartPng(const Chart &chart, const QString &path, QString *error, const QSize &pixels)
{
    // QSaveFile replaces the file only on commit(), so a failed render or write leaves any earlier
    // file at the path as it was.
    QSaveFile file(path);
    // Each step runs only after the one before it succeeds; the first failure skips the rest and
    // becomes the error text.
    const bool written = file.open(QIODevice::WriteOnly) && renderChart(chart, pixels).save(&file, "PNG") && file.commit();
    if (!written && error)
        *error = QStringLiteral("无法写入文件 %1：%2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
    return written;
}

bool writeChartPdf(const Chart &chart, const QString &path, QString *error)
{
    // The PDF holds the same single page that chartPages builds.
    return writePdf(chartPages(chart), path, error);
}

} // namespace print
