#pragma once
// The printed gain/loss note (TPrintForm4) and count sheet (TPrintForm3), for the entry
// forms, the note display and the note query.

#include "print/pagemodel.h"
#include "store/db.h"
#include "store/listquery.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace stock {

// The pages of a saved gain/loss note, numbered; nothing when there is no saved note of that number.
std::optional<print::PageModel> checkNotePages(store::Db &db, const QString &number);

// The count sheet of the stock rows the statement selects, printed at `printedAt`;
// `progress` hears the rows read so far.
print::PageModel countSheetPages(store::Db &db, const store::ListQuery &query, const QDateTime &printedAt,
                                 const std::function<void(int)> &progress = {});

} // namespace stock
