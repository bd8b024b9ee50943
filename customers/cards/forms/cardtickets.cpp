/*
 * Builds receipt pages for a card row or a service note, and either shows them in the previewer or
 * sends a note's pages to a ticket printer the clerk picks. Each preview reads the paper of the
 * configured ticket printer before the pages are built. Building the pages is the step that reads
 * the database.
 */
#include "customers/cards/forms/cardtickets.h"
#include "customers/cards/ticketpages.h"

#include "print/forms/preview.h"
#include "print/forms/ticketprinter.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"

namespace customers {

void previewCardTicket(QWidget *parent, int cardId)
{
    const print::TicketPaper paper = print::ticketPrinter().paper;
    print::previewPages(parent, [&] { return cardTicketPages(shell::database(), cardId, paper); }, {}, QMessageBox::Warning);
}

void previewNoteTicket(QWidget *parent, const QString &number)
{
    const print::TicketPaper paper = print::ticketPrinter().paper;
    print::previewPages(parent, [&] { return noteTicketPages(shell::database(), number, paper); }, {}, QMessageBox::Warning);
}

bool printNoteTicket(QWidget *parent, const QString &number)
{
    const std::optional<print::TicketPrinter> ticket = print::askedTicketPrinter(parent);
    if (!ticket)
        return false;   // the clerk chose not to print; the note is saved
    print::PageModel pages;
    // The pages are built through callService, so a database failure is reported to the clerk and
    // nothing reaches the printer.
    if (!shell::callService(parent, [&] { pages = noteTicketPages(shell::database(), number, ticket->paper); }))
        return false;
    QString error;
    if (print::printToPrinter(pages, ticket->printer, &error))
        return true;
    shell::Messages::warning(parent, QStringLiteral("小票打印失败,洗车单已经保存:") + error);
    return false;
}

} // namespace customers
