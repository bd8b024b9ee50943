/*
 * One function-local static holds the logged-in operator; setCurrentOperator replaces it whole,
 * and readers get a const reference to it.
 */
#include "shell/common/operatorcontext.h"

namespace shell {

namespace {
OperatorContext &current()
{
    static OperatorContext context;
    return context;
}
} // namespace

const OperatorContext &currentOperator()
{
    return current();
}

void setCurrentOperator(const OperatorContext &context)
{
    current() = context;
}

bool canDeleteOrModifyCompleted()
{
    return current().canDeleteOrModifyCompleted();
}

} // namespace shell
