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
    const auto add = [](const QStringList &names, const shell::FormFactory &factory) {
        for (const QString &name : names)
            shell::registerForm(name, factory);
    };
    add({QStringLiteral("TCheckLibForm"), QStringLiteral("仓库盘点")},
        [](QWidget *p) -> QDialog * { return new TCheckLibForm(p); });
    add({QStringLiteral("TEnterCheckLibNoteForm"), QStringLiteral("盘盈盘损")},
        [](QWidget *p) -> QDialog * { return new TEnterCheckLibNoteForm(p); });
    add({QStringLiteral("TShowSubNoteForm")}, [](QWidget *p) -> QDialog * { return new TShowSubNoteForm(p); });
    add({QStringLiteral("TChangePriceForm"), QStringLiteral("物品价格调整")},
        [](QWidget *p) -> QDialog * { return new TChangePriceForm(p); });
    add({QStringLiteral("TInitLibValueForm"), QStringLiteral("库存初始化")},
        [](QWidget *p) -> QDialog * { return new TInitLibValueForm(p); });
    add({QStringLiteral("TLibStatueForm"), QStringLiteral("库存情况")},
        [](QWidget *p) -> QDialog * { return new TLibStatueForm(p); });
    add({QStringLiteral("TLibAlterForm"), QStringLiteral("库存量警告")},
        [](QWidget *p) -> QDialog * { return new TLibAlterForm(p); });
    add({QStringLiteral("TFlowNoteForm"), QStringLiteral("出入库流水帐")},
        [](QWidget *p) -> QDialog * { return new TFlowNoteForm(p); });
    shell::registerForm(QStringLiteral("以物查单"), [](QWidget *p) -> QDialog * {
        auto *form = new TFlowNoteForm(p);
        form->setTitle(QStringLiteral("以物查单"));
        return form;
    });
}

} // namespace stock
