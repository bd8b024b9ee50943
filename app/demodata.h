#pragma once
#include "store/db.h"

#include <QDate>
#include <QString>

namespace app {

// The demo shop's history covers this many days, ending today: every query form's
// default date window shows some of it.
inline constexpr int kDemoHistoryDays = 28;

struct DemoOptions {
    quint64 seed = 20240501;                // the same seed and day give the same shop
    QDate today = QDate::currentDate();     // the last day of the history
};

// Fills a new blank database with a small shop a new user can try every function on:
// branches, staff, operators, goods, suppliers, repair items, customers and card types,
// and a few weeks of history before `today`: stock-in notes, repair orders, and
// settlements paid in cash or put on account. Everything goes in through the services
// the forms use, so numbers, stock, ledger, cash book and consumption rows agree.
void loadDemoData(store::Db &db, const DemoOptions &options = {});

// The demo shop's head-office counter clerk: the first operator code the demo reserves, and
// the password every demo clerk has.
inline const QString kDemoClerkCode = QStringLiteral("000001");
inline const QString kDemoClerkPassword = QStringLiteral("123456");

} // namespace app
