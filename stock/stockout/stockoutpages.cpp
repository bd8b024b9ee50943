/*
 * Builds the printed pages of a saved stock-out note. An empty number, or a note with no saved
 * out-type, gives nothing; otherwise the out-type picks the sale or internal layout and the pages
 * are numbered.
 */
#include "stock/stockout/stockoutpages.h"
#include "print/layouts/stockout.h"
#include "stock/stockout/stockoutservice.h"

namespace stock {

std::optional<print::PageModel> stockOutNotePages(store::Db &db, const QString &number)
{
    if (number.isEmpty())
        return std::nullopt;
    const std::optional<StockOutPrintData> data = stockOutNoteForPrint(db, number);
    if (!data)
        return std::nullopt;
    const auto layout = isSaleType(data->outType) ? print::StockOutLayout::Sale : print::StockOutLayout::Internal;
    return print::withNoteNumber(print::TPrintForm2::build(data->header, data->lines, layout), number);
}

} // namespace stock
