/*
 * Lets the clerk pick this workstation's ticket printer and paper, keeps the choice in the
 * workstation settings, and prints page models straight to a named printer. ticketPrinter reads
 * the stored setting. TicketPrinterBoxes fills two combo boxes from the installed printers and the
 * paper list, and reads them back as a TicketPrinter. TTicketPrinterForm shows those boxes and
 * saves them through saveTicketPrinter when 确定 is pressed. askedTicketPrinter runs that form when
 * no choice was saved yet, then rereads the setting, so callers get what was written.
 * printToPrinter checks that the printer exists before it paints the pages and archives the note.
 */
#include "print/forms/ticketprinter.h"
#include "print/forms/preview.h"
#include "shell/common/boxrows.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/core/shopsettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace print {

namespace {
// The caption of the first printer entry; its data is an empty string, which stands for the
// system's default printer.
const QString kDefaultPrinter = QStringLiteral("(默认打印机)");
}

TicketPrinter ticketPrinter()
{
    const shell::TicketPrinterSetting s = shell::ticketPrinterSetting();
    // The paper is stored by name and turned back into a TicketPaper here; `chosen` tells whether
    // the clerk has answered the form yet.
    return {s.printer, ticketPaperFromName(s.paper), s.chosen};
}

TicketPrinterBoxes::TicketPrinterBoxes(QWidget *parent, const TicketPrinter &current)
    : printer(new QComboBox(parent)), paper(new QComboBox(parent))
{
    // The empty data lets findData match an empty stored printer, so a setting without a printer
    // name selects this entry.
    printer->addItem(kDefaultPrinter, QString());
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        printer->addItem(name, name);
    // A printer kept in the settings but gone from this computer stays listed, so saving
    // other settings does not lose it.
    if (!current.printer.isEmpty() && printer->findData(current.printer) < 0)
        printer->addItem(current.printer, current.printer);
    // findData gives -1 when nothing matches, and qMax turns that into the default-printer entry
    // at index 0.
    printer->setCurrentIndex(qMax(0, printer->findData(current.printer)));
    for (TicketPaper p : ticketPapers())
        paper->addItem(ticketPaperName(p), int(p));
    // A stored paper that is not in the list falls back to the first paper in the same way.
    paper->setCurrentIndex(qMax(0, paper->findData(int(current.paper))));
}

TicketPrinter TicketPrinterBoxes::chosen() const
{
    // `chosen` is true because reading the boxes means the clerk made a choice.
    return {printer->currentData().toString(), TicketPaper(paper->currentData().toInt()), true};
}

bool saveTicketPrinter(QWidget *parent, const TicketPrinter &ticket)
{
    // Saving with `chosen` true means askedTicketPrinter stops showing the form from then on.
    if (shell::saveTicketPrinterSetting({ticket.printer, ticketPaperName(ticket.paper), true}))
        return true;
    shell::Messages::error(parent, QStringLiteral("无法写入设置文件 %1").arg(shell::settingsFileInUse()));
    return false;
}

TTicketPrinterForm::TTicketPrinterForm(QWidget *parent)
    : FunctionForm(parent, QStringLiteral("小票打印机")), m_boxes(body(), ticketPrinter())
{
    auto *grid = new QGridLayout(body());
    shell::addBoxRows(grid, {{QStringLiteral("小票打印机"), m_boxes.printer}, {QStringLiteral("小票纸张"), m_boxes.paper}});
    // Row 2, under the two box rows, takes any spare height.
    grid->setRowStretch(2, 1);
    QPushButton *ok = addButton(QStringLiteral("确定"), QStringLiteral("按下本按钮将保存小票打印机并打印!"));
    ok->setDefault(true);
    // The dialog is accepted only after the setting is written; when writing fails, it stays open
    // behind the error box.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (saveTicketPrinter(this, m_boxes.chosen()))
            accept();
    });
    addExitButton(QStringLiteral("按下本按钮将不打印小票!"));
    setEnterChain({m_boxes.printer, m_boxes.paper}, ok);
}

std::optional<TicketPrinter> askedTicketPrinter(QWidget *parent)
{
    // The condition short-circuits, so the form runs only when nothing was chosen. A cancelled
    // form gives nullopt; an accepted one has just saved, so the reread below returns the new
    // choice.
    if (!ticketPrinter().chosen && shell::runModal<TTicketPrinterForm>(parent) != QDialog::Accepted)
        return std::nullopt;
    return ticketPrinter();
}

bool printToPrinter(const PageModel &model, const QString &printerName, QString *error)
{
    // An empty model has nothing to print, so it counts as success without the printer being
    // checked.
    if (model.isEmpty())
        return true;
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    // The resulting name is compared as well, so a printer that did not take the requested name is
    // reported as missing.
    if (!printer.isValid() || printer.printerName().isEmpty()
        || (!printerName.isEmpty() && printer.printerName() != printerName)) {
        if (error)
            *error = printerName.isEmpty() ? QStringLiteral("没有找到打印机，请先安装打印机。")
                                           : QStringLiteral("没有找到打印机 %1，请在系统设置中重新选择小票打印机。").arg(printerName);
        return false;
    }
    // No progress callback is passed, so nothing can stop the job partway.
    printPages(printer, model);
    archivePrinted(model);
    return true;
}

} // namespace print
