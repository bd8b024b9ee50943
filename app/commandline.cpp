#include "app/commandline.h"


namespace app {

QString commandLineError(const QCommandLineParser &parser, bool parsed, const QStringList &arguments)
{
    if (parsed)
        return {};
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString &typed : arguments.mid(1)) {
        if (typed == QLatin1String("--"))
            break;
        if (!typed.startsWith(QLatin1Char('-')))
            continue;
        QString name = typed.mid(typed.startsWith(QLatin1String("--")) ? 2 : 1);
        name = name.left(name.indexOf(QLatin1Char('=')));
        if (unknown.contains(name))
            return QStringLiteral("不认识的参数 %1").arg(typed);
    }
    // The only other failure of a parse: the last argument is an option that takes a value.
    if (!arguments.isEmpty() && arguments.constLast().startsWith(QLatin1Char('-')))
        return QStringLiteral("选项 %1 缺少参数").arg(arguments.constLast());
    return parser.errorText();
}

} // namespace app
