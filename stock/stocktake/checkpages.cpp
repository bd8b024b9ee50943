/*
 * Turns stored stocktake data into previewer pages: a saved gain/loss note becomes TPrintForm4
 * pages carrying its note number, and the stock rows a count-sheet query selects become
 * TPrintForm3 pages stamped with the print time.
 */
#include "stock/stocktake/checkpages.h"
#include "print/layouts/checknote.h"
#include "print/layouts/countsheet.h"
#include "stock/stocktake/stocktakeservice.h"

namespace stock {

std::optional<print::PageModel> checkNotePages(store::Db &db, const QString &number)
{
    const std::optional<CheckPrintData> data = checkNoteForPrint(db, number);
    // An unknown note number gives no pages at all rather than an empty form.
    if (!data)
        return std::nullopt;
    return print::withNoteNumber(print::TPrintForm4::build(data->header, data->lines), number);
}

print::PageModel countSheetPages(store::Db &db, const store::ListQuery &query, const QDateTime &printedAt,
                                 const std::function<void(int)> &progress)
{
    const QList<QVariantMap> rows = countSheetRows(db, query, progress);
    return print::TPrintForm3::build({{QStringLiteral("打印时间"), printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}},
                                     rows);
}

} // namespace stock
