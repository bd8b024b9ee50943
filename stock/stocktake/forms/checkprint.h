#pragma once
// The printed gain/loss note (TPrintForm4) and count sheet (TPrintForm3), for the entry
// forms, the note display and the note query.

#include "print/pagemodel.h"
#include "store/db.h"
#include "store/listquery.h"

#include <QDateTime>
#include <optional>

class QWidget;

namespace stock {

inline const QString kCheckNothingToPrint = QStringLiteral("没有可用单据可以供打印!请输入单据再进行打印!");

// The pages of a saved gain/loss note; nothing when there is no saved note of that number.
std::optional<print::PageModel> checkNotePages(store::Db &db, const QString &number);
// Shows the saved note in the previewer, else kCheckNothingToPrint.
void previewCheckNote(QWidget *parent, store::Db &db, const QString &number);

// The count sheet of the stock rows the statement selects, printed at `printedAt`.
print::PageModel countSheetPages(store::Db &db, const store::ListQuery &query, const QDateTime &printedAt,
                                 const std::function<void(int)> &progress = {});
// Reads and lays out the sheet with progress, then shows it in the previewer.
void previewCountSheet(QWidget *parent, store::Db &db, const store::ListQuery &query);

} // namespace stock
