#include "admin/forms/registeradminforms.h"
#include "admin/init/forms/initsystemform.h"
#include "admin/logs/forms/logforms.h"
#include "admin/operators/forms/changepasswordform.h"
#include "admin/operators/forms/enteruserform.h"
#include "admin/operators/forms/listuserinfoform.h"
#include "admin/settings/forms/systemsettingsform.h"

#include "shell/common/formregistry.h"

namespace admin {

namespace {
template <class Form> void add(const char *className, const char *functionName = nullptr)
{
    const auto make = [](QWidget *p) -> QDialog * { return new Form(p); };
    shell::registerForm(QString::fromUtf8(className), make);
    if (functionName)
        shell::registerForm(QString::fromUtf8(functionName), make);
}
} // namespace

void registerAdminForms()
{
    add<TEnterUserForm>("TEnterUserForm", "用户管理");
    add<TListUserInfoForm>("TListUserInfoForm", "用户清单");
    add<TChangePasswordForm>("TChangePasswordForm", "修改密码");
    add<TShowLogForm>("TShowLogForm", "登录日志");
    add<TShowWorkBookForm>("TShowWorkBookForm", "操作流水");
    add<TInitsystemForm>("TInitsystemForm", "系统初始化");
    add<TSystemSettingsForm>("TSystemSettingsForm", "系统设置");
}

} // namespace admin
