#include "customers/cards/ticketpages.h"
#include "customers/cards/cardservice.h"
#include "customers/servicenotes/servicenotes.h"
#include "print/layouts/servicetickets.h"

namespace customers {

print::PageModel cardTicketPages(store::Db &db, int cardId)
{
    const QVariantMap row = cardRow(db, cardId);
    return print::withNoteNumber(print::TPrintMeiyongCardForm::build(row, {}), row.value(QStringLiteral("洗车卡号")).toString());
}

print::PageModel noteTicketPages(store::Db &db, const QString &number)
{
    return print::withNoteNumber(print::TPrintMeiyongForm::build(serviceNoteRow(db, number), {}), number);
}

} // namespace customers
