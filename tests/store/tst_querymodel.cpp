// The grid's query model: rows in order across its pages, totals and fetchAll over the
// whole result, a refresh that sees a save, two lists open at once, a list inside a
// transaction that sees the transaction's own rows, and lists run together (one round trip
// on PostgreSQL) showing what each shows alone. Rows are written with insertRows.

#include "store/db.h"
#include "store/money.h"
#include "store/querymodel.h"
#include "store/rowinsert.h"
#include "tests/support/testdb.h"

#include <QTest>

using namespace store;

namespace {

const QString kList = QStringLiteral("SELECT 流水号, 单据编号, 总收费金额, 收费人 FROM 现金帐表 WHERE 收费时间 >= ? ORDER BY 单据编号");
const QDate kDay(2026, 3, 1);

// n cash-book rows numbered 1..n (as 12-digit note numbers), each of n yuan and 0.01.
void addRows(Db &db, int from, int to)
{
    QList<QVariantList> rows;
    for (int i = from; i <= to; ++i)
        rows.append({QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0')), kDay,
                     QVariant::fromValue(Money::parse(QStringLiteral("%1.01").arg(i))), QStringLiteral("O'Brien?")});
    Transaction tx(db);
    QCOMPARE(insertRows(db, QStringLiteral("现金帐表"),
                        {QStringLiteral("单据编号"), QStringLiteral("收费时间"), QStringLiteral("总收费金额"), QStringLiteral("收费人")},
                        rows),
             int(rows.size()));
    tx.commit();
}

QString numberAt(const QueryModel &m, int row)
{
    return m.data(m.index(row, m.fieldIndex(QStringLiteral("单据编号")))).toString();
}

// Every row of the list (read to its end), each value with its type.
QList<QVariantList> allRows(QueryModel &m)
{
    m.fetchAll();
    QList<QVariantList> rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.data(m.index(r, c));
        rows << row;
    }
    return rows;
}

const QStringList kSums{QStringLiteral("总收费金额"), QStringLiteral("流水号")};

// Lists of a form's tabs: a long one (still open after its first page), a short one, an
// empty one, one with a sum over a column of mixed letter case.
QList<QueryModel::Run> tabLists()
{
    return {{nullptr, kList, {kDay}, kSums},
            {nullptr, QStringLiteral("SELECT 单据编号, 总收费金额, 收费人 FROM 现金帐表 WHERE 单据编号 <= ? AND 收费人 = ? ORDER BY 单据编号 DESC"),
             {QStringLiteral("000000000010"), QStringLiteral("O'Brien?")}, {QStringLiteral("总收费金额")}},
            {nullptr, kList, {kDay.addDays(1)}, kSums},
            {nullptr, QStringLiteral("SELECT 单据编号, 总收费金额 AS Amount FROM 现金帐表 WHERE 单据编号 <= ?"),
             {QStringLiteral("000000000003")}, {QStringLiteral("amount")}}};
}

} // namespace

class QueryModelTest : public QObject {
    Q_OBJECT
private slots:
    void rowsComeInOrderAcrossPages()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addRows(db, 1, 3000);
        QueryModel m(db);
        m.run(kList, {kDay});
        QVERIFY2(m.rowCount() > 0 && m.rowCount() < 3000, qPrintable(QString::number(m.rowCount())));
        QVERIFY(m.canFetchMore());
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("单据编号"));
        QCOMPARE(m.columnCount(), 4);
        int pages = 1;
        while (m.canFetchMore()) {
            m.fetchMore();
            ++pages;
        }
        QVERIFY(pages > 2);
        QCOMPARE(m.rowCount(), 3000);
        for (int r = 0; r < 3000; ++r)
            QCOMPARE(numberAt(m, r), QStringLiteral("%1").arg(r + 1, 12, 10, QLatin1Char('0')));
        QCOMPARE(Money::fromVariant(m.data(m.index(2999, 2))), Money::parse(QStringLiteral("3000.01")));
        QCOMPARE(m.record(41).value(QStringLiteral("收费人")).toString(), QStringLiteral("O'Brien?"));
        QCOMPARE(m.data(m.index(3000, 0)), QVariant());
    }

    void totalsAndFetchAllCoverTheWholeResult()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addRows(db, 1, 3000);   // more than the first page and the next one (SQLite reads 3× what it read)
        QueryModel m(db);
        // A bound text with a quote, and a question mark inside a literal, reach the server intact.
        m.run(QStringLiteral("SELECT 单据编号, 总收费金额 FROM 现金帐表 WHERE 收费人 = ? AND '?' <> ? ORDER BY 单据编号 DESC"),
              {QStringLiteral("O'Brien?"), QStringLiteral("x")});
        const QueryModel::Totals totals = m.totals({QStringLiteral("总收费金额"), QStringLiteral("nothing")});
        QCOMPARE(totals.rows, qint64(3000));
        QCOMPARE(Money::fromVariant(totals.sums.value(0)), Money::parse(QStringLiteral("4501530.00")));   // 1..3000 + 30.00
        QVERIFY(totals.sums.value(1).isNull());
        QVERIFY(m.rowCount() < 3000);

        // A progress that stops after the first chunk leaves the rest unread; a full one reads all.
        int calls = 0;
        m.fetchAll([&](int) { return ++calls < 1; });
        QCOMPARE(calls, 1);
        QVERIFY(m.canFetchMore());
        m.fetchAll();
        QCOMPARE(m.rowCount(), 3000);
        QVERIFY(!m.canFetchMore());
        QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("000000003000"));
        QCOMPARE(m.data(m.index(2999, 0)).toString(), QStringLiteral("000000000001"));
    }

    void refreshSeesASaveAndOpenListsHoldNoSaveBack()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addRows(db, 1, 600);
        QueryModel first(db), second(db);
        first.run(kList, {kDay});
        second.run(kList, {kDay.addDays(-1)});
        QVERIFY(!db.inTransaction());
        // Saves go through while both lists are open halfway, from this workstation and another.
        addRows(db, 601, 610);
        std::unique_ptr<Db> other = t.connect();
        other->execWrite(QStringLiteral("UPDATE 现金帐表 SET 收费人 = ? WHERE 单据编号 = ?"),
                         {QStringLiteral("张三"), QStringLiteral("000000000001")});
        first.fetchAll();
        second.fetchAll();
        if (!db.isSqlite()) {
            // A list shows the rows as they were when it ran; the other one goes on reading
            // after the first finished.
            QCOMPARE(first.rowCount(), 600);
            QCOMPARE(second.rowCount(), 600);
            QCOMPARE(numberAt(second, 599), QStringLiteral("000000000600"));
        }

        first.refresh();
        first.fetchAll();
        QCOMPARE(first.rowCount(), 610);
        QCOMPARE(numberAt(first, 609), QStringLiteral("000000000610"));
        QCOMPARE(first.data(first.index(0, 3)).toString(), QStringLiteral("张三"));
        QCOMPARE(first.totals({}).rows, qint64(610));
    }

    void aListInsideATransactionSeesItsRows()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addRows(db, 1, 300);
        QueryModel open(db);
        open.run(kList, {kDay});
        Transaction tx(db);
        db.execWrite(QStringLiteral("DELETE FROM 现金帐表 WHERE 单据编号 <= ?"), {QStringLiteral("000000000100")});
        QueryModel inside(db);
        inside.run(kList, {kDay});
        inside.fetchAll();
        QCOMPARE(inside.rowCount(), 200);
        QCOMPARE(numberAt(inside, 0), QStringLiteral("000000000101"));
        tx.commit();
        // The list opened before still reads the rows it started with.
        open.fetchAll();
        if (!db.isSqlite())
            QCOMPARE(open.rowCount(), 300);
        // A faulty statement is refused with the server's message, and the model still works after.
        QVERIFY_THROWS_EXCEPTION(DbError, open.run(QStringLiteral("SELECT no_such_column FROM 现金帐表")));
        open.run(kList, {kDay});
        open.fetchAll();
        QCOMPARE(open.rowCount(), 200);
    }

    void listsRunTogetherShowWhatEachShowsAlone()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addRows(db, 1, 600);
        QList<QueryModel::Run> lists = tabLists();
        std::vector<std::unique_ptr<QueryModel>> together, alone;
        std::vector<QueryModel::Run> runs;
        for (QueryModel::Run &l : lists) {
            together.push_back(std::make_unique<QueryModel>(db));
            alone.push_back(std::make_unique<QueryModel>(db));
            l.model = together.back().get();
            runs.push_back(l);
        }
        // Shown again over lists already open: their old cursors close on the way.
        for (int round = 0; round < 2; ++round) {
            QList<size_t> shown;
            QueryModel::runTogether(runs, [&](size_t i) { shown << i; });
            QCOMPARE(shown, (QList<size_t>{0, 1, 2, 3}));
        }
        QVERIFY(together[0]->canFetchMore());
        for (size_t i = 0; i < runs.size(); ++i) {
            alone[i]->run(runs[i].sql, runs[i].params);
            const QueryModel::Totals a = together[i]->totals(runs[i].sums), b = alone[i]->totals(runs[i].sums);
            QCOMPARE(a.rows, b.rows);
            QCOMPARE(a.sums, b.sums);
            QCOMPARE(together[i]->fields(), alone[i]->fields());
            QCOMPARE(allRows(*together[i]), allRows(*alone[i]));
        }
        QCOMPARE(together[0]->rowCount(), 600);
        QCOMPARE(together[0]->totals(kSums).rows, qint64(600));
        QCOMPARE(Money::fromVariant(together[0]->totals(kSums).sums.value(0)), Money::parse(QStringLiteral("180306.00")));
        QCOMPARE(together[1]->rowCount(), 10);
        QCOMPARE(numberAt(*together[1], 0), QStringLiteral("000000000010"));
        QCOMPARE(together[2]->rowCount(), 0);
        QCOMPARE(together[2]->totals(kSums).rows, qint64(0));
        QVERIFY(together[2]->totals(kSums).sums.value(0).isNull());
        QCOMPARE(Money::fromVariant(together[3]->totals({QStringLiteral("amount")}).sums.value(0)),
                 Money::parse(QStringLiteral("6.03")));

        // A list read to its end holds nothing on the server: another workstation may drop
        // its table at once (a lock left behind would make it wait, then fail as busy).
        db.exec(QStringLiteral("CREATE TABLE jc_few (n INTEGER)"));
        db.execWrite(QStringLiteral("INSERT INTO jc_few (n) VALUES (1), (2)"));
        std::vector<std::unique_ptr<QueryModel>> few;
        std::vector<QueryModel::Run> fewRuns;
        for (int i = 0; i < 2; ++i) {
            few.push_back(std::make_unique<QueryModel>(db));
            fewRuns.push_back({few.back().get(), QStringLiteral("SELECT n FROM jc_few WHERE n > ? ORDER BY n"), {i}, {QStringLiteral("n")}});
        }
        QueryModel::runTogether(fewRuns);
        QCOMPARE(few[0]->rowCount(), 2);
        QCOMPARE(few[1]->totals({QStringLiteral("n")}).sums.value(0).toInt(), 2);
        std::unique_ptr<Db> other = t.connect();
        if (!other->isSqlite())
            other->exec(QStringLiteral("SET lock_timeout TO '2s'"));
        other->exec(QStringLiteral("DROP TABLE jc_few"));
        QVERIFY_THROWS_EXCEPTION(DbError, few[0]->run(QStringLiteral("SELECT n FROM jc_few")));
    }

    void aFailingListAmongOthersSaysWhyAndLeavesTheRest()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addRows(db, 1, 300);
        QueryModel first(db), faulty(db), last(db);
        last.run(kList, {kDay.addDays(1)});
        QList<size_t> shown;
        try {
            QueryModel::runTogether({{&first, kList, {kDay}, kSums},
                                     {&faulty, QStringLiteral("SELECT no_such_column FROM 现金帐表 WHERE 收费时间 >= ?"), {kDay}, {}},
                                     {&last, kList, {kDay}, kSums}},
                                    [&](size_t i) { shown << i; });
            QFAIL("a faulty statement went through");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("no_such_column")), qPrintable(e.message()));
        }
        QCOMPARE(shown, QList<size_t>{0});
        QCOMPARE(first.totals(kSums).rows, qint64(300));
        QCOMPARE(last.rowCount(), 0);   // as it was
        // A footer naming no column of its list costs the totals' shortcut, not the list.
        QueryModel::runTogether({{&last, kList, {kDay}, {QStringLiteral("nothing"), QStringLiteral("总收费金额")}}});
        QCOMPARE(allRows(last).size(), 300);
        const QueryModel::Totals totals = last.totals({QStringLiteral("nothing"), QStringLiteral("总收费金额")});
        QCOMPARE(totals.rows, qint64(300));
        QVERIFY(totals.sums.value(0).isNull());
        QCOMPARE(Money::fromVariant(totals.sums.value(1)), Money::parse(QStringLiteral("45153.00")));
    }
};

JC_TEST_MAIN(QueryModelTest)
#include "tst_querymodel.moc"
