#pragma once
// The receipts of the today page's charts, read through the daily closing's statement (收费
// 日报表) for each day of the month and the monthly one (收费月报表) for each of the last
// twelve months, so a stack is what those reports show for its day or month.

#include "print/chart.h"
#include "store/db.h"
#include "workshop/fees/feequery.h"

#include <QDate>
#include <QList>
#include <vector>

namespace reports {

// One day's or month's closing, by business.
struct SpanReceipts {
    QDate from;
    QDate to;
    QList<workshop::ClosingRow> rows;
    bool daily = false;     // read through the daily closing of `from`, not the period closing
};

// Every span's closing in one statement, each row in its span's `rows`. `statement`, when
// given, gets the SQL that was read.
std::vector<SpanReceipts> readClosings(store::Db &db, std::vector<SpanReceipts> spans, QString *statement = nullptr);

// Each day from the 1st of the month of `day` to `day`.
std::vector<SpanReceipts> receiptsByDay(store::Db &db, const QDate &day);
// Each of the twelve months up to the month of `day` (that one up to `day`).
std::vector<SpanReceipts> receiptsByMonth(store::Db &db, const QDate &day);

// Stacked by business: "本月每日收款" (every day of the month, days to come empty) and
// "近十二个月收款".
QList<print::Chart> todayCharts(store::Db &db, const QDate &day);
print::Chart receiptsChart(const QString &title, const QStringList &categories, const std::vector<SpanReceipts> &spans);

} // namespace reports
