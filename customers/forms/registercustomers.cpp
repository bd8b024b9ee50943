#include "customers/forms/registercustomers.h"
#include "customers/forms/alterclientform.h"
#include "customers/forms/entermemberform.h"
#include "customers/forms/findmemberform.h"
#include "customers/forms/listmemberform.h"
#include "customers/forms/memberpayinfoform.h"

#include "shell/common/formregistry.h"

namespace customers {

void registerCustomerForms()
{
    const auto entry = [](QWidget *p) -> QDialog * { return new TEnterMemberForm(p); };
    shell::registerForm(QStringLiteral("TEnterMemberForm"), entry);
    shell::registerForm(QStringLiteral("客户信息录入"), entry);
    const auto list = [](QWidget *p) -> QDialog * { return new TListMemberForm(p); };
    shell::registerForm(QStringLiteral("TListMemberForm"), list);
    shell::registerForm(QStringLiteral("客户清单"), list);
    const auto query = [](QWidget *p) -> QDialog * { return new TFindMemberForm(p); };
    shell::registerForm(QStringLiteral("TFindMemberForm"), query);
    shell::registerForm(QStringLiteral("客户信息查询"), query);
    const auto points = [](QWidget *p) -> QDialog * { return new TMemberPayInfoForm(p); };
    shell::registerForm(QStringLiteral("TMemberPayInfoForm"), points);
    shell::registerForm(QStringLiteral("客户消费积分"), points);
    const auto reminders = [](QWidget *p) -> QDialog * { return new TAlterClientForm(p); };
    shell::registerForm(QStringLiteral("TAlterClientForm"), reminders);
    shell::registerForm(QStringLiteral("客户到期提醒"), reminders);
}

} // namespace customers
