/*
 * Opens the report previewer on a saved stock-out note's pages, with kNothingToPrint shown when
 * stockOutNotePages gives nothing.
 */
#include "stock/stockout/forms/stockoutprint.h"
#include "print/forms/preview.h"
#include "stock/stockin/forms/stockinprint.h"
#include "stock/stockout/stockoutpages.h"

namespace stock {

void previewStockOutNote(QWidget *parent, store::Db &db, const QString &number)
{
    print::previewPages(parent, [&] { return stockOutNotePages(db, number); }, kNothingToPrint);
}

} // namespace stock
