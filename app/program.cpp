#include "app/program.h"
#include "app/registerforms.h"
#include "print/archive.h"
#include "print/forms/preview.h"
#include "shell/application.h"
#include "shell/common/messages.h"
#include "shell/shopsettings.h"

namespace app {

namespace {

// Printed notes are kept where this workstation's settings say (run once the application
// exists: the settings file is looked for beside the program).
void setUpNoteArchive()
{
    print::setArchiveFolder(shell::noteArchiveFolder());
    print::setArchiveFailureHandler([](QWidget *parent, const QString &text) { shell::Messages::warning(parent, text); });
}

} // namespace

int runProgram(int argc, char **argv)
{
    shell::addFormRegistrar(&registerAllForms);
    shell::addFormRegistrar(&setUpNoteArchive);
    return shell::runApplication(argc, argv);
}

} // namespace app
