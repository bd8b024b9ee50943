#include "stock/stocktake/forms/checkprint.h"
#include "stock/stocktake/stocktakeservice.h"

#include "print/forms/preview.h"
#include "print/layouts/checknote.h"
#include "print/layouts/countsheet.h"
#include "shell/common/messages.h"

#include <QApplication>
#include <QProgressDialog>

namespace stock {

std::optional<print::PageModel> checkNotePages(store::Db &db, const QString &number)
{
    const std::optional<CheckPrintData> data = checkNoteForPrint(db, number);
    if (!data)
        return std::nullopt;
    return print::TPrintForm4::build(data->header, data->lines);
}

void previewCheckNote(QWidget *parent, store::Db &db, const QString &number)
{
    try {
        const std::optional<print::PageModel> pages = checkNotePages(db, number);
        if (!pages) {
            shell::Messages::info(parent, kCheckNothingToPrint);
            return;
        }
        print::showPreview(print::withNoteNumber(*pages, number), parent);
    } catch (const store::DbError &e) {
        shell::Messages::error(parent, e.message());
    }
}

print::PageModel countSheetPages(store::Db &db, const store::ListQuery &query, const QDateTime &printedAt,
                                 const std::function<void(int)> &progress)
{
    const QList<QVariantMap> rows = countSheetRows(db, query, progress);
    return print::TPrintForm3::build({{QStringLiteral("打印时间"), printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}},
                                     rows);
}

void previewCountSheet(QWidget *parent, store::Db &db, const store::ListQuery &query)
{
    QProgressDialog progress(QStringLiteral("正在准备盘点单..."), QString(), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    try {
        const print::PageModel pages = countSheetPages(db, query, QDateTime::currentDateTime(), [&](int read) {
            progress.setLabelText(QStringLiteral("正在准备盘点单... 已读 %1 行").arg(read));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        progress.close();
        print::showPreview(pages, parent);
    } catch (const store::DbError &e) {
        progress.close();
        shell::Messages::error(parent, e.message());
    }
}

} // namespace stock
