/*
 * Registers three department forms with the form registry. The department form and the employee
 * form are registered under a class name and a function name; the chooser is registered under its
 * class name only.
 */
#include "admin/dept/forms/registerdeptforms.h"
#include "admin/dept/forms/initdeptinfoform.h"
#include "admin/dept/forms/initemplyeeform.h"
#include "admin/dept/forms/listdeptform.h"

#include "shell/common/formregistry.h"

namespace admin {

void registerDeptForms()
{
    shell::registerFormClass<TInitDeptInfoForm>({"TInitDeptInfoForm", "部门信息设置"});
    shell::registerFormClass<TInitEmplyeeForm>({"TInitEmplyeeForm", "员工信息设置"});
    shell::registerFormClass<TListDeptForm>({"TListDeptForm"});
}

} // namespace admin
