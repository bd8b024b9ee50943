#include "print/forms/preview.h"
#include "print/archive.h"
#include "print/renderer.h"

#include <QPainter>
#include <QPrinter>

namespace print {

namespace {
ArchiveFailure g_archiveFailure;
}

void setArchiveFailureHandler(ArchiveFailure handler)
{
    g_archiveFailure = std::move(handler);
}

QString archivePrinted(const PageModel &model, QWidget *parent)
{
    if (model.noteNumber.trimmed().isEmpty() || archiveFolder().isEmpty())
        return {};
    QString error;
    const QString path = archivePages(model, archiveFolder(), QDateTime::currentDateTime(), &error);
    if (path.isEmpty()) {
        const QString text = QStringLiteral("单据已打印,但未能存档为PDF:%1").arg(error);
        if (g_archiveFailure)
            g_archiveFailure(parent, text);
        else
            qWarning("%s", qPrintable(text));
    }
    return path;
}

void printPages(QPrinter &printer, const PageModel &model)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(model.page));
    printer.setDocName(model.name);
    QPainter painter(&printer);
    for (int i = 0; i < model.pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        paintPage(painter, model, i);
    }
}

detail::PrinterHolder::PrinterHolder(const PageModel &model)
    : ownedPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    ownedPrinter->setFullPage(true);
    ownedPrinter->setPageLayout(pageLayout(model.page));
    ownedPrinter->setDocName(model.name);
}

detail::PrinterHolder::~PrinterHolder() = default;

PreviewDialog::PreviewDialog(PageModel model, QWidget *parent)
    : detail::PrinterHolder(model), QPrintPreviewDialog(ownedPrinter.get(), parent), m_model(std::move(model))
{
    setWindowTitle(m_model.name.isEmpty() ? QStringLiteral("打印预览")
                                          : QStringLiteral("打印预览 - %1").arg(m_model.name));
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { printPages(*target, m_model); });
}

void PreviewDialog::done(int result)
{
    QPrintPreviewDialog::done(result);
    if (result == QDialog::Accepted)
        archivePrinted(m_model, parentWidget());
}

void showPreview(const PageModel &model, QWidget *parent)
{
    if (model.isEmpty())
        return;
    PreviewDialog dialog(model, parent);
    dialog.resize(900, 1000);
    dialog.exec();
}

bool printToDefaultPrinter(const PageModel &model, QString *error)
{
    if (model.isEmpty())
        return true;
    QPrinter printer(QPrinter::HighResolution);
    if (!printer.isValid() || printer.printerName().isEmpty()) {
        if (error)
            *error = QStringLiteral("没有找到打印机，请先安装打印机。");
        return false;
    }
    printPages(printer, model);
    archivePrinted(model);
    return true;
}

} // namespace print
