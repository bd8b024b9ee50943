#pragma once
// The print previewer of printed notes and reports: one page at a time, painted only
// when it is shown, so a report of thousands of pages opens at once. Page navigation,
// zoom, print (with progress, cancellable between pages) and export to PDF.

#include "print/pagemodel.h"

#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QSpinBox;

namespace print {

// Called after each page sent to the printer with the pages done and the pages to do;
// returning false stops the job before the next page.
using PageProgress = std::function<bool(int done, int total)>;

// Sets the printer to the model's paper and paints the pages onto it: every page, or the
// printer's page range when one is chosen. False when `progress` stopped the job.
bool printPages(QPrinter &printer, const PageModel &model, const PageProgress &progress = {});

enum class Zoom { FitWidth, FitPage, Actual };

// Shows one page of a model, painted on demand at the current zoom and kept until the
// page or the size changes.
class PageView : public QScrollArea {
    Q_OBJECT
public:
    explicit PageView(const PageModel &model, QWidget *parent = nullptr);

    int page() const { return m_page; }
    void setPage(int index);
    Zoom zoom() const { return m_zoom; }
    void setZoom(Zoom zoom);
    // How many times a page was painted: the previewer paints only what it shows.
    int renderCount() const { return m_renders; }
    // The page as last painted (null before the first paint).
    const QImage &picture() const { return m_picture; }

signals:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class PageCanvas;
    void layoutPage();
    const QImage &pictureFor(const QSize &pixels, qreal ratio);

    const PageModel &m_model;
    QWidget *m_canvas = nullptr;
    int m_page = 0;
    Zoom m_zoom = Zoom::FitWidth;
    QImage m_picture;
    int m_picturePage = -1;
    int m_renders = 0;
};

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(PageModel model, QWidget *parent = nullptr);
    // Shows a model the caller keeps alive while the dialog is open (no copy).
    explicit PreviewDialog(std::shared_ptr<const PageModel> model, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    const PageModel &model() const { return *m_model; }
    PageView *view() const { return m_view; }
    int currentPage() const;            // 0-based
    void setCurrentPage(int index);

    // Sends every page (or the printer's range) to the printer under a progress dialog
    // that can cancel between pages. False when cancelled.
    bool printTo(QPrinter &printer);
    // printTo, and when every page went out a numbered note is kept in the archive.
    bool printNote(QPrinter &printer);

public slots:
    void print();                       // asks for the printer first
    void exportPdf();                   // asks for the file first

private:
    void build();
    void showPage(int index);

    std::shared_ptr<const PageModel> m_model;
    PageView *m_view = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageTotal = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QAction *m_first = nullptr;
    QAction *m_previous = nullptr;
    QAction *m_next = nullptr;
    QAction *m_last = nullptr;
};

// Shows the pages in the previewer and returns when it is closed. Does nothing for a
// report without pages (one that is not printed when empty).
void showPreview(const PageModel &model, QWidget *parent = nullptr);
void showPreview(PageModel &&model, QWidget *parent = nullptr);

// The one way a form previews a printed note or list: `read` builds the pages (in a core
// library) through the service-call rules, so a refusal shows with `refusalIcon` and a
// database failure in the error box, and nothing is previewed; no pages (std::nullopt)
// say `nothing` in an information box.
void previewPages(QWidget *parent, const std::function<std::optional<PageModel>()> &read, const QString &nothing = {},
                  QMessageBox::Icon refusalIcon = QMessageBox::Information);

// What a note that was printed but could not be archived tells the clerk; the program
// shows it in its message box, without one it is only logged.
using ArchiveFailure = std::function<void(QWidget *parent, const QString &text)>;
void setArchiveFailureHandler(ArchiveFailure handler);

// Keeps a printed numbered note in the archive folder (print/archive.h), telling the
// failure handler when it cannot. Returns the file written.
QString archivePrinted(const PageModel &model, QWidget *parent = nullptr);

} // namespace print
