/*
 * Builds chart models and their value axis. rankedChart and monthChart turn labelled figures into
 * a one-series Chart, and chartAxis picks the round scale that ticks() lists. Neither builder
 * paints. A range or input with nothing to show yields a chart with no categories, which isEmpty
 * treats as empty.
 */
#include "print/chart.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace print {

bool Chart::isEmpty() const
{
    return categories.isEmpty() || series.empty();
}

double Chart::value(int s, int category) const
{
    // Any index outside the series or its values reads as 0, so a series shorter than the category
    // list shows zero for the rest.
    if (s < 0 || s >= int(series.size()) || category < 0 || category >= int(series[s].values.size()))
        return 0;
    return series[s].values[category];
}

QString otherCategory()
{
    return QStringLiteral("其他");
}

QString blankCategory()
{
    return QStringLiteral("（空）");
}

Chart rankedChart(const QString &title, const QString &seriesName, std::vector<ChartEntry> entries, int limit)
{
    // One entry per label first: a counterpart on two grid rows is one bar.
    QHash<QString, int> at;
    std::vector<ChartEntry> merged;
    for (ChartEntry e : entries) {
        if (e.label.trimmed().isEmpty())
            e.label = blankCategory();
        const auto found = at.constFind(e.label);
        if (found != at.constEnd()) {
            merged[*found].value += e.value;
            continue;
        }
        at.insert(e.label, int(merged.size()));
        merged.push_back(e);
    }
    // Largest first, equal values by label. Example: A 5, B 3, A 2, C 1 with limit 1 merge to A 7,
    // B 3, C 1, and chart as A 7 and a rest bar of 4.
    std::sort(merged.begin(), merged.end(), [](const ChartEntry &a, const ChartEntry &b) {
        return a.value != b.value ? a.value > b.value : a.label < b.label;
    });
    Chart chart;
    chart.title = title;
    chart.series.push_back({seriesName, {}});
    // A negative limit acts as 0 and puts every entry into the rest bar; a limit at or above the
    // merged count adds no rest bar.
    const int shown = std::min<int>(std::max(limit, 0), int(merged.size()));
    for (int i = 0; i < shown; ++i) {
        chart.categories << merged[i].label;
        chart.series[0].values.push_back(merged[i].value);
    }
    if (shown < int(merged.size())) {
        double rest = 0;
        for (size_t i = shown; i < merged.size(); ++i)
            rest += merged[i].value;
        chart.categories << otherCategory();
        chart.series[0].values.push_back(rest);
    }
    return chart;
}

Chart monthChart(const QString &title, const QString &seriesName, const QDate &from, const QDate &to,
                 const std::vector<ChartEntry> &entries, ChartKind kind)
{
    Chart chart;
    chart.title = title;
    chart.kind = kind;
    chart.series.push_back({seriesName, {}});
    // An invalid or reversed range returns the series with no categories, so isEmpty is true.
    if (!from.isValid() || !to.isValid() || to < from)
        return chart;
    QHash<QString, int> at;
    // Starting on the first of from's month lets the loop reach to's own month, since that month's
    // first day is never after to; from the 15th of one month to the 1st of the month two later
    // gives three categories.
    for (QDate m(from.year(), from.month(), 1); m <= to; m = m.addMonths(1)) {
        at.insert(m.toString(QStringLiteral("yyyy-MM")), int(chart.categories.size()));
        chart.categories << m.toString(QStringLiteral("yyyy-MM"));
        chart.series[0].values.push_back(0);
    }
    for (const ChartEntry &e : entries) {
        const auto found = at.constFind(e.label);
        if (found != at.constEnd())
            chart.series[0].values[*found] += e.value;
    }
    return chart;
}

std::vector<double> ChartAxis::ticks() const
{
    std::vector<double> out;
    if (step <= 0)
        return out;
    // Rounding rather than truncating keeps the last tick when the span divides by step only up to
    // floating error.
    const int n = int(std::llround((max - min) / step));
    for (int i = 0; i <= n; ++i)
        out.push_back(min + i * step);
    return out;
}

ChartAxis chartAxis(double low, double high, int wantedTicks)
{
    if (!std::isfinite(low) || !std::isfinite(high))
        return {};
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // Both bounds at 0 get an axis from 0 to 1.
    if (high - low <= 0)
        high = 1;
    // Example: low -3, high 47, five ticks: raw 10, magnitude 10, step 10 (the 1e-9 slack keeps 10
    // from losing to rounding), axis -10 to 50 with seven ticks.
    const double raw = (high - low) / std::max(1, wantedTicks);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10;
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (f * magnitude >= raw * (1 - 1e-9)) {
            step = f * magnitude;
            break;
        }
    ChartAxis axis;
    axis.step = step;
    axis.min = std::floor(low / step + 1e-9) * step;
    axis.max = std::ceil(high / step - 1e-9) * step;
    if (axis.max <= axis.min)
        axis.max = axis.min + step;
    return axis;
}

} // namespace print
