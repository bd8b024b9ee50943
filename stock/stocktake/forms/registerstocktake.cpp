/*
 * Registers the stock-take, price adjustment, opening stock and stock view forms with the shell
 * registry. Each is registered under its class name, and all but TShowSubNoteForm also under a
 * caption.
 */
#include "stock/stocktake/forms/registerstocktake.h"
#include "stock/pricing/forms/changepriceform.h"
#include "stock/pricing/forms/initlibvalueform.h"
#include "stock/stocktake/forms/checklibform.h"
#include "stock/stocktake/forms/enterchecklibnoteform.h"
#include "stock/stocktake/forms/showsubnoteform.h"
#include "stock/views/forms/stockviewforms.h"

#include "shell/common/formregistry.h"

namespace stock {

void registerStockTakeForms()
{
    shell::registerFormClass<TCheckLibForm>({"TCheckLibForm", "仓库盘点"});
    shell::registerFormClass<TEnterCheckLibNoteForm>({"TEnterCheckLibNoteForm", "盘盈盘损"});
    // Registered by class name alone, with no caption.
    shell::registerFormClass<TShowSubNoteForm>({"TShowSubNoteForm"});
    shell::registerFormClass<TChangePriceForm>({"TChangePriceForm", "物品价格调整"});
    shell::registerFormClass<TInitLibValueForm>({"TInitLibValueForm", "库存初始化"});
    shell::registerFormClass<TLibStatueForm>({"TLibStatueForm", "库存情况"});
    shell::registerFormClass<TLibAlterForm>({"TLibAlterForm", "库存量警告"});
    shell::registerFormClass<TFlowNoteForm>({"TFlowNoteForm", "出入库流水帐"});
    // The 以物查单 entry builds a TFlowNoteForm through a factory that only changes its title, so both
    // captions open the same ledger window.
    shell::registerForm(QStringLiteral("以物查单"), [](QWidget *p) -> QDialog * {
        auto *form = new TFlowNoteForm(p);
        form->setTitle(QStringLiteral("以物查单"));
        return form;
    });
}

} // namespace stock
