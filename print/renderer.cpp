/*
 * Paints a PageModel onto a device. paintPage turns millimetres into device dots and draws each
 * item by kind; writePdf puts every page through a PDF writer into a file that is committed only
 * when whole; renderPage paints one page onto a white image. pageLayout gives the device zero
 * margins, because the item rects already include the page margins.
 */
#include "print/renderer.h"
#include "print/chart.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include "store/ownerfiles.h"

namespace print {

namespace {

const qreal kCellPaddingMm = 0.8;
const qreal kSmallestFontScale = 0.5;   // long text shrinks to half its size, then clips

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

QPen penOf(qreal widthMm, qreal dotsPerMm)
{
    // The pen is never thinner than one device dot. At 600 dpi, k is about 23.6, so 0.25 mm
    // becomes about 5.9 dots.
    return QPen(Qt::black, std::max(1.0, widthMm * dotsPerMm), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

QRectF scaled(const QRectF &mm, qreal k)
{
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

void drawSides(QPainter &painter, const QRectF &r, int sides)
{
    if (sides & TopSide) painter.drawLine(r.topLeft(), r.topRight());
    if (sides & BottomSide) painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (sides & LeftSide) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & RightSide) painter.drawLine(r.topRight(), r.bottomRight());
}

// The text in its rectangle, shrunk (down to half size) until it fits.
void drawText(QPainter &painter, const PageItem &item, qreal k)
{
    const QRectF r = scaled(item.rect, k);
    if (item.style.sides != NoSides) {
        painter.setPen(penOf(item.pen, k));
        drawSides(painter, r, item.style.sides);
    }
    if (item.text.isEmpty())
        return;
    // Only bordered cells get 0.8 mm of padding on each side, which keeps the text off the rules.
    const qreal pad = item.style.sides != NoSides ? kCellPaddingMm * k : 0;
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    const int flags = int(alignmentOf(item.style.align)) | Qt::AlignVCenter
                      | (item.style.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    QFont font(item.style.family);
    font.setBold(item.style.bold);
    font.setUnderline(item.style.underline);
    qreal scale = 1.0;
    // Steps the size down by 5% until the text fits, within half a dot, or until half size: 10 pt
    // tries 10, 9.5 and so on down to 5, at most 11 tries.
    for (;;) {
        font.setPointSizeF(item.style.pt * scale);
        const QFontMetricsF metrics(font, painter.device());
        const QRectF needed = metrics.boundingRect(inner, flags, item.text);
        const bool fits = needed.width() <= inner.width() + 0.5 && needed.height() <= inner.height() + 0.5;
        if (fits || scale <= kSmallestFontScale)
            break;
        scale = std::max(kSmallestFontScale, scale - 0.05);
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(inner, flags, item.text);
}

} // namespace

QPageLayout pageLayout(const PageSetup &setup)
{
    // The paper is turned to portrait first, and the orientation is given separately from
    // isLandscape.
    const QSizeF portrait(std::min(setup.paper.width(), setup.paper.height()),
                          std::max(setup.paper.width(), setup.paper.height()));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       setup.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

void paintPage(QPainter &painter, const PageModel &model, int pageIndex)
{
    // An index outside the pages draws nothing.
    if (pageIndex < 0 || pageIndex >= model.pageCount())
        return;
    // Dots per millimetre come from the horizontal DPI and are used for both axes.
    const qreal k = painter.device()->logicalDpiX() / 25.4;
    // save and restore hand the caller's pen, font and hints back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const PageItem &item : model.pages[pageIndex].items) {
        switch (item.kind) {
        case Item::Kind::Text:
            drawText(painter, item, k);
            break;
        case Item::Kind::Line:
            painter.setPen(penOf(item.pen, k));
            painter.drawLine(item.rect.topLeft() * k, item.rect.bottomRight() * k);
            break;
        case Item::Kind::Box:
            painter.setPen(penOf(item.pen, k));
            painter.drawRect(scaled(item.rect, k));
            break;
        case Item::Kind::Chart:
            if (item.chart)
                paintChart(painter, scaled(item.rect, k), *item.chart);
            break;
        }
    }
    painter.restore();
}

bool writePdf(const PageModel &model, const QString &path, QString *error)
{
    // An empty model, such as an empty report without printWhenEmpty, gives an error and no file.
    if (model.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有可以打印的内容。");
        return false;
    }
    // Written beside the target and renamed over it when whole: a file that is there is a
    // complete document, never the half of one a full disk or a crash left.
    QSaveFile file(path);
    bool opened = false;
    {
        store::OwnerOnlyFiles ownerOnly;   // a printed note names its customer
        opened = file.open(QIODevice::WriteOnly);
    }
    if (!opened) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
        return false;
    }
    {
        // The writer and the painter live in this block, so painting is finished before commit().
        QPdfWriter writer(&file);
        // At 600 dpi a millimetre is about 23.6 dots.
        writer.setResolution(600);
        writer.setPageLayout(pageLayout(model.page));
        writer.setTitle(model.name);
        writer.setCreator(QStringLiteral("骏程汽车维修管理系统 6.01版"));
        QPainter painter(&writer);
        for (int i = 0; i < model.pageCount(); ++i) {
            // Every page after the first starts with newPage; the writer opens the first page
            // itself.
            if (i > 0)
                writer.newPage();
            paintPage(painter, model, i);
        }
    }
    // commit() puts the finished file in place; if it fails, the error is reported.
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
        return false;
    }
    return true;
}

QImage renderPage(const PageModel &model, int pageIndex, int dpi)
{
    const qreal k = dpi / 25.4;
    // Example: A4 at 96 dpi gives 210 × 3.78 ≈ 794 by 297 × 3.78 ≈ 1123 pixels.
    QImage image(qRound(model.page.paper.width() * k), qRound(model.page.paper.height() * k), QImage::Format_RGB32);
    // Setting the image's resolution makes its logical DPI equal to dpi, so paintPage's scale
    // matches the image's size.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, model, pageIndex);
    return image;
}

} // namespace print
