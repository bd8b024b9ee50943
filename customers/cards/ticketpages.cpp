/*
 * Builds the printable pages of the two receipt tickets. Each reads its row from the store, lays
 * it out with the matching print form and stamps it with a number: the card row's 洗车卡号, or the
 * note number passed in.
 */
#include "customers/cards/ticketpages.h"
#include "customers/cards/cardservice.h"
#include "customers/servicenotes/servicenotes.h"

namespace customers {

print::PageModel cardTicketPages(store::Db &db, int cardId, print::TicketPaper paper)
{
    const QVariantMap row = cardRow(db, cardId);
    return print::withNoteNumber(print::TPrintMeiyongCardForm::build(row, {}, paper), row.value(QStringLiteral("洗车卡号")).toString());
}

print::PageModel noteTicketPages(store::Db &db, const QString &number, print::TicketPaper paper)
{
    return print::withNoteNumber(print::TPrintMeiyongForm::build(serviceNoteRow(db, number), {}, paper), number);
}

} // namespace customers
