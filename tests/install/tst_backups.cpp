// The daily automatic backup: when it is due, which files the retention keeps, the backup
// taken by the program at the start and by its timer (with a clock set by the test), a
// failed check, and the admin tool's run for cron.
#include "admin/forms/registeradminforms.h"
#include "app/admincli.h"
#include "shell/mainwindow.h"
#include "shell/core/shopsettings.h"
#include "shell/autobackup.h"
#include "shell/common/database.h"
#include "store/backup.h"
#include "store/backupschedule.h"
#include "store/journal.h"
#include "store/pgadmin.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/messagerecorder.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

using store::BackupPolicy;

namespace {

QDate day(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd")); }
QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm")); }

QList<QDate> days(std::initializer_list<const char *> texts)
{
    QList<QDate> out;
    for (const char *t : texts) out << day(t);
    return out;
}

// Every day of the range, newest first.
QList<QDate> everyDay(const QDate &from, const QDate &to)
{
    QList<QDate> out;
    for (QDate d = to; d >= from; d = d.addDays(-1)) out << d;
    return out;
}

// A stand-in automatic backup file: the retention goes by the names only.
void placeBackup(const QString &folder, const QDate &d, const QByteArray &content = "old")
{
    // The folder may not exist yet; mkpath makes every missing level, so a nested backup folder
    // such as "备份" under a fresh temporary directory works.
    QDir().mkpath(folder);
    // The name comes from scheduledBackupName, the same function the retention and
    // scheduledBackupDays parse back, so the placed file counts as an automatic backup of day d.
    QFile f(QDir(folder).filePath(store::scheduledBackupName(d)));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QStringList filesIn(const QString &folder)
{
    // Sorted by name so the tests can compare whole lists; ASCII names such as the "ve0z160_db"
    // ones sort before the names that start with Chinese characters.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QStringList journal(store::Db &db)
{
    QStringList out;
    // Rows come in the journal's numbering order, each as its first and second columns joined by
    // '|', for example "自动备份数据库: 数据库2026-03-10自动备份.bak|自动备份".
    QSqlQuery q = db.exec(QStringLiteral("SELECT 业务内容, 操作员 FROM 操作流水表 ORDER BY 流水号"));
    while (q.next()) out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    return out;
}

// A writer whose file is no backup at all (a full disk, a broken tool).
void writeGarbage(store::Db &, const QString &file)
{
    // Has the writer signature that runScheduledBackup and AutoBackup::setWriter take; the bytes
    // it leaves make checkBackupFile fail, which the tests use to drive the failure path.
    QFile f(file);
    if (f.open(QIODevice::WriteOnly)) f.write("not a database");
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows its namesake
// fetches with QFETCH or compares with QTEST.
class BackupsTest : public QObject {
    Q_OBJECT
private slots:
    void due_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QList<QDate>>("taken");
        QTest::addColumn<bool>("due");
        // The time of day is 12:30 in every row.
        QTest::newRow("first start, nothing yet") << at("2026-03-10 09:00") << QList<QDate>() << true;
        // Yesterday's backup exists and 09:00 is before the 12:30 time, so nothing is due yet.
        QTest::newRow("morning after yesterday's") << at("2026-03-10 09:00") << days({"2026-03-09"}) << false;
        // The time of day itself counts: at exactly 12:30 the backup is due.
        QTest::newRow("the time came") << at("2026-03-10 12:30") << days({"2026-03-09"}) << true;
        // The newest backup is from 03-08, so the 03-09 slot passed without one; the backup is due
        // at once, even before 12:30.
        QTest::newRow("yesterday missed, next start") << at("2026-03-10 08:00") << days({"2026-03-08"}) << true;
        // Once today's date is among the backups nothing is due, whatever older days are missing.
        QTest::newRow("taken today") << at("2026-03-10 18:00") << days({"2026-03-08", "2026-03-10"}) << false;
        // Last backup 03-10, now 03-17 12:29: today's time has not come, but the slots of 03-11 to
        // 03-16 passed, so it is due.
        QTest::newRow("a week closed") << at("2026-03-17 12:29") << days({"2026-03-10"}) << true;
        // A backup dated ahead (the clock was set wrong once) stops no backup.
        QTest::newRow("backup dated ahead") << at("2026-03-10 13:00") << days({"2026-03-12"}) << true;
        // With today's date present the ahead-dated file changes nothing and no backup is due.
        QTest::newRow("dated ahead, taken today") << at("2026-03-10 13:00") << days({"2026-03-12", "2026-03-10"}) << false;
    }
    void due()
    {
        QFETCH(QDateTime, now);
        QFETCH(QList<QDate>, taken);
        QFETCH(bool, due);
        // backupDue gets the clock, the time of day and the dates already taken, and answers only
        // from those three.
        QCOMPARE(store::backupDue(now, QTime(12, 30), taken), due);
    }

    void retention_data()
    {
        QTest::addColumn<QList<QDate>>("present");
        QTest::addColumn<int>("daily");
        QTest::addColumn<int>("monthly");
        QTest::addColumn<QList<QDate>>("kept");
        // 69 days, 2026-01-01 to 2026-03-10, one backup each.
        const QList<QDate> winter = everyDay(day("2026-01-01"), day("2026-03-10"));
        // Three days keep 03-10, 03-09 and 03-08; of the two newest months March's newest file,
        // 03-10, is already kept, and February adds 02-28; January is dropped.
        QTest::newRow("three days, two months") << winter << 3 << 2
                                                << days({"2026-03-10", "2026-03-09", "2026-03-08", "2026-02-28"});
        // Monthly 0 keeps only the daily ones.
        QTest::newRow("no months") << winter << 3 << 0 << days({"2026-03-10", "2026-03-09", "2026-03-08"});
        // Months count only where files exist: March, December and November are the three newest
        // months present, so their newest files stay and 10-01 goes; the 12-15 file is not the
        // newest of its month.
        QTest::newRow("months with gaps") << days({"2026-03-10", "2025-12-31", "2025-12-15", "2025-11-30", "2025-10-01"}) << 1 << 3
                                          << days({"2026-03-10", "2025-12-31", "2025-11-30"});
        // Daily 0 still keeps the newest file, so the retention never empties the folder.
        QTest::newRow("never below one day") << days({"2026-03-10", "2026-03-09"}) << 0 << 0 << days({"2026-03-10"});
        // The defaults over a year and a half of daily backups: 14 days and the newest file of
        // the 12 newest months (the current month's is today's).
        QList<QDate> expected = everyDay(day("2026-02-25"), day("2026-03-10"));
        for (const char *monthEnd : {"2026-02-28", "2026-01-31", "2025-12-31", "2025-11-30", "2025-10-31", "2025-09-30",
                                     "2025-08-31", "2025-07-31", "2025-06-30", "2025-05-31", "2025-04-30"})
            if (!expected.contains(day(monthEnd))) expected << day(monthEnd);
        // daysToKeep answers newest first, and the comparison is of ordered lists.
        std::sort(expected.begin(), expected.end(), std::greater<>());
        QTest::newRow("defaults") << everyDay(day("2024-09-01"), day("2026-03-10")) << 14 << 12 << expected;
    }
    void retention()
    {
        QFETCH(QList<QDate>, present);
        QFETCH(int, daily);
        QFETCH(int, monthly);
        QFETCH(QList<QDate>, kept);
        // The expected list is exactly the dates kept, newest first; any date not in it is one the
        // retention would remove.
        QCOMPARE(store::daysToKeep(present, daily, monthly), kept);
    }

    // The [Backup] keys of Database.bin; a value out of range keeps the default.
    void settingsKeys_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("keys");   // "Key=value"
        QTest::addColumn<bool>("autoBackup");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("daily");
        QTest::addColumn<int>("monthly");
        // With no [Backup] keys a SQLite workstation backs up automatically and a server
        // workstation does not; time and counts have the same defaults in both.
        QTest::newRow("SQLite defaults") << "sqlite" << QStringList() << true << QTime(12, 30) << 14 << 12;
        QTest::newRow("server defaults") << "postgresql" << QStringList() << false << QTime(12, 30) << 14 << 12;
        // Monthly 0 is a valid value and is taken, unlike Daily 0 in the "nonsense" row.
        QTest::newRow("all set") << "postgresql" << QStringList{"Auto=1", "Time=09:05", "Daily=30", "Monthly=0"} << true
                                 << QTime(9, 5) << 30 << 0;
        // A one-digit hour such as 7:45 is read as a valid time.
        QTest::newRow("switched off") << "sqlite" << QStringList{"Auto=0", "Time=7:45"} << false << QTime(7, 45) << 14 << 12;
        // 25:00 is no time, Daily 0 and Monthly -1 are out of range; each falls back to its
        // default on its own.
        QTest::newRow("nonsense") << "sqlite" << QStringList{"Time=25:00", "Daily=0", "Monthly=-1"} << true << QTime(12, 30) << 14 << 12;
        // Text that is no number, and an empty value after "Monthly=", fall back the same way.
        QTest::newRow("not numbers") << "sqlite" << QStringList{"Time=noon", "Daily=many", "Monthly="} << true << QTime(12, 30) << 14 << 12;
    }
    void settingsKeys()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, keys);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Database.bin"));
        {
            // The QSettings object lives only inside this block, so it is destroyed and its values
            // are written to the file before loadSettings reads it.
            QSettings ini(file, QSettings::IniFormat);
            ini.setValue(QStringLiteral("Database/Backend"), backend);
            // Splits "Key=value" at the first '=': the key goes under the Backup group and the
            // rest, possibly empty, becomes the value.
            for (const QString &k : keys)
                ini.setValue(QStringLiteral("Backup/") + k.section(QLatin1Char('='), 0, 0), k.section(QLatin1Char('='), 1));
        }
        const shell::WorkstationSettings s = shell::loadSettings(file);
        // QTEST compares against the named column of the current data row.
        QTEST(s.autoBackup, "autoBackup");
        QTEST(s.backupPolicy.at, "time");
        QTEST(s.backupPolicy.daily, "daily");
        QTEST(s.backupPolicy.monthly, "monthly");
        // Written back, read the same.
        QCOMPARE(shell::saveSettings(s, file), file);
        const shell::WorkstationSettings again = shell::loadSettings(file);
        QCOMPARE(again.autoBackup, s.autoBackup);
        QCOMPARE(again.backupPolicy.at, s.backupPolicy.at);
        QCOMPARE(again.backupPolicy.daily, s.backupPolicy.daily);
        QCOMPARE(again.backupPolicy.monthly, s.backupPolicy.monthly);
    }

    void fileNames()
    {
        // A scheduled backup's name carries its date between "数据库" and "自动备份.bak".
        QCOMPARE(store::scheduledBackupName(day("2026-03-10")), QStringLiteral("数据库2026-03-10自动备份.bak"));
        QCOMPARE(store::scheduledBackupDay(QStringLiteral("数据库2026-03-10自动备份.bak")), day("2026-03-10"));
        // The on-demand and on-exit names, a name with a further suffix after .bak, and a name
        // with the impossible date 02-30 all give an invalid day, so the retention never treats
        // them as automatic backups.
        for (const char *other : {"数据库2026-03-10备份.bak", "ve0z160_db2026-03-10最后备份.bak", "数据库2026-03-10自动备份.bak.checking",
                                  "数据库2026-02-30自动备份.bak"})
            QVERIFY2(!store::scheduledBackupDay(QString::fromUtf8(other)).isValid(), other);
    }

    // The backup is written, checked and put in place; the retention then removes exactly the
    // automatic backups it does not keep, and never a backup taken on demand or on exit.
    void scheduledBackupKeepsExactlyTheRightFiles()
    {
        testsupport::TestDatabase t;
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("备份"));
        // 49 automatic backups: 12 in January, 28 in February and 9 in March.
        for (const QDate &d : everyDay(day("2026-01-20"), day("2026-03-09")))
            placeBackup(folder, d);
        // One on-demand and one on-exit backup, both old; the automatic retention must leave them.
        for (const char *other : {"数据库2026-01-02备份.bak", "ve0z160_db2026-01-02最后备份.bak"}) {
            QFile f(QDir(folder).filePath(QString::fromUtf8(other)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        BackupPolicy policy;
        policy.daily = 3;
        policy.monthly = 2;
        // Runs the whole scheduled backup for 03-10: write, check, put in place, then the
        // retention; the result carries the new file and the files removed.
        const store::ScheduledBackup done = store::runScheduledBackup(t.db(), folder, day("2026-03-10"), policy);
        QCOMPARE(done.file, QDir(folder).filePath(QStringLiteral("数据库2026-03-10自动备份.bak")));
        // An empty list from checkBackupFile means the written file passed its check.
        QCOMPARE(store::checkBackupFile(t.db(), done.file), QStringList());
        // The User bits stand for the current user's own rights and are masked out; what remains
        // must be read and write for the owner only, with nothing for group or others.
        QCOMPARE(QFile::permissions(done.file) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // Kept: the three newest days 03-10, 03-09, 03-08 and February's newest 02-28, March's
        // being today's; both other kinds stay untouched.
        QCOMPARE(filesIn(folder), QStringList({QStringLiteral("ve0z160_db2026-01-02最后备份.bak"),
                                               QStringLiteral("数据库2026-01-02备份.bak"),
                                               QStringLiteral("数据库2026-02-28自动备份.bak"),
                                               QStringLiteral("数据库2026-03-08自动备份.bak"),
                                               QStringLiteral("数据库2026-03-09自动备份.bak"),
                                               QStringLiteral("数据库2026-03-10自动备份.bak")}));
        // Of the 49 older files only 03-09, 03-08 and 02-28 stay, so 46 are removed and the new
        // file is not among them.
        QCOMPARE(done.removed.size(), 49 - 3);
    }

    // Backups taken on demand and at exit are kept like the automatic ones (today one a day
    // piled up for ever); a file dated ahead is reported, neither counted nor removed, and
    // does not crowd the real days out of the automatic backups' retention.
    void everyKindIsKeptByTheRetention()
    {
        QTemporaryDir dir;
        const QString folder = dir.path();
        const auto place = [&](const QString &name) {
            QFile f(QDir(folder).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        // 38 days, 02-01 to 03-10, with two on-demand files and one on-exit file each.
        for (const QDate &d : everyDay(day("2026-02-01"), day("2026-03-10"))) {
            const QString date = d.toString(QStringLiteral("yyyy-MM-dd"));
            place(QStringLiteral("数据库%1备份.bak").arg(date));
            place(QStringLiteral("数据库%1备份(2).bak").arg(date));
            place(QStringLiteral("ve0z160_db%1最后备份.bak").arg(date));
        }
        // The "升级前备份" name is neither kind, so neither call below may remove it.
        place(QStringLiteral("数据库2026-01-05升级前备份.bak"));
        place(QStringLiteral("ve0z160_db2027-01-01最后备份.bak"));   // dated ahead
        BackupPolicy policy;
        policy.daily = 2;
        policy.monthly = 1;
        const QDate today = day("2026-03-10");
        // On-demand covers both "备份" and "备份(2)" names; two days kept and March's newest already
        // among them, so (38 - 2) days times 2 files, 72, are removed.
        QCOMPARE(store::removeOldBackups(folder, store::BackupKind::OnDemand, policy, today).size(), (38 - 2) * 2);
        // On-exit keeps 03-10 and 03-09 and removes the other 36; the 2027 file is neither counted
        // among the kept days nor removed.
        QCOMPARE(store::removeOldBackups(folder, store::BackupKind::OnExit, policy, today).size(), 38 - 2);
        QCOMPARE(filesIn(folder), QStringList({QStringLiteral("ve0z160_db2026-03-09最后备份.bak"),
                                               QStringLiteral("ve0z160_db2026-03-10最后备份.bak"),
                                               QStringLiteral("ve0z160_db2027-01-01最后备份.bak"),
                                               QStringLiteral("数据库2026-01-05升级前备份.bak"),
                                               QStringLiteral("数据库2026-03-09备份(2).bak"),
                                               QStringLiteral("数据库2026-03-09备份.bak"),
                                               QStringLiteral("数据库2026-03-10备份(2).bak"),
                                               QStringLiteral("数据库2026-03-10备份.bak")}));
        // futureDatedBackups reports full paths of the files dated after today, here only the 2027
        // one.
        QCOMPARE(store::futureDatedBackups(folder, today),
                 QStringList{QDir(folder).filePath(QStringLiteral("ve0z160_db2027-01-01最后备份.bak"))});

        // Automatic backups: two dated ahead leave the newest real days in place.
        testsupport::TestDatabase t;
        // A separate folder so the automatic backups are judged without the files above.
        const QString daily = dir.filePath(QStringLiteral("daily"));
        for (const QDate &d : {day("2026-03-08"), day("2026-03-09"), day("2027-05-01"), day("2027-05-02")})
            placeBackup(daily, d);
        // Daily 2, monthly 0: only the two newest real days may stay.
        policy.monthly = 0;
        // Adds 03-10; the two 2027 files take none of the two daily places, so 03-09 stays and
        // 03-08 goes.
        store::runScheduledBackup(t.db(), daily, today, policy);
        // scheduledBackupDays lists the automatic backups newest first, the ahead-dated ones
        // included.
        QCOMPARE(store::scheduledBackupDays(daily), days({"2027-05-02", "2027-05-01", "2026-03-10", "2026-03-09"}));
    }

    // A file that fails its check is removed; the day's earlier good backup and every older
    // file stay.
    void failedCheckTouchesNoGoodBackup()
    {
        testsupport::TestDatabase t;
        QTemporaryDir dir;
        const QString folder = dir.path();
        for (const QDate &d : everyDay(day("2026-02-01"), day("2026-03-09")))
            placeBackup(folder, d);
        // Today's file already exists with its own content, so the test can tell whether the
        // failed run overwrote it.
        placeBackup(folder, day("2026-03-10"), "the good one of the morning");
        const QStringList before = filesIn(folder);
        BackupPolicy policy;
        // Daily 2 would remove most of the 38 files if the retention ran, so an unchanged listing
        // shows it did not run after the failure.
        policy.daily = 2;
        try {
            store::runScheduledBackup(t.db(), folder, day("2026-03-10"), policy, writeGarbage);
            // Reached only if runScheduledBackup returns instead of throwing.
            QFAIL("a garbage backup passed its check");
        } catch (const store::DbError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("备份文件检查未通过: ")), qPrintable(e.message()));
        }
        // The same names as before: the failed file is gone and nothing else was removed.
        QCOMPARE(filesIn(folder), before);
        QFile good(QDir(folder).filePath(store::scheduledBackupName(day("2026-03-10"))));
        QVERIFY(good.open(QIODevice::ReadOnly));
        // The morning's content is intact, so the failed write never replaced the good backup of
        // the day.
        QCOMPARE(good.readAll(), QByteArray("the good one of the morning"));
    }

    // The program was closed at the backup time yesterday: the next start takes the backup,
    // journals it and shows nothing; the timer takes the next one at the time of day.
    void missedBackupIsTakenAtTheNextStart()
    {
        testsupport::TestDatabase t;
        // The shell's database is registered for the test and cleared at its end, so a later test
        // never meets this one's database.
        shell::setDatabase(&t.db());
        // The recorder captures every message the program would show, so the tests can check that
        // none appears.
        testsupport::ui::MessageRecorder messages;
        QTemporaryDir dir;
        shell::WorkstationSettings settings;
        settings.backupFolder = dir.filePath(QStringLiteral("备份"));
        // The newest backup is 03-08, so 03-09's slot was missed.
        placeBackup(settings.backupFolder, day("2026-03-08"));
        QDateTime now = at("2026-03-10 08:05");
        // The state file is where AutoBackup keeps what must outlive the program, such as a
        // failure not yet shown.
        shell::AutoBackup backups(settings, nullptr, dir.filePath(QStringLiteral("state.ini")));
        // The lambda captures now by reference, so each later assignment moves the clock
        // AutoBackup sees.
        backups.setClock([&] { return now; });
        // 08:05 is before the time of day, but the missed 03-09 makes the backup due at once.
        backups.atStart();
        // waitForBackup blocks until the running backup ends and is true when it succeeded.
        QVERIFY(backups.waitForBackup());
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(store::scheduledBackupDays(settings.backupFolder), days({"2026-03-10", "2026-03-08"}));
        QCOMPARE(store::checkBackupFile(t.db(), QDir(settings.backupFolder).filePath(store::scheduledBackupName(day("2026-03-10")))),
                 QStringList());
        QCOMPARE(journal(t.db()), QStringList{QStringLiteral("自动备份数据库: 数据库2026-03-10自动备份.bak|自动备份")});

        // The same day's time passes: today's is taken already.
        now = at("2026-03-10 12:31");
        backups.checkNow();
        QVERIFY(!backups.backupRunning());
        QCOMPARE(journal(t.db()).size(), 1);
        // Next day: nothing before the time, the backup at it.
        now = at("2026-03-11 12:29");
        backups.checkNow();
        QVERIFY(!backups.backupRunning());
        QCOMPARE(store::scheduledBackupDays(settings.backupFolder).size(), 2);
        // At exactly 12:30 the timer's check starts the backup.
        now = at("2026-03-11 12:30");
        backups.checkNow();
        QVERIFY(backups.waitForBackup());
        QCOMPARE(store::scheduledBackupDays(settings.backupFolder), days({"2026-03-11", "2026-03-10", "2026-03-08"}));
        QCOMPARE(journal(t.db()).size(), 2);
        QCOMPARE(messages.texts(), QStringList());
        shell::setDatabase(nullptr);
    }

    // A failure met by the timer interrupts nobody: it is journalled once (not retried every
    // minute) and shown at the next start, which takes the backup again.
    void failureIsShownAtTheNextStart()
    {
        testsupport::TestDatabase t;
        shell::setDatabase(&t.db());
        testsupport::ui::MessageRecorder messages;
        QTemporaryDir dir;
        // Both AutoBackup objects share this file, which carries the failure from the first over
        // to the second.
        const QString state = dir.filePath(QStringLiteral("state.ini"));
        shell::WorkstationSettings settings;
        settings.backupFolder = dir.filePath(QStringLiteral("备份"));
        placeBackup(settings.backupFolder, day("2026-03-09"));
        QDateTime now = at("2026-03-10 12:30");
        {
            shell::AutoBackup running(settings, nullptr, state);
            running.setClock([&] { return now; });
            running.setWriter(writeGarbage);
            // checkNow is the timer's path, taken at 12:30 with yesterday's backup present.
            running.checkNow();
            QVERIFY(!running.waitForBackup());
            // One minute later the failed day is not tried again.
            now = at("2026-03-10 12:31");
            running.checkNow();
            QVERIFY(!running.backupRunning());   // not again today
        }
        // A failure met by the timer shows nothing while the program runs.
        QCOMPARE(messages.texts(), QStringList());
        const QStringList journalled = journal(t.db());
        QCOMPARE(journalled.size(), 1);
        QVERIFY2(journalled[0].startsWith(QStringLiteral("自动备份失败: 备份文件检查未通过: ")), qPrintable(journalled[0]));
        // The garbage file is not kept: only 03-09 remains.
        QCOMPARE(store::scheduledBackupDays(settings.backupFolder), days({"2026-03-09"}));

        // 03-10 has no backup, so at 08:00 the next day's start finds one due.
        now = at("2026-03-11 08:00");
        shell::AutoBackup nextStart(settings, nullptr, state);
        nextStart.setClock([&] { return now; });
        // The pending failure is stored as the time, a '|', then the message; the time is that of
        // the failed run.
        QCOMPARE(nextStart.pendingFailure().section(QLatin1Char('|'), 0, 0), QStringLiteral("2026-03-10 12:30"));
        nextStart.atStart();
        QVERIFY(nextStart.waitForBackup());
        // Exactly one message: the earlier failure, while the new backup succeeds silently.
        QCOMPARE(messages.count(), 1);
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("2026-03-10 12:30 的自动备份没有完成: 备份文件检查未通过: ")),
                 qPrintable(messages.lastText()));
        QVERIFY(messages.lastText().endsWith(QStringLiteral("请检查备份目录 %1。").arg(settings.backupFolder)));
        QCOMPARE(messages.shown().constLast().icon, QMessageBox::Warning);
        // After being shown the failure is cleared from the state file and will not appear again.
        QCOMPARE(nextStart.pendingFailure(), QString());
        // The new start wrote 03-11; 03-10 stays missing.
        QCOMPARE(store::scheduledBackupDays(settings.backupFolder), days({"2026-03-11", "2026-03-09"}));
        shell::setDatabase(nullptr);
    }

    // A failure at the start itself is shown at once; switched off, nothing is taken.
    void startFailureShownAtOnceAndSwitchOff()
    {
        testsupport::TestDatabase t;
        shell::setDatabase(&t.db());
        testsupport::ui::MessageRecorder messages;
        QTemporaryDir dir;
        shell::WorkstationSettings settings;
        settings.backupFolder = dir.filePath(QStringLiteral("备份"));
        {
            shell::AutoBackup start(settings, nullptr, dir.filePath(QStringLiteral("state.ini")));
            start.setClock([] { return at("2026-03-10 09:00"); });
            // This writer throws at once, as a full disk would, instead of leaving a bad file.
            start.setWriter([](store::Db &, const QString &) { throw store::DbError(QStringLiteral("磁盘已满")); });
            start.atStart();
            QVERIFY(!start.waitForBackup());
            // A failure at the start is shown at once, without the time prefix that a failure
            // carried to the next start gets.
            QCOMPARE(messages.texts(), QStringList{QStringLiteral("自动备份没有完成: 磁盘已满\n请检查备份目录 %1。").arg(settings.backupFolder)});
            // Already shown, so nothing is left pending for the next start.
            QCOMPARE(start.pendingFailure(), QString());   // seen already
            QCOMPARE(journal(t.db()), QStringList{QStringLiteral("自动备份失败: 磁盘已满|自动备份")});
        }
        settings.autoBackup = false;
        shell::AutoBackup off(settings, nullptr, dir.filePath(QStringLiteral("state.ini")));
        // 13:00 the next day with no backup at all would be due if automatic backups were on.
        off.setClock([] { return at("2026-03-11 13:00"); });
        off.atStart();
        // Both the start and the timer path are tried, and neither starts a backup.
        off.checkNow();
        QVERIFY(!off.backupRunning());
        QCOMPARE(store::scheduledBackupDays(settings.backupFolder), QList<QDate>());
        shell::setDatabase(nullptr);
    }

    // "系统设置" writes the backup folder and the retention where the program reads them,
    // and the very next "数据备份" of the running window lands in the new folder.
    void settingsFormMovesTheNextBackup()
    {
        QTemporaryDir home;
        // The settings file of the user then lies inside the temporary home, so the test writes
        // nothing into the real one.
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        // A Database.bin beside the program would be the settings file read instead, and the form
        // would write elsewhere.
        if (shell::settingsFileInUse() != shell::userSettingsFile())
            QSKIP("a Database.bin lies beside the test program");
        // The form "系统设置" can be opened only once the admin forms are registered.
        admin::registerAdminForms();
        testsupport::ui::FormFixture f;
        shell::WorkstationSettings settings = shell::loadSettings();
        // The fixture's database connection is kept in the settings, so the window and the later
        // backup use it.
        settings.connection = f.database().settings();
        settings.backupFolder = home.filePath(QStringLiteral("old"));
        // The form shows what the settings file holds, so the old folder is saved there first.
        QVERIFY(!shell::saveSettings(settings, shell::userSettingsFile()).isEmpty());
        // The window is built with the old folder; the backup below proves it reads the saved
        // folder anew.
        shell::TMainForm window(settings);
        QDialog *form = f.open(QStringLiteral("系统设置"));
        QVERIFY(form);
        auto *folder = qobject_cast<QLineEdit *>(testsupport::ui::box(form, QStringLiteral("备份目录")));
        QVERIFY(folder);
        QCOMPARE(folder->text(), settings.backupFolder);
        // A relative path is refused with a message and no such folder is created in the working
        // directory.
        testsupport::ui::type(folder, QStringLiteral("relative/path"));
        testsupport::ui::click(form, QStringLiteral("保存"));
        QVERIFY(f.messages().lastText().contains(QStringLiteral("完整的目录路径")));
        QVERIFY(!QDir(QStringLiteral("relative")).exists());
        // The folder does not exist yet; the backup must make both levels.
        const QString usb = home.filePath(QStringLiteral("U盘/备份"));
        testsupport::ui::type(folder, usb);
        // The ticket paper of this workstation is kept with the rest.
        QVERIFY(!shell::ticketPrinterSetting().chosen);
        auto *paper = qobject_cast<QComboBox *>(testsupport::ui::box(form, QStringLiteral("小票纸张")));
        QVERIFY(paper);
        paper->setCurrentIndex(paper->findText(QStringLiteral("58mm")));
        testsupport::ui::click(form, QStringLiteral("保存"));
        // The message names the file saved, the user settings file set up above.
        QCOMPARE(f.messages().lastText(), QStringLiteral("系统设置已保存到 %1").arg(shell::userSettingsFile()));
        QCOMPARE(shell::loadSettings().backupFolder, usb);
        QCOMPARE(shell::ticketPrinterSetting().paper, QStringLiteral("58mm"));
        QVERIFY(shell::ticketPrinterSetting().chosen);
        // Saving the form keeps the connection it does not show.
        QCOMPARE(shell::loadSettings().connection.describe(), settings.connection.describe());   // the connection kept
        form->close();
        window.showOperator();   // the gate reads the operator from the status bar
        QVERIFY(window.runCommand(QStringLiteral("数据备份")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("数据备份完毕!请将该数据备份文件拷到备份目录!"));
        // One .bak file in the new folder, and the old folder was never made.
        QCOMPARE(QDir(usb).entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 1);
        QVERIFY(!QDir(settings.backupFolder).exists());
    }

    // The copy is written beside the work: the start returns while it runs, the window
    // keeps answering, and a save made meanwhile is kept; the journal says when it ended.
    void backupRunsBesideTheWork()
    {
        testsupport::TestDatabase t;
        shell::setDatabase(&t.db());
        testsupport::ui::MessageRecorder messages;
        QTemporaryDir dir;
        shell::WorkstationSettings settings;
        settings.backupFolder = dir.filePath(QStringLiteral("备份"));
        // Atomics because the writer's loop runs off the test's thread: the test goes on while the
        // writer waits for release.
        std::atomic<bool> release{false}, writing{false};
        shell::AutoBackup backups(settings, nullptr, dir.filePath(QStringLiteral("state.ini")));
        backups.setClock([] { return at("2026-03-10 09:00"); });
        // The writer marks that it started, holds until released, then writes a real backup so the
        // check passes.
        backups.setWriter([&](store::Db &db, const QString &file) {
            writing = true;
            while (!release)
                QThread::msleep(5);
            store::backupToFile(db, file);
        });
        backups.atStart();
        // atStart has returned while the writer is still held, so the backup runs beside the work.
        QVERIFY(backups.backupRunning());
        // QTRY_VERIFY runs the event loop until the writer has started.
        QTRY_VERIFY(writing);
        // A save made while the copy is being written, under another operator.
        store::writeJournal(t.db(), QStringLiteral("备份时的保存"), QStringLiteral("收银员"));
        bool answered = false;
        // A zero timer fires only if the event loop runs, so answered shows the window keeps
        // answering during the backup.
        QTimer::singleShot(0, [&] { answered = true; });
        QTRY_VERIFY(answered);
        release = true;
        QVERIFY(backups.waitForBackup());
        QCOMPARE(messages.texts(), QStringList());
        // The save's row comes first: the backup's row is written when the backup ends, not when
        // it starts.
        QCOMPARE(journal(t.db()), (QStringList{QStringLiteral("备份时的保存|收银员"),
                                               QStringLiteral("自动备份数据库: 数据库2026-03-10自动备份.bak|自动备份")}));
        shell::setDatabase(nullptr);
    }

    // `juncheng-admin backup --rotate`, as cron runs it: today's file, checked, the same
    // retention, a journal row; a bad count is refused before anything runs.
    void adminToolRotates()
    {
        testsupport::TestDatabase t;
        QTemporaryDir dir;
        // The admin tool uses the real clock, so the dates here are relative to today.
        const QDate today = QDate::currentDate();
        // Ten automatic backups, from yesterday back ten days.
        for (int i = 1; i <= 10; ++i)
            placeBackup(dir.path(), today.addDays(-i));
        QStringList args{QStringLiteral("juncheng-admin"), QStringLiteral("backup")};
        if (t.db().isSqlite()) args << QStringLiteral("--sqlite") << t.settings().sqliteFile;
        else args << QStringLiteral("--pg") << testsupport::conninfo(t.settings());
        args << QStringLiteral("--folder") << dir.path() << QStringLiteral("--rotate") << QStringLiteral("--daily")
             << QStringLiteral("4") << QStringLiteral("--monthly") << QStringLiteral("0");
        QCOMPARE(app::runAdminCli(args), 0);
        // Daily 4 with monthly 0: today's new file and the three newest older days stay.
        QCOMPARE(store::scheduledBackupDays(dir.path()),
                 QList<QDate>({today, today.addDays(-1), today.addDays(-2), today.addDays(-3)}));
        QCOMPARE(store::checkBackupFile(t.db(), QDir(dir.path()).filePath(store::scheduledBackupName(today))), QStringList());
        QCOMPARE(journal(t.db()), QStringList{QStringLiteral("自动备份数据库: %1|自动备份").arg(store::scheduledBackupName(today))});

        // The first "4" in the arguments is the --daily value, so Daily becomes 0.
        args[args.indexOf(QStringLiteral("4"))] = QStringLiteral("0");
        // Daily 0 is refused with exit code 2 before anything runs: still four files, no new
        // journal row.
        QCOMPARE(app::runAdminCli(args), 2);
        QCOMPARE(store::scheduledBackupDays(dir.path()).size(), 4);
    }
};

JC_TEST_MAIN(BackupsTest)
#include "tst_backups.moc"
