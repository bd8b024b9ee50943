#pragma once
// What juncheng and juncheng-admin share of their command lines (QCommandLineParser):
// the wording of a wrong command line.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace app {

// Why the parse failed, naming the argument as it was typed: "不认识的参数 --x" or
// "选项 --to 缺少参数"; empty when the parse succeeded.
QString commandLineError(const QCommandLineParser &parser, bool parsed, const QStringList &arguments);

} // namespace app
