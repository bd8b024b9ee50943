#include "workshop/settlements/forms/settlementforms.h"
#include "workshop/queries/forms/notedisplayforms.h"
#include "workshop/queries/forms/notequeryforms.h"
#include "workshop/settlements/forms/settlementform.h"
#include "shell/common/formregistry.h"

namespace workshop {

void registerSettlementForms()
{
    shell::registerFormClass<TEnterPayNoteForm>({"TEnterPayNoteForm"});
    // One class each for browsing and modifying: the form reads its "command" property.
    shell::registerFormClass<TFindProduNoteForm>({"TFindProduNoteForm"});
    shell::registerFormClass<TFindPayNoteForm>({"TFindPayNoteForm"});
    shell::registerFormClass<TShowProduNoteForm>({"TShowProduNoteForm"});
    shell::registerFormClass<TShowPayNoteForm>({"TShowPayNoteForm"});
}

} // namespace workshop
