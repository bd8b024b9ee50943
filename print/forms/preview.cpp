/*
 * Previews, prints, exports and archives page models. PreviewDialog owns a shared model, a toolbar
 * and a PageView. The view renders the current page into a cached image at the sheet's size, and
 * showPage keeps the view, the page box and the navigation actions in step. Printing and PDF
 * export both go through printTo, which drives printPages under a cancellable progress dialog. A
 * completed print is then handed to archivePrinted, whose failures go to a process-wide handler.
 */
#include "print/forms/preview.h"
#include "print/archive.h"
#include "print/renderer.h"
#include "shell/common/messages.h"
#include "shell/common/savepath.h"
#include "shell/common/servicecall.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QDateTime>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace print {

namespace {
// Empty until setArchiveFailureHandler is called; archivePrinted then falls back to qWarning.
ArchiveFailure g_archiveFailure;
}

void setArchiveFailureHandler(ArchiveFailure handler)
{
    g_archiveFailure = std::move(handler);
}

QString archivePrinted(const PageModel &model, QWidget *parent)
{
    // Only a model with a note number is archived, and only when an archive folder is set;
    // otherwise the result is empty.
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
    // The path written, or empty when nothing was archived or archiving failed.
    return path;
}

bool printPages(QPrinter &printer, const PageModel &model, const PageProgress &progress)
{
    // Full page puts the painter's origin at the paper's corner rather than at the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(model.page));
    printer.setDocName(model.name);
    int first = 0;
    int last = model.pageCount() - 1;
    // The printer counts pages from 1, the model from 0. Example: pages 2 to 5 of a three-page
    // model give first 1 and last 2; a to-page below the from-page prints only the from-page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage() - 1);
        last = std::min(last, std::max(printer.toPage(), printer.fromPage()) - 1);
    }
    QPainter painter(&printer);
    // With no pages, last is -1 and total is 0, so nothing is painted and the call returns true.
    const int total = last - first + 1;
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        paintPage(painter, model, i);
        // A refusal after the last page is ignored, since the output is complete; an earlier one
        // aborts the job and returns false.
        if (progress && !progress(i - first + 1, total) && i < last) {
            printer.abort();
            return false;
        }
    }
    return true;
}

// The sheet of paper in the middle of the view, painted from the page's picture.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(PageView *view) : QWidget(view), m_view(view)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The size and the ratio fix the picture's device pixels, so a high-DPI screen gets a
        // sharper page.
        const QImage &picture = m_view->pictureFor(size(), devicePixelRatioF());
        painter.drawImage(rect(), picture);
        painter.setPen(Qt::darkGray);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    PageView *m_view;
};

PageView::PageView(const PageModel &model, QWidget *parent) : QScrollArea(parent), m_model(model)
{
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setWidgetResizable(false);
    setFocusPolicy(Qt::StrongFocus);
    m_canvas = new PageCanvas(this);
    setWidget(m_canvas);
    layoutPage();
}

void PageView::setPage(int index)
{
    index = std::clamp(index, 0, std::max(0, m_model.pageCount() - 1));
    // An unchanged page emits no pageChanged and keeps the scroll position.
    if (index == m_page)
        return;
    m_page = index;
    verticalScrollBar()->setValue(0);
    m_canvas->update();
    emit pageChanged(index);
}

void PageView::setZoom(Zoom zoom)
{
    m_zoom = zoom;
    layoutPage();
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Actual size does not depend on the viewport, so only the fit modes lay out again on resize.
    if (m_zoom != Zoom::Actual)
        layoutPage();
}

// Scrolling on past the foot of a page turns to the next one, past its head to the one before.
void PageView::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    const int dy = event->angleDelta().y();
    // Only a wheel turn that finds the bar already at its end turns the page; the turns before it
    // scroll within the page.
    if (dy < 0 && bar->value() >= bar->maximum() && m_page < m_model.pageCount() - 1) {
        setPage(m_page + 1);
        event->accept();
        return;
    }
    if (dy > 0 && bar->value() <= bar->minimum() && m_page > 0) {
        setPage(m_page - 1);
        // setPage has scrolled to the head; moving to the foot lets reading continue upward across
        // the page break.
        bar->setValue(bar->maximum());
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

// Sizes the sheet for the zoom; the picture is painted again only when it is shown.
void PageView::layoutPage()
{
    const QSizeF paper = m_model.page.paper;
    if (paper.isEmpty())
        return;
    const int gap = 16;
    // The margin keeps the sheet off the viewport's edges; the paper size is in millimetres.
    const QSize room = maximumViewportSize() - QSize(gap, gap);
    qreal pxPerMm = logicalDpiX() / 25.4;
    if (m_zoom == Zoom::FitWidth) {
        // Leave room for the vertical scroll bar the tall sheet will need.
        const int width = room.width() - verticalScrollBar()->sizeHint().width();
        // Example: a room 800 px wide with a 17 px scroll bar gives 783 / 210 ≈ 3.73 px per mm for
        // paper 210 mm wide, a sheet of 783 by about 1107 px for a 297 mm height.
        pxPerMm = std::max(1, width) / paper.width();
    } else if (m_zoom == Zoom::FitPage) {
        pxPerMm = std::min(std::max(1, room.width()) / paper.width(), std::max(1, room.height()) / paper.height());
    }
    // A floor of half a pixel per millimetre keeps a tiny window from collapsing the sheet.
    pxPerMm = std::max(pxPerMm, 0.5);
    m_canvas->resize(qRound(paper.width() * pxPerMm), qRound(paper.height() * pxPerMm));
    m_canvas->update();
}

const QImage &PageView::pictureFor(const QSize &size, qreal ratio)
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    // The cached picture is reused while both the page and the pixel size are unchanged, so
    // scrolling repaints without rendering the page again.
    if (m_picturePage == m_page && m_picture.size() == pixels)
        return m_picture;
    // The page at the resolution that makes the paper exactly as wide as the sheet.
    const qreal dpi = pixels.width() / (m_model.page.paper.width() / 25.4);
    QImage image(pixels, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintPage(painter, m_model, m_page);
    }
    // Set after painting, so paintPage worked in image pixels while drawImage maps the picture
    // back onto the logical sheet.
    image.setDevicePixelRatio(ratio);
    m_picture = std::move(image);
    m_picturePage = m_page;
    ++m_renders;
    return m_picture;
}

PreviewDialog::PreviewDialog(PageModel model, QWidget *parent)
    : PreviewDialog(std::make_shared<const PageModel>(std::move(model)), parent)
{
}

PreviewDialog::PreviewDialog(std::shared_ptr<const PageModel> model, QWidget *parent)
    : QDialog(parent), m_model(std::move(model))
{
    build();
}

PreviewDialog::~PreviewDialog() = default;

void PreviewDialog::build()
{
    setWindowTitle(m_model->name.isEmpty() ? QStringLiteral("打印预览")
                                           : QStringLiteral("打印预览 - %1").arg(m_model->name));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // At least one page, so the page box has a valid range even for an empty model.
    const int pages = std::max(1, m_model->pageCount());

    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *print = bar->addAction(QStringLiteral("打印"), this, &PreviewDialog::print);
    print->setShortcut(QKeySequence::Print);
    print->setToolTip(QStringLiteral("打印 (Ctrl+P)"));
    bar->addAction(QStringLiteral("导出PDF"), this, &PreviewDialog::exportPdf);
    bar->addSeparator();
    m_first = bar->addAction(QStringLiteral("首页"), this, [this] { showPage(0); });
    m_previous = bar->addAction(QStringLiteral("上页"), this, [this] { showPage(currentPage() - 1); });
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setRange(1, pages);
    m_pageBox->setAccessibleName(QStringLiteral("页码"));
    // The page box reports only a finished number, so typing 12 does not first jump to page 1.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(QStringLiteral(" / %1 页 ").arg(pages), bar);
    bar->addWidget(m_pageTotal);
    m_next = bar->addAction(QStringLiteral("下页"), this, [this] { showPage(currentPage() + 1); });
    m_last = bar->addAction(QStringLiteral("末页"), this, [this] { showPage(m_model->pageCount() - 1); });
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setAccessibleName(QStringLiteral("显示比例"));
    m_zoomBox->addItem(QStringLiteral("适合宽度"), int(Zoom::FitWidth));
    m_zoomBox->addItem(QStringLiteral("整页"), int(Zoom::FitPage));
    m_zoomBox->addItem(QStringLiteral("100%"), int(Zoom::Actual));
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), this, &QDialog::reject);

    m_view = new PageView(*m_model, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { showPage(page - 1); });
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_view->setZoom(Zoom(m_zoomBox->itemData(i).toInt())); });
    // A page turned inside the view, as by the wheel, passes through showPage so the page box and
    // the actions follow it.
    connect(m_view, &PageView::pageChanged, this, [this](int) { showPage(currentPage()); });

    // Page keys turn pages wherever the focus is (the page box keeps its own Home/End).
    const auto key = [this](QKeySequence keys, auto slot) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::Key_PageDown), [this] { showPage(currentPage() + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { showPage(currentPage() - 1); });
    key(QKeySequence(Qt::Key_Home), [this] { showPage(0); });
    key(QKeySequence(Qt::Key_End), [this] { showPage(m_model->pageCount() - 1); });
    addAction(print);

    showPage(0);
    m_view->setFocus();
}

int PreviewDialog::currentPage() const
{
    return m_view->page();
}

void PreviewDialog::setCurrentPage(int index)
{
    showPage(index);
}

void PreviewDialog::showPage(int index)
{
    const int last = std::max(0, m_model->pageCount() - 1);
    // Clamping lets the first, previous, next and last handlers pass any index.
    index = std::clamp(index, 0, last);
    m_view->setPage(index);
    // Blocked so that setting the box does not call showPage again through valueChanged.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(index + 1);
    m_first->setEnabled(index > 0);
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index < last);
    m_last->setEnabled(index < last);
}

bool PreviewDialog::printTo(QPrinter &printer)
{
    const int total = m_model->pageCount();
    QProgressDialog progress(QStringLiteral("正在打印..."), QStringLiteral("取消"), 0, total, this);
    progress.setWindowTitle(QStringLiteral("打印"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    const bool done = printPages(printer, *m_model, [&](int page, int pages) {
        // The maximum follows the count printPages reports, which is smaller than the model's when
        // a range is chosen.
        progress.setMaximum(pages);
        progress.setValue(page);
        progress.setLabelText(QStringLiteral("正在打印第 %1 / %2 页...").arg(page).arg(pages));
        // Lets the dialog repaint and the cancel button be pressed while pages are painted.
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.reset();
    return done;
}

void PreviewDialog::print()
{
    if (m_model->isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(m_model->page));
    printer.setDocName(m_model->name);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_model->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer.printRange() == QPrinter::CurrentPage)
        printer.setFromTo(currentPage() + 1, currentPage() + 1), printer.setPrintRange(QPrinter::PageRange);
    if (!printNote(printer))
        QMessageBox::information(this, QStringLiteral("打印"), QStringLiteral("打印已取消。"));
}

bool PreviewDialog::printNote(QPrinter &printer)
{
    if (!printTo(printer))
        return false;
    // Archiving runs only after the whole print has succeeded.
    archivePrinted(*m_model, this);
    return true;
}

void PreviewDialog::exportPdf()
{
    if (m_model->isEmpty())
        return;
    const QString name = (m_model->name.isEmpty() ? QStringLiteral("打印") : m_model->name) + QStringLiteral(".pdf");
    const QString path = shell::askSavePath(this, QStringLiteral("导出PDF"), name, {QStringLiteral("PDF 文件 (*.pdf)")});
    if (path.isEmpty())
        return;
    // Opening the file first reports an unwritable path before any page is painted; the open
    // creates or empties the file.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        QMessageBox::warning(this, QStringLiteral("导出PDF"),
                             QStringLiteral("无法写入文件 %1：%2").arg(path, probe.errorString()));
        return;
    }
    probe.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCreator(QStringLiteral("骏程汽车维修管理系统 6.01版"));
    if (!printTo(printer)) {
        // A cancelled export leaves no half file behind.
        QFile::remove(path);
        QMessageBox::information(this, QStringLiteral("导出PDF"), QStringLiteral("导出已取消。"));
    }
}

namespace {
// Runs the dialog modally at 900 by 1000 pixels, shrunk to 95% of the available area of the
// parent's screen, or of the primary screen when there is no parent.
void exec(const std::shared_ptr<const PageModel> &model, QWidget *parent)
{
    PreviewDialog dialog(model, parent);
    QSize size(900, 1000);
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.95);
    dialog.resize(size);
    dialog.exec();
}
} // namespace

void showPreview(const PageModel &model, QWidget *parent)
{
    if (model.isEmpty())
        return;
    // The caller's model outlives the modal dialog: no copy of a large report.
    exec(std::shared_ptr<const PageModel>(&model, [](const PageModel *) {}), parent);
}

void showPreview(PageModel &&model, QWidget *parent)
{
    if (model.isEmpty())
        return;
    // The moved model is owned through the dialog's shared pointer for as long as the dialog
    // lives.
    exec(std::make_shared<const PageModel>(std::move(model)), parent);
}

void previewPages(QWidget *parent, const std::function<std::optional<PageModel>()> &read, const QString &nothing,
                  QMessageBox::Icon refusalIcon)
{
    std::optional<PageModel> pages;
    if (!shell::callService(parent, [&] { pages = read(); }, {refusalIcon}))
        return;
    if (!pages) {
        if (!nothing.isEmpty())
            shell::Messages::info(parent, nothing);
        return;
    }
    showPreview(std::move(*pages), parent);
}

} // namespace print
