// Power loss on a SQLite workstation: a process saving stock-in notes in a loop is killed
// (SIGKILL) at random moments. After every kill the file must reopen whole, keep this
// program's schema, and hold every note whose save had returned, with all its lines, its
// ledger rows and its stock.

#include "store/schema.h"
#include "tests/stock/stockfixture.h"
#include "tests/support/testdb.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>

namespace {

QStringList reportedNotes(const QString &log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList notes;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.size() == 12)   // a line cut by the kill has no newline and is not counted
            notes << QString::fromUtf8(line);
    return notes;
}

} // namespace

class PowerLossTest : public QObject {
    Q_OBJECT
private slots:
    void killedSavesLeaveEveryReportedNoteWhole()
    {
        if (testsupport::testBackend() != store::Backend::Sqlite)
            QSKIP("a SQLite file only");
        testsupport::TestDatabase t;
        const QStringList goods = {stocktest::addOilGoods(t.db(), QStringLiteral("美孚机油")),
                                   stocktest::addOilGoods(t.db(), QStringLiteral("壳牌机油")),
                                   stocktest::addOilGoods(t.db(), QStringLiteral("嘉实多机油"))};
        const QString file = t.settings().sqliteFile;
        const QString log = t.tempPath(QStringLiteral("saved.log"));
        t.db().close();

        QRandomGenerator random(20240520);
        const int kills = 20;
        int reopened = 0;
        for (int k = 0; k < kills; ++k) {
            QProcess child;
            child.start(QStringLiteral(JC_SAVING_CHILD), QStringList{file, log} + goods);
            QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
            QThread::msleep(150 + random.bounded(700));
            ::kill(pid_t(child.processId()), SIGKILL);
            child.waitForFinished();

            store::Db db(t.settings());
            ++reopened;
            QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            QCOMPARE(store::checkSchema(db), QStringList());
            const QStringList reported = reportedNotes(log);
            for (const QString &no : reported) {
                QVERIFY2(db.exists(QStringLiteral("SELECT 1 FROM 入库单主表 WHERE 入库单编号 = ? AND 入库日期 IS NOT NULL"), {no}),
                         qPrintable(no));
                QCOMPARE(testsupport::count(db, QStringLiteral("入库单子表"), QStringLiteral("入库单编号 = '%1'").arg(no)), 3);
                QCOMPARE(testsupport::count(db, QStringLiteral("业务流水"), QStringLiteral("单据编号 = '%1'").arg(no)), 3);
            }
            // Every saved note, reported or cut off just after its commit, is in the stock.
            for (const QString &code : goods) {
                const double lines = db.scalar(QStringLiteral("SELECT COALESCE(SUM(l.物品数量), 0) FROM 入库单子表 l JOIN 入库单主表 h "
                                                              "ON h.入库单编号 = l.入库单编号 WHERE h.入库日期 IS NOT NULL AND l.物品编号 = ?"),
                                               {code}).toDouble();
                const double stock = db.scalar(QStringLiteral("SELECT COALESCE(SUM(物品数量), 0) FROM 物品库存表 WHERE 物品编号 = ?"),
                                               {code}).toDouble();
                QCOMPARE(stock, lines);
            }
            QVERIFY(!db.exists(QStringLiteral("SELECT 1 FROM 入库单主表 WHERE 入库日期 IS NULL")));
            if (k == kills - 1)
                qInfo("%d kills, %d reopenings, %d notes reported saved, all whole", kills, reopened, int(reported.size()));
        }
        QVERIFY(reportedNotes(log).size() > kills);   // the kills fell among saves, not before them
    }
};

JC_TEST_MAIN(PowerLossTest)
#include "tst_powerloss.moc"
