#include "app/program.h"
#include "app/registerforms.h"
#include "print/archive.h"
#include "print/forms/preview.h"
#include "shell/aboutform.h"
#include "shell/application.h"
#include "shell/common/messages.h"
#include "shell/core/settings.h"
#include "shell/core/shopsettings.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstring>

namespace app {

namespace {
// `juncheng --version`: the about box's facts, without a display or a connection.
int printVersion(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    for (const QString &line : shell::programFacts(shell::loadSettings()))
        out << line << '\n';
    return 0;
}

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
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0)
            return printVersion(argc, argv);
    shell::addFormRegistrar(&registerAllForms);
    shell::addFormRegistrar(&setUpNoteArchive);
    return shell::runApplication(argc, argv);
}

} // namespace app
