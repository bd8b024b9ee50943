/*
 * Reads closing receipts for a list of day or month spans in one UNION ALL statement and lays them
 * out as stacked bars by business. receiptsByDay and receiptsByMonth build the spans, readClosings
 * fills each span's rows, receiptsChart turns the spans into category values, and todayCharts
 * joins both for one day.
 */
#include "reports/monthreceipts.h"

#include <QSqlQuery>
#include <map>

namespace reports {

std::vector<SpanReceipts> readClosings(store::Db &db, std::vector<SpanReceipts> spans, QString *statement)
{
    store::ListQuery all;
    // Each span becomes one branch tagged with its index as 时段, and that index routes the rows
    // back afterwards.
    for (size_t i = 0; i < spans.size(); ++i) {
        const store::ListQuery one = spans[i].daily ? workshop::dailyClosingQuery(db, spans[i].from)
                                                    : workshop::periodClosingQuery(db, spans[i].from, spans[i].to);
        if (!all.sql.isEmpty())
            all.sql += QStringLiteral(" UNION ALL ");
        // The branch's trailing ORDER BY is dropped because only the whole union may end with one.
        all.sql += QStringLiteral("SELECT %1 AS 时段, c.* FROM (%2) c").arg(i).arg(store::withoutTrailingOrderBy(one.sql));
        // Parameters are appended in branch order, matching the placeholders' order.
        all.params += one.params;
    }
    // Receives the exact text that is run, final ORDER BY included, or an empty string when there
    // are no spans.
    if (statement)
        *statement = all.sql.isEmpty() ? QString() : all.sql + QStringLiteral(" ORDER BY 1, 2");
    // With no spans there is nothing to run, and the spans are returned as given.
    if (all.sql.isEmpty())
        return spans;
    all.sql += QStringLiteral(" ORDER BY 1, 2");
    QSqlQuery q = db.exec(all.sql, all.params);
    while (q.next())
        spans[q.value(0).toInt()].rows << workshop::closingRowFrom(db, q, 1);
    return spans;
}

std::vector<SpanReceipts> receiptsByDay(store::Db &db, const QDate &day)
{
    std::vector<SpanReceipts> spans;
    // For the 15th this gives 15 daily spans, the 1st through the 15th.
    for (QDate d(day.year(), day.month(), 1); d <= day; d = d.addDays(1))
        spans.push_back({d, d, {}, true});
    return readClosings(db, std::move(spans));
}

std::vector<SpanReceipts> receiptsByMonth(store::Db &db, const QDate &day)
{
    std::vector<SpanReceipts> spans;
    const QDate first = QDate(day.year(), day.month(), 1).addMonths(-11);
    for (QDate m = first; m <= day; m = m.addMonths(1))
        spans.push_back({m, std::min(m.addMonths(1).addDays(-1), day), {}});
    return readClosings(db, std::move(spans));
}

print::Chart receiptsChart(const QString &title, const QStringList &categories, const std::vector<SpanReceipts> &spans)
{
    print::Chart chart;
    chart.title = title;
    chart.kind = print::ChartKind::StackedBars;
    chart.categories = categories;
    std::map<QString, std::vector<double>> byBusiness;     // businesses in name order
    // Spans beyond the category count are dropped, and categories without a span stay zero.
    for (size_t i = 0; i < spans.size() && int(i) < categories.size(); ++i)
        for (const workshop::ClosingRow &r : spans[i].rows) {
            std::vector<double> &values = byBusiness[r.business];
            // This sizes a new business's values to the category count with zeros. It leaves an
            // existing vector as it is.
            values.resize(categories.size(), 0);
            // Uses += because a business may have several rows in one span.
            values[i] += r.total.toDouble();
        }
    for (auto &[business, values] : byBusiness)
        chart.series.push_back({business, std::move(values)});
    return chart;
}

QList<print::Chart> todayCharts(store::Db &db, const QDate &day)
{
    QStringList days;
    // Every day of the month is a category, while receiptsByDay reads only up to `day`, so later
    // days stay zero.
    for (int d = 1; d <= day.daysInMonth(); ++d)
        days << QString::number(d);
    QStringList months;
    // Read once and used both for the month labels and for the chart.
    const std::vector<SpanReceipts> byMonth = receiptsByMonth(db, day);
    for (const SpanReceipts &m : byMonth)
        months << m.from.toString(QStringLiteral("yyyy-MM"));
    return {receiptsChart(QStringLiteral("本月每日收款"), days, receiptsByDay(db, day)),
            receiptsChart(QStringLiteral("近十二个月收款"), months, byMonth)};
}

} // namespace reports
