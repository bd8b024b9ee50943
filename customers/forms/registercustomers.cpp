/*
 * Registers six customer forms with the form registry under their class name and title, so
 * createForm can build each by name, as the query forms here do with TListDeptForm.
 */
#include "customers/forms/registercustomers.h"
#include "customers/forms/alterclientform.h"
#include "customers/forms/entermemberform.h"
#include "customers/forms/findmemberform.h"
#include "customers/forms/importmemberform.h"
#include "customers/forms/listmemberform.h"
#include "customers/forms/memberpayinfoform.h"

#include "shell/common/formregistry.h"

namespace customers {

void registerCustomerForms()
{
    shell::registerFormClass<TEnterMemberForm>({"TEnterMemberForm", "客户信息录入"});
    shell::registerFormClass<TListMemberForm>({"TListMemberForm", "客户清单"});
    shell::registerFormClass<TFindMemberForm>({"TFindMemberForm", "客户信息查询"});
    shell::registerFormClass<TMemberPayInfoForm>({"TMemberPayInfoForm", "客户消费积分"});
    shell::registerFormClass<TAlterClientForm>({"TAlterClientForm", "客户到期提醒"});
    shell::registerFormClass<TImportMemberForm>({"TImportMemberForm", "客户资料导入"});
}

} // namespace customers
