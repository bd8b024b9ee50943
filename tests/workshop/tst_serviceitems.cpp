/*
 * Tests the service catalogue functions directly against a test database, without forms. They
 * cover adding categories and items, deleting them under role checks, the validation order of an
 * item, modifying one of two identical rows, and keeping the pinyin search keys. Refusals arrive
 * as a `WorkshopError` whose message is compared word for word. The journal is checked after each
 * change, both to see a line written and to see none written on a refusal.
 */
#include "tests/support/searchkeycheck.h"
#include "tests/support/testdb.h"
#include "tests/workshop/workshopfixture.h"
#include "workshop/serviceitems.h"
#include "workshop/workshoperror.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>

using namespace workshop;
using namespace workshoptest;
using store::Money;

namespace {
// Builds an item from whole yuan. `item("保养", "四轮定位", 120, 100)` gives a 120 yuan fee with a 100
// yuan lowest fee, and leaving out `lowest` gives no lowest fee.
ServiceItem item(const QString &category, const QString &name, qint64 fee, std::optional<qint64> lowest = {})
{
    return {category, name, Money::fromYuan(fee), lowest ? std::optional<Money>(Money::fromYuan(*lowest)) : std::nullopt};
}
} // namespace

class ServiceItemsTest : public QObject {
    Q_OBJECT
private slots:
    void duplicateCategoryIsRefused()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addServiceCategory(db, QStringLiteral("保养"), QStringLiteral("管理员"));
        QCOMPARE(journal(db), QStringList{QStringLiteral("新增服务类别信息:保养")});
        try {
            // The refused duplicate neither adds a category nor writes a journal line, as the two
            // checks after the catch show.
            addServiceCategory(db, QStringLiteral("保养"), QStringLiteral("管理员"));
            QFAIL("a duplicate category was accepted");
        } catch (const WorkshopError &e) {
            QCOMPARE(e.message(), QStringLiteral("该服务类别已经存在，无需重复设置！"));
        }
        QCOMPARE(serviceCategories(db), QStringList{QStringLiteral("保养")});
        QCOMPARE(journal(db).size(), 1);
    }

    void categoryDeleteTakesItsItemsFirstInOneStep()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addServiceCategory(db, QStringLiteral("保养"), QStringLiteral("管理员"));
        addServiceCategory(db, QStringLiteral("钣金"), QStringLiteral("管理员"));
        addServiceItem(db, item(QStringLiteral("保养"), QStringLiteral("更换机油"), 50), QStringLiteral("管理员"));
        addServiceItem(db, item(QStringLiteral("保养"), QStringLiteral("四轮定位"), 120, 100), QStringLiteral("管理员"));
        addServiceItem(db, item(QStringLiteral("钣金"), QStringLiteral("喷漆"), 400), QStringLiteral("管理员"));
        const int journalBefore = journal(db).size();

        // The return value is the number of items removed with the category. Here that is two,
        // while the 钣金 item stays.
        QCOMPARE(deleteServiceCategory(db, QStringLiteral("保养"), manager()), 2);
        QCOMPARE(serviceCategories(db), QStringList{QStringLiteral("钣金")});
        QCOMPARE(count(db, QStringLiteral("服务项目信息表")), 1);
        QCOMPARE(serviceItems(db, QStringLiteral("钣金")).size(), 1);
        const QStringList after = journal(db);
        // The whole delete writes only one journal line, for the category, and none for each item.
        QCOMPARE(after.size(), journalBefore + 1);
        QCOMPARE(after.last(), QStringLiteral("删除服务类别信息:保养"));
    }

    void onlyManagersDeleteCategoriesButClerksDeleteItems()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addServiceCategory(db, QStringLiteral("保养"), QStringLiteral("管理员"));
        const ServiceItem oil = item(QStringLiteral("保养"), QStringLiteral("更换机油"), 50);
        addServiceItem(db, oil, QStringLiteral("管理员"));
        try {
            // A clerk's category delete is refused before anything is removed, so the item is
            // still there afterwards.
            deleteServiceCategory(db, QStringLiteral("保养"), clerk());
            QFAIL("a clerk deleted a category");
        } catch (const WorkshopError &e) {
            QCOMPARE(e.message(), QStringLiteral("只有经理或管理员才能删除服务类别信息!"));
        }
        QCOMPARE(serviceItems(db, QStringLiteral("保养")).size(), 1);
        // Item deletes take only an operator name, not a role, so a clerk may do them.
        deleteServiceItem(db, oil, clerk().name);
        QVERIFY(serviceItems(db, QStringLiteral("保养")).isEmpty());
        QCOMPARE(journal(db).last(), QStringLiteral("删除服务项目信息:更换机油"));
    }

    void itemChecksNameThenFee_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withFee");
        QTest::addColumn<QString>("message");
        // A name of spaces counts as empty, and the "neither" row shows the name is checked before
        // the fee.
        QTest::newRow("no name") << "  " << true << "请输入服务项目名称,再进行保存!服务名称不能为空";
        QTest::newRow("no fee") << "洗车" << false << "请输入服务项目的服务收费金额,再进行保存!";
        QTest::newRow("neither") << "" << false << "请输入服务项目名称,再进行保存!服务名称不能为空";
    }
    void itemChecksNameThenFee()
    {
        QFETCH(QString, name);
        QFETCH(bool, withFee);
        QFETCH(QString, message);
        // Fields in order are category, name, fee and lowest fee. Without a fee, the item reaches
        // `checkServiceItem` with `fee` absent.
        ServiceItem i{QStringLiteral("保养"), name, withFee ? std::optional<Money>(Money::fromYuan(5)) : std::nullopt, {}};
        try {
            checkServiceItem(i);
            QFAIL("the item was accepted");
        } catch (const WorkshopError &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void modifyingChangesOneRowOfIdenticalOnes()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addServiceCategory(db, QStringLiteral("保养"), QStringLiteral("管理员"));
        const ServiceItem wash = item(QStringLiteral("保养"), QStringLiteral("洗车"), 20, 15);
        addServiceItem(db, wash, QStringLiteral("管理员"));
        QCOMPARE(journal(db).last(), QStringLiteral("新增服务项目信息:洗车"));
        // Two identical rows are stored on purpose. The update must then change exactly one of
        // them.
        addServiceItem(db, wash, QStringLiteral("管理员"));
        ServiceItem dearer = wash;
        dearer.fee = Money::parse(QStringLiteral("25.5"));
        dearer.lowestFee.reset();
        updateServiceItem(db, wash, dearer, QStringLiteral("管理员"));
        const QList<ServiceItem> items = serviceItems(db, QStringLiteral("保养"));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.count(wash), 1);
        // One row holds the old values and one the new, so `updateServiceItem` replaced a single
        // row matching `wash`.
        QCOMPARE(items.count(dearer), 1);
        QCOMPARE(journal(db).last(), QStringLiteral("修改服务项目信息:洗车"));

        deleteServiceItem(db, dearer, QStringLiteral("管理员"));
        QCOMPARE(serviceItems(db, QStringLiteral("保养")), QList<ServiceItem>{wash});
        // A row that no longer holds what the form showed is not silently re-created.
        QVERIFY_THROWS_EXCEPTION(WorkshopError, updateServiceItem(db, dearer, wash, QStringLiteral("管理员")));
        QCOMPARE(serviceItems(db, QStringLiteral("保养")).size(), 1);
    }

    // Every item save keeps the names' pinyin keys (an item name held by two categories has
    // one key, kept while either holds it), and the chooser's typed search finds by them.
    void theSearchKeysFollowTheItems()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // Pairs each row's category with its name from two reads of the same query. This relies on
        // both columns coming back in the same row order.
        const auto found = [&](const QString &text) {
            const store::ListQuery q = serviceItemsTyped(db, text);
            QStringList items = testsupport::listColumn(db, q, QStringLiteral("服务项目类别"));
            const QStringList names = testsupport::listColumn(db, q, QStringLiteral("服务项目名称"));
            for (int i = 0; i < items.size(); ++i)
                items[i] += QLatin1Char('/') + names.value(i);
            return items;
        };
        addServiceCategory(db, QStringLiteral("保养"), QStringLiteral("管理员"));
        addServiceCategory(db, QStringLiteral("快修"), QStringLiteral("管理员"));
        const ServiceItem oil = item(QStringLiteral("保养"), QStringLiteral("更换机油"), 50);
        addServiceItem(db, oil, QStringLiteral("管理员"));
        addServiceItem(db, item(QStringLiteral("快修"), QStringLiteral("更换机油"), 60), QStringLiteral("管理员"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        // One key serves the name in both categories, so the typed text finds both rows.
        QCOMPARE(found(QStringLiteral("jy")), QStringList({QStringLiteral("保养/更换机油"), QStringLiteral("快修/更换机油")}));
        const ServiceItem align = item(QStringLiteral("保养"), QStringLiteral("四轮定位"), 50);
        updateServiceItem(db, oil, align, QStringLiteral("管理员"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(found(QStringLiteral("sldw")), QStringList{QStringLiteral("保养/四轮定位")});
        // After 保养's 更换机油 is renamed, the key stays because 快修 still holds that name.
        QCOMPARE(found(QStringLiteral("ghjy")), QStringList{QStringLiteral("快修/更换机油")});
        deleteServiceCategory(db, QStringLiteral("快修"), manager());
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        deleteServiceItem(db, align, QStringLiteral("管理员"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        // Once every item is gone, no search key is left.
        QCOMPARE(count(db, QStringLiteral("检索简拼表")), 0);
    }
};

JC_TEST_MAIN(ServiceItemsTest)
#include "tst_serviceitems.moc"
