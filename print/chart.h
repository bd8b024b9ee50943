#pragma once
// Charts drawn with QPainter into any rectangle: a model (title, category labels, one or
// more series, the kind; its rules in chartmodel.cpp) and its painter (chart.cpp).
// Readable in black and white: each series has a hatching as well as a colour, line series
// their own marker and dash. Bars and points are where the values say; paintChart reports
// where it put them, so tests read geometry instead of pixels. A chart prints as a page of
// the report layer (chartPages).

#include "print/pagemodel.h"

#include <QDate>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <vector>

class QPainter;

namespace print {

enum class ChartKind { Bars, StackedBars, Line };

struct ChartSeries {
    QString name;
    std::vector<double> values;     // one per category; a missing one counts as 0
};

struct Chart {
    QString title;
    ChartKind kind = ChartKind::Bars;
    QStringList categories;
    std::vector<ChartSeries> series;
    QString mask = QStringLiteral("##0.00");    // value labels, as the grids show money

    bool isEmpty() const;
    double value(int series, int category) const;
};

// A figure under its label, as a chart is built from a result.
struct ChartEntry {
    QString label;
    double value = 0;
};

// The label of the entries beyond the ranked ones, and of the entries without a label.
QString otherCategory();
QString blankCategory();

// One series of the `limit` largest entries (largest first, equal ones by label), the rest
// summed as one last bar "其他". Entries of one label are added up first; an empty label
// is shown as "（空）".
Chart rankedChart(const QString &title, const QString &seriesName, std::vector<ChartEntry> entries, int limit = 10);

// The months from `from` to `to` ("2026-01" ...), each with the sum of its entries
// (labels "YYYY-MM"); a month without entries shows 0, entries outside are left out.
Chart monthChart(const QString &title, const QString &seriesName, const QDate &from, const QDate &to,
                 const std::vector<ChartEntry> &entries, ChartKind kind = ChartKind::Bars);

// The value axis: from `low` to `high` (zero always inside) in round steps (1, 2, 2.5, 5 × 10^n).
struct ChartAxis {
    double min = 0;
    double max = 1;
    double step = 1;
    std::vector<double> ticks() const;
};
ChartAxis chartAxis(double low, double high, int wantedTicks = 5);

// Where the painter put each part, in the painter's coordinates.
struct ChartGeometry {
    QRectF plot;                                    // inside the axes
    ChartAxis axis;
    double zeroY = 0;                               // the y of value 0
    std::vector<std::vector<QRectF>> bars;          // [series][category]; bar and stacked kinds
    std::vector<std::vector<QPointF>> points;       // [series][category]; line kind
    std::vector<QRectF> legend;                     // one swatch per series
    QStringList valueLabels;                        // the value texts drawn: all or none
};

// Paints the chart into `rect` (device pixels of the painter; sizes in millimetres of
// its device's resolution). An empty chart paints its title and "没有数据".
ChartGeometry paintChart(QPainter &painter, const QRectF &rect, const Chart &chart);

// The chart on a white image of `pixels` at `dpi`.
QImage renderChart(const Chart &chart, const QSize &pixels, int dpi = 150);

// The chart as a page of the report layer (A4 landscape), so the previewer shows and
// prints it as it prints the grids.
PageModel chartPages(const Chart &chart);

// PNG and PDF files of the chart, written whole or not at all. False with a message.
bool writeChartPng(const Chart &chart, const QString &path, QString *error = nullptr,
                   const QSize &pixels = {1800, 1100});
bool writeChartPdf(const Chart &chart, const QString &path, QString *error = nullptr);

} // namespace print
