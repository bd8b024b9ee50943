#pragma once
// Exact sums of money columns. PostgreSQL sums NUMERIC exactly; SQLite keeps money as
// REAL rounded to four places, so its sum is taken over whole ten-thousandths (integers)
// and read back as such: a year of receipts adds up to the cent, never to 99.99989999.

#include "store/db.h"
#include "store/money.h"

namespace store {

// "SUM(<column>)" in the exact form of the connection; read the result with moneyFromSum.
QString moneySumSql(const Db &db, const QString &column);
Money moneyFromSum(const Db &db, const QVariant &sum);

} // namespace store
