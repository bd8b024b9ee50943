/*
 * Tests Db and its helpers against whichever backend the test support selects. The areas covered
 * are: round trips of awkward text, money, dates and flags through exec, scalar, one, prepared,
 * insertRows and rowSet; the queue of execLater writes, which goes out with the next statement
 * that needs an answer or with the commit, and how a failure anywhere in that trip aborts the
 * whole transaction; refusals of over-long text naming the column; which databases openDatabase
 * accepts; and Money's exact decimal arithmetic. Tests that check what was kept read through a
 * second connection from t.connect(), so only committed rows count. Parts that behave differently
 * on SQLite and PostgreSQL are skipped on one of them.
 */
#include "store/blankdb.h"
#include "store/db.h"
#include "store/journal.h"
#include "store/money.h"
#include "store/pgadmin.h"
#include "store/ruleerror.h"
#include "store/rowinsert.h"
#include "store/schema.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace store;

class DbTest : public QObject {
    Q_OBJECT
private slots:
    void awkwardTextRoundTripsThroughEveryHelper()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        // Each value holds quotes, comment markers, placeholders, backslashes or dollar signs that
        // would break a statement if written into it unescaped.
        const QStringList values = {QStringLiteral("O'Brien \"引号\""), QStringLiteral("100% -- 注释 /* */"),
                                    QStringLiteral("'); DROP TABLE 部门信息; --"), QStringLiteral("湘A·12345"),
                                    QStringLiteral("C:\\路径\\? 问号 $1 \\'")};
        int n = 0;
        for (const QString &v : values) {
            // The code is a 9 followed by the counter padded to five digits, e.g. the first value
            // gets "900001".
            const QString code = QStringLiteral("9%1").arg(++n, 5, 10, QLatin1Char('0'));
            db.execWrite(QStringLiteral("INSERT INTO 员工信息表 (员工编号, 员工姓名, 所在部门) VALUES (?, ?, ?)"),
                         {code, v.left(10), v});
            QCOMPARE(db.scalar(QStringLiteral("SELECT 所在部门 FROM 员工信息表 WHERE 员工编号 = ?"), {code}).toString(), v);
            QVERIFY(db.exists(QStringLiteral("SELECT 1 FROM 员工信息表 WHERE 所在部门 = ?"), {v}));
            // A one-off statement (sent with its values written in on PostgreSQL).
            QSqlQuery once = db.exec(QStringLiteral("SELECT 所在部门, '?' FROM 员工信息表 -- ?\n WHERE 员工编号 = ? AND 所在部门 = ?"),
                                     {code, v});
            QVERIFY(once.next());
            QCOMPARE(once.value(0).toString(), v);
            // The quoted question mark comes back as text, showing it was left untouched.
            QCOMPARE(once.value(1).toString(), QStringLiteral("?"));
            auto row = db.one(QStringLiteral("SELECT * FROM 员工信息表 WHERE 员工姓名 = ?"), {v.left(10)});
            QVERIFY(row);
            QCOMPARE(row->value(QStringLiteral("所在部门")).toString(), v);
            // prepared returns a reference to a query that db keeps, and run binds this pass's
            // value into it before executing.
            QSqlQuery &p = db.prepared(QStringLiteral("SELECT COUNT(*) FROM 员工信息表 WHERE 所在部门 = ?"));
            db.run(p, {v});
            QVERIFY(p.next());
            QCOMPARE(p.value(0).toInt(), 1);
        }
        // The count is still 1 after all the inserts, so none of the values ran as a statement of
        // its own.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 部门信息")).toInt(), 1);
    }

    // Thousands of rows in a few statements (arrays on PostgreSQL, VALUES lists on SQLite):
    // every text, number, amount, date and NULL stored as given, across the statements'
    // boundaries, and found again through a set of rows joined in a statement.
    void manyRowsRoundTripThroughInsertRowsAndRowSets()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        // Besides quotes, the texts include array-literal braces, the word NULL, an empty string,
        // surrounding spaces and dollar-quote markers, each of which a bulk path could misread.
        const QStringList texts = {QStringLiteral("O'Brien \"引号\""), QStringLiteral("{a,b}"), QStringLiteral("C:\\路径\\\""),
                                   QStringLiteral("NULL"), QString(""), QStringLiteral(" 前后空格 "), QStringLiteral("'); DROP TABLE 业务流水; --"),
                                   QStringLiteral("$jc_later$ ? $1"), QStringLiteral("\\\\,\"\"")};
        const QList<double> quantities = {0.1, 1e-7, 123456789.125, -3.5, 0};
        const QList<Money> amounts = {Money::parse(QStringLiteral("-12345678.9012")), Money::parse(QStringLiteral("0.0001")), Money()};
        constexpr int kRows = 5003;
        const QStringList columns = {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("发生时间"),
                                     QStringLiteral("入库数量"), QStringLiteral("入库金额"), QStringLiteral("经办人")};
        QList<QVariantList> rows;
        // Texts, quantities and amounts cycle with different periods (9, 5 and 3), so neighbouring
        // rows differ in most columns.
        for (int i = 0; i < kRows; ++i)
            rows.append({QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')), texts[i % texts.size()],
                         QDate(2024, 1, 1).addDays(i % 400), quantities[i % quantities.size()],
                         amounts[i % amounts.size()].toVariant(), i % 3 == 0 ? QVariant() : QVariant(texts[i % texts.size()].left(6))});
        {
            Transaction tx(db);
            // insertRows returns the number of rows written; the transaction makes the whole batch
            // kept or dropped together.
            QCOMPARE(insertRows(db, QStringLiteral("业务流水"), columns, rows), kRows);
            tx.commit();
        }
        // Ordering by 自动编号 gives back insert order, so rows can be compared with the source list
        // by index.
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM 业务流水 ORDER BY 自动编号").arg(columns.join(QStringLiteral(", "))));
        int i = 0;
        for (; q.next(); ++i) {
            QCOMPARE(q.value(0).toString(), rows[i][0].toString());
            QCOMPARE(q.value(1).toString(), rows[i][1].toString());
            QCOMPARE(toDate(q.value(2)), rows[i][2].toDate());
            QCOMPARE(q.value(3).toDouble(), rows[i][3].toDouble());
            QCOMPARE(Money::fromVariant(q.value(4)), Money::fromVariant(rows[i][4]));
            // Nullness is checked apart from the text because NULL and an empty string both give
            // an empty toString().
            QCOMPARE(q.value(5).isNull(), rows[i][5].isNull());
            QCOMPARE(q.value(5).toString(), rows[i][5].toString());
        }
        QCOMPARE(i, kRows);
        // Each row matched by its code, text, date, quantity and amount given as a set.
        const QStringList types = {QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR"), QStringLiteral("DATE"),
                                   QStringLiteral("DOUBLE PRECISION"), QStringLiteral("NUMERIC(19,4)")};
        int matched = 0;
        // rowsPerSet(db, 5) is how many rows of five values fit in one set, so the loop walks the
        // rows in steps of that size; qMin trims the last step at kRows.
        for (int from = 0; from < kRows; from += rowsPerSet(db, 5)) {
            const RowSet set = rowSet(db, types, rows, from, qMin(kRows, from + rowsPerSet(db, 5)));
            // The set is joined as v, with columns column1 to column5 and values in set.params.
            // Codes are unique, so each set row matches at most one stored row, and a total of
            // kRows means every row matched.
            matched += db.scalar(QStringLiteral("SELECT COUNT(*) FROM 业务流水 l JOIN %1 ON l.物品编号 = v.column1 AND l.物品名称 = v.column2 "
                                                "AND l.发生时间 = v.column3 AND l.入库数量 = v.column4 AND l.入库金额 = v.column5")
                                     .arg(set.sql),
                                 set.params).toInt();
        }
        QCOMPARE(matched, kRows);
    }

    void moneyDatesAndFlagsRoundTrip()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        const Money amount = Money::parse(QStringLiteral("-12345678.9012"));
        const QDate day(2026, 2, 28);
        // The amount goes in as a Money variant and the flag as a bool; toDate, Money::fromVariant
        // and toBool read them back into the same values.
        db.execWrite(QStringLiteral("INSERT INTO 现金帐表 (单据编号, 收费时间, 总收费金额, 收费标志) VALUES (?, ?, ?, ?)"),
                     {QStringLiteral("000100000001"), day, QVariant::fromValue(amount), true});
        auto row = db.one(QStringLiteral("SELECT 收费时间, 总收费金额, 收费标志 FROM 现金帐表 WHERE 收费时间 = ?"), {day});
        QVERIFY(row);
        QCOMPARE(toDate(row->value(0)), day);
        QCOMPARE(Money::fromVariant(row->value(1)), amount);
        QVERIFY(toBool(row->value(2)));
        // Journal rows carry a date-time and the operator's name; over-long texts are cut, not refused.
        writeJournal(db, QStringLiteral("新增部门:") + QString(80, QChar(0x4E2D)), QStringLiteral("张三"));
        auto j = db.one(QStringLiteral("SELECT 发生时间, 业务内容, 操作员 FROM 操作流水表"));
        QVERIFY(j);
        QVERIFY(qAbs(toDateTime(j->value(0)).secsTo(QDateTime::currentDateTime())) < 5);
        // The prefix is four two-byte characters and a one-byte colon, 9 bytes in all, so whole
        // two-byte characters after it can only bring the total to an odd 99.
        QCOMPARE(gbkWidth(j->value(1).toString()), 99);   // a two-byte character never half fits
        QCOMPARE(j->value(2).toString(), QStringLiteral("张三"));
    }

    void valuesOfEveryKindRoundTripThroughAOneOffStatement()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        const Money amount = Money::parse(QStringLiteral("-12345678.9012"));
        const QDate day(2026, 2, 28);
        const QDateTime at(day, QTime(13, 45, 7));
        // exec is the one-off path: a date-time, an amount, a bool and a NULL all go into the
        // statement.
        db.exec(QStringLiteral("INSERT INTO 现金帐表 (单据编号, 收费时间, 总收费金额, 收费标志, 收款方式) VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("100000001"), at, QVariant::fromValue(amount), true, QVariant()});
        // An integer where the column holds text, a double where it holds money.
        QSqlQuery q = db.exec(QStringLiteral("SELECT 收费时间, 总收费金额, 收费标志, 收款方式 FROM 现金帐表 "
                                             "WHERE 单据编号 = ? AND 收费时间 >= ? AND 总收费金额 < ? AND 收款方式 IS NULL"),
                              {qlonglong(100000001), day, -0.5});
        QVERIFY(q.next());
        QCOMPARE(toDate(q.value(0)), day);
        QCOMPARE(Money::fromVariant(q.value(1)), amount);
        QVERIFY(toBool(q.value(2)));
        // The operator column gets the int 7, which is read back below as the text "7".
        db.exec(QStringLiteral("INSERT INTO 操作流水表 (发生时间, 业务内容, 操作员) VALUES (?, ?, ?)"), {at, QStringLiteral("x"), 7});
        QSqlQuery logged = db.exec(QStringLiteral("SELECT 发生时间, 操作员 FROM 操作流水表 WHERE 发生时间 = ?"), {at});
        QVERIFY(logged.next());
        QCOMPARE(toDateTime(logged.value(0)), at);
        QCOMPARE(logged.value(1).toString(), QStringLiteral("7"));
    }

    void statementWithLiteralsLeavesQuotesAndCommentsAlone_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");   // empty: sent as parameters instead
        QTest::newRow("quotes and comments") << QStringLiteral("SELECT '?', \"a?\" FROM t -- ?\nWHERE a = ? AND b = 'it''s ?'")
                                             << QVariantList{QStringLiteral("x'y")}
                                             << QStringLiteral("SELECT '?', \"a?\" FROM t -- ?\nWHERE a = 'x''y' AND b = 'it''s ?'");
        // The integer is written as quoted text, and an invalid QVariant becomes NULL.
        QTest::newRow("integer quoted, null") << QStringLiteral("UPDATE t SET a = ?, b = ?") << QVariantList{42, QVariant()}
                                              << QStringLiteral("UPDATE t SET a = '42', b = NULL");
        // A count mismatch, an unclosed quote or a byte array each give an empty result, meaning
        // the values are sent as parameters instead.
        QTest::newRow("too few values") << QStringLiteral("SELECT ?, ?") << QVariantList{1} << QString();
        QTest::newRow("too many values") << QStringLiteral("SELECT ?") << QVariantList{1, 2} << QString();
        QTest::newRow("unclosed quote") << QStringLiteral("SELECT 'a, ?") << QVariantList{1} << QString();
        QTest::newRow("bytes") << QStringLiteral("SELECT ?") << QVariantList{QByteArray("\x01")} << QString();
    }

    void statementWithLiteralsLeavesQuotesAndCommentsAlone()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);
        testsupport::TestDatabase t;
        // The connection's own driver is passed, so quoting follows the backend under test.
        QCOMPARE(statementWithLiterals(t.db().handle().driver(), sql, values), expected);
    }

    void failedSaveLeavesNothingBehind()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        bool thrown = false;
        try {
            // Leaving this scope without commit, here by the exception, undoes the transaction.
            Transaction tx(db);
            db.execWrite(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES (?)"), {QStringLiteral("保养")});
            db.execWrite(QStringLiteral("INSERT INTO 服务项目信息表 (服务项目类别, 服务项目名称) VALUES (?, ?)"),
                         {QStringLiteral("保养"), QStringLiteral("换机油")});
            // The same key again: the server refuses the third statement.
            db.execWrite(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES (?)"), {QStringLiteral("保养")});
            tx.commit();
        } catch (const DbError &e) {
            thrown = true;
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(thrown);
        QVERIFY(!db.inTransaction());
        // Both tables are empty: the two statements that succeeded before the failure were undone
        // as well.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 服务项目类别信息表")).toInt(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 服务项目信息表")).toInt(), 0);
        // The connection is usable again afterwards.
        db.execWrite(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES (?)"), {QStringLiteral("保养")});
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 服务项目类别信息表")).toInt(), 1);
    }

    // Writes whose answer nobody reads wait for the next statement that needs one (or the
    // commit) and then go together: in their order, with awkward text intact, and a
    // failure among them fails the transaction as it would have at once.
    void writesSentLaterKeepOrderTextAndFailures()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        // Dollar-quote markers, backslashes, question marks and semicolons that a batch of queued
        // statements must keep intact.
        const QStringList names = {QStringLiteral("O'Brien $$ \\ ?"), QStringLiteral("$jc_later$ 标记"), QStringLiteral("保养; 洗车")};
        {
            Transaction tx(db);
            for (const QString &n : names)
                db.execLater(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES (?)"), {n});
            // This UPDATE must run after the INSERT of names[2], or it would change nothing and
            // the row below would not exist.
            db.execLater(QStringLiteral("UPDATE 服务项目类别信息表 SET 服务项目类别 = ? WHERE 服务项目类别 = ?"),
                         {QStringLiteral("保养;洗车"), names[2]});
            // The scalar needs an answer, so the queue goes first; three rows show all inserts
            // arrived, and in order.
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 服务项目类别信息表")).toInt(), 3);
            db.execLater(QStringLiteral("INSERT INTO 服务项目信息表 (服务项目类别, 服务项目名称) VALUES (?, ?)"),
                         {QStringLiteral("保养;洗车"), QStringLiteral("换机油")});
            tx.commit();
        }
        // The second connection sees only committed rows.
        auto other = t.connect();
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 服务项目类别信息表 WHERE 服务项目类别 IN (?, ?, ?)"),
                               {names[0], names[1], QStringLiteral("保养;洗车")}).toInt(), 3);
        QCOMPARE(other->scalar(QStringLiteral("SELECT 服务项目类别 FROM 服务项目信息表")).toString(), QStringLiteral("保养;洗车"));

        // A duplicate among the queued writes: refused at the commit or at the next answer.
        for (const bool atCommit : {true, false}) {
            QString refusal;
            try {
                Transaction tx(db);
                db.execLater(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称) VALUES ('9901', ?)"), {QStringLiteral("新部门")});
                // names[0] was kept by the first block, so this insert is refused.
                db.execLater(QStringLiteral("INSERT INTO 服务项目类别信息表 (服务项目类别) VALUES (?)"), {names[0]});
                if (!atCommit)
                    db.scalar(QStringLiteral("SELECT COUNT(*) FROM 部门信息"));
                tx.commit();
            } catch (const DbError &e) {
                refusal = e.message();
            }
            QVERIFY2(!refusal.isEmpty(), atCommit ? "at the commit" : "at the next answer");
            QVERIFY(!db.inTransaction());
            // The department insert queued before the duplicate was not kept either.
            QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 部门信息 WHERE 部门名称 = ?"), {QStringLiteral("新部门")}).toInt(), 0);
        }
        // A transaction given up drops what it queued: the next one does not send it.
        try {
            Transaction tx(db);
            db.execLater(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称) VALUES ('9902', ?)"), {QStringLiteral("放弃的")});
            throw RuleError(QStringLiteral("放弃"));
        } catch (const RuleError &) {
        }
        {
            Transaction tx(db);
            // This transaction's trip must not carry the abandoned insert.
            writeJournal(db, QStringLiteral("之后的保存"), QStringLiteral("测试"));
            tx.commit();
        }
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 部门信息 WHERE 部门名称 = ?"), {QStringLiteral("放弃的")}).toInt(), 0);
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 操作流水表 WHERE 业务内容 = ?"), {QStringLiteral("之后的保存")}).toInt(), 1);
    }

    // The BEGIN, the queued writes and the next statement go together (and the last queue with
    // the COMMIT): whichever of them fails, its own error is what the save reports, and
    // nothing of the transaction is kept.
    void eachStatementOfATripFailsWithItsOwnError_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("words");
        QTest::newRow("queued write") << QStringLiteral("queued") << QStringLiteral("部门信息");
        QTest::newRow("statement after the queue") << QStringLiteral("statement") << QStringLiteral("jc_missing");
        QTest::newRow("second of statements sent together") << QStringLiteral("together") << QStringLiteral("jc_missing");
        QTest::newRow("queued write touching too few rows") << QStringLiteral("rows") << QStringLiteral("库存记录不见了");
        QTest::newRow("queued write with the commit") << QStringLiteral("queued at commit") << QStringLiteral("部门信息");
        QTest::newRow("commit") << QStringLiteral("commit") << QStringLiteral("jc_deferred");
        QTest::newRow("commit after a failure the save let pass") << QStringLiteral("caught") << QString();
    }
    void eachStatementOfATripFailsWithItsOwnError()
    {
        QFETCH(QString, failing);
        QFETCH(QString, words);
        testsupport::TestDatabase t;
        Db &db = t.db();
        auto other = t.connect();
        if (db.isSqlite() && (failing == QLatin1String("commit") || failing == QLatin1String("caught")))
            QSKIP("SQLite checks every constraint at once, and a failed statement leaves its transaction usable");
        if (failing == QLatin1String("commit")) {
            // A deferred unique constraint lets the duplicate rows in until COMMIT checks them, so
            // the failure belongs to the commit itself.
            db.exec(QStringLiteral("CREATE TABLE jc_deferred (k int CONSTRAINT jc_deferred_k UNIQUE DEFERRABLE INITIALLY DEFERRED)"));
        }
        const QString insertDept = QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称) VALUES (?, ?)");
        QString refusal;
        try {
            Transaction tx(db);
            db.execLater(insertDept, {QStringLiteral("9801"), QStringLiteral("先写的")});
            // A second 9801 collides with the first queued row.
            if (failing == QLatin1String("queued") || failing == QLatin1String("queued at commit"))
                db.execLater(insertDept, {QStringLiteral("9801"), QStringLiteral("重复的")});
            if (failing == QLatin1String("commit"))
                db.execLater(QStringLiteral("INSERT INTO jc_deferred (k) VALUES (1), (1)"));
            if (failing == QLatin1String("rows"))
                db.execLaterExpecting(QStringLiteral("UPDATE 部门信息 SET 部门地址 = ? WHERE 部门编号 IN ('9801', '9899')"),
                                      {QStringLiteral("地址")}, 2, QStringLiteral("仓库\"总库\"中有物品的库存记录不见了"));
            if (failing == QLatin1String("together"))
                db.execTogether({{QStringLiteral("SELECT COUNT(*) FROM 部门信息"), {}},
                                 {QStringLiteral("SELECT COUNT(*) - ? FROM jc_missing"), {1}}});
            // The failed read is caught and ignored. On PostgreSQL the transaction is then
            // unusable, so the commit must still fail; with words empty, any non-empty message
            // passes.
            if (failing == QLatin1String("caught")) {
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM 部门信息"));
                try {
                    db.scalar(QStringLiteral("SELECT COUNT(*) FROM jc_missing"));
                } catch (const DbError &) {
                }
            } else if (failing != QLatin1String("queued at commit") && failing != QLatin1String("commit")) {
                // The read forces the queue out with it. In the "statement" case it names the
                // missing table, so this statement fails and not the queue.
                db.scalar(QStringLiteral("SELECT COUNT(*) - ? FROM %1")
                              .arg(failing == QLatin1String("statement") ? QStringLiteral("jc_missing") : QStringLiteral("部门信息")),
                          {1});
            }
            // A write after the failure point, which must not be kept either.
            db.execLater(insertDept, {QStringLiteral("9802"), QStringLiteral("后写的")});
            tx.commit();
        } catch (const DbError &e) {
            refusal = e.message();
        }
        // The message must contain words of the failing statement: the table, the constraint, or
        // the text given to execLaterExpecting.
        QVERIFY2(!refusal.isEmpty() && refusal.contains(words), qPrintable(refusal));
        if (failing == QLatin1String("rows"))
            QCOMPARE(refusal, QStringLiteral("仓库\"总库\"中有物品的库存记录不见了"));
        QVERIFY(!db.inTransaction());
        // Neither 9801 nor 9802 was kept, whichever statement failed.
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 部门信息 WHERE 部门编号 IN ('9801', '9802')")).toInt(), 0);
        // The connection goes on as before.
        {
            Transaction tx(db);
            db.execLater(insertDept, {QStringLiteral("9803"), QStringLiteral("之后的")});
            // One row is expected and one is touched, so this message is never raised.
            db.execLaterExpecting(QStringLiteral("UPDATE 部门信息 SET 部门地址 = ? WHERE 部门编号 = ?"),
                                  {QStringLiteral("地址"), QStringLiteral("9803")}, 1, QStringLiteral("不会出现"));
            std::vector<QSqlQuery> both = db.execTogether(
                {{QStringLiteral("SELECT 部门地址 FROM 部门信息 WHERE 部门编号 = ?"), {QStringLiteral("9803")}},
                 {QStringLiteral("SELECT COUNT(*) FROM 部门信息 WHERE 部门编号 IN (?, ?)"), {QStringLiteral("9803"), QStringLiteral("9801")}}});
            QVERIFY(both[0].next() && both[1].next());
            QCOMPARE(both[0].value(0).toString(), QStringLiteral("地址"));
            QCOMPARE(both[1].value(0).toInt(), 1);
            tx.commit();
        }
        QCOMPARE(other->scalar(QStringLiteral("SELECT COUNT(*) FROM 部门信息 WHERE 部门编号 = '9803'")).toInt(), 1);
    }

    // A statement read in the round trip of the transaction's BEGIN and queued writes gives
    // the same rows, kinds of value and column names as one run on its own.
    void rowsReadInATripEqualRowsReadAlone()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        // On PostgreSQL, casts add numeric, bigint, smallint, typed NULLs, double, varchar, a
        // computed date and a comparison giving a bool.
        QString sql = QStringLiteral("SELECT ? AS 文本, ? AS 日期, ? AS 时间, ? AS 金额, ? AS 整数, ? AS 真假, NULL AS 空");
        if (!db.isSqlite())
            sql += QStringLiteral(", CAST(? AS numeric(12,4)) AS 小数, CAST(? AS bigint) AS 大数, CAST(? AS smallint) AS 小整数,"
                                  " CAST(NULL AS date) AS 空日期, CAST(NULL AS int) AS 空整数, CAST(? AS double precision) AS 浮点,"
                                  " CAST(? AS varchar(20)) AS 变长, DATE '2026-02-28' + 1 AS 算出的日期, now() = now() AS 相等");
        QVariantList values{QStringLiteral("O'Brien 引号 ?"), QDate(2026, 2, 28), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58)),
                            Money::parse(QStringLiteral("-12345678.9012")).toVariant(), 42, true};
        if (!db.isSqlite())
            values << QStringLiteral("3.1416") << qlonglong(9007199254740993LL) << 7 << 2.5 << QStringLiteral("湘A·12345");
        // Both one-off statements with their values written in: only the reader differs.
        const auto rowOf = [&] {
            QSqlQuery q = db.exec(sql, values);
            return q.next() ? std::optional<QSqlRecord>(q.record()) : std::nullopt;
        };
        const auto alone = rowOf();
        QVERIFY(alone);
        std::optional<QSqlRecord> inTrip;
        {
            Transaction tx(db);
            // With a write queued, the statement in rowOf travels in the same trip as BEGIN and
            // the queue.
            db.execLater(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称) VALUES ('9804', ?)"), {QStringLiteral("行")});
            inTrip = rowOf();
            tx.commit();
        }
        QVERIFY(inTrip);
        QCOMPARE(inTrip->count(), alone->count());
        for (int i = 0; i < alone->count(); ++i) {
            const QString name = alone->fieldName(i);
            QCOMPARE(inTrip->fieldName(i), name);
            // The type is checked apart from the value, because QVariant equality can hold across
            // numeric kinds.
            QVERIFY2(inTrip->value(i).metaType() == alone->value(i).metaType(),
                     qPrintable(name + u' ' + QString::fromLatin1(inTrip->value(i).typeName()) + u' '
                                + QString::fromLatin1(alone->value(i).typeName())));
            QCOMPARE(inTrip->value(i).isNull(), alone->value(i).isNull());
            QVERIFY2(inTrip->value(i) == alone->value(i), qPrintable(name + u' ' + inTrip->value(i).toString()));
        }
    }

    // On the server a queued lock is taken only when the queue goes: proof that it waits.
    void aQueuedWriteReachesTheServerWithTheNextAnswer()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        if (db.isSqlite())
            QSKIP("SQLite runs every write at once");
        auto other = t.connect();
        // Tries the lock from the second connection and releases it at once if taken, so the check
        // itself leaves no lock behind.
        const auto freeForOthers = [&] {
            const bool got = other->scalar(QStringLiteral("SELECT pg_try_advisory_lock(4711)")).toBool();
            if (got)
                other->scalar(QStringLiteral("SELECT pg_advisory_unlock(4711)"));
            return got;
        };
        Transaction tx(db);
        // pg_advisory_xact_lock holds until the transaction ends; while only queued, it has not
        // been taken.
        db.execLater(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {4711});
        QVERIFY(freeForOthers());
        // This statement needs an answer, so the queued lock goes with it.
        db.scalar(QStringLiteral("SELECT 1"));
        QVERIFY(!freeForOthers());
        tx.commit();
        // The commit ends the transaction, which frees the lock.
        QVERIFY(freeForOthers());
    }

    // A text that reaches the server too long for its column is refused in words naming
    // the column, on both backends, never with the server's text alone.
    void overlongTextIsRefusedNamingItsColumn_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        // 80 one-byte characters, beyond the 50-byte limit named in the expected messages.
        const QString x80(80, QLatin1Char('x'));
        QTest::newRow("insert") << "INSERT INTO 会员类别信息表 (会员类别, 会员描述) VALUES (?, ?)"
                                << QVariantList{QStringLiteral("金卡"), x80}
                                << "会员描述最长50个字节(25个汉字),请重新输入!" << "会员描述";
        // A literal 0 among the placeholders must not shift which value is matched to which
        // column.
        QTest::newRow("insert with a literal") << "INSERT INTO 托修单主表 (托修单编号, 审核标志, 车型) VALUES (?, 0, ?)"
                                               << QVariantList{QStringLiteral("000000000009"), x80}
                                               << "车型最长50个字节(25个汉字),请重新输入!" << "车型";
        // The over-long value is the second of three, so the column must be found by its place in
        // the SET list.
        QTest::newRow("update") << "UPDATE 部门信息 SET 部门电话 = ?, 部门名称 = ? WHERE 部门编号 = ?"
                                << QVariantList{QStringLiteral("020-1234"), x80, QStringLiteral("0000")}
                                << "部门名称最长50个字节(25个汉字),请重新输入!" << "部门名称";
    }
    void overlongTextIsRefusedNamingItsColumn()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QString, message);
        QFETCH(QString, field);
        testsupport::TestDatabase t;
        try {
            t.db().execWrite(sql, params);
            QFAIL("the server took the text");
        } catch (const DbError &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.field(), field);
            // The server's own text is kept apart from the message that is shown.
            QVERIFY(!e.serverText().isEmpty() && e.serverText() != e.message());
        }
        // The refused update left the head office's name as it was.
        QCOMPARE(t.db().scalar(QStringLiteral("SELECT 部门名称 FROM 部门信息 WHERE 部门编号 = '0000'")).toString(),
                 kHeadOfficeName);
    }

    // The checks of a row before its write: the first text too wide for its column, by
    // the label of its box; values of other columns pass.
    void rowIsCheckedAgainstItsColumns()
    {
        const QStringList columns{QStringLiteral("物品名称"), QStringLiteral("参考进货价"), QStringLiteral("条形码")};
        // Only 物品名称 has a label; a column without one is named by itself, as 条形码 is in the third
        // case.
        const QHash<QString, QString> labels{{QStringLiteral("物品名称"), QStringLiteral("物品全称")}};
        const auto refusal = [&](const QVariantList &values) {
            try {
                requireColumnWidths(QStringLiteral("物品信息表"), columns, values, labels);
            } catch (const RuleError &e) {
                return e.message() + QLatin1Char('|') + e.field();
            }
            return QString();
        };
        // 25 two-byte characters make 50 bytes and 24 digits make 24 bytes, both at their limits,
        // so nothing is refused; the price is not checked for width.
        QCOMPARE(refusal({QString(25, QChar(0x6CB9)), 12.5, QString(24, QLatin1Char('6'))}), QString());
        // 26 characters make 52 bytes. Both the name and the code are too wide, but only the first
        // is reported.
        QCOMPARE(refusal({QString(26, QChar(0x6CB9)), 12.5, QString(30, QLatin1Char('6'))}),
                 QStringLiteral("物品全称最长50个字节(25个汉字),请重新输入!|物品全称"));
        QCOMPARE(refusal({QStringLiteral("机油"), 12.5, QString(25, QLatin1Char('6'))}),
                 QStringLiteral("条形码最长24个字节(12个汉字),请重新输入!|条形码"));
        // An unknown column throws logic_error, not the RuleError used for user input.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 requireColumnWidths(QStringLiteral("物品信息表"), {QStringLiteral("没有的列")}, {QString()}));
    }

    // The program's connection needs an existing database of this schema: a missing
    // SQLite file is not created, an empty or foreign one is refused.
    void programOpensOnlyADatabaseOfThisSchema_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("missing file") << "missing" << false;
        QTest::newRow("empty file") << "empty" << false;
        QTest::newRow("other tables") << "other" << false;
        QTest::newRow("blank database") << "blank" << true;
    }
    void programOpensOnlyADatabaseOfThisSchema()
    {
        if (testsupport::testBackend() != Backend::Sqlite)
            QSKIP("SQLite files; the PostgreSQL case is emptyServerDatabaseIsRefused");
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        ConnectionSettings s;
        // The file is placed in a subdirectory, so the "missing" case can check that nothing at
        // all appears there.
        s.sqliteFile = dir.filePath(QStringLiteral("sub/ve0z160_db.sqlite"));
        QDir().mkpath(dir.filePath(QStringLiteral("sub")));
        if (kind == QLatin1String("empty")) {
            QFile f(s.sqliteFile);
            // Opening for writing creates a zero-byte file.
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("other")) {
            // Create mode gives a database holding only a foreign table.
            Db db(s, OpenMode::Create);
            db.exec(QStringLiteral("CREATE TABLE foo (a INTEGER)"));
        } else if (kind == QLatin1String("blank")) {
            Db db(s, OpenMode::Create);
            createBlankDatabase(db);
        }
        try {
            const std::unique_ptr<Db> db = openDatabase(s);
            QVERIFY(opens);
            QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM 部门信息")).toInt(), 1);
        } catch (const DbError &e) {
            QVERIFY2(!opens, qPrintable(e.message()));
        }
        if (kind == QLatin1String("missing")) {
            // Construction without a mode throws on a missing file and must not leave a file
            // behind.
            QVERIFY_THROWS_EXCEPTION(DbError, Db{s});
            QVERIFY(!QFileInfo::exists(s.sqliteFile));
            QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files), QStringList());
            Db created(s, OpenMode::Create);    // creating and restoring still may
            QVERIFY(QFileInfo::exists(s.sqliteFile));
        }
    }

    void emptyServerDatabaseIsRefused()
    {
        if (testsupport::testBackend() != Backend::Postgres)
            QSKIP("a PostgreSQL database");
        ConnectionSettings s = testsupport::pgServer();
        // The process id keeps this database name apart from other runs.
        s.database = QStringLiteral("jc_empty_%1").arg(QCoreApplication::applicationPid());
        // Dropped first in case an earlier run left it behind, and dropped again before the
        // comparison so a failed check does not leave it.
        pgDropDatabase(s);
        pgCreateDatabase(s);
        QString refusal;
        try {
            openDatabase(s);
        } catch (const DbError &e) {
            refusal = e.message();
        }
        pgDropDatabase(s);
        QCOMPARE(refusal, QStringLiteral("数据库 %1 中没有本系统的数据表").arg(s.describe()));
    }

    void moneyArithmeticIsExact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("cents");
        QTest::newRow("plain") << "123.45" << "123.4500" << "123.45";
        // 0.00005 rounds up to 0.0001 at four decimals, and to 0.00 at cents.
        QTest::newRow("round up 5th") << "0.00005" << "0.0001" << "0.00";
        // -8.205 rounds away from zero to -8.21.
        QTest::newRow("negative") << "-8.205" << "-8.2050" << "-8.21";
        QTest::newRow("grouped") << "1,234,567.8" << "1234567.8000" << "1234567.80";
        QTest::newRow("zero") << "0" << "0.0000" << "0.00";
    }
    void moneyArithmeticIsExact()
    {
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        QFETCH(QString, cents);
        bool ok = false;
        const Money m = Money::parse(text, &ok);
        QVERIFY(ok);
        QCOMPARE(m.toDecimalString(), decimal);
        QCOMPARE(m.toString2(), cents);
        // With doubles, 0.1 + 0.2 is not exactly 0.3, but the converted amounts add up exactly.
        QCOMPARE(Money::fromDouble(0.1) + Money::fromDouble(0.2), Money::parse(QStringLiteral("0.3")));
        // The double nearest 2.675 lies just below it, yet the amount rounds to 2.68 as its text
        // reads.
        QCOMPARE(Money::fromDouble(2.675).roundedToCents().toString2(), QStringLiteral("2.68"));
        // Rounding the extreme unit counts must not overflow into the opposite sign.
        QVERIFY(Money::fromUnits(INT64_MAX).roundedToCents() > Money());
        QVERIFY(Money::fromUnits(INT64_MIN).roundedToCents() < Money());
    }
    // A double read from a database becomes the amount a person reads in its shortest
    // text, whichever way the conversion takes: whole ten-thousandths with binary noise,
    // more decimals (rounded half away from zero), large and negative figures.
    void moneyFromDoubleReadsLikeItsText()
    {
        // The reference value: the double's 15-significant-digit text, parsed as an amount.
        const auto byText = [](double v) { return Money::parse(QString::number(v, 'g', 15)); };
        // The fixed seed makes every run check the same values.
        QRandomGenerator rng(7);
        for (int i = 0; i < 200000; ++i) {
            // Units from -1e9 to 1e9 - 1, read as ten-thousandths: amounts up to about ±100000.
            const int64_t units = int64_t(rng.bounded(2000000000)) - 1000000000;
            // A power of ten from 1 to 100000 widens the range of magnitudes.
            const double scale = std::pow(10.0, rng.bounded(6));
            // Dividing by 1e7 or 1e5 gives more than four decimals, 3/7 gives a repeating
            // fraction, and the fixed values sit on rounding edges such as -0.285 and 0.00005.
            for (double v : {double(units) / 10000.0, double(units) / 10000.0 * scale, double(units) / 1e7, double(units) / 100000.0,
                             double(units) / 10000.0 * 3.0 / 7.0, -0.285, 0.00005, 0.28499, 99999999.99995})
                if (Money::fromDouble(v) != byText(v))
                    QFAIL(qPrintable(QStringLiteral("%1: %2 against %3").arg(v, 0, 'g', 17)
                                         .arg(Money::fromDouble(v).toDecimalString(), byText(v).toDecimalString())));
        }
    }
};

JC_TEST_MAIN(DbTest)
#include "tst_db.moc"
