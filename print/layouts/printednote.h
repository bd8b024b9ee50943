#pragma once
// What every printed note class offers besides its layout: the pages of a note's values
// and lines (the forms show them with print::showPreview, print/forms/preview.h). A note class derives from PrintedNote<itself> and
// defines `static Report layout();`, or `static Report layout(Variant)` for a note printed in
// more than one layout (build then takes the variant last).
//
//   class TPrintWorkNoteForm : public PrintedNote<TPrintWorkNoteForm> {
//   public:
//       static Report layout();
//   };
//   TPrintForm2::build(values, lines, StockOutLayout::Internal);

#include "print/pagemodel.h"
#include "print/rowsource.h"

#include <QList>
#include <QVariantMap>

namespace print {

template <class Note>
class PrintedNote {
public:
    template <class... Variant>
    static PageModel build(const QVariantMap &values, const QList<QVariantMap> &lines, Variant... variant)
    {
        return buildPages(Note::layout(variant...), MapRows(lines), values);
    }
};

} // namespace print
