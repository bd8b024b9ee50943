/*
 * Registers the entry form under its class name and caller tag, and the warehouse chooser under
 * its class name, so both can be created by name.
 */
#include "stock/stockin/forms/registerstockin.h"
#include "stock/stockin/forms/enterinlibnoteform.h"
#include "stock/warehouse/forms/listlibboxform.h"

#include "shell/common/formregistry.h"

namespace stock {

void registerStockInForms()
{
    shell::registerFormClass<TEnterInLibNoteForm>({"TEnterInLibNoteForm", "物品入库"});
    shell::registerFormClass<TListLibBoxForm>({"TListLibBoxForm"});
}

} // namespace stock
