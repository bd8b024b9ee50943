#pragma once
namespace admin {
// Registers the operator, password, log viewer and system initialisation forms with the
// form registry, by class name and by the function name the command table gates them by.
void registerAdminForms();
}
