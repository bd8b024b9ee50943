#pragma once
// The print previewer of printed notes and reports: page navigation, zoom and print.

#include "print/pagemodel.h"

#include <QPrintPreviewDialog>
#include <functional>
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

class PreviewDialog : private detail::PrinterHolder, public QPrintPreviewDialog {
public:
    explicit PreviewDialog(PageModel model, QWidget *parent = nullptr);
    const PageModel &model() const { return m_model; }
    // The previewer closes accepted once its pages went to the printer: a numbered note is
    // then kept in the archive.
    void done(int result) override;

private:
    PageModel m_model;
};

// Sets the printer to the model's paper and paints every page onto it.
void printPages(QPrinter &printer, const PageModel &model);

// Shows the pages in the previewer and returns when it is closed. Does nothing for a
// report without pages (one that is not printed when empty).
void showPreview(const PageModel &model, QWidget *parent = nullptr);

// What a note that was printed but could not be archived tells the clerk; the program
// shows it in its message box, without one it is only logged.
using ArchiveFailure = std::function<void(QWidget *parent, const QString &text)>;
void setArchiveFailureHandler(ArchiveFailure handler);

// Keeps a printed numbered note in the archive folder (print/archive.h), telling the
// failure handler when it cannot. Returns the file written.
QString archivePrinted(const PageModel &model, QWidget *parent = nullptr);

// Sends the pages straight to the system's default printer, without a preview.
// False with a message when there is no printer.
bool printToDefaultPrinter(const PageModel &model, QString *error = nullptr);

} // namespace print
