#pragma once
#include "store/db.h"

#include <QString>

namespace app {
// Fills a new blank database with a small shop a new user can try every function on:
// branches, staff, goods with stock, suppliers, repair items, customers and card types.
// Everything goes in through the services the forms use.
void loadDemoData(store::Db &db);

// The demo shop's counter clerk: the first operator code the demo reserves, and the password.
inline const QString kDemoClerkCode = QStringLiteral("000001");
inline const QString kDemoClerkPassword = QStringLiteral("123456");
}
