/*
 * Runs juncheng-admin's commands: parse() turns the arguments into Args, and runAdminCli answers
 * usage errors, --version and --help before any database is touched. runCommand then sends the
 * command word to one function per command. Each of these finds the database with target() and
 * reports failure by throwing store::DbError, which runCommand writes to stderr and turns into
 * exit status 1. Usage errors exit with 2 and success with 0. Commands that replace a database
 * (create --force, restore) first back up a database that holds a shop's rows, using
 * keepCopyIfHoldsRows and copyFolder.
 */
#include "app/admincli.h"
#include "shell/core/errorlog.h"
#include "app/commandline.h"
#include "app/demodata.h"
#include "app/pgrole.h"
#include "shell/core/programinfo.h"
#include "store/backup.h"
#include "store/backupschedule.h"
#include "store/journal.h"
#include "store/blankdb.h"
#include "store/dbadmin.h"
#include "store/pgadmin.h"
#include "store/schema.h"
#include "store/upgrade.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <tuple>
#include <utility>
#include <vector>

namespace app {

namespace {

// Printed to stdout for --help and to stderr after any usage error or unknown command.
const char *kHelp =
    "用法: juncheng-admin <命令> <数据库> [选项]\n"
    "\n"
    "数据库 (二选一):\n"
    "  --sqlite FILE        嵌入式 SQLite 数据库文件\n"
    "  --pg CONNINFO        PostgreSQL 连接串, 如 \"host=/run/postgresql port=5432 dbname=ve0z160_db user=shop\"\n"
    "\n"
    "命令:\n"
    "  create [--demo] [--force] [--role NAME [--role-password PW]]\n"
    "                              由空白数据库建立新数据库 (--demo 同时装入演示数据;\n"
    "                              已存在的数据库只有加 --force 才会被替换;\n"
    "                              --role 同时为工作站建立只能读写数据的登录角色, 仅 PostgreSQL)\n"
    "  grant --role NAME [--role-password PW]\n"
    "                              为已有的 PostgreSQL 数据库建立或更新工作站登录角色\n"
    "  check                       检查数据库结构是否为本程序所需\n"
    "  backup --to FILE            把数据库完整备份到文件\n"
    "  backup --folder DIR         按日期备份到目录 (数据库yyyy-MM-dd备份.bak, 不覆盖当天已有的备份)\n"
    "  backup --folder DIR --rotate [--daily N] [--monthly M]\n"
    "                              每日自动备份 (数据库yyyy-MM-dd自动备份.bak, 检查后保留最近 N 天\n"
    "                              和最近 M 个月每月最后一份, 默认 14 和 12), 供 cron 或 systemd 定时运行\n"
    "  restore --from FILE [--folder DIR]\n"
    "                              用备份文件恢复数据库 (先检查备份文件; 旧版本的备份恢复后自动升级;\n"
    "                              数据库中已有数据时先备份到 DIR, 默认为数据库文件所在目录或当前目录)\n"
    "  upgrade [--folder DIR]      把旧版数据库逐步升级到本程序的结构版本 (先完整备份到 DIR 并检查,\n"
    "                              默认为数据库文件所在目录或当前目录)\n"
    "  --help                      显示本说明\n"
    "  --version                   显示版本\n"
    "\n"
    "出错时给出原因并以非零状态退出.\n";

// One field per option; the retention counts start at store::BackupPolicy's defaults and change
// only when --daily or --monthly is given.
struct Args {
    QString command;
    QString sqlite, pg, to, folder, from, role, rolePassword;
    bool demo = false, force = false, help = false, version = false, rotate = false;
    int daily = store::BackupPolicy().daily, monthly = store::BackupPolicy().monthly;
};

// On a usage error, sets *error and returns the Args filled so far, so the caller must check error
// before using the result.
Args parse(const QStringList &argv, QString *error)
{
    Args a;
    // Each option with the field it fills: a value, or a flag.
    const std::vector<std::pair<const char *, QString *>> values{
        {"sqlite", &a.sqlite}, {"pg", &a.pg},     {"to", &a.to},     {"folder", &a.folder},
        {"from", &a.from},     {"role", &a.role}, {"role-password", &a.rolePassword}};
    const std::vector<std::pair<QStringList, bool *>> flags{
        {{QStringLiteral("h"), QStringLiteral("help")}, &a.help}, {{QStringLiteral("version")}, &a.version},
        {{QStringLiteral("rotate")}, &a.rotate},                  {{QStringLiteral("demo")}, &a.demo},
        {{QStringLiteral("force")}, &a.force}};
    // The retention counts: --daily keeps at least one day, --monthly may keep none.
    const std::vector<std::tuple<const char *, int, int *>> counts{{"daily", 1, &a.daily}, {"monthly", 0, &a.monthly}};

    QCommandLineParser parser;
    // A single dash with a word is read as a long option, so "-sqlite FILE" is the same as
    // "--sqlite FILE".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const auto &[name, field] : values)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const auto &[name, least, field] : counts)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("count")));
    for (const auto &[names, field] : flags)
        parser.addOption(QCommandLineOption(names));
    *error = commandLineError(parser, parser.parse(argv), argv);
    if (!error->isEmpty())
        return a;
    const QStringList words = parser.positionalArguments();
    // Only the command word may stand alone; for example, "check extra" is refused and the message
    // names "extra".
    if (words.size() > 1) {
        *error = QStringLiteral("不认识的参数 %1").arg(words[1]);
        return a;
    }
    // Empty when no word is given, which runAdminCli treats as a missing command and answers with
    // the help on stderr.
    a.command = words.value(0);
    for (const auto &[name, field] : values)
        *field = parser.value(QString::fromLatin1(name));
    for (const auto &[names, field] : flags)
        *field = parser.isSet(names.constLast());
    // Only counts that were given are checked: "--daily 0" fails the minimum of 1 and asks for a
    // positive integer; "--monthly -1" asks for a non-negative one; "--daily x" fails toInt.
    for (const auto &[name, least, field] : counts) {
        if (!parser.isSet(QString::fromLatin1(name)))
            continue;
        bool ok = false;
        *field = parser.value(QString::fromLatin1(name)).toInt(&ok);
        if (!ok || *field < least) {
            *error = QStringLiteral("选项 --%1 的参数应为%2整数")
                         .arg(QString::fromLatin1(name), least == 1 ? QStringLiteral("正") : QStringLiteral("非负"));
            return a;
        }
    }
    return a;
}

store::ConnectionSettings target(const Args &a)
{
    // Exactly one database option is needed: giving both, or neither, is refused.
    if (a.sqlite.isEmpty() == a.pg.isEmpty())
        throw store::DbError(QStringLiteral("请用 --sqlite FILE 或 --pg CONNINFO 指定一个数据库"));
    if (!a.pg.isEmpty())
        return store::parsePgConnInfo(a.pg);
    store::ConnectionSettings s;
    s.backend = store::Backend::Sqlite;
    // Stored as an absolute path, so copyFolder and the messages name the file's full location.
    s.sqliteFile = QFileInfo(a.sqlite).absoluteFilePath();
    return s;
}

void requireExisting(const store::ConnectionSettings &s)
{
    if (!store::databaseExists(s))
        throw store::DbError(QStringLiteral("数据库 %1 不存在").arg(s.describe()));
}

// Where a copy is kept before a database is replaced or upgraded.
QString copyFolder(const Args &a, const store::ConnectionSettings &s)
{
    if (!a.folder.isEmpty())
        return QFileInfo(a.folder).absoluteFilePath();
    // --folder wins; otherwise the copy goes next to the SQLite file, or into the current
    // directory for PostgreSQL.
    return s.backend == store::Backend::Sqlite ? QFileInfo(s.sqliteFile).absolutePath() : QDir::currentPath();
}

// A database that holds a shop's rows is copied before anything replaces it.
void keepCopyIfHoldsRows(const Args &a, const store::ConnectionSettings &s, QTextStream &out)
{
    // A missing database, or one without shop rows, is replaced without a copy.
    if (!store::databaseExists(s))
        return;
    store::Db db(s);
    const store::ShopContents held = store::readShopContents(db);
    if (!held.holdsShopRows)
        return;
    // Both create --force and restore keep their copy as a BeforeRestore backup.
    const QString file = store::takeBackup(db, copyFolder(a, s), store::BackupKind::BeforeRestore);
    out << QStringLiteral("数据库 %1 中原有的数据 (%2) 已备份到 %3\n").arg(s.describe(), held.describe(), file);
    out.flush();
}

int create(const Args &a, QTextStream &out)
{
    const store::ConnectionSettings s = target(a);
    const bool sqlite = s.backend == store::Backend::Sqlite;
    // The SQLite refusal of --role comes before anything is dropped or created.
    if (sqlite && !a.role.isEmpty())
        throw store::DbError(QStringLiteral("--role 只用于 PostgreSQL 数据库 (--pg)"));
    // For SQLite any file at the path counts as existing, even one that is not a database.
    if (sqlite ? QFileInfo::exists(s.sqliteFile) : store::databaseExists(s)) {
        if (!a.force)
            throw store::DbError((sqlite ? QStringLiteral("数据库文件 %1 已经存在; 要替换它请加 --force")
                                         : QStringLiteral("数据库 %1 已经存在; 要替换它请加 --force"))
                                     .arg(sqlite ? s.sqliteFile : s.describe()));
        // A DbError while reading the old database is swallowed, so a file this program cannot
        // read can still be replaced with --force; other exceptions pass on.
        try {
            keepCopyIfHoldsRows(a, s, out);
        } catch (const store::DbError &) {
            // Not a database of this program (or not one at all): nothing of a shop to keep.
        }
        store::dropDatabase(s);
    }
    store::prepareEmptyDatabase(s);
    // If building or loading the demo data fails, the half-built database is dropped, a failure of
    // that drop is ignored, and the first error is rethrown; a copy taken above stays.
    try {
        store::Db db(s, store::OpenMode::Create);
        store::createBlankDatabase(db);
        if (a.demo)
            app::loadDemoData(db);
    } catch (...) {
        try { store::dropDatabase(s); } catch (...) {}
        throw;
    }
    // The new SQLite file is made readable and writable by its owner only.
    if (sqlite)
        QFile(s.sqliteFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out << QStringLiteral("已建立数据库 %1%2\n").arg(s.describe(), a.demo ? QStringLiteral(" (含演示数据)") : QString());
    if (!a.role.isEmpty()) {
        // Runs after the database is built, so when this throws, the database stays created and
        // the exit status is 1.
        grantWorkstationRole(s, a.role, a.rolePassword);
        out << QStringLiteral("已建立工作站登录角色 %1 (只能读写本数据库的数据)\n").arg(a.role);
    }
    return 0;
}

int grant(const Args &a, QTextStream &out)
{
    const store::ConnectionSettings s = target(a);
    // Only a PostgreSQL database with a role name is accepted, and the database must already
    // exist.
    if (s.backend != store::Backend::Postgres || a.role.isEmpty())
        throw store::DbError(QStringLiteral("请用 --pg CONNINFO --role NAME 指定服务器上的数据库和角色"));
    requireExisting(s);
    grantWorkstationRole(s, a.role, a.rolePassword);
    out << QStringLiteral("角色 %1 可以读写数据库 %2 的数据\n").arg(a.role, s.describe());
    return 0;
}

int check(const Args &a, QTextStream &out)
{
    const store::ConnectionSettings s = target(a);
    requireExisting(s);
    store::Db db(s);
    const QStringList problems = store::checkSchema(db);
    if (problems.isEmpty()) {
        out << QStringLiteral("数据库 %1 结构正确 (版本 %2, %3 个数据表)\n")
                   .arg(s.describe(), QString::number(store::Schema::version),
                        QString::number(store::Schema::instance().tables().size()));
        return 0;
    }
    // Each structure problem goes on its own line of stdout, and the exit status is 1.
    for (const QString &p : problems) out << p << '\n';
    return 1;
}

int backup(const Args &a, QTextStream &out)
{
    // --rotate without --folder is refused before the database is opened.
    if (a.rotate && a.folder.isEmpty())
        throw store::DbError(QStringLiteral("--rotate 只用于 --folder DIR"));
    const store::ConnectionSettings s = target(a);
    requireExisting(s);
    store::Db db(s);
    QString file;
    // --to without --rotate writes that file even when --folder is also given; --folder with
    // --rotate runs the rotation; --folder alone takes a dated on-demand backup; anything else is
    // refused.
    if (!a.to.isEmpty() && !a.rotate) {
        // An existing target file is overwritten only with --force.
        if (QFileInfo::exists(a.to) && !a.force)
            throw store::DbError(QStringLiteral("文件 %1 已经存在; 要覆盖它请加 --force").arg(a.to));
        store::backupToFile(db, a.to);
        file = a.to;
    } else if (!a.folder.isEmpty() && a.rotate) {
        store::BackupPolicy policy;
        policy.daily = a.daily;
        policy.monthly = a.monthly;
        store::ScheduledBackup done;
        // A failed rotation is written to the journal if possible (a failure of that write is
        // ignored), then the first error is rethrown and gives exit status 1.
        try {
            done = store::runScheduledBackup(db, a.folder, QDate::currentDate(), policy);
        } catch (const store::DbError &e) {
            try {
                store::writeJournal(db, QStringLiteral("自动备份失败: %1").arg(e.message()), QStringLiteral("自动备份"));
            } catch (const store::DbError &) {}
            throw;
        }
        // The journal entry names only the backup's file name, not its folder.
        store::writeJournal(db, QStringLiteral("自动备份数据库: %1").arg(QFileInfo(done.file).fileName()), QStringLiteral("自动备份"));
        for (const QString &old : done.removed)
            out << QStringLiteral("已删除旧备份 %1\n").arg(old);
        file = done.file;
    } else if (!a.folder.isEmpty()) {
        file = store::takeBackup(db, a.folder, store::BackupKind::OnDemand);
    } else {
        throw store::DbError(QStringLiteral("请用 --to FILE 或 --folder DIR 指定备份位置"));
    }
    out << QStringLiteral("已备份到 %1\n").arg(file);
    return 0;
}

int restore(const Args &a, QTextStream &out)
{
    const store::ConnectionSettings s = target(a);
    if (a.from.isEmpty())
        throw store::DbError(QStringLiteral("请用 --from FILE 指定备份文件"));
    store::requireDatabaseUnused(s);
    // Runs after requireDatabaseUnused, so any copy of the old rows is taken just before
    // prepareEmptyDatabase replaces them.
    keepCopyIfHoldsRows(a, s, out);
    store::prepareEmptyDatabase(s);
    store::Db db(s, store::OpenMode::Create);   // restoring into a new file is allowed
    // Read before restoreFromFile replaces the contents, and used only for the message below: for
    // example, a backup at version 3 under Schema::version 5 adds the upgrade line, while 0 or the
    // current version adds nothing.
    const int from = store::backupSchemaVersion(db, a.from);
    store::restoreFromFile(db, a.from);
    out << QStringLiteral("已用 %1 恢复数据库 %2\n").arg(a.from, s.describe());
    if (from > 0 && from < store::Schema::version)
        out << QStringLiteral("备份的结构版本为 %1, 已升级到 %2\n").arg(from).arg(store::Schema::version);
    return 0;
}

int upgrade(const Args &a, QTextStream &out)
{
    const store::ConnectionSettings s = target(a);
    requireExisting(s);
    store::Db db(s);
    // An empty backupFile means no copy was taken, and the copy line is left out.
    const store::KeptUpgrade done = store::upgradeKeepingCopy(db, copyFolder(a, s));
    if (!done.backupFile.isEmpty())
        out << QStringLiteral("升级前已备份到 %1\n").arg(done.backupFile);
    for (const QString &step : done.steps) out << QStringLiteral("已升级: %1\n").arg(step);
    // The version is read back from the database after the upgrade, not taken from
    // Schema::version.
    out << QStringLiteral("数据库 %1 的结构版本为 %2\n").arg(s.describe(), QString::number(store::storedSchemaVersion(db)));
    return 0;
}

// Commands are matched exactly. An unknown one prints the help on stderr and exits with 2; a
// DbError from any command goes to the error log and to stderr, then exits with 1.
int runCommand(const Args &a, QTextStream &out, QTextStream &err)
{
    try {
        if (a.command == QLatin1String("create")) return create(a, out);
        if (a.command == QLatin1String("check")) return check(a, out);
        if (a.command == QLatin1String("grant")) return grant(a, out);
        if (a.command == QLatin1String("backup")) return backup(a, out);
        if (a.command == QLatin1String("restore")) return restore(a, out);
        if (a.command == QLatin1String("upgrade")) return upgrade(a, out);
        err << QStringLiteral("不认识的命令 %1\n\n").arg(a.command) << QString::fromUtf8(kHelp);
        return 2;
    } catch (const store::DbError &e) {
        shell::ErrorLog::write(shell::LogLevel::Error, e.message());
        err << QStringLiteral("错误: %1\n").arg(e.message());
        return 1;
    }
}

} // namespace

// Checks run in this order: a usage error exits with 2, --version with 0, --help prints to stdout
// and exits with 0, and a missing command prints the help to stderr and exits with 2.
int runAdminCli(const QStringList &arguments, AdminLog log)
{
    QTextStream out(stdout), err(stderr);
    QString error;
    const Args a = parse(arguments, &error);
    if (!error.isEmpty()) {
        err << error << "\n\n" << QString::fromUtf8(kHelp);
        return 2;
    }
    if (a.version) {
        out << QStringLiteral("juncheng-admin (骏程汽车维修管理系统 %1版), 数据库结构版本 %2\n").arg(shell::kProgramVersion).arg(store::Schema::version);
        return 0;
    }
    if (a.help || a.command.isEmpty()) {
        (a.help ? out : err) << QString::fromUtf8(kHelp);
        return a.help ? 0 : 2;
    }
    // A command run on a database goes into the error log (its start, a failure, its end) for
    // the support person; the answers and refusals above leave nothing behind.
    const bool logged = log == AdminLog::Write && (!a.sqlite.isEmpty() || !a.pg.isEmpty());
    if (logged) {
        shell::ErrorLog::open();
        // The role password is handed to the log with addSecret before the first entry is written.
        shell::ErrorLog::addSecret(a.rolePassword);
        shell::ErrorLog::logQtMessages();
        shell::ErrorLog::write(shell::LogLevel::Info, QStringLiteral("juncheng-admin %1 开始: %2")
                                                          .arg(a.command, a.sqlite.isEmpty() ? a.pg : a.sqlite));
    }
    const int rc = runCommand(a, out, err);
    // The closing entry is written at Info level for exit status 0 and at Error level otherwise.
    if (logged)
        shell::ErrorLog::write(rc == 0 ? shell::LogLevel::Info : shell::LogLevel::Error,
                               QStringLiteral("juncheng-admin %1 结束, 退出代码 %2").arg(a.command).arg(rc));
    return rc;
}

} // namespace app
