/*
 * Registers four form classes with the shell's form registry under their own class names, so other
 * code can create each form from that name string.
 */
#include "workshop/fees/forms/feeforms.h"
#include "workshop/fees/forms/closingforms.h"
#include "workshop/fees/forms/feequeryform.h"
#include "workshop/fees/forms/receivableforms.h"
#include "shell/common/formregistry.h"

namespace workshop {

void registerFeeForms()
{
    shell::registerFormClass<TFindFeeNoteForm>({"TFindFeeNoteForm"});
    shell::registerFormClass<TFeeDayReportForm>({"TFeeDayReportForm"});
    shell::registerFormClass<TMonthReportForm>({"TMonthReportForm"});
    shell::registerFormClass<TGetMemoryForm>({"TGetMemoryForm"});
}

} // namespace workshop
