#include "customers/cards/forms/registercards.h"
#include "customers/cards/forms/cardtypeforms.h"
#include "customers/cards/forms/findmembercardform.h"
#include "customers/cards/forms/opencardform.h"
#include "customers/servicenotes/forms/findmeiyongnoteform.h"
#include "customers/servicenotes/forms/meiyongnoteform.h"

#include "shell/common/formregistry.h"

namespace customers {

namespace {
template <class Form>
void add(const QString &className, const QString &functionName = {})
{
    const auto make = [](QWidget *p) -> QDialog * { return new Form(p); };
    shell::registerForm(className, make);
    if (!functionName.isEmpty())
        shell::registerForm(functionName, make);
}
} // namespace

void registerCardForms()
{
    add<TInitMemberObjectForm>(QStringLiteral("TInitMemberObjectForm"), QStringLiteral("会员卡设置"));
    add<TListMemberObjectForm>(QStringLiteral("TListMemberObjectForm"));
    add<TOpenMemberCardForm>(QStringLiteral("TOpenMemberCardForm"), QStringLiteral("会员卡开卡"));
    add<TFindMemberCardForm>(QStringLiteral("TFindMemberCardForm"), QStringLiteral("会员卡查询"));
    add<TMeiYongNoteForm>(QStringLiteral("TMeiYongNoteForm"), QStringLiteral("其它服务收费"));
    add<TFindMeiYongNoteForm>(QStringLiteral("TFindMeiYongNoteForm"), QStringLiteral("美容单查询"));
}

} // namespace customers
