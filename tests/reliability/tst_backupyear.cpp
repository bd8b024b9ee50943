// A long check, skipped unless JUNCHENG_YEAR_SET names a generated one-year SQLite data
// set (it is copied, never changed): the year is backed up and restored on the backend of
// the run (PostgreSQL: moved onto the server first, then pg_dump / pg_restore), and every
// table's rows compared, by count and a digest of the rows in order. On PostgreSQL the run
// outlasts Qt Test's five minutes per function: raise QTEST_FUNCTION_TIMEOUT (ms).

#include "store/backup.h"
#include "store/schema.h"
#include "tests/support/testdb.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace store;

namespace {

struct TableDigest {
    qint64 rows = 0;
    QByteArray hash;
    bool operator==(const TableDigest &) const = default;
};

QMap<QString, TableDigest> digests(Db &db)
{
    QMap<QString, TableDigest> all;
    for (const Table &t : Schema::instance().tables()) {
        const QString cols = t.columnNames().join(QLatin1Char(','));
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(cols, t.name));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        TableDigest d;
        while (q.next()) {
            ++d.rows;
            for (int i = 0; i < int(t.columns.size()); ++i)
                hash.addData((q.value(i).isNull() ? QStringLiteral("∅") : q.value(i).toString()).toUtf8() + '\x1f');
            hash.addData("\x1e");
        }
        d.hash = hash.result();
        all.insert(t.name, d);
    }
    return all;
}

} // namespace

class BackupYearTest : public QObject {
    Q_OBJECT
private slots:
    void aYearOfDataRestoresRowForRow()
    {
        const QString source = qEnvironmentVariable("JUNCHENG_YEAR_SET");
        if (source.isEmpty())
            QSKIP("long check: JUNCHENG_YEAR_SET names a one-year SQLite data set");
        testsupport::TestDatabase t;
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<Db> year;
        if (t.db().isSqlite()) {
            ConnectionSettings s = t.settings();
            s.sqliteFile = t.tempPath(QStringLiteral("year.db"));
            QVERIFY(QFile::copy(source, s.sqliteFile));
            QFile(s.sqliteFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            year = std::make_unique<Db>(s);
        } else {
            restoreFromFile(t.db(), source);   // the SQLite set moves onto the server
            year = t.connect();
        }
        const qint64 loadMs = clock.restart();
        const auto before = digests(*year);
        const QString file = t.tempPath(QStringLiteral("year.bak"));
        backupToFile(*year, file);
        const qint64 backupMs = clock.restart();
        year->execWrite(QStringLiteral("DELETE FROM 业务流水"));
        year->execWrite(QStringLiteral("UPDATE 物品库存表 SET 物品数量 = 0"));
        restoreFromFile(*year, file);
        const qint64 restoreMs = clock.restart();
        const auto after = digests(*year);
        QCOMPARE(checkSchema(*year), QStringList());
        qint64 rows = 0;
        for (auto it = before.begin(); it != before.end(); ++it) {
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
            rows += it->rows;
        }
        qInfo("one year: %d tables, %lld rows compared; backup file %lld MB; load %lld s, backup %lld s, restore %lld s",
              int(before.size()), rows, QFileInfo(file).size() >> 20, loadMs / 1000, backupMs / 1000, restoreMs / 1000);
    }
};

JC_TEST_MAIN(BackupYearTest)
#include "tst_backupyear.moc"
