#include "store/backup.h"
#include "store/searchkeys.h"
#include "store/schema.h"
#include "store/sqlitelease.h"
#include "store/upgrade.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace store {

bool syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString backupFilePath(const QString &folder, BackupKind kind, const QDate &date)
{
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    const QDir dir(folder);
    if (kind == BackupKind::OnExit)
        return dir.filePath(QStringLiteral("ve0z160_db%1最后备份.bak").arg(day));
    const QString what = kind == BackupKind::BeforeUpgrade ? QStringLiteral("升级前备份")
                         : kind == BackupKind::BeforeRestore ? QStringLiteral("恢复前备份")
                         : kind == BackupKind::BeforeInit    ? QStringLiteral("初始化前备份")
                                                              : QStringLiteral("备份");
    QString path = dir.filePath(QStringLiteral("数据库%1%2.bak").arg(day, what));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("数据库%1%2(%3).bak").arg(day, what, QString::number(n)));
    return path;
}

QString findPgTool(const QString &name)
{
    QStringList extra;
    const QDir pgRoot(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = pgRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &v : versions)
        extra << pgRoot.filePath(v + QStringLiteral("/bin"));
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, extra);
    return found;
}

namespace {

struct ToolRun { int exitCode; QString output; };

ToolRun runPgTool(const Db &db, const QString &tool, const QStringList &args)
{
    const QString exe = findPgTool(tool);
    if (exe.isEmpty())
        throw DbError(QStringLiteral("找不到 PostgreSQL 工具 %1,请先安装 postgresql-client").arg(tool));
    const ConnectionSettings &s = db.settings();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), s.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(s.port));
    env.insert(QStringLiteral("PGUSER"), s.user);
    env.insert(QStringLiteral("PGDATABASE"), s.database);
    if (!s.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), s.password);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    if (!p.waitForStarted(10000))
        throw DbError(QStringLiteral("无法启动 %1: %2").arg(tool, p.errorString()));
    p.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit)
        throw DbError(QStringLiteral("%1 异常结束: %2").arg(tool, out));
    return {p.exitCode(), out};
}

// Replaces every table's rows on the server by those of a SQLite database of this
// schema, in one transaction; identity counters continue after the copied rows.
void copySqliteIntoServer(const QString &file, Db &target)
{
    // Read from a copy: opening the file itself would switch it to write-ahead logging and
    // so change the bytes its seal covers.
    QTemporaryDir dir;
    ConnectionSettings s;
    s.sqliteFile = dir.filePath(QStringLiteral("source.db"));
    if (!dir.isValid() || !QFile::copy(file, s.sqliteFile))
        throw DbError(QStringLiteral("无法读取备份文件 %1").arg(file));
    QFile(s.sqliteFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    Db source(s);
    const int sourceVersion = storedSchemaVersion(source);
    const QStringList sourceTables = databaseTables(source);
    Transaction tx(target);
    if (databaseTables(target).isEmpty())
        createSchema(target);
    for (const Table &t : Schema::instance().tables()) {
        target.exec(QStringLiteral("DELETE FROM %1").arg(t.name));
        if (!sourceTables.contains(t.name))
            continue;   // an older backup: the upgrade steps below fill it
        const QStringList cols = t.columnNames();
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        QSqlQuery &insert = target.prepared(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(t.name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        QSqlQuery rows = source.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), t.name));
        while (rows.next()) {
            QVariantList values;
            for (int i = 0; i < cols.size(); ++i) {
                QVariant v = rows.value(i);
                const Column &c = t.columns[size_t(i)];
                if (!v.isNull() && c.type == ColumnType::Date) v = toDate(v);
                else if (!v.isNull() && c.type == ColumnType::DateTime) v = toDateTime(v);
                values << v;
            }
            target.run(insert, values);
        }
        for (const Column &c : t.columns)
            if (c.type == ColumnType::Identity)
                target.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                           "COALESCE((SELECT MAX(%2) FROM %1), 0) + 1, false)").arg(t.name, c.name.toLower()));
    }
    // The rows are those of the backup's version: the steps after it run again over them.
    setStoredSchemaVersion(target, sourceVersion);
    tx.commit();
}

QString damaged(const QString &file, const QString &detail)
{
    return QStringLiteral("备份文件 %1 已损坏或不完整,不能用来恢复: %2").arg(file, detail);
}

// A SQLite backup carries a seal of its own bytes in the header's application id (bytes
// 68-71, taken as zero while the seal is computed): a byte changed anywhere, even inside
// a stored text that the page checks cannot see, breaks it. Files without a seal (the
// blank database, a copied workstation file) have 0 there and are checked by pages only.
constexpr qint64 kSealOffset = 68;

std::optional<quint32> computeSeal(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 at = 0;
    while (!f.atEnd()) {
        QByteArray chunk = f.read(1 << 20);
        if (chunk.isEmpty())
            return std::nullopt;
        if (at <= kSealOffset && kSealOffset + 4 <= at + chunk.size())
            chunk.replace(int(kSealOffset - at), 4, QByteArray(4, '\0'));
        hash.addData(chunk);
        at += chunk.size();
    }
    const QByteArray d = hash.result();
    const quint32 seal = qFromBigEndian<quint32>(d.constData());
    return seal == 0 ? 1 : seal;
}

quint32 storedSeal(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(kSealOffset))
        return 0;
    const QByteArray b = f.read(4);
    return b.size() == 4 ? qFromBigEndian<quint32>(b.constData()) : 0;
}

void sealBackup(const QString &path)
{
    const auto seal = computeSeal(path);
    QFile f(path);
    if (!seal || !f.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !f.seek(kSealOffset))
        throw DbError(QStringLiteral("无法写入备份文件 %1").arg(path));
    char b[4];
    qToBigEndian(*seal, b);
    if (f.write(b, 4) != 4)
        throw DbError(QStringLiteral("无法写入备份文件 %1").arg(path));
}

// Empty when the seal is absent or matches.
QStringList checkSeal(const QString &path, const QString &shownAs)
{
    const quint32 stored = storedSeal(path);
    if (stored != 0 && computeSeal(path) != stored)
        return {damaged(shownAs, QStringLiteral("校验值不符"))};
    return {};
}

// Opens the file read-only and unchanging (no lock, no log): the check leaves the backup
// as it was, and needs no copy of it (years of a shop are gigabytes).
QStringList checkSqliteFile(const QString &file)
{
    if (QStringList bad = checkSeal(file, file); !bad.isEmpty())
        return bad;
    if (!QFileInfo(file).isReadable())
        return {QStringLiteral("无法读取备份文件 %1").arg(file)};
    return checkSqliteDatabase(file, file);
}

// A PostgreSQL dump carries its seal at the end: a marker and the SHA-256 of every byte
// before it (pg_restore reads the archive by its own offsets and never reaches it).
const QByteArray kDumpSealMarker = QByteArrayLiteral("JCSEAL1\n");
constexpr qint64 kDumpSealSize = 8 + 32;

std::optional<QByteArray> hashOfStart(const QString &path, qint64 length)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 left = length; left > 0;) {
        const QByteArray chunk = f.read(std::min<qint64>(left, 1 << 20));
        if (chunk.isEmpty())
            return std::nullopt;
        hash.addData(chunk);
        left -= chunk.size();
    }
    return hash.result();
}

void sealDump(const QString &path)
{
    const auto hash = hashOfStart(path, QFileInfo(path).size());
    QFile f(path);
    // Unbuffered: a disk that fills up under the seal fails this write. A buffered one only
    // failed in the close, unread, and the cut copy then replaced the earlier backup.
    if (!hash || !f.open(QIODevice::Append | QIODevice::Unbuffered) || f.write(kDumpSealMarker + *hash) != kDumpSealSize)
        throw DbError(QStringLiteral("无法写入备份文件 %1").arg(path));
}

// Empty when the dump has no seal (an older backup) or the seal matches. A seal cut short
// (the end of the file lost) shows as its marker away from its place, or as the marker's
// start at the very end.
QStringList checkDumpSeal(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    QFile f(path);
    const qint64 tailSize = std::min<qint64>(size, kDumpSealSize + kDumpSealMarker.size());
    if (!f.open(QIODevice::ReadOnly) || !f.seek(size - tailSize))
        return {};
    const QByteArray tail = f.read(tailSize);
    const qsizetype at = tail.lastIndexOf(kDumpSealMarker);
    if (at < 0) {
        for (qsizetype k = 3; k < kDumpSealMarker.size(); ++k)
            if (tail.endsWith(kDumpSealMarker.left(k)))
                return {damaged(path, QStringLiteral("文件不完整"))};
        return {};
    }
    if (at != tail.size() - kDumpSealSize)
        return {damaged(path, QStringLiteral("文件不完整"))};
    if (hashOfStart(path, size - kDumpSealSize) != tail.mid(at + kDumpSealMarker.size()))
        return {damaged(path, QStringLiteral("校验值不符"))};
    return {};
}

} // namespace

namespace {
QString foreignContent(const QString &file, const QString &what)
{
    return QStringLiteral("备份文件 %1 中有本系统数据库以外的内容 (%2), 不能用来恢复").arg(file, what);
}

// A dump's table of contents holds this schema's tables, their rows, indexes, keys and
// identity sequences, and the version comment; anything else (a function, a trigger, a
// view, an extension, another table) is no backup of this program's.
QString foreignDumpEntry(const QString &listing)
{
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ (.*)$"));
    static const QStringList kinds = {QStringLiteral("TABLE DATA public "), QStringLiteral("TABLE public "),
                                      QStringLiteral("SEQUENCE SET public "), QStringLiteral("SEQUENCE OWNED BY public "),
                                      QStringLiteral("SEQUENCE public "), QStringLiteral("INDEX public "),
                                      QStringLiteral("CONSTRAINT public "), QStringLiteral("DEFAULT public "),
                                      QStringLiteral("ACL public "), QStringLiteral("COMMENT public TABLE 部门信息 "),
                                      QStringLiteral("COMMENT public TABLE \"部门信息\" ")};
    QStringList tables;
    for (const QString &t : Schema::instance().tableNames())
        tables << t.toLower();
    for (const QString &line : listing.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(line.trimmed());
        if (!m.hasMatch() || isSearchTrigramDumpEntry(line.trimmed()))
            continue;   // the header's comment lines; the search indexes, left out and made again
        const QString what = m.captured(1);
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const QString &k) { return what.startsWith(k); });
        if (kind == kinds.end())
            return what;
        if (kind->startsWith(QLatin1String("TABLE")) && !tables.contains(what.mid(kind->size()).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('"')).toLower()))
            return what;
    }
    return {};
}
} // namespace

// The whole file must read back (every page, every index) and hold this program's tables.
QStringList checkSqliteDatabase(const QString &path, const QString &shownAs, SchemaAge accept)
{
    try {
        ConnectionSettings s;
        s.backend = Backend::Sqlite;
        s.sqliteFile = path;
        Db probe(s, OpenMode::ReadOnly);
        QSqlQuery q = probe.exec(QStringLiteral("PRAGMA integrity_check"));
        QStringList faults;
        while (q.next())
            if (q.value(0).toString() != QLatin1String("ok"))
                faults << q.value(0).toString();
        if (!faults.isEmpty())
            return {damaged(shownAs, faults.mid(0, 3).join(QLatin1String("; ")))};
        if (const int v = storedSchemaVersion(probe); v > Schema::version)
            return {QStringLiteral("备份文件 %1: %2").arg(shownAs, newerSchemaMessage(v))};
        // Nothing but this program's tables and their indexes: a trigger or a view would run
        // or answer in place of the program once the file is the shop's database.
        const QStringList tables = Schema::instance().tableNames() + searchTrigramTables();
        QSqlQuery objects = probe.exec(QStringLiteral("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
        while (objects.next()) {
            const QString type = objects.value(0).toString(), name = objects.value(1).toString();
            if (type != QLatin1String("index") && !(type == QLatin1String("table") && tables.contains(name)))
                return {foreignContent(shownAs, QStringLiteral("%1 %2").arg(type, name))};
        }
        return checkSchema(probe, accept);
    } catch (const DbError &e) {
        return {damaged(shownAs, e.message())};
    }
}

qint64 expectedBackupSize(Db &db)
{
    if (db.isSqlite()) {
        const QString file = db.settings().sqliteFile;
        return QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size();
    }
    // A compressed dump holds the rows without their indexes: a fraction of the database.
    return db.scalar(QStringLiteral("SELECT pg_database_size(current_database())")).toLongLong() / 3;
}

namespace {
QString megabytes(qint64 bytes)
{
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}
} // namespace

void requireFreeSpace(const QString &folder, qint64 needed)
{
    const QStorageInfo disk(folder);
    if (!disk.isValid() || !disk.isReady())
        return;
    const qint64 free = disk.bytesAvailable();
    if (free >= 0 && free < needed)
        throw DbError(QStringLiteral("备份目录 %1 的剩余空间不足: 备份约需 %2, 只剩 %3。请清理磁盘或换一个备份目录。")
                          .arg(folder, megabytes(needed), megabytes(free)));
}

QString backupStagingFile(const QString &file)
{
    return file + QStringLiteral(".writing");
}

void backupToFile(Db &db, const QString &file)
{
    const QString tmp = backupStagingFile(file);
    const QString folder = QFileInfo(file).absolutePath();
    // Room for the copy, with a tenth to spare, before a byte is written.
    requireFreeSpace(folder, expectedBackupSize(db) * 11 / 10);
    QFile::remove(tmp);
    // The copy holds every customer and the operators' password hashes: made owner-only
    // before its first byte (SQLite fills an empty file; pg_dump writes over one).
    const int fd = ::open(QFile::encodeName(tmp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw DbError(QStringLiteral("无法写入备份文件 %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    try {
        if (db.isSqlite()) {
            db.exec(QStringLiteral("VACUUM INTO ?"), {QFileInfo(tmp).absoluteFilePath()});
            sealBackup(tmp);
        } else {
            const ToolRun r = runPgTool(db, QStringLiteral("pg_dump"),
                                        {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                         QStringLiteral("--no-privileges"), QStringLiteral("--file"), tmp});
            if (r.exitCode != 0)
                throw DbError(r.output.isEmpty() ? QStringLiteral("pg_dump 失败") : r.output);
            sealDump(tmp);
        }
        if (!syncToDisk(tmp))
            throw DbError(QStringLiteral("无法写入备份文件 %1: %2").arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (const DbError &e) {
        // SQLite writes the copy through a journal of its own, left behind by a full disk.
        for (const QString &leftover : {tmp, tmp + QStringLiteral("-journal"), tmp + QStringLiteral("-wal")})
            QFile::remove(leftover);
        throw DbError(QStringLiteral("备份没有完成, 没有留下不完整的文件: %1").arg(e.message()));
    }
    // rename() replaces an earlier file of the name in one step: never no backup at all.
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(tmp);
        throw DbError(QStringLiteral("无法写入备份文件 %1").arg(file));
    }
    syncToDisk(folder);
}

QString takeBackup(Db &db, const QString &folder, BackupKind kind, const QDate &date)
{
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("无法建立备份目录 %1").arg(folder));
    const QString file = backupFilePath(folder, kind, date);
    backupToFile(db, file);
    return file;
}

BackupFormat backupFormat(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return BackupFormat::Unknown;
    const QByteArray head = f.read(16);
    if (head.startsWith("SQLite format 3"))
        return BackupFormat::Sqlite;
    if (head.startsWith("PGDMP"))
        return BackupFormat::PgDump;
    return BackupFormat::Unknown;
}

namespace {
// The version tag the dump's table comment carries (read from its definitions only).
int dumpSchemaVersion(const Db &db, const QString &file)
{
    const ToolRun r = runPgTool(db, QStringLiteral("pg_restore"),
                                {QStringLiteral("--section=pre-data"), QStringLiteral("--file=-"), file});
    static const QRegularExpression tag(QStringLiteral("juncheng-schema:(\\d+)"));
    const QRegularExpressionMatch m = tag.match(r.output);
    return r.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : 0;
}
} // namespace

int backupSchemaVersion(Db &db, const QString &file)
{
    switch (backupFormat(file)) {
    case BackupFormat::PgDump:
        return dumpSchemaVersion(db, file);
    case BackupFormat::Sqlite:
        try {
            ConnectionSettings s;
            s.sqliteFile = file;
            Db probe(s, OpenMode::ReadOnly);
            return storedSchemaVersion(probe);
        } catch (const DbError &) {
            return 0;
        }
    case BackupFormat::Unknown:
        break;
    }
    return 0;
}

QStringList checkBackupFile(Db &db, const QString &file)
{
    if (!QFileInfo(file).isFile())
        return {QStringLiteral("文件 %1 不存在").arg(file)};
    const BackupFormat format = backupFormat(file);
    if (db.isSqlite() && format != BackupFormat::Sqlite)
        return {QStringLiteral("文件 %1 不是本系统的 SQLite 数据库备份").arg(file)};
    // A SQLite file also moves onto the server (the blank database, or a workstation's).
    if (format == BackupFormat::Sqlite)
        return checkSqliteFile(file);
    if (format != BackupFormat::PgDump)
        return {QStringLiteral("文件 %1 不是本系统的 PostgreSQL 数据库备份").arg(file)};
    if (QStringList bad = checkDumpSeal(file); !bad.isEmpty())
        return bad;
    const ToolRun r = runPgTool(db, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
    if (r.exitCode != 0)
        return {damaged(file, r.output)};
    if (const QString foreign = foreignDumpEntry(r.output); !foreign.isEmpty())
        return {foreignContent(file, foreign)};
    const int version = dumpSchemaVersion(db, file);
    if (version > Schema::version)
        return {QStringLiteral("备份文件 %1: %2").arg(file, newerSchemaMessage(version))};
    const QStringList addedLater = tablesAddedAfter(version);
    QStringList problems;
    for (const QString &t : Schema::instance().tableNames())
        if (!r.output.contains(QStringLiteral(" TABLE DATA public %1 ").arg(t.toLower()))
            && !r.output.contains(QStringLiteral(" TABLE DATA public %1 ").arg(t)) && !addedLater.contains(t))
            problems << QStringLiteral("备份中缺少数据表 %1").arg(t);
    if (!problems.isEmpty())
        return problems;
    // The table of contents sits at the start: a file cut short or damaged further on
    // shows only when every data block is read, so read them all (into nothing) before
    // the restore touches the database.
    const ToolRun all = runPgTool(db, QStringLiteral("pg_restore"), {QStringLiteral("--file=/dev/null"), file});
    if (all.exitCode != 0)
        return {damaged(file, all.output)};
    return {};
}

namespace {

// The backup is copied beside the database and checked again there (the bytes that will
// be put in place); then one rename() swaps it in. Killed at any moment, the database's
// name holds either the old file or the new one, each whole. The old file stays as
// "<file>.before-restore" (a second name of it, made before the swap).
QString inUseMessage(const QString &target)
{
    return QStringLiteral("其他程序或工作站正在使用数据库 %1, 请让它们退出后再恢复。数据库没有改动。").arg(target);
}

// Files an interrupted restore left beside the database: the fixed name older versions
// staged under, and staging folders whose restore is gone. A restore holds its staging
// copy's lease from the moment its folder exists, so a lease nobody holds marks a folder
// left by a killed one (a folder without a lease file yet is left a minute to make it).
void sweepInterruptedRestores(const QString &target)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-lease")})
        QFile::remove(target + QStringLiteral(".restoring") + suffix);
    const QFileInfo database(target);
    const QString prefix = database.fileName() + QStringLiteral(".restoring-");
    const QDateTime minuteAgo = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QFileInfo &left : database.absoluteDir().entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!left.fileName().startsWith(prefix))
            continue;
        const QString staging = left.absoluteFilePath() + QLatin1Char('/') + database.fileName();
        const bool abandoned = QFileInfo::exists(SqliteLease::leaseFile(staging))
                                   ? SqliteLease(staging).tryHoldAlone()
                                   : left.lastModified().toUTC() < minuteAgo;
        if (abandoned)
            QDir(left.absoluteFilePath()).removeRecursively();
    }
}

void restoreSqlite(Db &db, const QString &file, RestoreUpgrade upgrade)
{
    const QString target = QFileInfo(db.settings().sqliteFile).absoluteFilePath();
    const QString previous = target + QStringLiteral(".before-restore");
    sweepInterruptedRestores(target);
    // The copy is staged in a folder of this restore's own, on the database's file system
    // (one rename() puts it in place): no log or shared-memory file left by another run can
    // sit under its name and be played into it when it is opened. The folder goes with
    // whatever is left in it, also when the restore fails.
    QTemporaryDir stagingFolder(target + QStringLiteral(".restoring-XXXXXX"));
    if (!stagingFolder.isValid())
        throw DbError(QStringLiteral("无法在 %1 建立恢复用的临时文件夹: %2")
                          .arg(QFileInfo(target).absolutePath(), stagingFolder.errorString()));
    const QString staging = stagingFolder.filePath(QFileInfo(target).fileName());
    const SqliteLease stagingAtWork(staging);
    if (!QFile::copy(file, staging))
        throw DbError(QStringLiteral("无法复制备份文件 %1").arg(file));
    QFile(staging).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QStringList problems = checkSeal(staging, file);
    if (problems.isEmpty())
        problems = checkSqliteDatabase(staging, file);
    if (!problems.isEmpty())
        throw DbError(problems.join(QLatin1Char('\n')));
    {
        // The live database is no sealed backup: a copy of it must not look damaged.
        ConnectionSettings s;
        s.sqliteFile = staging;
        Db restored(s);
        restored.exec(QStringLiteral("PRAGMA application_id=0"));
        // An older backup is brought up to date before it takes the database's place.
        if (upgrade == RestoreUpgrade::Yes)
            upgradeSchema(restored);
        restored.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // The pages about to take the database's place, as written: checked once more
        // after the writes above, so a fault there can never replace a whole database.
        if (const QString verdict = restored.scalar(QStringLiteral("PRAGMA quick_check")).toString();
            verdict != QLatin1String("ok"))
            throw DbError(damaged(file, verdict.left(300)));
    }   // closed before the copy is put in place
    syncToDisk(staging);

    // The old file's log must be empty before another file takes its name: a log left
    // beside the new file would be played into it on the next open.
    const QString inUse = inUseMessage(target);
    {
        QSqlQuery checkpoint = db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (checkpoint.next() && checkpoint.value(0).toInt() != 0)
            throw DbError(inUse);
    }
    db.close();
    // Every connection holds the database's lease: an idle one would go on writing into the
    // old file after the swap, its saves lost although reported done.
    auto alone = std::make_unique<SqliteLease>(target);
    if (!alone->tryHoldAlone()) {
        alone.reset();
        db.reopen();
        throw DbError(inUse);
    }
    const QByteArray targetName = QFile::encodeName(target);
    QFile::remove(previous);
    if (::link(targetName.constData(), QFile::encodeName(previous).constData()) != 0)
        QFile::copy(target, previous);
    if (::rename(QFile::encodeName(staging).constData(), targetName.constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        alone.reset();
        db.reopen();
        throw DbError(QStringLiteral("无法替换数据库文件 %1: %2").arg(target, why));
    }
    QFile::remove(target + QStringLiteral("-wal"));
    QFile::remove(target + QStringLiteral("-shm"));
    syncToDisk(QFileInfo(target).absolutePath());
    alone.reset();
    db.reopen();
}

} // namespace

void requireDatabaseUnused(const ConnectionSettings &target)
{
    if (target.backend == Backend::Sqlite && SqliteLease::inUse(target.sqliteFile))
        throw DbError(inUseMessage(QFileInfo(target.sqliteFile).absoluteFilePath()));
}

void restoreFromFile(Db &db, const QString &file, RestoreUpgrade upgrade)
{
    if (db.isSqlite() && backupFormat(file) == BackupFormat::Sqlite) {
        restoreSqlite(db, file, upgrade);   // checks the copy it puts in place
        return;
    }
    const QStringList problems = checkBackupFile(db, file);
    if (!problems.isEmpty())
        throw DbError(problems.join(QLatin1Char('\n')));
    // The server's rows are replaced in one transaction; an older backup's version is then
    // brought up to date by the numbered steps, each its own transaction.
    const auto upgradeRestored = [&] {
        if (upgrade == RestoreUpgrade::No || storedSchemaVersion(db) >= Schema::version)
            return;
        try {
            upgradeSchema(db);
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("备份已恢复, 但升级到结构版本 %1 没有完成: %2\n请运行 %3")
                              .arg(QString::number(Schema::version), e.message(),
                                   adminUpgradeCommand(db.settings(), tableOwner(db))));
        }
    };
    if (backupFormat(file) == BackupFormat::Sqlite) {
        copySqliteIntoServer(file, db);
        upgradeRestored();
        return;
    }
    // The trigram index and its extension are left out and made again afterwards, where the
    // server allows: a role that may restore the shop's tables but not make an extension
    // still restores them.
    const ToolRun listing = runPgTool(db, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
    if (listing.exitCode != 0)
        throw DbError(listing.output.isEmpty() ? QStringLiteral("pg_restore 失败") : listing.output);
    QTemporaryDir listDir;
    QFile listFile(listDir.filePath(QStringLiteral("restore.list")));
    if (!listDir.isValid() || !listFile.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("无法写入恢复清单 %1").arg(listFile.fileName()));
    for (const QString &line : listing.output.split(QLatin1Char('\n')))
        if (!isSearchTrigramDumpEntry(line))
            listFile.write(line.toUtf8() + '\n');
    listFile.close();
    db.close();
    const ToolRun r = runPgTool(db, QStringLiteral("pg_restore"),
                                {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                                 QStringLiteral("--no-privileges"), QStringLiteral("--single-transaction"),
                                 QStringLiteral("--exit-on-error"), QStringLiteral("--use-list=") + listFile.fileName(),
                                 QStringLiteral("--dbname"), db.settings().database, file});
    db.reopen();
    if (r.exitCode != 0)
        throw DbError(r.output.isEmpty() ? QStringLiteral("pg_restore 失败") : r.output);
    if (databaseTables(db).contains(kSearchKeys)) {   // an older backup gets it with its keys' step
        Transaction tx(db);
        addSearchTrigrams(db);
        tx.commit();
    }
    upgradeRestored();
}

} // namespace store
