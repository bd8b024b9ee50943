#pragma once
// Registers the wash-card and service-note forms by class name and by function name.

namespace customers {
void registerCardForms();
}
