/*
 * Checks that shell::runBeside runs a piece of database work over a second connection while the
 * event loop keeps turning. It shows a progress dialog with the given label, lets the work's
 * writes reach the shared database, and hands a thrown DbError back as its message string. A 10 ms
 * timer counts ticks and watches the top-level widgets for that dialog, so both prove the window
 * kept answering during the work.
 */
#include "shell/common/besidework.h"
#include "shell/common/database.h"
#include "store/journal.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>

// Long database work beside the window: it runs over its own connection while the program
// keeps handling its events and shows what it does; its failure comes back as a message.
class BesideWorkTest : public QObject {
    Q_OBJECT
private slots:
    void workRunsWhileTheWindowKeepsAnswering()
    {
        testsupport::TestDatabase t;
        shell::setDatabase(&t.db());
        int ticks = 0;
        bool shown = false;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
                    shown = d->labelText() == QStringLiteral("正在备份数据库,请稍候...");
        });
        tick.start(10);
        // Atomic because the lambda writes it from wherever runBeside runs the work, and the
        // checks read it only afterwards.
        std::atomic<bool> sameConnection{true};
        const QString failure = shell::runBeside(nullptr, QStringLiteral("正在备份数据库,请稍候..."), [&](store::Db &db) {
            sameConnection = &db == &t.db();
            // The 300 ms pause gives the 10 ms timer room for well over the five ticks checked
            // below.
            QThread::msleep(300);
            store::writeJournal(db, QStringLiteral("旁边的工作"), QStringLiteral("自动备份"));
        });
        QCOMPARE(failure, QString());
        QVERIFY(!sameConnection);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY(shown);
        QCOMPARE(t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM 操作流水表 WHERE 业务内容 = ?"), {QStringLiteral("旁边的工作")}).toInt(), 1);

        const QString failed = shell::runBeside(nullptr, QStringLiteral("正在备份数据库,请稍候..."),
                                                [](store::Db &) { throw store::DbError(QStringLiteral("磁盘已满")); });
        QCOMPARE(failed, QStringLiteral("磁盘已满"));
        shell::setDatabase(nullptr);
    }
};

JC_TEST_MAIN(BesideWorkTest)
#include "test_besidework.moc"
