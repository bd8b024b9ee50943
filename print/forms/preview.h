#pragma once
// The print previewer of printed notes and reports: page navigation, zoom and print.

#include "print/pagemodel.h"

#include <QPrintPreviewDialog>
#include <memory>

class QPrinter;

namespace print {

namespace detail {
// Owns the printer so that it outlives the previewer built on it.
struct PrinterHolder {
    std::unique_ptr<QPrinter> ownedPrinter;
    explicit PrinterHolder(const PageModel &model);
    ~PrinterHolder();
};
} // namespace detail

// Pages are painted for the preview as they come into view: a report of hundreds of pages
// opens on its first page at once. Printing from the previewer paints every page.
class PreviewDialog : private detail::PrinterHolder, public QPrintPreviewDialog {
public:
    explicit PreviewDialog(PageModel model, QWidget *parent = nullptr);
    const PageModel &model() const { return m_model; }
    // Whether a page has been painted for the preview (0-based); the others are blank there.
    bool pagePainted(int pageIndex) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void paint(QPrinter *target);
    void paintPagesInView();
    PageModel m_model;
    std::vector<bool> m_painted;
    bool m_watching = false;
};

// Sets the printer to the model's paper and paints every page onto it.
void printPages(QPrinter &printer, const PageModel &model);

// Shows the pages in the previewer and returns when it is closed. Does nothing for a
// report without pages (one that is not printed when empty).
void showPreview(const PageModel &model, QWidget *parent = nullptr);

// Sends the pages straight to the system's default printer, without a preview.
// False with a message when there is no printer.
bool printToDefaultPrinter(const PageModel &model, QString *error = nullptr);

} // namespace print
