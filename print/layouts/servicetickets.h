#pragma once
// The receipt tickets of the car-care counter: TPrintMeiyongCardForm for one wash-card row,
// TPrintMeiyongForm for one service note. One title band each, printed even when the row is
// missing (the labels alone). Laid out for the workstation's ticket paper: the 55 mm roll
// (100 and 90 mm long, the original tickets), a 58 mm or 80 mm roll, or an A5 or A4 sheet
// (the ticket at the top of the sheet, in larger type).
//
// Values: the card row (洗车卡信息表) or the note row (美容单主表) by column name.

#include "print/layouts/printednote.h"

#include <QList>

namespace print {

enum class TicketPaper { Roll55, Roll58, Roll80, A5, A4 };

// "55mm", "58mm", "80mm", "A5", "A4": the names the settings keep and the boxes show.
QString ticketPaperName(TicketPaper paper);
// An unknown or empty name gives the 55 mm roll.
TicketPaper ticketPaperFromName(const QString &name);
const QList<TicketPaper> &ticketPapers();

class TPrintMeiyongCardForm : public PrintedNote<TPrintMeiyongCardForm> {
public:
    static Report layout(TicketPaper paper = TicketPaper::Roll55);
};

class TPrintMeiyongForm : public PrintedNote<TPrintMeiyongForm> {
public:
    static Report layout(TicketPaper paper = TicketPaper::Roll55);
};

} // namespace print
