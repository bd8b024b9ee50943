/*
 * Drives the operator administration forms through the UI driver against a fixture database,
 * checking both what the user sees and what ends up stored. Each test opens a form by its function
 * caption from its own FormFixture, whose message recorder keeps the last box text and caption and
 * can answer the next question. The helpers below add operators through the service, as another
 * workstation would, and start a creation by arming a handler for the department chooser before
 * clicking "新增". Database state is then checked with service reads, direct counter queries and
 * real logins.
 */
#include "admin/dept/deptservice.h"
#include "admin/dept/forms/registerdeptforms.h"
#include "admin/forms/registeradminforms.h"
#include "admin/operators/forms/enteruserform.h"
#include "admin/operators/forms/listuserinfoform.h"
#include "admin/operators/forms/rightspanel.h"
#include "admin/operators/operatorservice.h"
#include "shell/common/chooser.h"
#include "shell/common/datagrid.h"
#include "shell/common/operatorcontext.h"
#include "shell/core/loginservice.h"
#include "store/blankdb.h"
#include "store/functions.h"
#include "tests/support/fixtures.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

namespace ui = testsupport::ui;
using namespace admin;
using testsupport::count;

namespace {

// Adds an operator of the head office with these rights through the service.
QString addClerk(store::Db &db, const QString &name, const QStringList &rights)
{
    NewOperator op;
    // The proposal only reads the head office counter; the code is reserved when addOperator
    // saves, so the returned code, not p.code, is what the caller should use.
    const OperatorCodeProposal p = proposeOperatorCode(db, store::kHeadOfficeName);
    op.proposedCode = p.code;
    op.departmentCode = p.departmentCode;
    op.department = store::kHeadOfficeName;
    op.name = name;
    // Password and check hold the same value so the save's match check passes.
    op.password = op.check = QStringLiteral("123456");
    op.category = QStringLiteral("操作员");
    op.rights = rights;
    // Saved as the fixture's current operator; the returned code can differ from p.code when it
    // was taken between the proposal and the save.
    return addOperator(db, op, shell::currentOperator()).code;
}

// "新增" and a pick of the department in this row of the chooser.
void beginCreating(QDialog *form, int departmentRow)
{
    // The handler must be armed before the click, because the chooser is modal and the click only
    // returns once it closes; in the tests below, row 0 is the head office, giving 000001, and row
    // 1 the first branch, giving 000101.
    ui::onNextModal([departmentRow](QDialog *chooser) {
        QCOMPARE(chooser->windowTitle(), QStringLiteral("部门列表"));
        ui::doubleClickRow(static_cast<shell::ChooserForm *>(chooser)->grid(), departmentRow);
    });
    QVERIFY(ui::click(form, QStringLiteral("新增")));
}

} // namespace

class OperatorFormsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Both registrations run once, before any test opens a form by its caption through the
        // fixture.
        admin::registerDeptForms();
        admin::registerAdminForms();
    }

    // The rights panel: seven tabs, 57 boxes, "修改密码" ticked at opening.
    void thePanelHoldsEveryRightBox()
    {
        // Each test gets its own fixture, so database contents and recorded messages start fresh.
        ui::FormFixture f;
        auto *form = qobject_cast<TEnterUserForm *>(f.open(QStringLiteral("用户管理")));
        QVERIFY(form);
        RightsPanel *panel = form->rightsPanel();
        // count() is the number of tabs, while boxes() holds the check boxes of every tab, a
        // repeated caption included.
        QCOMPARE(panel->count(), 7);
        QCOMPARE(panel->boxes().size(), 58);
        QCOMPARE(panel->tickedFunctions(), QStringList{QStringLiteral("修改密码")});
        // One function name sits on two tabs, so the lookup by caption returns both boxes, and
        // ticking both stores two rows.
        QCOMPARE(panel->boxesCaptioned(QStringLiteral("托修单查询")).size(), 2);
        QCOMPARE(panel->tabText(0), QStringLiteral("业务录入"));
    }

    // A branch clerk created as a user would: "新增", a department, name, passwords, a few
    // ticks (one name on two tabs), "保存". The code is reserved at the save only.
    void aClerkIsCreated()
    {
        ui::FormFixture f;
        // The branch 0001 is added before the form opens, so the chooser lists it in row 1 after
        // the head office.
        addDepartment(f.db(), {QStringLiteral("0001"), QStringLiteral("一分店"), {}, {}, {}, {}}, QStringLiteral("管理员"));
        QPointer<QDialog> form = f.open(QStringLiteral("用户管理"));
        auto *enter = qobject_cast<TEnterUserForm *>(form.data());
        // Row 1 picks the branch, and the proposed code is its department code followed by the
        // next two-digit number: 0001 + 01 = 000101.
        beginCreating(form, 1);
        QVERIFY(enter->isCreating());
        QLineEdit *code = ui::edit(form, QStringLiteral("用户编号"));
        QCOMPARE(code->text(), QStringLiteral("000101"));
        // The box is read-only while creating, so the proposed code cannot be typed over before
        // the save.
        QVERIFY(code->isReadOnly());
        QCOMPARE(ui::edit(form, QStringLiteral("所属部门"))->text(), QStringLiteral("一分店"));
        // After the pick, focus moves straight to the name box.
        QCOMPARE(form->focusWidget(), ui::edit(form, QStringLiteral("用户姓名")));
        // The counter still reads 0000 right after the proposal, so picking a department writes
        // nothing.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 最后操作员号 FROM 部门信息 WHERE 部门编号 = '0001'")).toString(),
                 QStringLiteral("0000"));

        // While creating, a second "新增" and a "删除" are each refused with their own message, and
        // the creation stays in progress.
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您正在创建一个新的用户，不要重复创建！"));
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您正在新增用户信息不能做删除操作，请先保存再做！"));

        ui::type(ui::edit(form, QStringLiteral("用户姓名")), QStringLiteral("陈芳"));
        ui::type(ui::edit(form, QStringLiteral("初始密码")), QStringLiteral("abc"));
        // The check differs from the password in its last character, so the save stops before any
        // write and both password boxes are cleared.
        ui::type(ui::edit(form, QStringLiteral("校验密码")), QStringLiteral("abd"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("初始密码与校验密码不一致，请重新输入！"));
        QVERIFY(ui::edit(form, QStringLiteral("初始密码"))->text().isEmpty());
        QVERIFY(ui::edit(form, QStringLiteral("校验密码"))->text().isEmpty());

        ui::type(ui::edit(form, QStringLiteral("初始密码")), QStringLiteral("Pw1"));
        ui::type(ui::edit(form, QStringLiteral("校验密码")), QStringLiteral("Pw1"));
        // Ticking both boxes captioned "托修单查询" makes the save store that name twice.
        for (QCheckBox *box : enter->rightsPanel()->boxesCaptioned(QStringLiteral("托修单查询")))
            box->setChecked(true);
        // Only the first "托修单录入" box is ticked; "修改密码" is still ticked from the opening, which is
        // why it ends the stored list.
        enter->rightsPanel()->boxesCaptioned(QStringLiteral("托修单录入")).first()->setChecked(true);
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        // The form may be deleted on closing, so the QPointer is tested for null before isVisible
        // is called.
        QVERIFY(form.isNull() || !form->isVisible());   // the form closes after the save

        const auto op = operatorByCode(f.db(), QStringLiteral("000101"));
        QVERIFY(op);
        QCOMPARE(op->name, QStringLiteral("陈芳"));
        QCOMPARE(op->department, QStringLiteral("一分店"));
        QCOMPARE(op->departmentCode, QStringLiteral("0001"));
        QCOMPARE(rightsOf(f.db(), QStringLiteral("000101")),
                 (QStringList{"托修单录入", "托修单查询", "托修单查询", "修改密码"}));
        // After the save the counter holds 01, the number part of the code 000101 just handed out.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 最后操作员号 FROM 部门信息 WHERE 部门编号 = '0001'")).toString(),
                 QStringLiteral("01"));
        shell::OperatorRecord who;
        // A real login with the typed password at the branch shows the password was stored in a
        // form logIn accepts.
        QCOMPARE(shell::logIn(f.db(), QStringLiteral("000101"), QStringLiteral("Pw1"), QStringLiteral("一分店"), &who),
                 shell::LoginResult::Ok);
        // isGranted follows the stored rows: a ticked function is granted, an unticked one is not.
        QVERIFY(shell::isGranted(f.db(), QStringLiteral("000101"), QStringLiteral("托修单录入")));
        QVERIFY(!shell::isGranted(f.db(), QStringLiteral("000101"), QStringLiteral("用户管理")));
    }

    // Leaving the chooser, or the form, before the save writes nothing.
    void aCancelledFormLeavesTheCounter()
    {
        ui::FormFixture f;
        QDialog *form = f.open(QStringLiteral("用户管理"));
        // Leaving the chooser with "退出" closes the modal without a pick, so no creation begins and
        // the department box stays empty.
        ui::onNextModal([](QDialog *chooser) { ui::click(chooser, QStringLiteral("退出")); });
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QVERIFY(!qobject_cast<TEnterUserForm *>(form)->isCreating());
        QVERIFY(ui::edit(form, QStringLiteral("所属部门"))->text().isEmpty());
        // Picking the head office then proposes 000001, and leaving the form with "退出" drops the
        // proposal.
        beginCreating(form, 0);
        QCOMPARE(ui::edit(form, QStringLiteral("用户编号"))->text(), QStringLiteral("000001"));
        QVERIFY(ui::click(form, QStringLiteral("退出")));
        // Only the one operator of the blank database remains, and the head office counter is
        // untouched.
        QCOMPARE(count(f.db(), QStringLiteral("操作员信息表")), 1);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 最后操作员号 FROM 部门信息 WHERE 部门编号 = '0000'")).toString(),
                 QStringLiteral("0000"));
        // A fresh form proposes the same 000001, so the abandoned proposal reserved nothing.
        QDialog *again = f.open(QStringLiteral("用户管理"));
        beginCreating(again, 0);
        QCOMPARE(ui::edit(again, QStringLiteral("用户编号"))->text(), QStringLiteral("000001"));
    }

    // A code another workstation saved after the chooser proposed it: the save takes the
    // next free one and says which; leaving the code box proposes it at once.
    void aCodeTakenMeanwhile()
    {
        ui::FormFixture f;
        QPointer<QDialog> form = f.open(QStringLiteral("用户管理"));
        beginCreating(form, 0);
        QCOMPARE(ui::edit(form, QStringLiteral("用户编号"))->text(), QStringLiteral("000001"));
        // addClerk takes 000001 and moves the counter while this form still shows that code.
        addClerk(f.db(), QStringLiteral("张三"), {QStringLiteral("修改密码")});   // the other workstation
        ui::type(ui::edit(form, QStringLiteral("用户姓名")), QStringLiteral("李四"));
        ui::type(ui::edit(form, QStringLiteral("初始密码")), QStringLiteral("pw"));
        ui::type(ui::edit(form, QStringLiteral("校验密码")), QStringLiteral("pw"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        // The save passes over the taken code, stores the new operator under 000002 and names both
        // codes and the operator in one message.
        QCOMPARE(f.messages().lastText(), QStringLiteral("用户编号000001已被其他用户使用,新的操作员李四的编号是000002,请用这个编号登录!"));
        QCOMPARE(operatorByCode(f.db(), QStringLiteral("000002"))->name, QStringLiteral("李四"));
        QVERIFY(form.isNull() || !form->isVisible());

        // With 000001 and 000002 taken the next proposal is 000003; addClerk takes it right after,
        // so leaving the code box finds it used, says so and puts 000004 in its place.
        QDialog *again = f.open(QStringLiteral("用户管理"));
        beginCreating(again, 0);
        QLineEdit *code = ui::edit(again, QStringLiteral("用户编号"));
        QCOMPARE(code->text(), QStringLiteral("000003"));
        addClerk(f.db(), QStringLiteral("王五"), {});
        ui::leave(code);
        QCOMPARE(f.messages().lastText(), QStringLiteral("该用户编号已经被使用，请使用其他编号！"));
        QCOMPARE(code->text(), QStringLiteral("000004"));
    }

    // "修改" shows exactly the operator's rights (a second "修改" does not add to them), the
    // code is locked until the save, and the save stores that set.
    void modifyingSavesTheOperatorsOwnSet()
    {
        ui::FormFixture f;
        // a gets 000001 and b gets 000002 from the head office counter.
        const QString a = addClerk(f.db(), QStringLiteral("张三"), {QStringLiteral("托修单录入"), QStringLiteral("修改密码")});
        const QString b = addClerk(f.db(), QStringLiteral("李四"), {QStringLiteral("物品查询")});
        QPointer<QDialog> form = f.open(QStringLiteral("用户管理"));
        auto *enter = qobject_cast<TEnterUserForm *>(form.data());
        QLineEdit *code = ui::edit(form, QStringLiteral("用户编号"));

        // Typing b's code and clicking "修改" loads b's rights into the panel, replacing the default
        // "修改密码" tick, and locks the code box.
        ui::type(code, b);
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        QCOMPARE(enter->rightsPanel()->tickedFunctions(), QStringList{QStringLiteral("物品查询")});
        QVERIFY(code->isReadOnly());
        // While modifying, "新增" and "删除" are refused with messages of their own, different from
        // the ones shown during creation.
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您正在修改一个用户，请先保存后再新建!"));
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您正在修改用户信息不能做删除，请先保存再做！"));
        // A second "修改" reloads the same set instead of adding to the ticks already shown.
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        QCOMPARE(enter->rightsPanel()->tickedFunctions(), QStringList{QStringLiteral("物品查询")});

        enter->rightsPanel()->boxesCaptioned(QStringLiteral("收费查询")).first()->setChecked(true);
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(form.isNull() || !form->isVisible());
        // "收费查询", ticked after the load, is stored ahead of "物品查询".
        QCOMPARE(rightsOf(f.db(), b), (QStringList{"收费查询", "物品查询"}));   // panel order
        QCOMPARE(rightsOf(f.db(), a), (QStringList{"托修单录入", "修改密码"}));
        // The journal text names the modified operator by name, not by code.
        QCOMPARE(testsupport::journalText(f.db()), QStringLiteral("修改操作员资料:李四"));

        // An operator without rights cannot be modified.
        f.db().execWrite(QStringLiteral("DELETE FROM 权限信息表 WHERE 操作员代号 = ?"), {a});
        // With a's rights rows gone but the operator kept, "修改" is refused and clears the code
        // box, so no edit begins and the later save finds nothing to save.
        QDialog *again = f.open(QStringLiteral("用户管理"));
        ui::type(ui::edit(again, QStringLiteral("用户编号")), a);
        QVERIFY(ui::click(again, QStringLiteral("修改")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有找到您所输入的用户编号的权限信息请重新输入!"));
        QVERIFY(ui::edit(again, QStringLiteral("用户编号"))->text().isEmpty());
        QVERIFY(ui::click(again, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您并没有新建用户或修改用户信息，不用保存！"));
    }

    // The code look-up fills the boxes; "删除" asks, and tells what it did.
    void deletingFromTheForm()
    {
        ui::FormFixture f;
        const QString a = addClerk(f.db(), QStringLiteral("张三"), {QStringLiteral("修改密码")});
        QDialog *form = f.open(QStringLiteral("用户管理"));
        QLineEdit *code = ui::edit(form, QStringLiteral("用户编号"));
        // Leaving the code box looks the operator up and fills in the name and department boxes.
        ui::type(code, a);
        ui::leave(code);
        QCOMPARE(ui::edit(form, QStringLiteral("用户姓名"))->text(), QStringLiteral("张三"));
        QCOMPARE(ui::edit(form, QStringLiteral("所属部门"))->text(), store::kHeadOfficeName);

        // The question comes with the caption "提示信息"; the cancel is reported in the hint line
        // rather than a message box, and the operator remains.
        QVERIFY(ui::click(form, QStringLiteral("删除")));   // unanswered: "否"
        QCOMPARE(f.messages().lastText(), QStringLiteral("真的要删除该用户的所有的信息吗？"));
        QCOMPARE(f.messages().lastCaption(), QStringLiteral("提示信息"));
        QCOMPARE(ui::hintText(form), QStringLiteral("删除被取消了!"));
        QVERIFY(operatorByCode(f.db(), a));

        // answerNext sets Yes for the next question only, so this delete goes ahead and the hint
        // names the deleted operator.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(ui::hintText(form), QStringLiteral("已经成功删除了张三用户所有的信息!"));
        QVERIFY(!operatorByCode(f.db(), a));
        QCOMPARE(code->text(), a);   // the boxes stay

        // The code box still holds a's code, so this delete gets past the question and is then
        // refused because no operator has code 000001 any more.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("没有找到编号为\"000001\"的用户,请重新输入!"));
        // With the code box empty, the delete is refused before any question is asked.
        ui::type(code, QString());
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("请在用户编号输入框中输入要删除的用户编号，再删除！"));
    }

    // The list shows exactly the double-clicked operator's rights: fewer after more, none
    // for an operator without any; the boxes only show them.
    void theListShowsOneOperatorsRights()
    {
        ui::FormFixture f;
        // Three head office clerks plus the operator of the blank database make the four grid
        // rows.
        const QString many = addClerk(f.db(), QStringLiteral("张三"), {QStringLiteral("托修单录入"), QStringLiteral("收费查询")});
        const QString few = addClerk(f.db(), QStringLiteral("李四"), {QStringLiteral("物品查询")});
        const QString none = addClerk(f.db(), QStringLiteral("王五"), {});
        auto *form = qobject_cast<TListUserInfoForm *>(f.open(QStringLiteral("用户清单")));
        shell::DataGrid *grid = form->grid();
        QCOMPARE(grid->rowCount(), 4);
        // Rows are looked up by code, so the test does not depend on the grid's sort order.
        auto rowOf = [grid](const QString &code) {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->value(r, QStringLiteral("操作员代号")).toString() == code) return r;
            return -1;
        };
        RightsPanel *panel = form->rightsPanel();
        ui::doubleClickRow(grid, rowOf(many));
        // Each double-click replaces the ticks with that operator's rights, so a shorter set
        // leaves no leftover ticks and an empty set clears every box, the default "修改密码" included.
        QCOMPARE(panel->tickedFunctions(), (QStringList{"托修单录入", "收费查询"}));
        ui::doubleClickRow(grid, rowOf(few));
        QCOMPARE(panel->tickedFunctions(), QStringList{QStringLiteral("物品查询")});
        ui::doubleClickRow(grid, rowOf(none));
        QVERIFY(panel->tickedFunctions().isEmpty());

        QCheckBox *box = panel->boxes().first();
        // A real click inside the first box leaves it unticked, and the operator without rights
        // still has no rows.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QVERIFY(!box->isChecked());
        QCOMPARE(rightsOf(f.db(), none), QStringList{});
    }

    // Wrong old password on leaving its box and at the save; the new one applies at the
    // next login, the context stays.
    void changingTheOwnPassword()
    {
        ui::FormFixture f;
        // The context is kept so the test can show that changing the password leaves the logged-in
        // operator as it was.
        const store::OperatorContext before = shell::currentOperator();
        QDialog *form = f.open(QStringLiteral("修改密码"));
        // The form opens on the current operator, the super-user, with code and name already
        // filled in.
        QCOMPARE(ui::edit(form, QStringLiteral("用户编号"))->text(), store::kSuperUserCode);
        QCOMPARE(ui::edit(form, QStringLiteral("用户姓名"))->text(), store::kSuperUserName);
        QLineEdit *old = ui::edit(form, QStringLiteral("旧 密 码"));
        // A wrong old password is refused as soon as its box is left, and the box is cleared.
        ui::type(old, QStringLiteral("888889"));
        ui::leave(old);
        QCOMPARE(f.messages().lastText(), QStringLiteral("旧密码不正确，请重新输入！"));
        QVERIFY(old->text().isEmpty());

        ui::type(ui::edit(form, QStringLiteral("新 密 码")), QStringLiteral("n3w"));
        ui::type(ui::edit(form, QStringLiteral("校验密码")), QStringLiteral("n3w"));
        // The save checks the old password again, so the emptied box fails, and the initial
        // password still matches.
        QVERIFY(ui::click(form, QStringLiteral("保存")));   // the old box left empty
        QCOMPARE(f.messages().lastText(), QStringLiteral("旧密码不正确，请重新输入！"));
        QVERIFY(passwordMatches(f.db(), store::kSuperUserCode, store::kInitialPassword));

        ui::type(old, store::kInitialPassword);
        // A check that differs only in letter case is refused, and the new-password box is
        // cleared.
        ui::type(ui::edit(form, QStringLiteral("校验密码")), QStringLiteral("n3W"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您两次输入的密码不一致，请重新输入！"));
        QVERIFY(ui::edit(form, QStringLiteral("新 密 码"))->text().isEmpty());

        // All three boxes are typed again before the final save.
        ui::type(old, store::kInitialPassword);
        ui::type(ui::edit(form, QStringLiteral("新 密 码")), QStringLiteral("n3w"));
        ui::type(ui::edit(form, QStringLiteral("校验密码")), QStringLiteral("n3w"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("密码修改成功，下次登录系统时请使用新的密码！"));
        // On success the form stays open and clears the old-password box.
        QVERIFY(form->isVisible());
        QVERIFY(old->text().isEmpty());
        shell::OperatorRecord who;
        // The new password logs in and the initial one is refused, while the current operator's
        // code and name stay unchanged.
        QCOMPARE(shell::logIn(f.db(), store::kSuperUserCode, QStringLiteral("n3w"), store::kHeadOfficeName, &who),
                 shell::LoginResult::Ok);
        QCOMPARE(shell::logIn(f.db(), store::kSuperUserCode, store::kInitialPassword, store::kHeadOfficeName, &who),
                 shell::LoginResult::WrongPassword);
        QCOMPARE(shell::currentOperator().code, before.code);
        QCOMPARE(shell::currentOperator().name, before.name);
    }
};

// The moc include supplies the meta-object for this Q_OBJECT class, which is declared inside the
// .cpp.
JC_TEST_MAIN(OperatorFormsTest)
#include "tst_operatorforms.moc"
