/*
 * Registers six goods forms with the form registry. Each can be opened by its class name, but only
 * the category setup and the goods query also by function name. The goods setup's function name is
 * left out because it is shared with the goods import.
 */
#include "stock/forms/registergoodsforms.h"
#include "stock/forms/enterproductinfoform.h"
#include "stock/forms/findproductinfoform.h"
#include "stock/forms/initproductinfoform.h"
#include "stock/forms/initproductobjectform.h"
#include "stock/forms/listproductform.h"
#include "stock/forms/listproductobjectform.h"

#include "shell/common/formregistry.h"

namespace stock {

void registerGoodsForms()
{
    shell::registerFormClass<TInitProductObjectForm>({"TInitProductObjectForm", "物品类别设置"});
    shell::registerFormClass<TFindProductInfoForm>({"TFindProductInfoForm", "物品查询"});
    // "物品信息设置" also guards the goods import, so the setup goes by its class name only.
    shell::registerFormClass<TInitProductInfoForm>({"TInitProductInfoForm"});
    shell::registerFormClass<TEnterProDuctInfoForm>({"TEnterProDuctInfoForm"});
    shell::registerFormClass<TListProDuctObjectForm>({"TListProDuctObjectForm"});
    shell::registerFormClass<TListProductForm>({"TListProductForm"});
}

} // namespace stock
