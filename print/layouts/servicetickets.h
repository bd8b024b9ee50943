#pragma once
// The receipt tickets of the car-care counter, on a 55 mm ticket roll: TPrintMeiyongCardForm
// (100 mm long) for one wash-card row, TPrintMeiyongForm (90 mm long) for one service note.
// One title band each, printed even when the row is missing (the labels alone).
//
// Values: the card row (洗车卡信息表) or the note row (美容单主表) by column name.

#include "print/layouts/printednote.h"

namespace print {

class TPrintMeiyongCardForm : public PrintedNote<TPrintMeiyongCardForm> {
public:
    static Report layout();
};

class TPrintMeiyongForm : public PrintedNote<TPrintMeiyongForm> {
public:
    static Report layout();
};

} // namespace print
