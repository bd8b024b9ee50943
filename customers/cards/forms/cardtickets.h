#pragma once
// The receipt tickets as the forms print them: a card row's ticket (card opening, card
// query) and a service note's ticket (query: previewer; after a save: straight to the
// printer, a printer failure reported while the note stays saved).

class QWidget;
class QString;

namespace customers {

void previewCardTicket(QWidget *parent, int cardId);
void previewNoteTicket(QWidget *parent, const QString &number);
// False (after the message) when the printer failed.
bool printNoteTicket(QWidget *parent, const QString &number);

} // namespace customers
