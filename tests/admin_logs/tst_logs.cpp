/*
 * Checks the journal and login-log queries: LogModel reads a LogQuery a page at a time,
 * journalQuery filters by date range and whole operator name, and the two log forms show the
 * results. journalAt inserts entries with chosen times and operators so that rows can sit exactly
 * on date boundaries. allTexts fetches every remaining page before reading one column by its
 * header. Each slot builds its own database.
 */
#include "admin/forms/registeradminforms.h"
#include "admin/logs/forms/logforms.h"
#include "admin/logs/logmodel.h"
#include "admin/logs/logservice.h"
#include "shell/common/datagrid.h"
#include "shell/core/loginservice.h"
#include "store/blankdb.h"
#include "store/journal.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace admin;
namespace ui = testsupport::ui;

namespace {

// Inserts directly instead of calling writeJournal, so the test sets the time and the operator.
void journalAt(store::Db &db, const QDateTime &when, const QString &text, const QString &who = QStringLiteral("张三"))
{
    db.execWrite(QStringLiteral("INSERT INTO 操作流水表 (发生时间, 业务内容, 操作员) VALUES (?, ?, ?)"), {when, text, who});
}

// The texts of every row the model reads, scrolling to the end.
QStringList allTexts(LogModel &model, const QString &field)
{
    // Fetches until no page is left, so rowCount covers every row the query returns.
    while (model.canFetchMore({}))
        model.fetchMore({});
    int column = -1;
    // The column is found by header text; if several headers match, the last one is used.
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == field)
            column = c;
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.data(model.index(r, column)).toString();
    return texts;
}

} // namespace

class LogsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { admin::registerAdminForms(); }

    // The journal opens on every entry, newest first, read a page at a time.
    void theJournalOpensOnEveryEntry()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QDateTime longAgo(QDate::currentDate().addYears(-3), QTime(9, 0));
        // kPageRows + 44 entries give one full first page and a second partial page.
        const int entries = LogModel::kPageRows + 44;
        // One transaction wraps all the inserts.
        db.begin();
        for (int i = 0; i < entries; ++i)
            journalAt(db, longAgo.addSecs(i * 60), QStringLiteral("条目%1").arg(i));
        db.commit();
        LogModel model(db);
        model.run(journalQuery());
        // run loads only the first page.
        QCOMPARE(model.rowCount(), LogModel::kPageRows);
        QVERIFY(model.canFetchMore({}));
        const QStringList texts = allTexts(model, QStringLiteral("业务内容"));
        QCOMPARE(texts.size(), entries);
        // Newest first: the entry inserted last, with the latest minute, comes first.
        QCOMPARE(texts.first(), QStringLiteral("条目%1").arg(entries - 1));
        QCOMPARE(texts.last(), QStringLiteral("条目0"));
        QVERIFY(!model.canFetchMore({}));
        // count reports every matching row, whatever has been paged in.
        QCOMPARE(journalQuery().count(db), qint64(entries));

        // A period pages the same way.
        model.run(journalQuery(longAgo.date(), longAgo.date(), {}));
        QCOMPARE(model.rowCount(), LogModel::kPageRows);
        QCOMPARE(allTexts(model, QStringLiteral("业务内容")), texts);
    }

    // "查询" from midnight of the start to the midnight after the end, not including it;
    // the operator is a whole name.
    void theJournalQuery_data()
    {
        QTest::addColumn<int>("fromDays");     // relative to today
        QTest::addColumn<int>("toDays");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<QStringList>("found"); // newest first
        // Today to today takes today's midnight and excludes yesterday's last second and the next
        // midnight. The name is trimmed and must match whole, so part of a name finds nothing, and
        // a quote is matched as a plain character without error.
        QTest::newRow("today to today") << 0 << 0 << "" << QStringList{"seconds ago", "today midnight"};
        QTest::newRow("yesterday to today") << -1 << 0 << ""
                                            << QStringList{"seconds ago", "today midnight", "yesterday last second"};
        QTest::newRow("tomorrow") << 1 << 1 << "" << QStringList{"next midnight"};
        QTest::newRow("whole name") << -1 << 1 << " 李四 " << QStringList{"today midnight"};
        QTest::newRow("part of a name") << -1 << 1 << "李" << QStringList{};
        QTest::newRow("a quote is a character") << -1 << 1 << "李'" << QStringList{};
    }
    void theJournalQuery()
    {
        QFETCH(int, fromDays);
        QFETCH(int, toDays);
        QFETCH(QString, operatorName);
        QFETCH(QStringList, found);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QDate today = QDate::currentDate();
        journalAt(db, QDateTime(today.addDays(-1), QTime(23, 59, 59)), QStringLiteral("yesterday last second"));
        journalAt(db, QDateTime(today, QTime(0, 0)), QStringLiteral("today midnight"), QStringLiteral("李四"));
        journalAt(db, QDateTime(today.addDays(1), QTime(0, 0)), QStringLiteral("next midnight"));
        // writeJournal's entry must fall within today, since every range that includes today finds
        // it.
        store::writeJournal(db, QStringLiteral("seconds ago"), QStringLiteral("张三"));
        LogModel model(db);
        const LogQuery q = journalQuery(today.addDays(fromDays), today.addDays(toDays), operatorName);
        model.run(q);
        QStringList texts = allTexts(model, QStringLiteral("业务内容"));
        QCOMPARE(texts.size(), found.size());
        for (const QString &f : found)
            QVERIFY2(texts.contains(f), qPrintable(f));
        // The query's count agrees with the rows read.
        QCOMPARE(q.count(db), qint64(found.size()));
    }

    // The login log lists the most recent login first.
    void theLoginLogIsNewestFirst()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        // A login two days old; the login below adds a newer row, so the super-user must be listed
        // first.
        db.execWrite(QStringLiteral("INSERT INTO 登录日志表 (登录时间, 操作员, 所属部门) VALUES (?, '早班', ?)"),
                     {QDateTime::currentDateTime().addDays(-2), store::kHeadOfficeName});
        shell::OperatorRecord who;
        QCOMPARE(shell::logIn(db, store::kSuperUserCode, store::kInitialPassword, store::kHeadOfficeName, &who),
                 shell::LoginResult::Ok);
        QDialog *form = f.open(QStringLiteral("登录日志"));
        QCOMPARE(form->windowTitle(), QStringLiteral("登录日志"));
        shell::DataGrid *grid = ui::grid(form);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->value(0, QStringLiteral("操作员")).toString(), store::kSuperUserName);
        QCOMPARE(grid->value(1, QStringLiteral("操作员")).toString(), QStringLiteral("早班"));
        // The operator column's footer shows the row count.
        QCOMPARE(grid->footerText(QStringLiteral("操作员")), QStringLiteral("2"));
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    // The journal form opens on all entries; "查询" applies the dates and the name.
    void theJournalForm()
    {
        ui::FormFixture f;
        store::Db &db = f.db();
        // Thirty days old, so it falls before the form's default start date five days back.
        journalAt(db, QDateTime(QDate::currentDate().addDays(-30), QTime(10, 0)), QStringLiteral("上个月的"));
        store::writeJournal(db, QStringLiteral("刚才的"), store::kSuperUserName);
        QDialog *form = f.open(QStringLiteral("操作流水"));
        QCOMPARE(form->windowTitle(), QStringLiteral("操作流水清单"));
        shell::DataGrid *grid = ui::grid(form);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->value(0, QStringLiteral("业务内容")).toString(), QStringLiteral("刚才的"));
        // When the form opens on the whole journal the footer is empty; after 查询 it shows the
        // count.
        QVERIFY(grid->footerText(QStringLiteral("发生时间")).isEmpty());   // the whole journal is not counted
        QCOMPARE(qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("开始时间")))->text(),
                 QDate::currentDate().addDays(-5).toString(QStringLiteral("yyyy-MM-dd")));
        // 查询 applies the default start date, which leaves only the recent entry.
        QVERIFY(ui::click(form, QStringLiteral("查询")));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->footerText(QStringLiteral("发生时间")), QStringLiteral("1"));
        // Part of a name matches no operator, and the empty result shows no message.
        ui::type(ui::box(form, QStringLiteral("操作员")), QStringLiteral("管理"));
        QVERIFY(ui::click(form, QStringLiteral("查询")));
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(f.messages().count(), 0);
    }
};

JC_TEST_MAIN(LogsTest)
#include "tst_logs.moc"
