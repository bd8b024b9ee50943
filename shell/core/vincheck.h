#pragma once
// The check of a typed VIN (ISO 3779): the characters a VIN may hold and, for makers whose
// VINs carry one, the check digit in position 9. Only a 17-character VIN is checked: older
// vehicles and frame numbers of other lengths are kept as typed.

#include <QString>

namespace shell {

// The reason a 17-character VIN is wrong, in the clerk's words; empty when it passes or is
// not a 17-character VIN. Letters are taken as capitals.
QString vinProblem(const QString &vin);

} // namespace shell
