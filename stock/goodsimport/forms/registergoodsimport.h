#pragma once

namespace stock {

// "仓库数据导入" (TInitFactoryInfoForm); the command table gates it by "物品信息设置".
void registerGoodsImportForms();

} // namespace stock
