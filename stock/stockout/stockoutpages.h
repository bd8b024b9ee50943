#pragma once
// The printed stock-out note (TPrintForm2) of a saved note, for the entry form and the note
// queries alike: the layout follows the note's saved 出库类型 (a sale or return prints
// with prices, amounts and "（未付款）" while unpaid; internal use and transfers without).

#include "print/pagemodel.h"
#include "store/db.h"

#include <optional>

namespace stock {

// The note's pages, numbered; nothing when no saved note has this number.
std::optional<print::PageModel> stockOutNotePages(store::Db &db, const QString &number);

} // namespace stock
