#pragma once
// Shows a saved stock-in note (TPrintForm1) in the report previewer, for the entry form and
// the note queries.

#include "store/db.h"

class QWidget;

namespace stock {

inline const QString kNothingToPrint = QStringLiteral("没有可用单据可以供打印!请输入单据再进行打印!");

// kNothingToPrint when there is no such note.
void previewStockInNote(QWidget *parent, store::Db &db, const QString &number);

} // namespace stock
