#include "stock/goodsimport/forms/registergoodsimport.h"
#include "stock/goodsimport/forms/initfactoryinfoform.h"

#include "shell/common/formregistry.h"

namespace stock {

void registerGoodsImportForms()
{
    // By class name only: "物品信息设置" is the goods setup's function name.
    shell::registerFormClass<TInitFactoryInfoForm>({"TInitFactoryInfoForm"});
}

} // namespace stock
