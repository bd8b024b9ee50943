#include "stock/stockout/forms/stockoutprint.h"
#include "stock/stockin/forms/stockinprint.h"
#include "stock/stockout/stockoutpages.h"

#include "print/forms/preview.h"
#include "shell/common/messages.h"

namespace stock {

void previewStockOutNote(QWidget *parent, store::Db &db, const QString &number)
{
    try {
        const std::optional<print::PageModel> pages = number.isEmpty() ? std::nullopt : stockOutNotePages(db, number);
        if (!pages) {
            shell::Messages::info(parent, kNothingToPrint);
            return;
        }
        print::showPreview(print::withNoteNumber(*pages, number), parent);
    } catch (const store::DbError &e) {
        shell::Messages::error(parent, e.message());
    }
}

} // namespace stock
