/*
 * Gathers the lines the program reports about itself and its surroundings. programFacts resolves
 * the connection, the schema version and the data folder. diagnosticReport puts those facts first,
 * adds the files and folders in use and the system, then appends the error log's last lines as one
 * newline-joined text. useChineseQtTexts installs Qt's own Chinese translation on the running
 * application.
 */
#include "shell/core/programinfo.h"
#include "shell/core/errorlog.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTranslator>

namespace shell {

QStringList programFacts(const WorkstationSettings &settings, store::Db *db)
{
    // A live connection's own settings win over the saved ones, since they describe the database
    // actually in use.
    const store::ConnectionSettings &c = db ? db->settings() : settings.connection;
    const bool sqlite = c.backend == store::Backend::Sqlite;
    int schema = store::Schema::version;
    if (db) {
        try {
            schema = store::storedSchemaVersion(*db);
        } catch (const store::DbError &) {
            // The program's own version stands in when the server does not answer.
        }
    }
    return {QStringLiteral("骏程汽车维修管理系统 %1版").arg(kProgramVersion),
            QStringLiteral("数据库: %1").arg(sqlite ? QStringLiteral("SQLite (本机)") : QStringLiteral("PostgreSQL (服务器)")),
            QStringLiteral("数据库结构版本: %1").arg(schema),
            QStringLiteral("数据库位置: %1").arg(sqlite ? c.sqliteFile : c.describe()),
            QStringLiteral("程序数据: %1").arg(QFileInfo(findDataFile(QStringLiteral("Data.BAK"))).absolutePath())};
}

QString diagnosticReport(const WorkstationSettings &settings, store::Db *db, int logLines)
{
    const QString settingsFile = readableSettingsFile();
    QString settingsLine = settingsFile.isEmpty() ? QStringLiteral("设置文件: 无 (使用默认设置; 用户的设置文件为 %1)").arg(userSettingsFile())
                                                  : QStringLiteral("设置文件: %1").arg(settingsFile);
    // A readable file that is not the user's own can only be the one beside the program, the
    // second and last candidate.
    if (!settingsFile.isEmpty() && settingsFile != userSettingsFile())
        settingsLine += QStringLiteral(" (全店默认设置)");
    const QString log = ErrorLog::file().isEmpty() ? ErrorLog::defaultFile() : ErrorLog::file();
    QStringList lines = programFacts(settings, db);
    lines << QStringLiteral("程序的数据库结构版本: %1").arg(store::Schema::version)
          << settingsLine
          << QStringLiteral("备份目录: %1").arg(settings.backupFolder)
          << QStringLiteral("错误日志: %1").arg(log)
          << QStringLiteral("操作系统: %1, Qt %2").arg(QSysInfo::prettyProductName(), QString::fromLatin1(qVersion()))
          << QString()
          << QStringLiteral("错误日志的最后 %1 行:").arg(logLines);
    lines += ErrorLog::tail(logLines, log);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void useChineseQtTexts()
{
    // Parenting it to the application object keeps it alive as long as the application; it is
    // installed only when the qtbase catalogue loads.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace shell
