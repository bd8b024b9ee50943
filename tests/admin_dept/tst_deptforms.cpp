/*
 * Drives the department and employee forms through a UI fixture, checking both the widgets and the
 * rows written to the database. Each slot builds its own FormFixture, whose database opens with a
 * single department, the head office, at grid row 0. Forms are opened by caption, buttons clicked
 * by caption, and results read from the last message box, the hint text or row counts. A message
 * box that must be answered is queued with answerNext before the click that raises it.
 */
#include "admin/dept/deptservice.h"
#include "admin/dept/forms/initdeptinfoform.h"
#include "admin/dept/forms/listdeptform.h"
#include "admin/dept/forms/registerdeptforms.h"
#include "shell/core/commandtable.h"
#include "shell/common/datagrid.h"
#include "shell/common/formregistry.h"
#include "store/blankdb.h"
#include "shell/common/enterchain.h"
#include "shell/common/formframe.h"
#include "shell/common/gridproxy.h"
#include "tests/support/fixtures.h"
#include "tests/support/ui/chooseropener.h"
#include "tests/support/ui/formfixture.h"
#include "tests/support/ui/uidriver.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace ui = testsupport::ui;

using testsupport::count;

class DeptFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before every slot, so that hasForm and the fixture's open-by-caption can resolve
    // the department and employee form classes.
    void initTestCase() { admin::registerDeptForms(); }

    // The main window opens a command's form by its class name.
    void theCommandTableFindsBothForms()
    {
        // Each caption must lead to a command whose formClass is registered; QVERIFY2 names the
        // caption that failed.
        for (const char *caption : {"部门信息设置", "员工信息设置"}) {
            const shell::Command *c = shell::findCommand(QString::fromUtf8(caption));
            QVERIFY(c);
            QVERIFY2(shell::hasForm(c->formClass), caption);
        }
    }

    // Takes one branch through the whole cycle: add, a second add or a modify refused while
    // unsaved, a save refused for an empty name, a real save, an edit, a rename refused as a
    // duplicate, and deletion.
    void aBranchIsAddedWithTheButtonsOnly()
    {
        ui::FormFixture f;
        QDialog *form = f.open(QStringLiteral("部门信息设置"));
        QVERIFY(form);
        shell::DataGrid *grid = ui::grid(form);
        // On opening, the grid holds only the head office and is read-only; only 新增 or 修改 make it
        // editable.
        QCOMPARE(grid->rowCount(), 1);
        QVERIFY(grid->isReadOnly());

        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(grid->rowCount(), 2);
        // The new row is given the next code, 0001, after the head office's 0000.
        QCOMPARE(grid->value(1, QStringLiteral("部门编号")).toString(), QStringLiteral("0001"));
        // Column 0 of the new row has no ItemIsEditable flag in the proxy, so the code cannot be
        // typed over even while adding.
        QVERIFY(!(grid->proxy()->flags(grid->proxy()->index(1, 0)) & Qt::ItemIsEditable));   // the code stays
        // While an addition is unsaved, a second 新增 and a 修改 are both refused with a message, and
        // no row is added.
        QVERIFY(ui::click(form, QStringLiteral("新增")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您已按下了新增按钮，请先保存后再进行新增"));
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您正在新增一个部门，请选择保存后再进行修改！"));

        QVERIFY(ui::click(form, QStringLiteral("保存")));   // no name yet
        QCOMPARE(f.messages().lastText(), QStringLiteral("请输入部门的名称,该项不能为空！"));
        // The refused save wrote nothing; the head office is still the only department.
        QCOMPARE(count(f.db(), QStringLiteral("部门信息")), 1);

        ui::setCell(grid, 1, QStringLiteral("部门名称"), QStringLiteral("一分店"));
        ui::setCell(grid, 1, QStringLiteral("部门电话"), QStringLiteral("0731-88886666"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(count(f.db(), QStringLiteral("部门信息"), QStringLiteral("部门编号 = '0001' AND 部门名称 = '一分店'")), 1);
        // Saving a new department also creates a warehouse with the same name, which the branch's
        // deletion later removes.
        QCOMPARE(count(f.db(), QStringLiteral("仓库信息表"), QStringLiteral("仓库名称 = '一分店'")), 1);
        // After a successful save the grid goes back to read-only.
        QVERIFY(grid->isReadOnly());
        QCOMPARE(ui::hintText(form), QStringLiteral("新增部门保存成功！"));

        // A modification, and a rename onto another branch's name refused.
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        ui::setCell(grid, 1, QStringLiteral("联系人"), QStringLiteral("刘经理"));
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QCOMPARE(ui::hintText(form), QStringLiteral("修改部门保存成功！"));
        QCOMPARE(count(f.db(), QStringLiteral("部门信息"), QStringLiteral("联系人 = '刘经理'")), 1);
        QVERIFY(ui::click(form, QStringLiteral("修改")));
        // Renaming the branch to the head office's name is refused, and the stored name stays 一分店.
        ui::setCell(grid, 1, QStringLiteral("部门名称"), store::kHeadOfficeName);
        QVERIFY(ui::click(form, QStringLiteral("保存")));
        QVERIFY(f.messages().lastText().contains(QStringLiteral("部门名称不能重复")));
        QCOMPARE(count(f.db(), QStringLiteral("部门信息"), QStringLiteral("部门名称 = '一分店'")), 1);

        // Delete: the head office stays after "是"; the branch goes with its warehouse.
        f.messages().clear();
        // Row 0 is the head office: even with 是 answered, the warning is shown and both
        // departments remain.
        grid->setCurrentRow(0);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("若删除部门,可能会影响整个系统使用！小心删除！"));
        QCOMPARE(count(f.db(), QStringLiteral("部门信息")), 2);
        // Row 1 is the branch: deleting it removes its department row and its warehouse, leaving
        // one of each and one grid row.
        grid->setCurrentRow(1);
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(count(f.db(), QStringLiteral("部门信息")), 1);
        QCOMPARE(count(f.db(), QStringLiteral("仓库信息表")), 1);
        QCOMPARE(grid->rowCount(), 1);
    }

    void employeesAreAddedOneAfterAnother()
    {
        ui::FormFixture f;
        // The branch is added through the service, and its last employee number is then forced to
        // '02' so the next number can be predicted.
        admin::addDepartment(f.db(), {QStringLiteral("0001"), QStringLiteral("一分店"), {}, {}, {}, {}}, QStringLiteral("管理员"));
        f.db().execWrite(QStringLiteral("UPDATE 部门信息 SET 最后员工编号 = '02' WHERE 部门编号 = '0001'"));
        QDialog *form = f.open(QStringLiteral("员工信息设置"));
        auto *dept = qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("所属部门")));
        // The department box lists the head office and the branch, and starts on the head office.
        QCOMPARE(dept->count(), 2);
        QCOMPARE(dept->currentText(), store::kHeadOfficeName);
        dept->setCurrentText(QStringLiteral("一分店"));
        // Leaving the box after a change reloads the employee list for the chosen department.
        ui::leave(dept);   // the list shows the branch's staff only

        QWidget *name = ui::box(form, QStringLiteral("员工姓名"));
        // Typed input is capped at four characters, so the fifth is dropped.
        ui::type(name, QStringLiteral("欧阳小明华"));   // the fifth character does not fit
        QCOMPARE(qobject_cast<QLineEdit *>(name)->text(), QStringLiteral("欧阳小明"));
        // Enter moves focus along the form's chain from the name box to the code box.
        ui::pressEnter(name);
        QVERIFY(ui::box(form, QStringLiteral("员工代号"))->hasFocus());
        ui::type(ui::box(form, QStringLiteral("员工组别")), QStringLiteral("机修组"));
        QVERIFY(ui::click(form, QStringLiteral("加入")));
        QCOMPARE(ui::hintText(form), QStringLiteral("员工信息保存成功！"));
        // The employee number is the department code followed by the counter advanced past '02':
        // '0001' + '03' gives '000103'.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT 员工编号 FROM 员工信息表 WHERE 员工姓名 = '欧阳小明'")).toString(),
                 QStringLiteral("000103"));
        // After 加入, the name box is cleared and focused for the next employee, while the
        // department choice stays.
        QVERIFY(qobject_cast<QLineEdit *>(name)->text().isEmpty());
        QVERIFY(name->hasFocus());
        QCOMPARE(dept->currentText(), QStringLiteral("一分店"));
        QCOMPARE(ui::grid(form)->rowCount(), 1);

        // With the name cleared, a second 加入 is refused before anything is written.
        QVERIFY(ui::click(form, QStringLiteral("加入")));   // empty name
        QCOMPARE(f.messages().lastText(), QStringLiteral("请输入员工姓名，然后再进行加入操作！"));

        ui::grid(form)->setCurrentRow(0);
        // The queued Yes confirms the question, and the only employee is removed from the table
        // and the grid.
        f.messages().answerNext(QMessageBox::Yes);
        QVERIFY(ui::click(form, QStringLiteral("删除")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("您真的要删除该员工的信息吗？"));
        QCOMPARE(count(f.db(), QStringLiteral("员工信息表")), 0);
        QCOMPARE(ui::grid(form)->rowCount(), 0);
    }

    // A refusal puts the focus on the box it names; leaving the department box for its
    // drop-down list is no leaving.
    void aRefusalFocusesTheBoxItNames()
    {
        ui::FormFixture f;
        QDialog *form = f.open(QStringLiteral("员工信息设置"));
        auto *dept = qobject_cast<QComboBox *>(ui::box(form, QStringLiteral("所属部门")));
        // Counts modelReset on the grid's model; any reload of the list would emit it.
        QSignalSpy listed(ui::grid(form)->model(), &QAbstractItemModel::modelReset);
        dept->setFocus(Qt::TabFocusReason);
        // A focus-out with PopupFocusReason stands for the drop-down opening, and the check below
        // requires that it cause no reload.
        QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
        QApplication::sendEvent(dept, &popup);
        QCOMPARE(listed.count(), 0);

        ui::type(ui::box(form, QStringLiteral("员工姓名")), QStringLiteral("张三"));
        auto *group = qobject_cast<QLineEdit *>(ui::box(form, QStringLiteral("员工组别")));
        // setText bypasses the typing limit, so these 16 characters reach the save check and
        // exceed the 12 that the message allows.
        group->setText(QStringLiteral("机修一组机修二组机修三组机修四组"));   // set by the program: shown whole
        QVERIFY(ui::click(form, QStringLiteral("加入")));
        QCOMPARE(f.messages().lastText(), QStringLiteral("员工组别最长24个字节(12个汉字),请重新输入!"));
        // The refusal puts focus on the group box it names, and no employee row is written.
        QCOMPARE(QApplication::focusWidget(), group);
        QCOMPARE(count(f.db(), QStringLiteral("员工信息表")), 0);
    }

    // A caller tag that the chooser does not handle makes 选择 do nothing. choose() on a chooser
    // that was never shown, tagged 库存初始化, fills the warehouse box with the head office.
    void anUnknownTagDoesNothingAndTheUnshownChooserTakesTheHeadOffice()
    {
        ui::FormFixture f;
        admin::addDepartment(f.db(), {QStringLiteral("0001"), QStringLiteral("一分店"), {}, {}, {}, {}}, QStringLiteral("管理员"));
        // The opener supplies the two line edits, deptBox and warehouseBox, that a chooser may
        // write into.
        auto *opener = f.show(new ui::ChooserOpener(f.owner(), {QStringLiteral("deptBox"), QStringLiteral("warehouseBox")}));
        auto *chooser = new admin::TListDeptForm(opener);
        f.show(chooser);
        chooser->setCallerTag(QStringLiteral("收费日结"));
        // Row 1 is the branch; with the unknown tag the chooser stays open and deptBox remains
        // empty.
        chooser->grid()->setCurrentRow(1);
        QVERIFY(ui::click(chooser, QStringLiteral("选择")));
        QVERIFY(chooser->isVisible());
        QVERIFY(opener->edit(QStringLiteral("deptBox"))->text().isEmpty());
        chooser->close();

        auto *unshown = new admin::TListDeptForm(opener);
        unshown->setCallerTag(QStringLiteral("库存初始化"));
        // This instance is never shown, yet choose() returns true and writes into the opener's
        // warehouseBox.
        QVERIFY(unshown->choose());
        QCOMPARE(opener->edit(QStringLiteral("warehouseBox"))->text(), store::kHeadOfficeName);
        // Although the chooser has the opener as its parent, it is deleted here explicitly.
        delete unshown;
    }
};

JC_TEST_MAIN(DeptFormsTest)
#include "tst_deptforms.moc"
