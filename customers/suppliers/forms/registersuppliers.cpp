/*
 * Makes both supplier forms creatable by name through the shell registry; it must run before any
 * form is requested under these names.
 */
#include "customers/suppliers/forms/registersuppliers.h"
#include "customers/suppliers/forms/initprividerform.h"
#include "customers/suppliers/forms/listclientform.h"

#include "shell/common/formregistry.h"

namespace customers {

void registerSupplierForms()
{
    shell::registerFormClass<TInitPrividerForm>({"TInitPrividerForm", "供销商设置"});
    shell::registerFormClass<TListClientForm>({"TListClientForm"});
}

} // namespace customers
