/*
 * The previewer calls the lambda to build the pages from db, and passes kNothingToPrint along as
 * its message text.
 */
#include "stock/stockin/forms/stockinprint.h"
#include "print/forms/preview.h"
#include "stock/stockin/stockinpages.h"

namespace stock {

void previewStockInNote(QWidget *parent, store::Db &db, const QString &number)
{
    print::previewPages(parent, [&] { return stockInNotePages(db, number); }, kNothingToPrint);
}

} // namespace stock
