#include "reports/todaybusiness.h"
#include "reports/monthreceipts.h"
#include "customers/mileagereminders.h"
#include "stock/views/stockviewsservice.h"
#include "store/changes.h"
#include "store/moneysums.h"
#include "workshop/repairorders.h"

#include <QSqlQuery>

namespace reports {

namespace {

using workshop::ReceivableKind;
using customers::ReminderKind;

// Appends "<head> (<inner>) <tail>" to a UNION ALL statement, its values after the earlier ones.
// A count or sum over a list leaves out the list's order: sorting thousands of rows was most of it.
void unionAll(store::ListQuery &whole, const QString &head, const store::ListQuery &inner, const QString &tail,
              bool keepOrder = false)
{
    if (!whole.sql.isEmpty())
        whole.sql += QStringLiteral(" UNION ALL ");
    whole.sql += head + QStringLiteral(" (") + (keepOrder ? inner.sql : store::withoutTrailingOrderBy(inner.sql))
                 + QStringLiteral(") ") + tail;
    whole.params += inner.params;
}

// The closings of the day and of the three spans it is compared with, in one statement.
void readReceipts(store::Db &db, TodayFigures &t)
{
    t.lastWeekSameDay = {t.day.addDays(-7), t.day.addDays(-7), {}};
    t.monthToDate = {QDate(t.day.year(), t.day.month(), 1), t.day, {}};
    const QDate lastMonthDay = t.day.addMonths(-1);   // the 31st becomes the month's last day
    t.lastMonthSameSpan = {QDate(lastMonthDay.year(), lastMonthDay.month(), 1), lastMonthDay, {}};
    QList<ReceiptSpan *> compared{&t.lastWeekSameDay, &t.monthToDate, &t.lastMonthSameSpan};
    std::vector<SpanReceipts> spans{{t.day, t.day, {}, true}};
    for (const ReceiptSpan *span : compared)
        spans.push_back({span->from, span->to, {}});
    spans = readClosings(db, std::move(spans), &t.statements[TodayPart::Receipts]);
    t.receipts = spans[0].rows;
    for (int i = 0; i < compared.size(); ++i)
        compared[i]->total = workshop::closingTotal(spans[i + 1].rows).total;
    t.receiptsTotal = workshop::closingTotal(t.receipts).total;
}

// The counts of the pending list's tabs, the stock warning and the reminder lists, in one
// statement: rows of (what, count, sum).
void readCounts(store::Db &db, TodayFigures &t, int serviceIntervalKm)
{
    enum : int { kLowStock = 100, kMileage = 101, kReminderBase = 200 };
    store::ListQuery all;
    for (ReceivableKind kind : kTodayUnpaidKinds)
        unionAll(all,
                 QStringLiteral("SELECT %1, COUNT(*), %2 FROM")
                     .arg(int(kind))
                     .arg(store::moneySumSql(db, QStringLiteral("p.") + workshop::amountField(kind))),
                 workshop::pendingQuery(db, kind), QStringLiteral("p"));
    // 库存量警告 lists the rows outside either limit; the page counts those under the low one.
    unionAll(all, QStringLiteral("SELECT %1, COUNT(*), NULL FROM").arg(int(kLowStock)), stock::underLowLimitQuery(),
             QStringLiteral("s"));
    for (const customers::ReminderKindInfo &k : customers::reminderKinds())
        unionAll(all, QStringLiteral("SELECT %1, r.客户数, NULL FROM").arg(kReminderBase + int(k.kind)),
                 customers::dueReminderCountQuery(k.kind, t.day), QStringLiteral("r"));
    unionAll(all, QStringLiteral("SELECT %1, m.客户数, NULL FROM").arg(int(kMileage)),
             customers::mileageDueCountQuery(db, serviceIntervalKm, t.day), QStringLiteral("m"));
    t.statements[TodayPart::Counts] = all.sql;
    t.unpaid.clear();
    t.dueCustomers.clear();
    QSqlQuery q = db.exec(all.sql, all.params);
    while (q.next()) {
        const int what = q.value(0).toInt();
        const int count = q.value(1).toInt();
        if (what == kLowStock)
            t.lowStockRows = count;
        else if (what == kMileage)
            t.dueByMileage = count;
        else if (what >= kReminderBase)
            t.dueCustomers.insert(ReminderKind(what - kReminderBase), count);
        else
            t.unpaid.insert(ReceivableKind(what), {count, store::moneyFromSum(db, q.value(2))});
    }
}

void readCarsInShop(store::Db &db, TodayFigures &t)
{
    // A reserved, never saved order has no 接车时间; a settlement of any state names its order.
    const QString sql = QStringLiteral("SELECT o.托修单编号, o.车牌号码, o.车型, o.接车时间, o.预计完工时间 FROM 托修单主表 o "
                                       "WHERE %1 AND o.接车时间 <= ? ORDER BY o.接车时间, o.托修单编号")
                            .arg(workshop::unsettledOrdersWhere());
    t.statements[TodayPart::CarsInShop] = sql;
    t.carsInShop.clear();
    QSqlQuery q = db.exec(sql, {t.day});
    while (q.next()) {
        CarInShop car;
        car.order = q.value(0).toString();
        car.plate = q.value(1).toString();
        car.model = q.value(2).toString();
        car.received = store::toDate(q.value(3));
        car.promised = store::toDate(q.value(4));
        car.overdue = car.promised.isValid() && car.promised < t.day;
        t.carsInShop << car;
    }
}

} // namespace

TodayFigures todayFigures(store::Db &db, const QDate &day, int serviceIntervalKm)
{
    TodayFigures t;
    refreshTodayFigures(db, t, day, serviceIntervalKm, {});
    return t;
}

QList<TodayPart> refreshTodayFigures(store::Db &db, TodayFigures &t, const QDate &day, int serviceIntervalKm,
                                     const QSet<QString> &tables)
{
    const bool all = t.day != day || tables.isEmpty();
    t.day = day;
    QList<TodayPart> read;
    for (TodayPart part : kTodayParts) {
        if (!all && !store::readsAnyOf(t.statements.value(part), tables))
            continue;
        switch (part) {
        case TodayPart::Receipts: readReceipts(db, t); break;
        case TodayPart::Counts: readCounts(db, t, serviceIntervalKm); break;
        case TodayPart::CarsInShop: readCarsInShop(db, t); break;
        }
        read << part;
    }
    return read;
}

} // namespace reports
