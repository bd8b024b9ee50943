#include "store/operatorcontext.h"

namespace store {

bool OperatorContext::canDeleteOrModifyCompleted() const
{
    const QString c = category.trimmed();
    return c == QStringLiteral("经理") || c == QStringLiteral("管理员");
}

} // namespace store
