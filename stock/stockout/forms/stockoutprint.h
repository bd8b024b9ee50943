#pragma once
// Shows a saved stock-out note in the report previewer, for the entry form, the stock-out
// query and its display.

#include "store/db.h"

class QWidget;

namespace stock {

// "没有可用单据可以供打印!请输入单据再进行打印!" when no saved note has this number.
void previewStockOutNote(QWidget *parent, store::Db &db, const QString &number);

} // namespace stock
