#include "customers/cards/forms/cardtickets.h"
#include "customers/cards/ticketpages.h"

#include "print/forms/preview.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"

namespace customers {

void previewCardTicket(QWidget *parent, int cardId)
{
    print::previewPages(parent, [&] { return cardTicketPages(shell::database(), cardId); }, {}, QMessageBox::Warning);
}

void previewNoteTicket(QWidget *parent, const QString &number)
{
    print::previewPages(parent, [&] { return noteTicketPages(shell::database(), number); }, {}, QMessageBox::Warning);
}

bool printNoteTicket(QWidget *parent, const QString &number)
{
    print::PageModel pages;
    if (!shell::callService(parent, [&] { pages = noteTicketPages(shell::database(), number); }))
        return false;
    QString error;
    if (print::printToDefaultPrinter(pages, &error))
        return true;
    shell::Messages::warning(parent, QStringLiteral("小票打印失败,洗车单已经保存:") + error);
    return false;
}

} // namespace customers
