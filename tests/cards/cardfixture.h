#pragma once
// A wash card of the head office sold for cash, for the tests that need a card to use.

#include "customers/cards/cardservice.h"
#include "store/blankdb.h"

namespace cardtest {

// A count card "普通洗车卡" of `uses` washes, 300 yuan in cash, of 林先生.
inline customers::CardOpening countCard(const QString &number, const QString &plate, const QDate &openedOn,
                                        const QString &uses = QStringLiteral("10"))
{
    customers::CardOpening c;
    c.department = store::kHeadOfficeName;
    c.openedOn = openedOn;
    c.number = number;
    c.kind = customers::kCountCard;
    c.plate = plate;
    c.typeName = QStringLiteral("普通洗车卡");
    c.uses = uses;
    c.price = QStringLiteral("300");
    c.payment = QStringLiteral("现金");
    c.customer = QStringLiteral("林先生");
    c.phone = QStringLiteral("13800000000");
    return c;
}

} // namespace cardtest
