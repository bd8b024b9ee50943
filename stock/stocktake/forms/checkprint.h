#pragma once
// Shows the printed gain/loss note (TPrintForm4) and count sheet (TPrintForm3) in the
// report previewer, for the entry forms, the note display and the note query.

#include "store/db.h"
#include "store/listquery.h"

class QWidget;

namespace stock {

inline const QString kCheckNothingToPrint = QStringLiteral("没有可用单据可以供打印!请输入单据再进行打印!");

// Shows the saved note in the previewer, else kCheckNothingToPrint.
void previewCheckNote(QWidget *parent, store::Db &db, const QString &number);
// Reads and lays out the sheet with progress, then shows it in the previewer.
void previewCountSheet(QWidget *parent, store::Db &db, const store::ListQuery &query);

} // namespace stock
