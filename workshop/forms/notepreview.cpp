#include "workshop/forms/notepreview.h"
#include "workshop/queries/workorderprint.h"
#include "workshop/repairorderprint.h"
#include "workshop/settlements/settlements.h"
#include "print/layouts/repairorder.h"
#include "print/layouts/settlement.h"
#include "print/layouts/worknote.h"
#include "print/forms/preview.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <functional>

namespace workshop {

namespace {

// `noun` names the note in the message for an empty number ("托修单", "结算单").
void preview(QWidget *parent, const QString &number, const QString &noun, const std::function<void()> &show)
{
    if (number.isEmpty()) {
        shell::Messages::info(parent, QStringLiteral("没有可以打印的%1，请查清楚！").arg(noun));
        return;
    }
    shell::callService(parent, show, {QMessageBox::Information});
}

QString department()
{
    return shell::currentOperator().department;
}

} // namespace

void previewRepairOrder(QWidget *parent, const QString &number)
{
    preview(parent, number, QStringLiteral("托修单"), [&] {
        print::showPreview(print::withNoteNumber(repairOrderPages(shell::database(), number, department()), number), parent);
    });
}

void previewWorkOrder(QWidget *parent, const QString &number)
{
    preview(parent, number, QStringLiteral("托修单"), [&] {
        print::showPreview(workOrderPages(shell::database(), number), parent);
    });
}

void previewSettlement(QWidget *parent, const QString &number, bool withLabourRate)
{
    preview(parent, number, QStringLiteral("结算单"), [&] {
        print::showPreview(
            print::withNoteNumber(settlementPages(shell::database(), number, department(), withLabourRate), number),
            parent);
    });
}

} // namespace workshop
