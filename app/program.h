#pragma once

namespace app {
// The program as main runs it: every subsystem's forms registered, then the shell's start
// (single-instance guard, connection, login, main window, event loop). The end-to-end test
// enters here too.
int runProgram(int argc, char **argv);
}
