/*
 * Builds chart entries by wrapping a grid's statement as the derived table `t`, grouping it by a
 * label expression and summing an amount with the store's money-sum SQL. sumsByColumn groups by
 * one of the grid's columns and sumsByMonth by the month of a date column. gridCharts adds one
 * ranked chart per ranked column and then at most one month chart. Every statement binds the
 * grid's own parameters, so the sums keep the grid's conditions.
 */
#include "reports/gridcharts.h"
#include "store/moneysums.h"

#include <QSqlQuery>

namespace reports {

QString monthOfSql(const store::Db &db, const QString &dateColumn)
{
    // SQLite reads the column as text, and its first seven characters are taken as the month, so a
    // value of the form YYYY-MM-DD gives YYYY-MM.
    if (db.isSqlite())
        return QStringLiteral("substr(%1, 1, 7)").arg(dateColumn);
    return QStringLiteral("to_char(%1, 'YYYY-MM')").arg(dateColumn);
}

namespace {

// The column names are the grid statement's own (the service's), never typed text.
std::vector<print::ChartEntry> gridSums(store::Db &db, const store::ListQuery &grid, const QString &label,
                                        const QString &amountColumn)
{
    // GROUP BY 1 groups by the label expression. COALESCE puts null labels into one entry with an
    // empty label.
    const QString sql = QStringLiteral("SELECT COALESCE(%1, ''), %2 FROM (%3) t GROUP BY 1")
                            .arg(label, store::moneySumSql(db, QStringLiteral("t.") + amountColumn), grid.sql);
    // The outer text adds no placeholders, so the grid's parameters bind unchanged to the inner
    // statement.
    QSqlQuery q = db.exec(sql, grid.params);
    std::vector<print::ChartEntry> out;
    while (q.next())
        out.push_back({q.value(0).toString(), store::moneyFromSum(db, q.value(1)).toDouble()});
    return out;
}

} // namespace

std::vector<print::ChartEntry> sumsByColumn(store::Db &db, const store::ListQuery &grid, const QString &labelColumn,
                                            const QString &amountColumn)
{
    // The "t." prefix qualifies the column against the derived table's alias in gridSums.
    return gridSums(db, grid, QStringLiteral("t.") + labelColumn, amountColumn);
}

std::vector<print::ChartEntry> sumsByMonth(store::Db &db, const store::ListQuery &grid, const QString &dateColumn,
                                           const QString &amountColumn)
{
    return gridSums(db, grid, monthOfSql(db, QStringLiteral("t.") + dateColumn), amountColumn);
}

QList<print::Chart> gridCharts(store::Db &db, const store::ListQuery &grid, const GridChartSpec &spec, const QDate &from,
                               const QDate &to)
{
    QList<print::Chart> charts;
    // Each ranked column gives one chart, in the spec's order.
    for (const GridChartSpec::Column &c : spec.rankedBy)
        charts << print::rankedChart(QStringLiteral("%1前十位（%2）").arg(c.title, spec.amount.title), spec.amount.title,
                                     sumsByColumn(db, grid, c.field, spec.amount.field));
    // With neither a date column nor a months statement, no month chart is added.
    if (spec.dateColumn.isEmpty() && !spec.months)
        return charts;
    // An empty dateColumn means `months` holds rows already keyed by 月份, and these are summed
    // again by that column. Otherwise the grid's own rows are grouped by the month of dateColumn.
    const std::vector<print::ChartEntry> months =
        spec.dateColumn.isEmpty() ? sumsByColumn(db, *spec.months, QStringLiteral("月份"), spec.amount.field)
                                  : sumsByMonth(db, grid, spec.dateColumn, spec.amount.field);
    charts << print::monthChart(QStringLiteral("%1按月").arg(spec.amount.title), spec.amount.title, from, to, months);
    return charts;
}

} // namespace reports
