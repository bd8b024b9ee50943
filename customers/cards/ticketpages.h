#pragma once
// The receipt tickets: a wash card's (card opening, card query) and a service note's (its
// query, and straight to the printer after a save).

#include "print/layouts/servicetickets.h"
#include "print/pagemodel.h"
#include "store/db.h"

namespace customers {

// The ticket of a card row, numbered by its 洗车卡号, on the workstation's ticket paper.
print::PageModel cardTicketPages(store::Db &db, int cardId, print::TicketPaper paper = print::TicketPaper::Roll55);
// The ticket of a service note, numbered.
print::PageModel noteTicketPages(store::Db &db, const QString &number, print::TicketPaper paper = print::TicketPaper::Roll55);

} // namespace customers
