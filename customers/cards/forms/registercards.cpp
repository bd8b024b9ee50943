/*
 * Registers six card and service-note forms with the shell's registry. Five are registered by
 * class name and function name; TListMemberObjectForm is registered by class name only.
 */
#include "customers/cards/forms/registercards.h"
#include "customers/cards/forms/cardtypeforms.h"
#include "customers/cards/forms/findmembercardform.h"
#include "customers/cards/forms/opencardform.h"
#include "customers/servicenotes/forms/findmeiyongnoteform.h"
#include "customers/servicenotes/forms/meiyongnoteform.h"

#include "shell/common/formregistry.h"

namespace customers {

void registerCardForms()
{
    shell::registerFormClass<TInitMemberObjectForm>({"TInitMemberObjectForm", "会员卡设置"});
    // Class name only: no function name is given for this list.
    shell::registerFormClass<TListMemberObjectForm>({"TListMemberObjectForm"});
    shell::registerFormClass<TOpenMemberCardForm>({"TOpenMemberCardForm", "会员卡开卡"});
    shell::registerFormClass<TFindMemberCardForm>({"TFindMemberCardForm", "会员卡查询"});
    shell::registerFormClass<TMeiYongNoteForm>({"TMeiYongNoteForm", "其它服务收费"});
    shell::registerFormClass<TFindMeiYongNoteForm>({"TFindMeiYongNoteForm", "美容单查询"});
}

} // namespace customers
