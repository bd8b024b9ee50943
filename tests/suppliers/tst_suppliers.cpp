/*
 * Tests the supplier service and its forms against a test database: code numbering, name and width
 * rules, deletion rights, search escaping and pinyin search keys. Service-level tests call
 * addSupplier, updateSuppliers, deleteSupplier and the list queries directly. Form-level tests
 * open the setup form and the chooser by registered name through a form fixture and drive them
 * with clicks and grid edits. They check the message box texts, hints and stored rows that result.
 * Every test builds its own database, so no state carries between slots.
 */
#include "customers/suppliers/forms/initprividerform.h"
#include "customers/suppliers/forms/listclientform.h"
#include "customers/suppliers/forms/registersuppliers.h"
#include "shell/common/modal.h"
#include "customers/suppliers/supplierservice.h"
#include "store/ruleerror.h"

#include "shell/common/datagrid.h"
#include "shell/common/formframe.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridview.h"
#include "shell/core/linemodel.h"
#include "tests/support/searchkeycheck.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

using namespace customers;
namespace ui = testsupport::ui;

namespace {

// Builds a supplier with a fixed contact and phone. An empty code leaves numbering to addSupplier,
// whose return value is then the code it stored.
Supplier supplier(const QString &name, const QString &code = {})
{
    Supplier s;
    s.code = code;
    s.name = name;
    s.contact = QStringLiteral("刘经理");
    s.phone = QStringLiteral("0571-8888");
    return s;
}

// Operator context whose third field is the category that deleteSupplier checks for the right to
// delete; the other fields are fixed test values.
shell::OperatorContext person(const QString &category)
{
    return {QStringLiteral("000009"), QStringLiteral("小王"), category, QStringLiteral("骏程汽车维修中心"), {}};
}

// A modifiable supplier grid cell, typed the way the grid's editor stores it.
void setCell(TInitPrividerForm *form, int row, const QString &field, const QString &text)
{
    // A QVERIFY failure here returns only from this helper, so the caller's test goes on after the
    // failure is recorded.
    auto *model = qobject_cast<shell::LineModel *>(form->grid()->model());
    QVERIFY(model);
    const QModelIndex index = model->index(row, model->fieldIndex(field));
    QVERIFY(model->flags(index) & Qt::ItemIsEditable);
    QVERIFY(model->setData(index, text));
}

} // namespace

// Each private slot is a QTest case, run in declaration order after initTestCase.
class SupplierTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the supplier forms so that FormFixture::open and shell::createForm can build them
    // by class name; every form test depends on this running first.
    void initTestCase() { registerSupplierForms(); }

    // Rows for supplierCodeAfter: the next code is the highest plus one, raised by 100000 when
    // below six digits. For example "000123" gives 124 + 100000 = "100124", and "999999" gives an
    // empty string because no six-digit code is left.
    void codeRule_data()
    {
        QTest::addColumn<QString>("highest");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty table") << QString() << QStringLiteral("100001");
        QTest::newRow("runs on") << QStringLiteral("100001") << QStringLiteral("100002");
        QTest::newRow("short stored code") << QStringLiteral("000123") << QStringLiteral("100124");
        QTest::newRow("five digits") << QStringLiteral("12345") << QStringLiteral("112346");
        QTest::newRow("six digits kept") << QStringLiteral("234567") << QStringLiteral("234568");
        QTest::newRow("used up") << QStringLiteral("999999") << QString();
    }
    void codeRule()
    {
        QFETCH(QString, highest);
        QFETCH(QString, next);
        QCOMPARE(supplierCodeAfter(highest), next);
    }

    // The second database mixes a short numeric code with a non-numeric one: "X1" is skipped, and
    // "000123" alone drives the next code to "100124".
    void codesRunOnFromTheHighest()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        QCOMPARE(nextSupplierCode(db), QStringLiteral("100001"));
        QCOMPARE(addSupplier(db, supplier(QStringLiteral("华通配件"), nextSupplierCode(db)), QStringLiteral("管理员")),
                 QStringLiteral("100001"));
        QCOMPARE(addSupplier(db, supplier(QStringLiteral("东方油品"), nextSupplierCode(db)), QStringLiteral("管理员")),
                 QStringLiteral("100002"));

        testsupport::TestDatabase other;
        other.db().execWrite(QStringLiteral("INSERT INTO 供销商信息表 (供销商编号, 供销商名称) VALUES ('000123', '老客户')"));
        other.db().execWrite(QStringLiteral("INSERT INTO 供销商信息表 (供销商编号, 供销商名称) VALUES ('X1', '编号不是数字')"));
        QCOMPARE(nextSupplierCode(other.db()), QStringLiteral("100124"));
    }

    // A second connection stores the proposed code first; the later add must not fail but take the
    // following free code, "100002".
    void aCodeTakenMeanwhileGivesTheNextOne()
    {
        testsupport::TestDatabase t;
        const QString proposed = nextSupplierCode(t.db());
        auto otherStation = t.connect();
        addSupplier(*otherStation, supplier(QStringLiteral("先到的供销商"), proposed), QStringLiteral("小李"));
        QCOMPARE(addSupplier(t.db(), supplier(QStringLiteral("后到的供销商"), proposed), QStringLiteral("管理员")),
                 QStringLiteral("100002"));
    }

    // Only the first add is journalled under its name text, so the count is exactly 1.
    void duplicatesRefusedOnCreateOnly()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString first = addSupplier(db, supplier(QStringLiteral("华通配件")), QStringLiteral("管理员"));
        addSupplier(db, supplier(QStringLiteral("东方油品")), QStringLiteral("管理员"));
        QCOMPARE(testsupport::journalRows(db, QStringLiteral("新增供应商信息:华通配件")), 1);

        try {
            // The leading and trailing spaces still match the stored name, so names are compared
            // after trimming.
            addSupplier(db, supplier(QStringLiteral(" 华通配件 ")), QStringLiteral("管理员"));
            QFAIL("a duplicate name was stored");
        } catch (const store::RuleError &e) {
            QCOMPARE(e.message(), QStringLiteral("该供销商名称已经存在数据库中,请使用不同的供销商名称!"));
        }
        try {
            // A name of only spaces counts as empty, giving the required-field message rather than
            // the duplicate one.
            addSupplier(db, supplier(QStringLiteral("  ")), QStringLiteral("管理员"));
            QFAIL("an empty name was stored");
        } catch (const store::RuleError &e) {
            QCOMPARE(e.message(), QStringLiteral("请填写供销商的名称,这是必填项,谢谢合作!"));
        }
        // A text wider than its column is refused by name, on adding and on saving changes.
        Supplier wide = supplier(QStringLiteral("长名供销商"));
        // 21 single-byte characters exceed the 20-byte contact limit; the error names the
        // offending field in field().
        wide.contact = QString(21, QLatin1Char('c'));
        try {
            addSupplier(db, wide, QStringLiteral("管理员"));
            QFAIL("a contact wider than its column was stored");
        } catch (const store::RuleError &e) {
            QCOMPARE(e.message(), QStringLiteral("联系人最长20个字节(10个汉字),请重新输入!"));
            QCOMPARE(e.field(), QStringLiteral("联系人"));
        }
        wide = *supplierByCode(db, first);
        // 26 CJK characters overrun the address column, so the whole update is refused and the
        // stored address stays empty.
        wide.address = QString(26, QChar(0x8DEF));
        QVERIFY_THROWS_EXCEPTION(store::RuleError, updateSuppliers(db, {wide}, QStringLiteral("管理员")));
        QVERIFY(supplierByCode(db, first)->address.isEmpty());
        QCOMPARE(suppliers(db).size(), 2);

        // Renaming onto an existing name is accepted.
        Supplier renamed = *supplierByCode(db, first);
        renamed.name = QStringLiteral("东方油品");
        updateSuppliers(db, {renamed}, QStringLiteral("管理员"));
        QCOMPARE(supplierByCode(db, first)->name, QStringLiteral("东方油品"));
        QCOMPARE(testsupport::journalRows(db, QStringLiteral("修改供应商信息:东方油品")), 1);
    }

    void aQuoteInANameIsJustACharacter()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // The quote and SQL tail must be stored and searched as plain text; a single match and an
        // unchanged count of 2 show the values were bound as parameters.
        const QString name = QStringLiteral("O'Neil 配件'); DELETE FROM 供销商信息表; --");
        addSupplier(db, supplier(name), QStringLiteral("管理员"));
        addSupplier(db, supplier(QStringLiteral("华通配件")), QStringLiteral("管理员"));
        const store::ListQuery q = supplierListQuery(db, QStringLiteral("O'Neil"));
        QSqlQuery rows = db.exec(q.sql, q.params);
        QVERIFY(rows.next());
        QCOMPARE(rows.value(QStringLiteral("供销商名称")).toString(), name);
        QVERIFY(!rows.next());
        QCOMPARE(suppliers(db).size(), 2);
    }

    // Each search contains a LIKE wildcard; exactly one row must match, so "%" and "_" are escaped
    // rather than matching "500配件" or "AXB汽配".
    void aWildcardInTheSearchMatchesItself()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        addSupplier(db, supplier(QStringLiteral("50%配件")), QStringLiteral("管理员"));
        addSupplier(db, supplier(QStringLiteral("500配件")), QStringLiteral("管理员"));
        addSupplier(db, supplier(QStringLiteral("A_B汽配")), QStringLiteral("管理员"));
        addSupplier(db, supplier(QStringLiteral("AXB汽配")), QStringLiteral("管理员"));
        for (const auto &[search, found] : {std::pair{QStringLiteral("50%"), QStringLiteral("50%配件")},
                                            std::pair{QStringLiteral("A_B"), QStringLiteral("A_B汽配")}}) {
            const store::ListQuery q = supplierListQuery(db, search);
            QSqlQuery rows = db.exec(q.sql, q.params);
            QVERIFY(rows.next());
            QCOMPARE(rows.value(QStringLiteral("供销商名称")).toString(), found);
            QVERIFY2(!rows.next(), qPrintable(search));
        }
    }

    // A clerk's attempt must leave the row in place; a manager's deletes it and writes one journal
    // row.
    void onlyManagersDelete()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        const QString code = addSupplier(db, supplier(QStringLiteral("华通配件")), QStringLiteral("管理员"));
        try {
            deleteSupplier(db, code, person(QStringLiteral("操作员")));
            QFAIL("a clerk deleted a supplier");
        } catch (const store::RuleError &e) {
            QCOMPARE(e.message(), QStringLiteral("只有经理或管理员才能删除供商信息!"));
        }
        QVERIFY(supplierByCode(db, code));
        deleteSupplier(db, code, person(QStringLiteral("经理")));
        QVERIFY(!supplierByCode(db, code));
        QCOMPARE(testsupport::journalRows(db, QStringLiteral("删除供销商信息:华通配件")), 1);
    }

    // The setup form: add, refuse a duplicate, modify twice, Esc, and the open case of
    // "新增" during a modification.
    void setupFormFlow()
    {
        // FormFixture supplies the database, the form owner and a recorder of message boxes that
        // the checks below read.
        ui::FormFixture f;
        addSupplier(f.db(), supplier(QStringLiteral("华通配件")), QStringLiteral("管理员"));
        auto *form = qobject_cast<TInitPrividerForm *>(f.open(QStringLiteral("TInitPrividerForm")));
        QVERIFY(form);
        QCOMPARE(form->grid()->rowCount(), 1);

        // Saving with nothing added only warns and stores nothing.
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您没有新建供销商资料,无需进行保存!谢谢合作!"));

        QVERIFY(ui::click(form, QStringLiteral("新增")));
        // The added row is pre-filled with the next code after the existing "100001".
        QCOMPARE(form->grid()->value(1, QStringLiteral("供销商编号")).toString(), QStringLiteral("100002"));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您已经按下了新增按钮，请先完成新增资料保存后再新增！"));
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您现正在新建供销资料,请先保存再进行修改!"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("请填写供销商的名称,这是必填项,谢谢合作!"));
        setCell(form, 1, QStringLiteral("供销商名称"), QStringLiteral("华通配件"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("该供销商名称已经存在数据库中,请使用不同的供销商名称!"));
        // A refused save keeps the form in adding mode with the unsaved row.
        QVERIFY(form->isAdding());

        // Esc in the grid drops the row being added.
        QTest::keyClick(form->grid()->view(), Qt::Key_Escape);
        QVERIFY(!form->isAdding());
        QCOMPARE(form->grid()->rowCount(), 1);

        QVERIFY(ui::click(form, QStringLiteral("新增")));
        setCell(form, 1, QStringLiteral("供销商名称"), QStringLiteral("东方油品"));
        setCell(form, 1, QStringLiteral("联系人"), QStringLiteral("陈先生"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(ui::hintText(form), QStringLiteral("供销商信息新增保存成功!"));
        QCOMPARE(supplierByCode(f.db(), QStringLiteral("100002"))->contact, QStringLiteral("陈先生"));

        // Modifying: "新增" is refused until the modification is saved.
        form->grid()->setCurrentRow(0);
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您正在修改供销商资料,请先保存再进行修改!"));
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您正在修改供销商资料,请先保存再新增!"));
        // The refused 新增 must not have appended a row.
        QCOMPARE(form->grid()->rowCount(), 2);
        setCell(form, 0, QStringLiteral("供销商名称"), QStringLiteral("东方油品"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(ui::hintText(form), QStringLiteral("供销商信息修改保存成功!"));
        QCOMPARE(supplierByCode(f.db(), QStringLiteral("100001"))->name, QStringLiteral("东方油品"));
        // After a save, a further 修改 enters modifying mode silently, shown by an unchanged message
        // count.
        const int messagesBefore = f.messages().count();
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        QCOMPARE(f.messages().count(), messagesBefore);
        QVERIFY(form->isModifying());
        QVERIFY(ui::click(form, QStringLiteral("保存")));

        // Deleting asks first.
        form->grid()->setCurrentRow(1);
        // The confirmation is modal, so its answer is queued before the click that raises it.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("若删除供销商,有可能影响整个系统使用！真的要删除吗?"));
        QCOMPARE(f.messages().lastCaption(), QStringLiteral("系统提示"));
        QVERIFY(!supplierByCode(f.db(), QStringLiteral("100002")));
        QCOMPARE(form->grid()->rowCount(), 1);
        QVERIFY(ui::click(form, QStringLiteral("退出")));
    }

    // The stock forms cannot link this library: they make the chooser through the form
    // registry, open it on their box's text through the invokable search() and run it.
    // (What each caller tag hands back: tests/app/tst_forms.cpp.)
    void chooserOpensTheWayTheStockFormsOpenIt()
    {
        // The fixture logs in a clerk, so this chooser path runs without manager rights.
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("小李"));
        addSupplier(f.db(), supplier(QStringLiteral("华通配件")), QStringLiteral("管理员"));
        addSupplier(f.db(), supplier(QStringLiteral("东方油品")), QStringLiteral("管理员"));

        auto *opener = new shell::FunctionForm(f.owner(), QStringLiteral("物品入库录入"));
        auto *layout = new QVBoxLayout(opener->body());
        auto *supplierBox = new QLineEdit(opener->body());
        // The chooser finds its target box in the opener by this object name.
        supplierBox->setObjectName(kSupplierBoxName);
        layout->addWidget(supplierBox);
        f.show(opener);

        // Parenting the chooser to the opener lets it reach the box after selection.
        auto *chooser = qobject_cast<TListClientForm *>(shell::createForm(QStringLiteral("TListClientForm"), opener));
        QVERIFY(chooser);
        // Called by name, as a caller outside this library would, with a search text matching only
        // "东方油品".
        QVERIFY(QMetaObject::invokeMethod(chooser, "search", Q_ARG(QString, QStringLiteral("油"))));
        QPointer<TListClientForm> alive(chooser);
        // runModal blocks, so the checks and the row selection run in this callback once the modal
        // is shown.
        ui::onNextModal([&](QDialog *) {
            QCOMPARE(chooser->grid()->rowCount(), 1);
            // The caller tag decides where the chosen supplier is delivered; "物品入库" sends its name
            // to the opener's box.
            chooser->setCallerTag(QStringLiteral("物品入库"));
            ui::doubleClickRow(chooser->grid(), 0);
        });
        shell::runModal(chooser);
        QCOMPARE(supplierBox->text(), QStringLiteral("东方油品"));
        // The chooser deletes itself after the choice; QTRY_VERIFY spins the event loop until the
        // QPointer clears.
        QTRY_VERIFY(!alive);
        opener->close();
    }

    // The chooser's "新建" opens the supplier setup: the right to look up goods is not
    // enough, the right to "供销商设置" is; a supplier set up there is listed at once.
    void chooserNewNeedsTheSupplierSetupRight()
    {
        // The clerk begins with neither right; each right is granted just before the step that
        // needs it.
        ui::FormFixture f(QStringLiteral("000101"), QStringLiteral("操作员"), QStringLiteral("小李"));
        addSupplier(f.db(), supplier(QStringLiteral("华通配件")), QStringLiteral("管理员"));
        f.grant(QStringLiteral("物品查询"));
        auto *chooser = qobject_cast<TListClientForm *>(shell::createForm(QStringLiteral("TListClientForm"), f.owner()));
        QVERIFY(chooser);
        QPointer<TListClientForm> alive(chooser);
        QPointer<QDialog> setup;
        // exec() below blocks, so everything done inside the chooser happens in this callback.
        ui::onNextModal([&](QDialog *) {
            QVERIFY(ui::click(chooser, QStringLiteral("新建")));
            QCOMPARE(f.messages().lastText(), QStringLiteral("您没有使用该功能的权限,请与系统管理员联系!谢谢合作!"));
            f.grant(QStringLiteral("供销商设置"));
            // Queued before the second 新建 because that click opens the setup form modally and
            // returns only after it closes.
            ui::onNextModal([&](QDialog *d) {
                setup = d;
                QCOMPARE(d->windowTitle(), QStringLiteral("供销商设置"));
                // Inserted behind the setup form's back, so the row count that follows proves the
                // chooser reloads once setup closes.
                addSupplier(f.db(), supplier(QStringLiteral("东方油品")), QStringLiteral("管理员"));
                ui::click(d, QStringLiteral("退出"));
            });
            QVERIFY(ui::click(chooser, QStringLiteral("新建")));
            QCOMPARE(chooser->grid()->rowCount(), 2);
            chooser->close();
        });
        chooser->exec();
        // Both dialogs must be destroyed after closing, not just hidden.
        QTRY_VERIFY(!setup);
        QTRY_VERIFY(!alive);
    }

    // The supplier saves keep the names' pinyin keys; the chooser's typed search finds by
    // them and by any part of the code, name, contact and phones.
    void theSearchKeysFollowTheSuppliers()
    {
        testsupport::TestDatabase t;
        store::Db &db = t.db();
        // Returns the names listed for a typed search text, in list order.
        const auto found = [&](const QString &text) {
            return testsupport::listColumn(db, supplierTyped(db, text), QStringLiteral("供销商名称"));
        };
        Supplier s = supplier(QStringLiteral("华通配件"));
        s.phone = QStringLiteral("0731-88886666");
        s.code = addSupplier(db, s, QStringLiteral("管理员"));
        addSupplier(db, supplier(QStringLiteral("东方油品")), QStringLiteral("管理员"));
        // searchKeyFaults returns an empty list when the stored search keys match the suppliers.
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        QCOMPARE(found(QStringLiteral("htpj")), QStringList{QStringLiteral("华通配件")});
        // A tail of the phone number also finds the supplier.
        QCOMPARE(found(QStringLiteral("6666")), QStringList{QStringLiteral("华通配件")});
        s.name = QStringLiteral("长沙汽配城");
        updateSuppliers(db, {s}, QStringLiteral("管理员"));
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        // Renaming replaces the old pinyin key, so the old initials find nothing while a middle
        // part of the new ones does.
        QCOMPARE(found(QStringLiteral("htpj")), QStringList());
        QCOMPARE(found(QStringLiteral("qpc")), QStringList{QStringLiteral("长沙汽配城")});
        deleteSupplier(db, s.code, testsupport::manager());
        QCOMPARE(testsupport::searchKeyFaults(db), QStringList());
        // After the delete an empty search lists only the remaining supplier, so its key was
        // removed with it.
        QCOMPARE(found(QString()), QStringList{QStringLiteral("东方油品")});
    }
};

JC_TEST_MAIN(SupplierTest)
#include "tst_suppliers.moc"
