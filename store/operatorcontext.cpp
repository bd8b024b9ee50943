/*
 * Grants delete rights by the operator's trimmed category, only 经理 or 管理员, and turns a refusal
 * into a RuleError carrying the caller's message.
 */
#include "store/operatorcontext.h"
#include "store/ruleerror.h"

namespace store {

bool OperatorContext::canDeleteOrModifyCompleted() const
{
    const QString c = category.trimmed();
    return c == QStringLiteral("经理") || c == QStringLiteral("管理员");
}

void requireDeleteRight(const OperatorContext &who, const QString &refusal)
{
    if (!who.canDeleteOrModifyCompleted())
        throw RuleError(refusal);
}

} // namespace store
