/*
 * Opens print previews of a repair order, a work order or a settlement. Each public function hands
 * preview() a page builder, and preview() gives print::previewPages a producer that yields nothing
 * when the number is empty, so the noun's message is shown instead of pages.
 */
#include "workshop/forms/notepreview.h"
#include "workshop/queries/workorderprint.h"
#include "workshop/repairorderprint.h"
#include "workshop/settlements/settlements.h"
#include "print/forms/preview.h"
#include "shell/common/database.h"
#include "shell/common/operatorcontext.h"

#include <functional>

namespace workshop {

namespace {

// `noun` names the note in the message for an empty number ("托修单", "结算单").
void preview(QWidget *parent, const QString &number, const QString &noun, const std::function<print::PageModel()> &pages)
{
    // Nothing is built for an empty number; the producer returns nullopt without calling the page
    // builder.
    print::previewPages(parent, [&]() -> std::optional<print::PageModel> {
        if (number.isEmpty())
            return std::nullopt;
        return pages();
    }, QStringLiteral("没有可以打印的%1，请查清楚！").arg(noun));
}

// Read each time a page builder runs, so the current operator's department applies.
QString department()
{
    return shell::currentOperator().department;
}

} // namespace

void previewRepairOrder(QWidget *parent, const QString &number)
{
    preview(parent, number, QStringLiteral("托修单"), [&] { return repairOrderPages(shell::database(), number, department()); });
}

void previewWorkOrder(QWidget *parent, const QString &number)
{
    // Work orders share the 托修单 message and are built without a department.
    preview(parent, number, QStringLiteral("托修单"), [&] { return workOrderPages(shell::database(), number); });
}

void previewSettlement(QWidget *parent, const QString &number, bool withLabourRate)
{
    preview(parent, number, QStringLiteral("结算单"),
            [&] { return settlementPages(shell::database(), number, department(), withLabourRate); });
}

} // namespace workshop
