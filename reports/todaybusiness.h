#pragma once
// The figures of the today page (今日营业): what came in on a day and how it compares, the
// cars still in the shop, what is left unpaid, the goods under their low limit and the
// customers due for a reminder. Each figure is computed by the statement of the form it
// stands for (the daily closing, the pending list, 库存量警告, 客户到期提醒), run inside
// three statements, so the page costs three round trips to the server, and the two of the
// mileage reminders' interval check (a rebuild only when a workstation's interval changed).
//
//   const reports::TodayFigures t = reports::todayFigures(db, QDate::currentDate());

#include "customers/customerservice.h"
#include "store/db.h"
#include "store/money.h"
#include "workshop/fees/feequery.h"
#include "workshop/fees/receivables.h"

#include <QDate>
#include <QList>
#include <QMap>

namespace reports {

// The received money of a span of days, all businesses together.
struct ReceiptSpan {
    QDate from;
    QDate to;
    store::Money total;
};

// An unpaid kind of note: how many and their sum, as the pending list's tab and footer.
struct PendingFigure {
    int count = 0;
    store::Money sum;
};

// A repair order without a settlement.
struct CarInShop {
    QString order;              // 托修单编号
    QString plate;              // 车牌号码
    QString model;              // 车型
    QDate received;             // 接车时间
    QDate promised;             // 预计完工时间 (may be empty)
    bool overdue = false;       // the promised day has passed
};

// The page's three statements; a change re-reads only those that read a table it wrote.
enum class TodayPart { Receipts, Counts, CarsInShop };
inline constexpr TodayPart kTodayParts[] = {TodayPart::Receipts, TodayPart::Counts, TodayPart::CarsInShop};

struct TodayFigures {
    QDate day;
    QList<workshop::ClosingRow> receipts;   // the day's closing, by business
    store::Money receiptsTotal;
    ReceiptSpan lastWeekSameDay;            // the same weekday a week before
    ReceiptSpan monthToDate;                // the 1st of the month .. the day
    ReceiptSpan lastMonthSameSpan;          // the same days of the month before
    QMap<workshop::ReceivableKind, PendingFigure> unpaid;  // settlements, service notes, cards
    int lowStockRows = 0;                   // stock rows under their low limit
    QMap<customers::ReminderKind, int> dueCustomers;       // every reminder kind: the rows of its list
    int dueByMileage = 0;                   // the reminder form's "按里程保养到期"
    QList<CarInShop> carsInShop;            // by 接车时间, then number
    QMap<TodayPart, QString> statements;    // what each part was last read by
};

// The kinds of unpaid note the page shows.
inline constexpr workshop::ReceivableKind kTodayUnpaidKinds[] = {
    workshop::ReceivableKind::Settlement, workshop::ReceivableKind::ServiceNote, workshop::ReceivableKind::Card};

// The figures of `day`. Receipts count the cash-book rows received on their days (as the
// closings); unpaid notes are every unpaid one, however old (as the pending list opens);
// cars in the shop are the saved repair orders received by `day` that no settlement names.
// `serviceIntervalKm` is the workstation's service interval the mileage reminders use.
TodayFigures todayFigures(store::Db &db, const QDate &day, int serviceIntervalKm);

// Reads again the parts of `t` whose statements read one of `tables` (every part for an empty
// set, or when the day has turned); the other figures stay as they are. Gives the parts read.
QList<TodayPart> refreshTodayFigures(store::Db &db, TodayFigures &t, const QDate &day, int serviceIntervalKm,
                                     const QSet<QString> &tables);

} // namespace reports
