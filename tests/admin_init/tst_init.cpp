/*
 * Exercises system initialisation and selective data clearing, both through the service calls and
 * through the 系统初始化 form. aShopAtWork builds a database that has been worked in: a branch, two
 * extra head-office operators, moved counters and at least one row in every table, so that every
 * emptied table shows. snapshot records per-table row counts and three stored values, and
 * comparing two snapshots proves that a failure or a refusal changed nothing. The tests also check
 * that a backup is taken first, that the five kept tables survive, and that the journal gains
 * exactly one entry.
 */
#include "admin/dept/deptservice.h"
#include "admin/forms/registeradminforms.h"
#include "admin/init/forms/initsystemform.h"
#include "admin/init/initservice.h"
#include "admin/operators/operatorservice.h"
#include "shell/common/operatorcontext.h"
#include "shell/core/loginservice.h"
#include "store/backup.h"
#include "store/blankdb.h"
#include "store/numbering.h"
#include "store/ruleerror.h"
#include "store/schema.h"
#include "tests/support/failingtable.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace admin;
namespace ui = testsupport::ui;
using testsupport::count;

namespace {

// The super-user acting at the head office; it is the operator for every call here that needs one.
const store::OperatorContext kAdmin{store::kSuperUserCode, store::kSuperUserName, QStringLiteral("管理员"),
                                    store::kHeadOfficeName, {}};

// The tables the program never empties.
const QStringList kKept = {QStringLiteral("部门信息"), QStringLiteral("操作员信息表"), QStringLiteral("权限信息表"),
                           QStringLiteral("仓库信息表"), QStringLiteral("服务项目类别信息表")};

// One row in every table that has none (each column a value of its type), so that
// every emptied table shows.
void fillEveryTable(store::Db &db)
{
    // Tables that already hold rows are skipped, so rows written by earlier calls are not doubled.
    // Text columns get "1", Date and DateTime columns get the current time, and any other type
    // gets 1.
    for (const store::Table &t : store::Schema::instance().tables()) {
        if (count(db, t.name) > 0)
            continue;
        QStringList columns, marks;
        QVariantList values;
        for (const store::Column &c : t.columns) {
            QVariant v;
            switch (c.type) {
            // This continue applies to the column loop, so identity columns appear in neither the
            // column list nor the values, and the database assigns them.
            case store::ColumnType::Identity: continue;
            case store::ColumnType::Text: v = QStringLiteral("1"); break;
            case store::ColumnType::Date: v = QDate::currentDate(); break;
            case store::ColumnType::DateTime: v = QDateTime::currentDateTime(); break;
            default: v = 1; break;
            }
            columns << c.name;
            marks << QStringLiteral("?");
            values << v;
        }
        // One ? placeholder per column, bound to values in the same order.
        db.execWrite(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, columns.join(','), marks.join(',')), values);
    }
}

// A shop that has worked a while: counters moved on, two head-office operators, a branch
// with its own operator, a row in every table.
void aShopAtWork(store::Db &db)
{
    // Adds branch 0001 with kAdmin's name as the acting operator.
    addDepartment(db, {QStringLiteral("0001"), QStringLiteral("一分店"), {}, {}, {}, {}}, kAdmin.name);
    for (const char *name : {"张三", "李四"}) {
        NewOperator op;
        // Each code is proposed from the head office just before its add, so the two operators get
        // codes that no one holds yet.
        op.proposedCode = proposeOperatorCode(db, store::kHeadOfficeName).code;
        op.departmentCode = store::kHeadOfficeCode;
        op.department = store::kHeadOfficeName;
        op.name = QString::fromUtf8(name);
        op.password = op.check = QStringLiteral("123456");
        op.category = QStringLiteral("操作员");
        op.rights = {QStringLiteral("修改密码")};
        addOperator(db, op, kAdmin);
    }
    // Moves two document counters and sets the plate prefix 湘A, so that the reset to zeros and the
    // form's prefix box have something to show.
    db.execWrite(QStringLiteral("UPDATE 部门信息 SET 最后入库单号 = '00000042', 最后托修单号 = '00000007', 车牌字头 = '湘A' "
                                "WHERE 部门编号 = '0000'"));
    // Runs last, so it only fills the tables that the calls above left empty.
    fillEveryTable(db);
}

// Equality requires the same row count for every table plus equal company name, head-office
// stock-in counter and operator 000001's department.
struct Snapshot {
    QMap<QString, int> rows;
    QString companyName, counter, operatorDepartment;
    bool operator==(const Snapshot &o) const
    {
        return rows == o.rows && companyName == o.companyName && counter == o.counter
               && operatorDepartment == o.operatorDepartment;
    }
};

Snapshot snapshot(store::Db &db)
{
    Snapshot s;
    for (const QString &t : store::Schema::instance().tableNames())
        s.rows[t] = count(db, t);
    s.companyName = companyInfo(db).name;
    s.counter = db.scalar(QStringLiteral("SELECT 最后入库单号 FROM 部门信息 WHERE 部门编号 = '0000'")).toString();
    // The lookup for operator 000001 is dereferenced, so every snapshot needs that operator to
    // exist.
    s.operatorDepartment = operatorByCode(db, QStringLiteral("000001"))->department;
    return s;
}

// The company data used for initialising; its last field is the plate prefix 湘B, which is checked
// after initialisation.
CompanyInfo newCompany()
{
    return {QStringLiteral("骏程汽修连锁"), QStringLiteral("长沙市芙蓉路8号"), QStringLiteral("0731-8888"),
            QStringLiteral("0731-8889"), QStringLiteral("刘总"), QStringLiteral("湘B")};
}

} // namespace

class InitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { admin::registerAdminForms(); }

    // Initialises a worked shop, then checks the head office data, the reset counters, which
    // tables were emptied, logins, operator codes and the backup.
    void theInitialisationStartsAfresh()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        aShopAtWork(db);
        const QString folder = t.tempPath(QStringLiteral("备份"));
        const InitResult r = initialiseSystem(db, newCompany(), folder, kAdmin);

        // The company data and counters of the head office.
        const auto row = db.one(QStringLiteral("SELECT * FROM 部门信息 WHERE 部门编号 = '0000'"));
        QCOMPARE(row->value("部门名称").toString(), QStringLiteral("骏程汽修连锁"));
        QCOMPARE(row->value("车牌字头").toString(), QStringLiteral("湘B"));
        QCOMPARE(row->value("联系人").toString(), QStringLiteral("刘总"));
        // Document counters reset to eight zeros and the four-digit counters to 0000. The next
        // stock-in number, 000000000001, is the head office code 0000 followed by the counter
        // advanced to 00000001.
        for (const char *c : {"最后入库单号", "最后出库单号", "最后美容单号", "最后装簧单号", "最后托修单号", "最后结算单号"})
            QCOMPARE(row->value(c).toString(), QStringLiteral("00000000"));
        for (const char *c : {"最后员工编号", "最后操作员号", "最后供应商号", "最后会员编号"})
            QCOMPARE(row->value(c).toString(), QStringLiteral("0000"));
        QCOMPARE(store::reserveNumber(db, store::CounterKind::StockIn, store::kHeadOfficeCode).number,
                 QStringLiteral("000000000001"));

        // The name reaches the warehouse and every head-office operator; the branch keeps its own.
        QCOMPARE(db.scalar(QStringLiteral("SELECT 仓库名称 FROM 仓库信息表 WHERE 仓库编号 = '0000'")).toString(),
                 QStringLiteral("骏程汽修连锁"));
        // All three head-office operators now carry the new company name as their department.
        QCOMPARE(count(db, QStringLiteral("操作员信息表"), QStringLiteral("部门编号 = '0000'")), 3);
        QCOMPARE(count(db, QStringLiteral("操作员信息表"), QStringLiteral("部门编号 = '0000' AND 所属部门 = '骏程汽修连锁'")), 3);
        QCOMPARE(companyInfo(db).name, QStringLiteral("骏程汽修连锁"));

        // Forty tables empty but for the journal's own entry; the kept five are not.
        for (const QString &table : store::Schema::instance().tableNames()) {
            // Every kept table must still have rows, and every other table except the journal must
            // be empty.
            if (kKept.contains(table))
                QVERIFY2(count(db, table) > 0, qPrintable(table));
            else if (table != QStringLiteral("操作流水表"))
                QVERIFY2(count(db, table) == 0, qPrintable(table));
        }
        // 40 is the schema's table count minus the five kept tables, the journal included.
        QCOMPARE(store::Schema::instance().tableNames().size() - kKept.size(), 40);
        // The journal holds only the entry written by the initialisation itself.
        QCOMPARE(count(db, QStringLiteral("操作流水表")), 1);
        QCOMPARE(testsupport::journalText(db), QStringLiteral("系统数据初始化. 分支机构:骏程汽修连锁"));

        // Operators still log in; a new head-office operator gets a code no one holds.
        shell::OperatorRecord who;
        // Operator 000001 can still log in with 123456 under the new department name.
        QCOMPARE(shell::logIn(db, QStringLiteral("000001"), QStringLiteral("123456"), QStringLiteral("骏程汽修连锁"), &who),
                 shell::LoginResult::Ok);
        QCOMPARE(proposeOperatorCode(db, QStringLiteral("骏程汽修连锁")).code, QStringLiteral("000003"));

        // The backup taken first gives the old data back.
        QVERIFY(r.backupFile.startsWith(folder));
        // Restoring the backup brings back the filled row of 托修单主表 and the original head office
        // name.
        store::restoreFromFile(db, r.backupFile);
        QCOMPARE(count(db, QStringLiteral("托修单主表")), 1);
        QCOMPARE(companyInfo(db).name, store::kHeadOfficeName);
    }

    // A failing backup, or a failure at the last table, changes nothing.
    void aFailureChangesNothing_data()
    {
        // True tests a backup that cannot be written; false tests a delete that fails at the last
        // table.
        QTest::addColumn<bool>("badFolder");
        QTest::newRow("backup cannot be written") << true;
        QTest::newRow("the last table fails") << false;
    }
    void aFailureChangesNothing()
    {
        QFETCH(bool, badFolder);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        aShopAtWork(db);
        const Snapshot before = snapshot(db);
        // A folder under /proc cannot be created, so the backup fails before anything is emptied.
        const QString folder = badFolder ? QStringLiteral("/proc/no-such-folder") : t.tempPath(QStringLiteral("备份"));
        // Pins the failing table as the last one emptied, so a failure there means every earlier
        // deletion must be undone.
        QCOMPARE(initialisedTables().last(), QStringLiteral("会员类别信息表"));
        {
            // Created only for the failing-table case, and scoped to this block so it is destroyed
            // before the snapshot is taken.
            std::unique_ptr<testsupport::FailingTable> broken;
            if (!badFolder)
                broken = std::make_unique<testsupport::FailingTable>(db, QStringLiteral("会员类别信息表"),
                                                                     testsupport::FailingTable::Delete);
            QVERIFY_THROWS_EXCEPTION(store::DbError, initialiseSystem(db, newCompany(), folder, kAdmin));
            // Clearing the Notes and Other groups must throw under the same conditions as
            // initialisation.
            QVERIFY_THROWS_EXCEPTION(store::DbError,
                                     clearData(db, {ClearGroup::Notes, ClearGroup::Other}, folder, kAdmin));
        }
        // An equal snapshot shows that neither call left any of its changes.
        QVERIFY(snapshot(db) == before);
    }

    // Only the super-user; "物品资料" only with "库存物品"; an empty company name.
    void refusals_data()
    {
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<bool>("initialise");
        QTest::addColumn<QString>("companyName");
        QTest::addColumn<QString>("message");
        // Rows are: super-user or manager, initialise (true) or clear the Goods group alone
        // (false), the company name, and the expected refusal. A name of one space counts as
        // empty, and a branch's name is refused as a duplicate.
        QTest::newRow("a manager initialises") << false << true << "新公司" << "您没有使用该功能的权限!谢谢合作!";
        QTest::newRow("a manager clears") << false << false << "" << "您没有使用该功能的权限!谢谢合作!";
        QTest::newRow("goods without their stock") << true << false << ""
            << "清除\"物品资料\"时必须同时清除\"库存物品\",否则库存中会留下已不存在的物品!";
        QTest::newRow("no company name") << true << true << " " << "请输入公司名称,该项不能为空！";
        QTest::newRow("a branch's name") << true << true << "一分店" << "部门名称\"一分店\"已被部门0001使用,部门名称不能重复!";
    }
    void refusals()
    {
        QFETCH(bool, superUser);
        QFETCH(bool, initialise);
        QFETCH(QString, companyName);
        QFETCH(QString, message);
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        aShopAtWork(db);
        const Snapshot before = snapshot(db);
        const store::OperatorContext who = superUser ? kAdmin : testsupport::manager();
        const QString folder = t.tempPath(QStringLiteral("备份"));
        CompanyInfo company = newCompany();
        company.name = companyName;
        // testsupport::refusal runs the lambda, and its result must equal the expected message.
        QCOMPARE(testsupport::refusal([&] {
                     if (initialise)
                         initialiseSystem(db, company, folder, who);
                     else
                         clearData(db, {ClearGroup::Goods}, folder, who);
                 }),
                 message);
        QVERIFY(snapshot(db) == before);
        // The backup folder must not exist, which shows that every refusal comes before the
        // backup.
        QVERIFY(!QFileInfo::exists(folder));   // no backup either
    }

    // "清除数据" with "客户资料" alone empties the customers and the cards, nothing else.
    void clearingCustomersOnly()
    {
        // Clears only the Customers group, then checks that exactly three tables were emptied and
        // the journal grew by one.
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        aShopAtWork(db);
        Snapshot before = snapshot(db);
        const InitResult r = clearData(db, {ClearGroup::Customers}, t.tempPath(QStringLiteral("备份")), kAdmin);
        QVERIFY(QFileInfo::exists(r.backupFile));
        Snapshot after = snapshot(db);
        // take removes each checked table from the map, so the final comparison covers only the
        // tables that must be unchanged.
        QCOMPARE(after.rows.take(QStringLiteral("客户信息表")), 0);
        QCOMPARE(after.rows.take(QStringLiteral("洗车卡信息表")), 0);
        QCOMPARE(after.rows.take(QStringLiteral("客户提醒日累计")), 0);   // the counts of their dates
        QCOMPARE(after.rows.take(QStringLiteral("操作流水表")), before.rows.take(QStringLiteral("操作流水表")) + 1);
        // The same three tables are dropped from before; take above already removed the journal
        // from both maps.
        before.rows.remove(QStringLiteral("客户信息表"));
        before.rows.remove(QStringLiteral("洗车卡信息表"));
        before.rows.remove(QStringLiteral("客户提醒日累计"));
        QVERIFY(after == before);
        QCOMPARE(testsupport::journalText(db), QStringLiteral("清空系统数据!"));
    }

    // The form: opening and closing changes nothing; a cancelled question neither; "系统初始化"
    // says so, and the new plate prefix applies at once; a failing backup shows no success.
    void theForm()
    {
        // Walks the form through opening, a cancelled question, a failing backup, a successful
        // initialisation and a data clear.
        ui::FormFixture f;
        store::Db &db = f.db();
        aShopAtWork(db);
        const Snapshot before = snapshot(db);
        QDialog *opened = f.open(QStringLiteral("系统初始化"));
        QCOMPARE(opened->windowTitle(), QStringLiteral("系统数据初始化"));
        // The plate prefix box shows the stored 湘A set by aShopAtWork.
        QCOMPARE(qobject_cast<QLineEdit *>(ui::box(opened, QStringLiteral("车牌字头")))->text(), QStringLiteral("湘A"));
        QVERIFY(ui::click(opened, QStringLiteral("退出")));
        QVERIFY(ui::click(f.open(QStringLiteral("系统初始化")), QStringLiteral("系统初始化")));   // "取消"
        QCOMPARE(f.messages().lastText(), QStringLiteral("确认要系统初始化，清空所有数据吗？"));
        QCOMPARE(f.messages().lastCaption(), QStringLiteral("警告信息"));
        // After the question's text and caption are checked, the equal snapshot shows that nothing
        // ran.
        QVERIFY(snapshot(db) == before);

        auto *form = qobject_cast<TInitsystemForm *>(f.open(QStringLiteral("系统初始化")));
        // An unwritable folder: the confirmed run shows two messages, the question and a Critical
        // error, and changes nothing.
        form->setBackupFolder(QStringLiteral("/proc/no-such-folder"));
        // Clearing first makes the count of 2 below cover only this attempt.
        f.messages().clear();
        f.messages().answerNext(QMessageBox::Ok);
        QVERIFY(ui::click(form, QStringLiteral("系统初始化")));
        QCOMPARE(f.messages().count(), 2);
        QCOMPARE(f.messages().shown().last().icon, QMessageBox::Critical);
        QVERIFY(snapshot(db) == before);

        form->setBackupFolder(f.database().tempPath(QStringLiteral("备份")));
        ui::type(ui::box(form, QStringLiteral("车牌字头")), QStringLiteral("湘C"));
        f.messages().answerNext(QMessageBox::Ok);
        QVERIFY(ui::click(form, QStringLiteral("系统初始化")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("系统数据初始化成功！"));
        QCOMPARE(f.messages().lastCaption(), QStringLiteral("提示信息"));
        QCOMPARE(f.messages().shown().last().icon, QMessageBox::Information);
        // The current operator's plate prefix takes the typed 湘C at once.
        QCOMPARE(shell::currentOperator().platePrefix, QStringLiteral("湘C"));
        // The hint names the backup folder.
        QVERIFY(ui::hintText(form).contains(f.database().tempPath(QStringLiteral("备份"))));
        QCOMPARE(count(db, QStringLiteral("托修单主表")), 0);
        // The form stays open after a successful initialisation.
        QVERIFY(form->isVisible());

        // "清除数据" asks first; with nothing ticked only the entry is written.
        QVERIFY(ui::click(form, QStringLiteral("清除数据")));   // "取消"
        QCOMPARE(f.messages().lastText(), QStringLiteral("确认要清除选定的系统数据吗？"));
        // The cancelled clear wrote nothing; the journal still holds only the initialisation
        // entry.
        QCOMPARE(count(db, QStringLiteral("操作流水表")), 1);
        f.messages().answerNext(QMessageBox::Ok);
        QVERIFY(ui::click(form, QStringLiteral("清除数据")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("数据清空完成!"));
        QCOMPARE(testsupport::journalText(db), QStringLiteral("清空系统数据!"));
        // With no group ticked, no table is emptied, but the journal entry is still added.
        QCOMPARE(count(db, QStringLiteral("操作流水表")), 2);
    }
};

JC_TEST_MAIN(InitTest)
#include "tst_init.moc"
