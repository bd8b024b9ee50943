#pragma once
// What every printed note class offers besides its layout: the pages of a note's values
// and lines (the forms show them with print::showPreview, print/forms/preview.h). A note class derives from PrintedNote<itself> and
// defines `static Report layout();`.
//
//   class TPrintWorkNoteForm : public PrintedNote<TPrintWorkNoteForm> {
//   public:
//       static Report layout();
//   };

#include "print/pagemodel.h"
#include "print/rowsource.h"

#include <QList>
#include <QVariantMap>

namespace print {

template <class Note>
class PrintedNote {
public:
    static PageModel build(const QVariantMap &values, const QList<QVariantMap> &lines)
    {
        return buildPages(Note::layout(), MapRows(lines), values);
    }
};

} // namespace print
