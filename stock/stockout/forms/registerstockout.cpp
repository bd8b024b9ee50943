#include "stock/stockout/forms/registerstockout.h"
#include "stock/stockout/forms/enteroutnoteform.h"

#include "shell/common/formregistry.h"

namespace stock {

void registerStockOutForms()
{
    const auto note = [](QWidget *p) -> QDialog * { return new TEnterOutNoteForm(p); };
    shell::registerForm(QStringLiteral("TEnterOutNoteForm"), note);
    shell::registerForm(QStringLiteral("物品出库"), note);
}

} // namespace stock
