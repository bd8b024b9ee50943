#include "app/registerforms.h"
#include "admin/dept/forms/registerdeptforms.h"
#include "admin/forms/registeradminforms.h"
#include "customers/forms/registercustomers.h"
#include "customers/suppliers/forms/registersuppliers.h"
#include "stock/forms/registergoodsforms.h"
#include "stock/stockin/forms/registerstockin.h"
#include "workshop/settlements/forms/settlementforms.h"
#include "workshop/forms/workshopforms.h"
#include "workshop/fees/forms/feeforms.h"

namespace app {

void registerAllForms()
{
    admin::registerDeptForms();
    admin::registerAdminForms();
    stock::registerGoodsForms();
    stock::registerStockInForms();
    customers::registerSupplierForms();
    customers::registerCustomerForms();
    workshop::registerWorkshopForms();
    workshop::registerSettlementForms();
    workshop::registerFeeForms();
}

} // namespace app
