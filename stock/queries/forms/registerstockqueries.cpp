/*
 * Registers the three stock note queries under their class names with a command caption, and the
 * two note displays under their class names alone, so other forms can create any of them by name.
 */
#include "stock/queries/forms/registerstockqueries.h"
#include "stock/queries/forms/stocknotedisplayform.h"
#include "stock/queries/forms/stocknotequeryform.h"

#include "shell/common/formregistry.h"

namespace stock {

void registerStockQueryForms()
{
    shell::registerFormClass<TFindInLibNoteForm>({"TFindInLibNoteForm", "入库单查询"});
    shell::registerFormClass<TFindOutLibNoteForm>({"TFindOutLibNoteForm", "出库单查询"});
    shell::registerFormClass<TFindCheckLibNoteForm>({"TFindCheckLibNoteForm", "盘盈损查询"});
    shell::registerFormClass<TListInLIbInfoForm>({"TListInLIbInfoForm"});
    shell::registerFormClass<TListOutLIbInfoForm>({"TListOutLIbInfoForm"});
}

} // namespace stock
