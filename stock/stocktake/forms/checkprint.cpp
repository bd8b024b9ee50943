/*
 * Shows stocktake prints in the report previewer: a saved gain/loss note by number, or
 * kCheckNothingToPrint when there is none, and the count sheet, which is read and laid out behind
 * a progress dialog.
 */
#include "stock/stocktake/forms/checkprint.h"
#include "print/forms/preview.h"
#include "stock/stocktake/checkpages.h"

#include <QApplication>
#include <QProgressDialog>

namespace stock {

void previewCheckNote(QWidget *parent, store::Db &db, const QString &number)
{
    print::previewPages(parent, [&] { return checkNotePages(db, number); }, kCheckNothingToPrint);
}

void previewCountSheet(QWidget *parent, store::Db &db, const store::ListQuery &query)
{
    print::previewPages(parent, [&]() -> std::optional<print::PageModel> {
        // Closed when the sheet is laid out, before the previewer opens (or a failure is shown).
        QProgressDialog progress(QStringLiteral("正在准备盘点单..."), QString(), 0, 0, parent);
        progress.setWindowModality(Qt::WindowModal);
        // The busy dialog appears only if preparing takes more than half a second.
        progress.setMinimumDuration(500);
        return countSheetPages(db, query, QDateTime::currentDateTime(), [&](int read) {
            progress.setLabelText(QStringLiteral("正在准备盘点单... 已读 %1 行").arg(read));
            // Repaints the row count while user input is held back until the sheet is ready.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
}

} // namespace stock
