#pragma once
// The logged-in operator of this workstation, set once at login and read by every form.
// Forms hand it to the services, which take a store::OperatorContext.

#include "store/operatorcontext.h"

namespace shell {

using store::OperatorContext;

const OperatorContext &currentOperator();
void setCurrentOperator(const OperatorContext &context);

// OperatorContext::canDeleteOrModifyCompleted() for the current operator.
bool canDeleteOrModifyCompleted();

} // namespace shell
