// The previewer over a report of thousands of pages: it opens on page 1 at once, paints
// only the pages it shows, and prints every page. Also the time the page model of a
// large report takes (printed, not asserted: machines differ).
#include "print/forms/preview.h"
#include "print/layouts/stockreport.h"
#include "print/rowsource.h"
#include "store/money.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace print;
using store::Money;

namespace {

// Rows shaped like the stock in/out report's, computed on demand.
class StockRows : public RowSource {
public:
    // No rows are stored: each value is computed from the row index and the field name.
    explicit StockRows(int count) : m_count(count) {}
    int count() const override { return m_count; }
    QVariant value(int row, const QString &field) const override
    {
        static const QStringList names = {"物品编号", "物品名称", "单位", "期初数量", "期初金额", "入库量合计",
                                          "入库金额合计", "出库量合计", "出库金额合计", "当时库存", "当时金额"};
        // An unknown field gives an index of -1, which falls to the default and returns an empty
        // QVariant.
        switch (names.indexOf(field)) {
        // Row 42 becomes "W0000042": seven digits, zero-padded.
        case 0: return QStringLiteral("W%1").arg(row, 7, 10, QLatin1Char('0'));
        // Names repeat every 97 rows.
        case 1: return QStringLiteral("机油滤清器 %1 型").arg(row % 97);
        case 2: return QStringLiteral("个");
        // Each quantity is row % 50 + 0.5; row 123 gives 23.5.
        case 3: case 5: case 7: case 9: return double(row % 50) + 0.5;
        // Each amount is (row % 1000) × 12345 units; row 1002 gives 24690.
        case 4: case 6: case 8: case 10: return Money::fromUnits(int64_t(row % 1000) * 12345).toVariant();
        default: return {};
        }
    }

private:
    int m_count;
};

PageModel stockPages(int rows)
{
    // The layout's parameters: a ten-year period and a department name.
    return buildPages(TPrintForm7::layout(), StockRows(rows),
                      {{QStringLiteral("开始时间"), QDate(2016, 1, 1)}, {QStringLiteral("结束时间"), QDate(2025, 12, 31)},
                       {QStringLiteral("部门名称"), QStringLiteral("总店")}});
}

// Pages of a PDF file, by its page objects.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    // Returning -1 makes a failed open unequal to any page count, whereas returning 0 could still
    // match.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    // fromLatin1 maps each byte to one character, so binary streams do not disturb the count. The
    // lookahead skips "/Pages" tree nodes and counts only page objects.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(data).count(page));
}

void waitPainted(PreviewDialog &dialog, int renders)
{
    // Polls for up to 5000 ms until the view has rendered at least renders pictures.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.view()->renderCount() >= renders, 5000);
}

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT

    // About 3,000 pages: ten years of stock rows. Built once for the whole suite.
    std::shared_ptr<const PageModel> m_large;

private slots:
    void initTestCase()
    {
        // Both sizes are timed and logged, but only the larger model is kept. It is moved into a
        // shared pointer so each dialog gets it without rebuilding it.
        for (int rows : {20000, 120000}) {
            QElapsedTimer clock;
            clock.start();
            PageModel model = stockPages(rows);
            qInfo("page model of %d rows: %d pages in %lld ms", rows, model.pageCount(), clock.elapsed());
            if (rows == 120000)
                m_large = std::make_shared<const PageModel>(std::move(model));
        }
        // 120000 rows must give more than 2500 pages, or the large-report tests would test little.
        QVERIFY(m_large->pageCount() > 2500);
    }

    void opensOnFirstPageAtOnce()
    {
        QElapsedTimer clock;
        clock.start();
        PreviewDialog dialog(m_large);
        dialog.resize(900, 1000);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        waitPainted(dialog, 1);
        const qint64 ms = clock.elapsed();
        qInfo("previewer of %d pages showed page 1 after %lld ms", m_large->pageCount(), ms);
        // The time runs from constructing the dialog to the first painted page, and must stay
        // under 2000 ms.
        QVERIFY2(ms < 2000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QCOMPARE(dialog.currentPage(), 0);
        // The spin box is 1-based: page index 0 shows as 1, and its maximum equals the page count.
        QCOMPARE(dialog.findChild<QSpinBox *>()->value(), 1);
        QCOMPARE(dialog.findChild<QSpinBox *>()->maximum(), m_large->pageCount());
        // A page painted again on a resize at most, never the whole report.
        QTest::qWait(100);
        // After a further 100 ms, no more than three pictures may exist, which allows for repaints
        // on resize.
        QVERIFY(dialog.view()->renderCount() <= 3);
    }

    void turnsPagesPaintingOnlyThoseShown()
    {
        PreviewDialog dialog(m_large);
        dialog.resize(900, 1000);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        waitPainted(dialog, 1);
        QTest::qWait(50);
        const int last = m_large->pageCount() - 1;
        struct Step { Qt::Key key; int page; };
        // The last step presses PageUp on page 0: the page must stay 0 and, by the check below,
        // paint nothing new.
        const Step steps[] = {{Qt::Key_End, last}, {Qt::Key_PageUp, last - 1}, {Qt::Key_Home, 0},
                              {Qt::Key_PageDown, 1}, {Qt::Key_PageUp, 0}, {Qt::Key_PageUp, 0}};
        for (const Step &step : steps) {
            const int before = dialog.view()->renderCount();
            QTest::keyClick(dialog.view(), step.key);
            QCOMPARE(dialog.currentPage(), step.page);
            QCOMPARE(dialog.findChild<QSpinBox *>()->value(), step.page + 1);
            // Events are processed and the test waits briefly, so any repaint the key caused is
            // counted before the next step.
            QCoreApplication::processEvents();
            QTest::qWait(20);
            // One new picture per page turned to; none when the page stays.
            const int painted = dialog.view()->renderCount() - before;
            QVERIFY2(painted <= 1, qPrintable(QString::number(painted)));
        }
        // Typing a page number goes there.
        auto *box = dialog.findChild<QSpinBox *>();
        // Entering 1500 in the 1-based box selects page index 1499.
        box->setValue(1500);
        QCOMPARE(dialog.currentPage(), 1499);
        QTest::qWait(20);
        // After six key presses and one jump, fewer than 12 pictures must have been painted.
        QVERIFY(dialog.view()->renderCount() < 12);
        // Beyond the last page stays on the last.
        dialog.setCurrentPage(last + 10);
        QCOMPARE(dialog.currentPage(), last);
    }

    void zoomSizesTheSheet()
    {
        PreviewDialog dialog(stockPages(100));
        dialog.resize(900, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        PageView *view = dialog.view();
        const QSize room = view->viewport()->size();
        view->setZoom(Zoom::FitPage);
        // FitPage must fit the whole sheet inside the viewport; FitWidth must fill at least 80% of
        // its width.
        QVERIFY(view->widget()->width() <= room.width() && view->widget()->height() <= room.height());
        view->setZoom(Zoom::FitWidth);
        QVERIFY(view->widget()->width() > room.width() * 0.8);
        // The whole sheet in view: the wheel turns pages.
        const auto wheel = [view](int dy) {
            const QPointF at(view->viewport()->rect().center());
            QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view->viewport(), &event);
        };
        // A negative dy turns forward one page. Two turns back from page 1 must stop at page 0,
        // not go below it.
        wheel(-120);
        QCOMPARE(dialog.currentPage(), 1);
        wheel(120);
        wheel(120);
        QCOMPARE(dialog.currentPage(), 0);
        view->setZoom(Zoom::Actual);
        // At actual size, the sheet is 297 millimetres wide at the view's logical dpi; at 96 dpi,
        // 297 × 96 / 25.4 ≈ 1122.5, which rounds to 1123 px.
        QCOMPARE(view->widget()->width(), qRound(297 * view->logicalDpiX() / 25.4));
        QTest::qWait(20);
        QVERIFY(!view->picture().isNull());
    }

    void printsEveryPageToPdf()
    {
        QTemporaryDir dir;
        const PageModel model = stockPages(1500);
        QVERIFY(model.pageCount() > 30);
        PreviewDialog dialog(model);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(dialog.printTo(printer));
        qInfo("%d pages printed to PDF in %lld ms", model.pageCount(), clock.elapsed());
        // Every page of the model must be in the PDF, counted by page objects.
        QCOMPARE(pdfPageCount(printer.outputFileName()), model.pageCount());
    }

    void printsAPageRangeAndStopsWhenCancelled()
    {
        QTemporaryDir dir;
        const PageModel model = stockPages(400);
        QVERIFY(model.pageCount() >= 10);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("range.pdf")));
        printer.setPrintRange(QPrinter::PageRange);
        // Pages 3 to 5 of the range give three pages in the PDF.
        printer.setFromTo(3, 5);
        QVERIFY(printPages(printer, model));
        QCOMPARE(pdfPageCount(printer.outputFileName()), 3);

        QPrinter stopped(QPrinter::HighResolution);
        stopped.setOutputFormat(QPrinter::PdfFormat);
        stopped.setOutputFileName(dir.filePath(QStringLiteral("stopped.pdf")));
        int calls = 0;
        // The callback returns false if the total differs from the model's page count, and returns
        // false once done reaches 4. printPages must then report failure, with the callback called
        // exactly four times.
        QVERIFY(!printPages(stopped, model, [&](int done, int total) {
            ++calls;
            if (total != model.pageCount()) return false;
            return done < 4;
        }));
        QCOMPARE(calls, 4);
    }

    void shortcutsPrintAndClose()
    {
        bool printAsked = false;
        bool closed = false;
        // showPreview blocks while its dialog is modal, so the checks run inside this handler. It
        // first registers a handler that rejects the print dialog Ctrl+P opens, then Escape closes
        // the preview.
        testsupport::ui::onNextModal([&](QDialog *d) {
            auto *preview = dynamic_cast<PreviewDialog *>(d);
            QVERIFY(preview);
            QCOMPARE(preview->model().pageCount(), m_large->pageCount());
            testsupport::ui::onNextModal([&](QDialog *p) {
                printAsked = qobject_cast<QPrintDialog *>(p) != nullptr;
                p->reject();
            });
            QTest::keyClick(preview->view(), Qt::Key_P, Qt::ControlModifier);
            QTest::keyClick(preview->view(), Qt::Key_Escape);
            closed = !preview->isVisible();
        });
        // Both flags are read only after showPreview returns, once the handlers have run.
        showPreview(*m_large);
        QVERIFY(printAsked);
        QVERIFY(closed);
    }
};

JC_TEST_MAIN(PreviewTest)
#include "tst_preview.moc"
