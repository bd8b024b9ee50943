/*
 * Registers seven administration forms with the form registry. Each form is registered under its
 * class name and under a function name. These are the operator entry and list forms, the password
 * form, the login log and operation journal viewers, system initialisation and system settings.
 */
#include "admin/forms/registeradminforms.h"
#include "admin/init/forms/initsystemform.h"
#include "admin/logs/forms/logforms.h"
#include "admin/operators/forms/changepasswordform.h"
#include "admin/operators/forms/enteruserform.h"
#include "admin/operators/forms/listuserinfoform.h"
#include "admin/settings/forms/systemsettingsform.h"

#include "shell/common/formregistry.h"

namespace admin {

void registerAdminForms()
{
    // The class name is the first entry and the function name the second; openers can create a
    // form by either one.
    shell::registerFormClass<TEnterUserForm>({"TEnterUserForm", "用户管理"});
    shell::registerFormClass<TListUserInfoForm>({"TListUserInfoForm", "用户清单"});
    shell::registerFormClass<TChangePasswordForm>({"TChangePasswordForm", "修改密码"});
    shell::registerFormClass<TShowLogForm>({"TShowLogForm", "登录日志"});
    shell::registerFormClass<TShowWorkBookForm>({"TShowWorkBookForm", "操作流水"});
    shell::registerFormClass<TInitsystemForm>({"TInitsystemForm", "系统初始化"});
    shell::registerFormClass<TSystemSettingsForm>({"TSystemSettingsForm", "系统设置"});
}

} // namespace admin
