/*
 * Registers TEnterOutNoteForm under its class name and the function 物品出库.
 */
#include "stock/stockout/forms/registerstockout.h"
#include "stock/stockout/forms/enteroutnoteform.h"

#include "shell/common/formregistry.h"

namespace stock {

void registerStockOutForms()
{
    shell::registerFormClass<TEnterOutNoteForm>({"TEnterOutNoteForm", "物品出库"});
}

} // namespace stock
