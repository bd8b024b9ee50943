#pragma once
// The printed stock-in note (TPrintForm1) of a saved note, for the entry form and the note
// queries alike.

#include "print/pagemodel.h"
#include "store/db.h"

#include <optional>

namespace stock {

// The note's pages, numbered; nothing when there is no such note.
std::optional<print::PageModel> stockInNotePages(store::Db &db, const QString &number);

} // namespace stock
