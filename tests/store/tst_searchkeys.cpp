// Pinyin initials and the search keys kept beside the named rows.
#include "store/listquery.h"
#include "store/pinyin.h"
#include "store/querymodel.h"
#include "store/rowinsert.h"
#include "store/schema.h"
#include "store/searchkeys.h"
#include "store/upgrade.h"
#include "tests/support/fixtures.h"
#include "tests/support/olderschema.h"
#include "tests/support/searchkeycheck.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <algorithm>
#include <QSqlQuery>
#include <QTest>

using namespace store;

namespace {

void addCustomerRow(Db &db, const QString &plate, const QString &name, const QString &phone = {}, const QString &mobile = {})
{
    db.execWrite(QStringLiteral("INSERT INTO 客户信息表 (车牌号码, 客户姓名, 联系电话, 手机号码) VALUES (?, ?, ?, ?)"),
                 {plate, name, phone, mobile});
}

// The plates a typed text finds among the customers.
QStringList platesFound(Db &db, const QString &text)
{
    return testsupport::listColumn(db, typedList(db, SearchKind::Customer, text, QStringLiteral("t.车牌号码")),
                                   QStringLiteral("车牌号码"));
}

} // namespace

class SearchKeysTest : public QObject {
    Q_OBJECT
private slots:
    void initialsOfNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("goods") << QStringLiteral("机油") << QStringLiteral("jy");
        QTest::newRow("longer") << QStringLiteral("空气滤清器") << QStringLiteral("kqlqq");
        QTest::newRow("polyphonic by its neighbour") << QStringLiteral("重庆") << QStringLiteral("cq");
        QTest::newRow("polyphonic, ICU's common reading") << QStringLiteral("银行") << QStringLiteral("yx");
        QTest::newRow("长 as in 长沙, not ICU's zhǎng") << QStringLiteral("长安CS75") << QStringLiteral("cacs75");
        QTest::newRow("调 as in 空调, not ICU's diào") << QStringLiteral("空调滤芯") << QStringLiteral("ktlx");
        QTest::newRow("syllables of a word ICU joins") << QStringLiteral("本田离合器") << QStringLiteral("btlhq");
        QTest::newRow("Latin and digits stay, lower case") << QStringLiteral("张三ABC123") << QStringLiteral("zsabc123");
        QTest::newRow("signs and blanks left out") << QStringLiteral("美孚1号 5W-40") << QStringLiteral("mf1h5w40");
        QTest::newRow("full-width letters and digits") << QStringLiteral("ＡＢｃ１２３机油") << QStringLiteral("abc123jy");
        QTest::newRow("plate") << QStringLiteral("湘A12345") << QStringLiteral("xa12345");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
    }

    void initialsOfNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(pinyinInitials(name), initials);
    }

    // Typed text finds by any part of the plate, name, phones or initials, without case and
    // with full-width letters and digits as half-width; '%' is a character.
    void typedTextFindsByColumnsAndInitials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("plates");
        QTest::newRow("initials, beginning") << QStringLiteral("wj") << QStringList{QStringLiteral("湘A00001")};
        QTest::newRow("initials, any part") << QStringLiteral("jj") << QStringList{QStringLiteral("湘A00001")};
        QTest::newRow("initials, upper case") << QStringLiteral("WJJ") << QStringList{QStringLiteral("湘A00001")};
        QTest::newRow("initials, full width") << QStringLiteral("ｗｊｊ") << QStringList{QStringLiteral("湘A00001")};
        QTest::newRow("phone, last four") << QStringLiteral("5678")
                                          << QStringList{QStringLiteral("湘A00001"), QStringLiteral("湘B00002")};
        QTest::newRow("plate, any part") << QStringLiteral("b000") << QStringList{QStringLiteral("湘B00002")};
        QTest::newRow("name, Chinese") << QStringLiteral("建军") << QStringList{QStringLiteral("湘A00001")};
        QTest::newRow("Chinese is no initials") << QStringLiteral("机加") << QStringList{};
        QTest::newRow("mobile") << QStringLiteral("139") << QStringList{QStringLiteral("湘A00001")};
        QTest::newRow("percent is a character") << QStringLiteral("%") << QStringList{QStringLiteral("湘C00003")};
        QTest::newRow("blank: everyone") << QStringLiteral(" ")
                                         << QStringList{QStringLiteral("湘A00001"), QStringLiteral("湘B00002"),
                                                        QStringLiteral("湘C00003")};
    }

    void typedTextFindsByColumnsAndInitials()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, plates);
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCustomerRow(db, QStringLiteral("湘A00001"), QStringLiteral("王建军"), QStringLiteral("0731-2345678"),
                       QStringLiteral("13912345678"));
        addCustomerRow(db, QStringLiteral("湘B00002"), QStringLiteral("李明"), QStringLiteral("0731-5678"));
        addCustomerRow(db, QStringLiteral("湘C00003"), QStringLiteral("百分%之百"), QStringLiteral("110"));
        QCOMPARE(syncAllSearchKeys(db), 3);
        QCOMPARE(platesFound(db, text), plates);
    }

    // Rows written, renamed and deleted behind the keys' back (an older program, a bulk load):
    // one sync puts the keys right; a second finds nothing to do.
    void syncMendsKeysOfChangedRows()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCustomerRow(db, QStringLiteral("湘A00001"), QStringLiteral("王建军"));
        addCustomerRow(db, QStringLiteral("湘A00002"), QString());
        db.execWrite(QStringLiteral("INSERT INTO 服务项目信息表 (服务项目类别, 服务项目名称) VALUES (?, ?), (?, ?)"),
                     {QStringLiteral("保养"), QStringLiteral("换机油"), QStringLiteral("快修"), QStringLiteral("换机油")});
        QCOMPARE(syncAllSearchKeys(db), 3);   // one key for the item name in two categories
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 客户姓名 = ? WHERE 车牌号码 = ?"), {QStringLiteral("李明"), QStringLiteral("湘A00001")});
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 联系电话 = ? WHERE 车牌号码 = ?"), {QStringLiteral("555"), QStringLiteral("湘A00001")});
        db.execWrite(QStringLiteral("DELETE FROM 客户信息表 WHERE 车牌号码 = ?"), {QStringLiteral("湘A00002")});
        QVERIFY(!testsupport::searchKeyFaults(db).isEmpty());
        QCOMPARE(syncSearchKeys(db, SearchKind::Customer), 1);
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(platesFound(db, QStringLiteral("lm")), QStringList{QStringLiteral("湘A00001")});
        QCOMPARE(platesFound(db, QStringLiteral("wjj")), QStringList());
        QCOMPARE(platesFound(db, QStringLiteral("555")), QStringList{QStringLiteral("湘A00001")});
        QCOMPARE(syncAllSearchKeys(db), 0);
        // A phone changed behind the keys' back: the search text is made again.
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 联系电话 = ? WHERE 车牌号码 = ?"), {QStringLiteral("777"), QStringLiteral("湘A00001")});
        QCOMPARE(syncAllSearchKeys(db), 0);
        QCOMPARE(platesFound(db, QStringLiteral("777")), QStringList{QStringLiteral("湘A00001")});
        // A service item's key stays while another category still holds the name.
        db.execWrite(QStringLiteral("DELETE FROM 服务项目信息表 WHERE 服务项目类别 = ?"), {QStringLiteral("保养")});
        dropSearchKey(db, SearchKind::ServiceItem, QStringLiteral("换机油"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        db.execWrite(QStringLiteral("DELETE FROM 服务项目信息表"));
        dropSearchKey(db, SearchKind::ServiceItem, QStringLiteral("换机油"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
    }

    // A shop's database from before the keys: the upgrade makes the table and a key for every
    // row there is, and the initials find at once.
    void anOlderDatabaseGetsKeysForEveryRow()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCustomerRow(db, QStringLiteral("湘A00001"), QStringLiteral("王建军"));
        db.execWrite(QStringLiteral("INSERT INTO 物品信息表 (物品编号, 物品名称) VALUES (?, ?)"),
                     {QStringLiteral("1010001"), QStringLiteral("机油")});
        db.execWrite(QStringLiteral("INSERT INTO 供销商信息表 (供销商编号, 供销商名称) VALUES (?, ?)"),
                     {QStringLiteral("100001"), QStringLiteral("长沙汽配城")});
        testsupport::makeOlderSchema(db, 10);
        QVERIFY(!databaseTables(db).contains(kSearchKeys));
        QVERIFY(checkSchema(db, SchemaAge::CurrentOrOlder).isEmpty());
        QCOMPARE(upgradeSchema(db), (QStringList{QStringLiteral("检索简拼表 (客户、物品、供销商、服务项目的拼音首字母)"),
                                                 QStringLiteral("现金帐表日累计、车辆保养估算无客户 表"),
                                                 QStringLiteral("检索简拼表 三元组索引 (SQLite FTS5 检索三元组, PostgreSQL pg_trgm)"),
                                                 QStringLiteral("权限: 客户资料导入"),
                                                 QStringLiteral("检索简拼表 一两个字的查找 (SQLite 检索三元组词, PostgreSQL 检索短片索引)"),
                                                 QStringLiteral("客户提醒日累计 表"), QStringLiteral("检索简拼表 长、调 按常用读音"),
                                                     QStringLiteral("业务流水分类月末累计、业务流水累计 表"),
                                                 QStringLiteral("检索简拼表 后片索引 (PostgreSQL)"),
                                                 QStringLiteral("业务流水年末累计 表"),
                                                 QStringLiteral("检索简拼表 后片三元组 (SQLite)"),
                                                 QStringLiteral("检索简拼表 三元组按种类分段 (SQLite)"), QStringLiteral("检索短片 函数 (PostgreSQL)")}));
        QVERIFY(checkSchema(db).isEmpty());
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(db.scalar(QStringLiteral("SELECT 简拼 FROM 检索简拼表 WHERE 种类 = ? AND 编号 = ?"),
                           {QStringLiteral("物品"), QStringLiteral("1010001")}).toString(),
                 QStringLiteral("jy"));
        QCOMPARE(platesFound(db, QStringLiteral("wjj")), QStringList{QStringLiteral("湘A00001")});
    }

    // The trigram index changes how the rows are found, never which: the same plates in the
    // same order with and without it, for texts shorter than a trigram too (one or two
    // characters at a text's start, middle and end: the keys end in the initials).
    void trigramsFindTheSameRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        const std::pair<const char *, int> cases[] = {
            {"w", 20}, {"wj", 20}, {"wjj", 20}, {"5678", 16}, {"0731-", 30}, {"湘a", 30}, {"湘A0000", 10}, {"建军", 20},
            {"王建军|", 20}, {"ＷＪＪ", 20}, {"%之", 10}, {"a'b", 1}, {"\"x", 1}, {"___", 0}, {"zqxj", 0},
            {"13912345678", 15},
            {"湘", 32}, {"王", 20}, {"建", 20}, {"军", 20}, {"j", 20}, {"jj", 20}, {"fz", 10}, {"zb", 10}, {"b", 12},
            {"ab", 2}, {"修_", 1}, {"_", 1}, {"%", 10}, {"7", 30}, {"79", 1}, {"56", 30}, {"ｗ", 20}, {"ＡＢ", 2},
            {"庞", 0}, {"qz", 0}, {"'", 1}, {"\"", 1}};
        for (const auto &[text, found] : cases)
            QTest::newRow(text) << QString::fromUtf8(text) << found;
    }

    void trigramsFindTheSameRows()
    {
        QFETCH(QString, text);
        QFETCH(int, found);
        testsupport::TestDatabase t;
        Db &db = t.db();
        QVERIFY(hasSearchTrigrams(db));
        for (int i = 0; i < 30; ++i)
            addCustomerRow(db, QStringLiteral("湘A%1").arg(i, 5, 10, QLatin1Char('0')),
                           i % 3 ? QStringLiteral("王建军") : QStringLiteral("百分%之百"), QStringLiteral("0731-%1").arg(5670 + i),
                           i % 2 ? QStringLiteral("13912345678") : QString());
        addCustomerRow(db, QStringLiteral("湘B\"X'1"), QStringLiteral("a'b"));
        addCustomerRow(db, QStringLiteral("湘C00001"), QStringLiteral("AB汽修_"));
        syncAllSearchKeys(db);
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        const QStringList with = platesFound(db, text);
        QCOMPARE(with.size(), found);
        testsupport::dropSearchTrigrams(db);
        QVERIFY(!hasSearchTrigrams(db));
        QCOMPARE(platesFound(db, text), with);
    }

    // The trigram table holds every kind's texts: each kind finds its own rows through it,
    // however many keys of other kinds hold the text, the plain statement's rows; also after
    // the upgrade from the version whose table numbered its rows with every kind in one run.
    void everyKindFindsItsOwnRows_data()
    {
        QTest::addColumn<int>("olderVersion");
        QTest::newRow("this version") << 0;
        QTest::newRow("upgraded from the rows numbered in one run") << 21;
    }

    void everyKindFindsItsOwnRows()
    {
        QFETCH(int, olderVersion);
        testsupport::TestDatabase t;
        Db &db = t.db();
        QList<QVariantList> customers, goods;
        for (int i = 0; i < 60; ++i)
            customers.append({QStringLiteral("湘B7%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("李明"),
                              i % 3 ? QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')) : QString()});
        insertRows(db, QStringLiteral("客户信息表"), {QStringLiteral("车牌号码"), QStringLiteral("客户姓名"), QStringLiteral("手机号码")}, customers);
        for (int i = 0; i < 40; ++i)
            goods.append({QStringLiteral("101%1").arg(i, 4, 10, QLatin1Char('0')), i % 4 ? QStringLiteral("机油") : QStringLiteral("湘B7专用滤芯"),
                          QStringLiteral("69%1").arg(i % 2 ? 100000 + i : 500000 + i)});
        insertRows(db, QStringLiteral("物品信息表"), {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("条形码")}, goods);
        insertRows(db, QStringLiteral("供销商信息表"), {QStringLiteral("供销商编号"), QStringLiteral("供销商名称"), QStringLiteral("联系电话")},
                   {{QStringLiteral("100001"), QStringLiteral("湘B7车行"), QStringLiteral("0731-0001000")},
                    {QStringLiteral("100002"), QStringLiteral("长沙汽配城"), QStringLiteral("0731-5678")}});
        insertRows(db, QStringLiteral("服务项目信息表"), {QStringLiteral("服务项目类别"), QStringLiteral("服务项目名称")},
                   {{QStringLiteral("保养"), QStringLiteral("湘B7年检代办")}, {QStringLiteral("快修"), QStringLiteral("换机油")}});
        syncAllSearchKeys(db);
        if (olderVersion > 0) {
            testsupport::makeOlderSchema(db, olderVersion);
            // (PostgreSQL keeps no such table: nothing to number.)
            QCOMPARE(testsupport::searchKeyFaults(db).isEmpty(), !db.isSqlite());
            upgradeSchema(db);
        }
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        const QString plain = QStringLiteral("SELECT k.编号 FROM 检索简拼表 k WHERE k.种类 = ? AND %1 > 0 ORDER BY k.编号")
                                  .arg(db.isSqlite() ? QStringLiteral("instr(k.检索, ?)") : QStringLiteral("strpos(k.检索, ?)"));
        QStringList differing;
        for (SearchKind kind : kSearchKinds)
            for (const char *typed : {"湘b7", "b70", "000", "0001", "690", "机油", "李明", "明", "7", "zqxj", "湘"}) {
                const QString text = QString::fromUtf8(typed);
                const QStringList expected = testsupport::listColumn(db, {plain, {searchKindName(kind), text}}, QStringLiteral("编号"));
                const QStringList found = testsupport::listColumn(db, typedList(db, kind, text, QStringLiteral("k.编号")), QStringLiteral("编号"));
                if (found != expected)
                    differing << QStringLiteral("%1 %2: %3 rows, the plain statement %4").arg(searchKindName(kind), text).arg(found.size()).arg(expected.size());
            }
        QCOMPARE(differing, QStringList());
    }

    // A frequent text whose matches all come after many keys that do not hold it (plates
    // 湘B after 湘A) is read from where they begin; the rows are the plain statement's, also
    // where a key before them holds the text elsewhere (a name), or a code is in lower case.
    void lateMatchesFindTheSameRows_data()
    {
        QTest::addColumn<QString>("elsewhere");   // the plate of a customer whose name holds "湘b0_%"
        QTest::addColumn<int>("namesBefore");     // how many of the 湘A customers' names hold it too
        QTest::newRow("the text only in plates") << QString() << 0;
        QTest::newRow("in a name before them") << QStringLiteral("湘A00500x") << 0;
        QTest::newRow("in a name after them") << QStringLiteral("湘C00001") << 0;
        // more keys holding it after their first character than are read for the bound
        QTest::newRow("in many names before them") << QString() << 1100;
    }

    void lateMatchesFindTheSameRows()
    {
        QFETCH(QString, elsewhere);
        QFETCH(int, namesBefore);
        testsupport::TestDatabase t;
        Db &db = t.db();
        // More plates 湘B than the trigram index answers for, after more 湘A than are worth reading.
        QList<QVariantList> rows;
        for (int i = 0; i < 1200; ++i)
            rows.append({QStringLiteral("湘A%1").arg(i, 5, 10, QLatin1Char('0')), i < namesBefore ? QStringLiteral("湘b0_%车行") : QStringLiteral("王建军")});
        for (int i = 0; i < 2100; ++i)
            rows.append({QStringLiteral("湘B%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("李明")});
        rows.append({QStringLiteral("湘b00100"), QStringLiteral("李明")});
        if (!elsewhere.isEmpty())
            rows.append({elsewhere, QStringLiteral("湘b0_%车行")});
        insertRows(db, QStringLiteral("客户信息表"), {QStringLiteral("车牌号码"), QStringLiteral("客户姓名")}, rows);
        syncAllSearchKeys(db);
        // The plain statement: every key in code order, each tested.
        const QString plain = QStringLiteral("SELECT t.车牌号码 FROM 检索简拼表 k JOIN 客户信息表 t ON t.车牌号码 = k.编号 "
                                             "WHERE k.种类 = ? AND %1 ORDER BY k.编号")
                                  .arg(db.isSqlite() ? QStringLiteral("instr(k.检索, ?) > 0") : QStringLiteral("strpos(k.检索, ?) > 0"));
        const auto sameAsPlain = [&] {
            for (const char *typed : {"湘b", "湘B", "湘b0", "湘B0", "湘b1", "湘b00012", "b0", "湘", "湘c", "湘z", "zqxj", "%", "_", "湘b|",
                                      "湘b0_", "湘b0|", "a", "李明", "湘b0_%", "b0_", "0_"}) {
                const QString text = QString::fromUtf8(typed);
                const QStringList expected = testsupport::listColumn(
                    db, {plain, {searchKindName(SearchKind::Customer), foldedSearchText(text)}}, QStringLiteral("车牌号码"));
                if (platesFound(db, text) != expected)
                    return QStringLiteral("%1: %2 rows, the plain statement %3").arg(text).arg(platesFound(db, text).size()).arg(expected.size());
            }
            return QString();
        };
        QCOMPARE(sameAsPlain(), QString());
        // Read as a list reads it (PostgreSQL: a cursor planned for its first rows), past its first page.
        for (const char *typed : {"湘b0", "b0", "李明", "湘"}) {
            const ListQuery q = typedList(db, SearchKind::Customer, QString::fromUtf8(typed), QStringLiteral("t.车牌号码"));
            QueryModel list(db);
            list.run(q.sql, q.params);
            list.fetchAll();
            QStringList listed;
            for (int r = 0; r < list.rowCount(); ++r)
                listed << list.data(list.index(r, 0)).toString();
            QCOMPARE(listed, platesFound(db, QString::fromUtf8(typed)));
        }
        QCOMPARE(platesFound(db, QStringLiteral("湘b0")).size(), 2101 + (elsewhere.isEmpty() ? 0 : 1) + namesBefore);
        // Read from the first of them, not along the 1,200 keys before.
        const auto fromFirstOfThem = [&db](const char *typed, const char *least) {
            return typedList(db, SearchKind::Customer, QString::fromUtf8(typed), QStringLiteral("t.*")).params.contains(QString::fromUtf8(least));
        };
        if (elsewhere.isEmpty() && namesBefore == 0)
            QVERIFY(fromFirstOfThem("湘b0", "湘B0") && fromFirstOfThem("湘b", "湘B"));
        // A customer renamed so that the name holds the text, before them: the writers keep what
        // the bound is read from, and the rows stay the plain statement's.
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 客户姓名 = ? WHERE 车牌号码 = ?"), {QStringLiteral("车行湘b0"), QStringLiteral("湘A00010")});
        keepSearchKey(db, SearchKind::Customer, QStringLiteral("湘A00010"), QStringLiteral("车行湘b0"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(sameAsPlain(), QString());
        QVERIFY(platesFound(db, QStringLiteral("湘b0")).contains(QStringLiteral("湘A00010")));
    }

    // A shop's database of the version before: the step makes the short texts' index and the
    // trigram rows again, finds as before, and runs twice without harm.
    void shortTextsAfterTheUpgrade()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCustomerRow(db, QStringLiteral("湘A00001"), QStringLiteral("王建军"));
        addCustomerRow(db, QStringLiteral("湘A00002"), QStringLiteral("李明"), QStringLiteral("0731-5678"));
        syncAllSearchKeys(db);
        testsupport::makeOlderSchema(db, 14);
        QCOMPARE(upgradeSchema(db).size(), qsizetype(Schema::version - 14));   // this step and any later
        for (int run = 0; run < 2; ++run) {
            if (run == 1)
                testsupport::runUpgradeStepAgain(db, 15);
            QVERIFY(checkSchema(db).isEmpty());
            QVERIFY(hasSearchTrigrams(db));
            QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
            QCOMPARE(platesFound(db, QStringLiteral("军")), QStringList{QStringLiteral("湘A00001")});
            QCOMPARE(platesFound(db, QStringLiteral("lm")), QStringList{QStringLiteral("湘A00002")});
            QCOMPARE(platesFound(db, QStringLiteral("78")), QStringList{QStringLiteral("湘A00002")});
            QCOMPARE(platesFound(db, QStringLiteral("a0")), (QStringList{QStringLiteral("湘A00001"), QStringLiteral("湘A00002")}));
        }
    }

    // PostgreSQL's short pieces of a search text are each of its characters and each pair of
    // neighbours, whatever its length and characters (one outside the BMP counts as one).
    void shortPiecesOfAText_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text : {"", "a", "ab", "abc", "abcd", "aaaa", "湘a00001|王建军|0731-5678||wjj", "a\nb", "%_'\"\\",
                                 "\xF0\xA0\x80\x80b\xF0\xA0\x80\x81", "  |"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }

    void shortPiecesOfAText()
    {
        QFETCH(QString, text);
        testsupport::TestDatabase t;
        Db &db = t.db();
        if (db.isSqlite())
            QSKIP("PostgreSQL's index of the pieces");
        const std::u32string chars = text.toStdU32String();
        QStringList expected;
        for (size_t i = 0; i < chars.size(); ++i) {
            expected << QString::fromUcs4(&chars[i], 1);
            if (i + 1 < chars.size())
                expected << QString::fromUcs4(&chars[i], 2);
        }
        expected.removeDuplicates();
        std::sort(expected.begin(), expected.end());
        const auto pieces = [&db, &text] {
            QStringList found;
            QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT unnest(检索短片(?))"), {text});
            while (q.next())
                found << q.value(0).toString();
            std::sort(found.begin(), found.end());
            return found;
        };
        QCOMPARE(pieces(), expected);
        // The older program's function gave the same pieces, so its indexes stay valid.
        testsupport::makeOlderSchema(db, 22);
        QCOMPARE(pieces(), expected);
    }

    // The step gives the function its new body over indexes the older one made: texts of one
    // and two characters find the same keys, old and new ones.
    void shortPiecesAfterTheUpgrade()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        testsupport::makeOlderSchema(db, 22);
        addCustomerRow(db, QStringLiteral("湘A00001"), QStringLiteral("王建军"));
        addCustomerRow(db, QStringLiteral("湘A00002"), QStringLiteral("李明"), QStringLiteral("0731-5678"));
        syncAllSearchKeys(db);
        QCOMPARE(upgradeSchema(db).size(), qsizetype(Schema::version - 22));
        QVERIFY(checkSchema(db).isEmpty());
        addCustomerRow(db, QStringLiteral("湘A00003"), QStringLiteral("王明"));
        keepSearchKey(db, SearchKind::Customer, QStringLiteral("湘A00003"), QStringLiteral("王明"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(platesFound(db, QStringLiteral("王")), (QStringList{QStringLiteral("湘A00001"), QStringLiteral("湘A00003")}));
        QCOMPARE(platesFound(db, QStringLiteral("明")), (QStringList{QStringLiteral("湘A00002"), QStringLiteral("湘A00003")}));
        QCOMPARE(platesFound(db, QStringLiteral("78")), QStringList{QStringLiteral("湘A00002")});
        QCOMPARE(platesFound(db, QStringLiteral("jj")), QStringList{QStringLiteral("湘A00001")});
    }

    // Keys made by an older program with ICU's readings of 长 and 调 are made again.
    void commonReadingsAfterTheUpgrade()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCustomerRow(db, QStringLiteral("湘A00003"), QStringLiteral("长沙汽运"));
        db.execWrite(QStringLiteral("INSERT INTO 物品信息表 (物品编号, 物品名称) VALUES (?, ?)"),
                     {QStringLiteral("1010002"), QStringLiteral("空调滤芯")});
        syncAllSearchKeys(db);
        // As the older program wrote them: ICU's zhǎng and diào.
        db.execWrite(QStringLiteral("UPDATE 检索简拼表 SET 简拼 = CASE 种类 WHEN '客户' THEN 'zsqy' ELSE 'kdlx' END, 检索 = NULL "
                                    "WHERE 编号 IN ('湘A00003', '1010002')"));
        syncAllSearchKeys(db);
        QCOMPARE(platesFound(db, QStringLiteral("zsqy")), QStringList{QStringLiteral("湘A00003")});
        QVERIFY(!testsupport::searchKeyFaults(db).isEmpty());
        testsupport::makeOlderSchema(db, 16);
        QCOMPARE(upgradeSchema(db).size(), qsizetype(Schema::version - 16));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(platesFound(db, QStringLiteral("csqy")), QStringList{QStringLiteral("湘A00003")});
        QCOMPARE(platesFound(db, QStringLiteral("zsqy")), QStringList());
        QCOMPARE(db.scalar(QStringLiteral("SELECT 简拼 FROM 检索简拼表 WHERE 编号 = '1010002'")).toString(), QStringLiteral("ktlx"));
    }

    // A restore leaves the trigram index and its extension out of a dump's table of contents.
    void trigramEntriesOfADump_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("trigram");
        QTest::newRow("extension") << "2; 3079 16385 EXTENSION - pg_trgm " << true;
        QTest::newRow("its comment") << "4210; 0 0 COMMENT - EXTENSION pg_trgm " << true;
        QTest::newRow("the index") << "3990; 1259 17020 INDEX public ix_检索简拼表_三元组 postgres" << true;
        QTest::newRow("the index, no owner") << "3990; 1259 17020 INDEX public ix_检索简拼表_三元组" << true;
        QTest::newRow("the keys' own index") << "3989; 1259 17019 INDEX public ix_检索简拼表_1 postgres" << false;
        QTest::newRow("a longer name") << "3991; 1259 17021 INDEX public ix_检索简拼表_三元组2 postgres" << false;
        QTest::newRow("the keys' data") << "4100; 0 16800 TABLE DATA public 检索简拼表 postgres" << false;
        QTest::newRow("the short pieces' index") << "3992; 1259 17022 INDEX public ix_检索简拼表_短片 postgres" << true;
        QTest::newRow("the later pieces' index") << "3993; 1259 17023 INDEX public ix_检索简拼表_后片 postgres" << true;
        QTest::newRow("their function") << "250; 1255 17001 FUNCTION public 检索短片(text) postgres" << true;
        QTest::newRow("another function") << "251; 1255 17002 FUNCTION public 检索短片2(text) postgres" << false;
    }

    void trigramEntriesOfADump()
    {
        QFETCH(QString, line);
        QFETCH(bool, trigram);
        QCOMPARE(isSearchTrigramDumpEntry(line), trigram);
    }

    // The writers keep the trigram rows with the keys: a customer written, renamed, dropped.
    void writersKeepTheTrigrams()
    {
        testsupport::TestDatabase t;
        Db &db = t.db();
        addCustomerRow(db, QStringLiteral("湘A00001"), QStringLiteral("王建军"));
        keepSearchKey(db, SearchKind::Customer, QStringLiteral("湘A00001"), QStringLiteral("王建军"));
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 客户姓名 = ?, 手机号码 = ? WHERE 车牌号码 = ?"),
                     {QStringLiteral("李明"), QStringLiteral("13800001111"), QStringLiteral("湘A00001")});
        keepSearchKey(db, SearchKind::Customer, QStringLiteral("湘A00001"), QStringLiteral("李明"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(platesFound(db, QStringLiteral("0001111")), QStringList{QStringLiteral("湘A00001")});
        QCOMPARE(platesFound(db, QStringLiteral("王建军")), QStringList());
        // texts too short for a trigram: the old name's gone, the new one's found
        QCOMPARE(platesFound(db, QStringLiteral("军")), QStringList());
        QCOMPARE(platesFound(db, QStringLiteral("明")), QStringList{QStringLiteral("湘A00001")});
        QCOMPARE(platesFound(db, QStringLiteral("lm")), QStringList{QStringLiteral("湘A00001")});
        db.execWrite(QStringLiteral("UPDATE 客户信息表 SET 手机号码 = ? WHERE 车牌号码 = ?"), {QStringLiteral("13922223333"), QStringLiteral("湘A00001")});
        refreshSearchText(db, SearchKind::Customer, QStringLiteral("湘A00001"));
        QCOMPARE(platesFound(db, QStringLiteral("2223333")), QStringList{QStringLiteral("湘A00001")});
        QCOMPARE(platesFound(db, QStringLiteral("0001111")), QStringList());
        QList<QPair<QString, QString>> many;
        for (int i = 0; i < 250; ++i) {   // more than are written one by one
            const QString plate = QStringLiteral("湘C%1").arg(i, 5, 10, QLatin1Char('0'));
            addCustomerRow(db, plate, QStringLiteral("赵六"));
            many.append({plate, QStringLiteral("赵六")});
        }
        addSearchKeys(db, SearchKind::Customer, many);
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(platesFound(db, QStringLiteral("c00249")), QStringList{QStringLiteral("湘C00249")});
        db.execWrite(QStringLiteral("DELETE FROM 客户信息表 WHERE 车牌号码 = ?"), {QStringLiteral("湘A00001")});
        dropSearchKey(db, SearchKind::Customer, QStringLiteral("湘A00001"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(platesFound(db, QStringLiteral("2223333")), QStringList());
    }

    // A short list (departments, warehouses, card types) narrowed by the columns its chooser
    // names, in the list's own order; its own bound values stay in front.
    void aShortListIsNarrowedInItsOwnOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("blank: the list") << QString() << QStringList{"0001", "0002", "0003"};
        QTest::newRow("name, any part") << QStringLiteral("河西") << QStringList{"0002"};
        QTest::newRow("phone or code") << QStringLiteral("3") << QStringList{"0001", "0003"};
        QTest::newRow("without case") << QStringLiteral("wy") << QStringList{"0003"};
        QTest::newRow("underscore is a character") << QStringLiteral("_") << QStringList{};
    }

    void aShortListIsNarrowedInItsOwnOrder()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        testsupport::TestDatabase t;
        Db &db = t.db();
        const auto add = [&](const char *code, const char *name, const char *phone) {
            db.execWrite(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称, 部门电话) VALUES (?, ?, ?)"),
                         {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(phone)});
        };
        add("0003", "WY五一店", "1111");
        add("0001", "芙蓉店", "3333");
        add("0002", "河西店", "2222");
        const ListQuery list{QStringLiteral("SELECT 部门编号, 部门名称, 部门电话 FROM 部门信息 WHERE 部门编号 > ? ORDER BY 部门编号"),
                             {QStringLiteral("0000")}};
        const ListQuery q = narrowList(db, list, {QStringLiteral("部门编号"), QStringLiteral("部门名称"), QStringLiteral("部门电话")}, text);
        QSqlQuery rows = db.exec(q.sql, q.params);
        QStringList found;
        while (rows.next())
            found << rows.value(0).toString();
        QCOMPARE(found, codes);
    }
};

JC_TEST_MAIN(SearchKeysTest)
#include "tst_searchkeys.moc"
