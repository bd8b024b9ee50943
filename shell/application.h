#pragma once

#include <functional>
#include <optional>

namespace shell {
// The program: single-instance guard, connection, login, main window, event loop.
// checkArguments runs as soon as the application exists (Qt's own options, such as
// -platform, taken out of the command line); an exit status from it ends the program
// before anything starts.
int runApplication(int argc, char **argv, const std::function<std::optional<int>()> &checkArguments = {});
// Subsystems add the function that registers their forms; called before the main
// window is built, so its commands know which forms exist.
void addFormRegistrar(void (*registrar)());
}
