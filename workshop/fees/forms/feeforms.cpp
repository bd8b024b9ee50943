#include "workshop/fees/forms/feeforms.h"
#include "workshop/fees/forms/closingforms.h"
#include "workshop/fees/forms/feequeryform.h"
#include "workshop/fees/forms/receivableforms.h"
#include "shell/common/formregistry.h"

namespace workshop {

void registerFeeForms()
{
    shell::registerForm(QStringLiteral("TFindFeeNoteForm"), [](QWidget *p) { return new TFindFeeNoteForm(p); });
    shell::registerForm(QStringLiteral("TFeeDayReportForm"), [](QWidget *p) { return new TFeeDayReportForm(p); });
    shell::registerForm(QStringLiteral("TMonthReportForm"), [](QWidget *p) { return new TMonthReportForm(p); });
    shell::registerForm(QStringLiteral("TGetMemoryForm"), [](QWidget *p) { return new TGetMemoryForm(p); });
}

} // namespace workshop
