#include "app/program.h"
#include "app/registerforms.h"
#include "shell/application.h"

namespace app {

int runProgram(int argc, char **argv)
{
    shell::addFormRegistrar(&registerAllForms);
    return shell::runApplication(argc, argv);
}

} // namespace app
