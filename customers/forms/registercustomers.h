#pragma once

namespace customers {

// Registers the customer record forms: "TEnterMemberForm" (also "客户信息录入") and
// "TAlterClientForm" (also "客户到期提醒", and shown after the login).
void registerCustomerForms();

} // namespace customers
