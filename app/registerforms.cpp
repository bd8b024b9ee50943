/*
 * Registers the forms of every subsystem by calling each subsystem's registration function once,
 * one after another. The program hands registerAllForms to the shell as a form registrar, and
 * juncheng-shots calls it directly before it builds its main window, so the forms that the
 * commands open are all known by then.
 */
#include "app/registerforms.h"
#include "admin/dept/forms/registerdeptforms.h"
#include "admin/forms/registeradminforms.h"
#include "customers/cards/forms/registercards.h"
#include "customers/forms/registercustomers.h"
#include "customers/suppliers/forms/registersuppliers.h"
#include "reports/forms/registerreports.h"
#include "stock/forms/registergoodsforms.h"
#include "stock/goodsimport/forms/registergoodsimport.h"
#include "stock/stockin/forms/registerstockin.h"
#include "stock/stockout/forms/registerstockout.h"
#include "stock/queries/forms/registerstockqueries.h"
#include "stock/stocktake/forms/registerstocktake.h"
#include "workshop/settlements/forms/settlementforms.h"
#include "workshop/forms/workshopforms.h"
#include "workshop/decoration/forms/listrepairinfoform.h"
#include "workshop/fees/forms/feeforms.h"

namespace app {

// Each registrar runs once per call, so calling registerAllForms twice would run every one of them
// again.
void registerAllForms()
{
    admin::registerDeptForms();
    admin::registerAdminForms();
    stock::registerGoodsForms();
    stock::registerGoodsImportForms();
    stock::registerStockInForms();
    stock::registerStockOutForms();
    stock::registerStockQueryForms();
    stock::registerStockTakeForms();
    customers::registerSupplierForms();
    customers::registerCustomerForms();
    customers::registerCardForms();
    workshop::registerWorkshopForms();
    workshop::registerSettlementForms();
    workshop::registerDecorationForms();
    reports::registerReportForms();
    workshop::registerFeeForms();
}

} // namespace app
