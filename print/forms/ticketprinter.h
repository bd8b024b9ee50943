#pragma once
// This workstation's ticket printer: the printer the car-care tickets go to (empty: the
// system's default) and its paper (print/layouts/servicetickets.h), kept in the
// workstation's settings ([Ticket], shell/core/shopsettings.h). The first ticket printed
// straight to the printer asks once (TTicketPrinterForm); 系统设置 changes it later.

#include "print/layouts/servicetickets.h"
#include "print/pagemodel.h"
#include "shell/common/formframe.h"

#include <optional>

class QComboBox;

namespace print {

struct TicketPrinter {
    QString printer;            // empty: the system's default printer
    TicketPaper paper = TicketPaper::Roll55;
    bool chosen = false;
};
TicketPrinter ticketPrinter();

// The two boxes a form shows for it: the printers installed ("(默认打印机)" first) and the
// papers. Their labels are "小票打印机" and "小票纸张".
struct TicketPrinterBoxes {
    QComboBox *printer = nullptr;
    QComboBox *paper = nullptr;
    TicketPrinterBoxes(QWidget *parent, const TicketPrinter &current);
    TicketPrinter chosen() const;
};
// False (after the message) when the settings cannot be written.
bool saveTicketPrinter(QWidget *parent, const TicketPrinter &ticket);

// "小票打印机": asks which printer and paper the tickets take; 确定 keeps them.
class TTicketPrinterForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TTicketPrinterForm(QWidget *parent);
private:
    TicketPrinterBoxes m_boxes;
};

// The ticket printer, asked for once when none was chosen; nullopt when the clerk cancelled.
std::optional<TicketPrinter> askedTicketPrinter(QWidget *parent);

// Prints the pages on the named printer (empty: the default). False with the reason when
// there is no such printer.
bool printToPrinter(const PageModel &model, const QString &printerName, QString *error = nullptr);

} // namespace print
