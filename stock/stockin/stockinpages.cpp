/*
 * An empty number or a missing header row yields nothing. Otherwise the header and lines go
 * through the TPrintForm1 layout, and the pages carry the note's number.
 */
#include "stock/stockin/stockinpages.h"
#include "print/layouts/stockin.h"
#include "stock/stockin/stockinservice.h"

namespace stock {

std::optional<print::PageModel> stockInNotePages(store::Db &db, const QString &number)
{
    if (number.isEmpty())
        return std::nullopt;
    const std::optional<StockInPrintData> data = stockInNoteForPrint(db, number);
    if (!data)
        return std::nullopt;
    return print::withNoteNumber(print::TPrintForm1::build(data->header, data->lines), number);
}

} // namespace stock
