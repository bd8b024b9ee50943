#pragma once
// Registers the fee query, the closings and the pending-charges list by class name.

namespace workshop {

void registerFeeForms();

} // namespace workshop
