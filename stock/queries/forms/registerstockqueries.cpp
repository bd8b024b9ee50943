#include "stock/queries/forms/registerstockqueries.h"
#include "stock/queries/forms/stocknotedisplayform.h"
#include "stock/queries/forms/stocknotequeryform.h"

#include "shell/common/formregistry.h"

namespace stock {

void registerStockQueryForms()
{
    const auto in = [](QWidget *p) -> QDialog * { return new TFindInLibNoteForm(p); };
    shell::registerForm(QStringLiteral("TFindInLibNoteForm"), in);
    shell::registerForm(QStringLiteral("入库单查询"), in);
    const auto out = [](QWidget *p) -> QDialog * { return new TFindOutLibNoteForm(p); };
    shell::registerForm(QStringLiteral("TFindOutLibNoteForm"), out);
    shell::registerForm(QStringLiteral("出库单查询"), out);
    const auto check = [](QWidget *p) -> QDialog * { return new TFindCheckLibNoteForm(p); };
    shell::registerForm(QStringLiteral("TFindCheckLibNoteForm"), check);
    shell::registerForm(QStringLiteral("盘盈损查询"), check);
    shell::registerForm(QStringLiteral("TListInLIbInfoForm"), [](QWidget *p) -> QDialog * { return new TListInLIbInfoForm(p); });
    shell::registerForm(QStringLiteral("TListOutLIbInfoForm"), [](QWidget *p) -> QDialog * { return new TListOutLIbInfoForm(p); });
}

} // namespace stock
