#include "app/program.h"
#include "app/commandline.h"
#include "app/registerforms.h"
#include "print/archive.h"
#include "print/forms/preview.h"
#include "shell/application.h"
#include "shell/common/messages.h"
#include "shell/core/errorlog.h"
#include "shell/core/programinfo.h"
#include "shell/core/settings.h"
#include "shell/core/shopsettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace app {

namespace {

struct ProgramOptions {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示本说明, 然后退出。")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("显示版本、数据库类型、数据库结构版本和数据库位置, 然后退出 (不连接数据库)。")};
};

void describeOptions(QCommandLineParser &parser, const ProgramOptions &options)
{
    // "-version" and "-help" are read as the long options, as Qt's own "-platform" is.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("骏程汽车维修管理系统 %1版: 汽车维修与美容中心的业务管理。").arg(shell::kProgramVersion));
    parser.addOption(options.help);
    parser.addOption(options.version);
}

QString helpText(const QCommandLineParser &parser)
{
    return parser.helpText()
           + QStringLiteral("\n另可使用 Qt 的标准选项, 如 -platform offscreen、-style Fusion。\n"
                            "\n设置文件: %1 (没有时读程序所在目录的 %2, 即全店的默认设置)\n"
                            "错误日志: %3\n")
                 .arg(shell::userSettingsFile(), QStringLiteral("Database.bin"), shell::ErrorLog::defaultFile());
}

// `juncheng --help` and `--version` work without a display or a connection; Qt's own
// options are not known yet here, so only these two are looked for.
std::optional<int> answerWithoutWindow(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const ProgramOptions options;
    describeOptions(parser, options);
    parser.parse(arguments);
    if (!parser.isSet(options.help) && !parser.isSet(options.version))
        return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("juncheng"));
    shell::useChineseQtTexts();
    QTextStream out(stdout);
    if (parser.isSet(options.help)) {
        out << helpText(parser);
        return 0;
    }
    for (const QString &line : shell::programFacts(shell::loadSettings()))
        out << line << '\n';
    return 0;
}

// Once the application has taken Qt's options out: an option left that is not ours is a
// mistake, told with the help. Words without a dash are let be, as they always were (the
// start-up tests and the bench hand their own to the program's entry).
std::optional<int> refuseUnknownArguments()
{
    QCommandLineParser parser;
    const ProgramOptions options;
    describeOptions(parser, options);
    const QStringList arguments = QCoreApplication::arguments();
    const QString error = commandLineError(parser, parser.parse(arguments), arguments);
    if (error.isEmpty())
        return std::nullopt;
    QTextStream(stderr) << error << "\n\n" << helpText(parser);
    return 2;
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
    if (const std::optional<int> status = answerWithoutWindow(argc, argv))
        return *status;
    shell::addFormRegistrar(&registerAllForms);
    shell::addFormRegistrar(&setUpNoteArchive);
    return shell::runApplication(argc, argv, &refuseUnknownArguments);
}

} // namespace app
