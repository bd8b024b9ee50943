#include "print/forms/preview.h"
#include "print/renderer.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

namespace print {

namespace {
// Pages painted when the previewer opens.
constexpr int kPagesAhead = 3;
} // namespace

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
    m_painted.assign(size_t(m_model.pageCount()), false);
    for (int i = 0; i < qMin(m_model.pageCount(), kPagesAhead); ++i)
        m_painted[size_t(i)] = true;
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *target) { paint(target); });
}

bool PreviewDialog::pagePainted(int pageIndex) const
{
    return pageIndex >= 0 && pageIndex < int(m_painted.size()) && m_painted[size_t(pageIndex)];
}

void PreviewDialog::paint(QPrinter *target)
{
    // The previewer records pages as pictures (a picture paint engine); a printer or a PDF
    // file gets every page.
    if (target->paintEngine()->type() != QPaintEngine::Picture) {
        printPages(*target, m_model);
        return;
    }
    target->setFullPage(true);
    target->setPageLayout(pageLayout(m_model.page));
    target->setDocName(m_model.name);
    QPainter painter(target);
    for (int i = 0; i < m_model.pageCount(); ++i) {
        if (i > 0)
            target->newPage();
        if (m_painted[size_t(i)])
            paintPage(painter, m_model, i);
    }
}

void PreviewDialog::showEvent(QShowEvent *event)
{
    QPrintPreviewDialog::showEvent(event);
    if (m_watching)
        return;
    m_watching = true;
    // Scrolling or paging brings other pages into view: they are painted then.
    if (auto *view = findChild<QGraphicsView *>()) {
        const auto later = [this] { QTimer::singleShot(0, this, [this] { paintPagesInView(); }); };
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, later);
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, later);
    }
}

void PreviewDialog::paintPagesInView()
{
    auto *widget = findChild<QPrintPreviewWidget *>();
    auto *view = findChild<QGraphicsView *>();
    if (!widget || !view)
        return;
    // The pages whose rectangles meet the visible part of the scene, and the one after.
    const QRectF seen = view->mapToScene(view->viewport()->rect()).boundingRect();
    int first = -1, last = -1;
    int index = 0;
    const QList<QGraphicsItem *> items = view->scene()->items(Qt::AscendingOrder);
    for (QGraphicsItem *item : items) {
        if (item->parentItem())
            continue;
        if (item->sceneBoundingRect().intersects(seen)) {
            if (first < 0)
                first = index;
            last = index;
        }
        ++index;
    }
    if (first < 0) {
        first = last = widget->currentPage() - 1;
    }
    bool missing = false;
    for (int i = qMax(0, first); i <= qMin(last + 1, m_model.pageCount() - 1); ++i) {
        if (!m_painted[size_t(i)]) {
            m_painted[size_t(i)] = true;
            missing = true;
        }
    }
    if (missing)
        widget->updatePreview();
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
    return true;
}

} // namespace print
