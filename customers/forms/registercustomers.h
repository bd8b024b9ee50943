#pragma once

namespace customers {

// Registers the customer record forms: "TEnterMemberForm" (also "客户信息录入") and
// "TListMemberForm" (also "客户清单"), "TFindMemberForm" (also "客户信息查询"),
// "TMemberPayInfoForm" (also "客户消费积分"), "TAlterClientForm" (also "客户到期提醒", and shown after the login).
void registerCustomerForms();

} // namespace customers
