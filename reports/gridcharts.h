#pragma once
// The charts beside a report's grid, summed from the grid's own statement (a derived table
// of it), so a bar is the sum of the grid's rows it names and never a figure of other rules.
//
//   const auto top = sumsByColumn(db, repairStatistics(db, f), "维修项目", "工时费");

#include "print/chart.h"
#include "store/db.h"
#include "store/listquery.h"

#include <QDate>
#include <QList>
#include <optional>
#include <vector>

namespace reports {

// The month "YYYY-MM" of a date column, in the connection's SQL.
QString monthOfSql(const store::Db &db, const QString &dateColumn);

// The exact sum of `amountColumn` per value of `labelColumn` over the statement's rows
// (an empty label for a null one), in no particular order.
std::vector<print::ChartEntry> sumsByColumn(store::Db &db, const store::ListQuery &grid, const QString &labelColumn,
                                            const QString &amountColumn);
// The same per month ("YYYY-MM") of `dateColumn`.
std::vector<print::ChartEntry> sumsByMonth(store::Db &db, const store::ListQuery &grid, const QString &dateColumn,
                                           const QString &amountColumn);

// What a grid's charts show: the ten largest of each ranked column by the amount, then the
// amount by month of the period.
struct GridChartSpec {
    struct Column {
        QString field;          // the statement's column
        QString title;          // as the grid heads it
    };
    Column amount;
    QList<Column> rankedBy;
    QString dateColumn;         // the month trend's date; empty: `months` is summed instead
    std::optional<store::ListQuery> months;     // rows of 月份 and the amount column
};

QList<print::Chart> gridCharts(store::Db &db, const store::ListQuery &grid, const GridChartSpec &spec, const QDate &from,
                               const QDate &to);

} // namespace reports
