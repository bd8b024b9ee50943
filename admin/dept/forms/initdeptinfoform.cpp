/*
 * The 部门信息设置 form shows departments as editable lines in a SetupForm grid and hands saves to the
 * department service. Lines are QVariantMaps keyed by column name, and toLine and fromLine convert
 * between them and Department. Adding, saving and deleting go through shell::callService, which
 * reports a thrown error and returns false. After a successful change the form finishes editing
 * and reloads from storedRows, so the grid shows what the database holds, including any code
 * addDepartment changed.
 */
#include "admin/dept/forms/initdeptinfoform.h"
#include "admin/dept/deptservice.h"
#include "store/ruleerror.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <QPushButton>

namespace admin {

namespace {
const QString kCode = QStringLiteral("部门编号");
const QString kName = QStringLiteral("部门名称");

QVariantMap toLine(const Department &d)
{
    return {{kCode, d.code}, {kName, d.name}, {QStringLiteral("部门地址"), d.address},
            {QStringLiteral("部门电话"), d.phone}, {QStringLiteral("部门传真"), d.fax},
            {QStringLiteral("联系人"), d.contact}};
}

Department fromLine(const QVariantMap &l)
{
    return {l.value(kCode).toString(), l.value(kName).toString(), l.value(QStringLiteral("部门地址")).toString(),
            l.value(QStringLiteral("部门电话")).toString(), l.value(QStringLiteral("部门传真")).toString(),
            l.value(QStringLiteral("联系人")).toString()};
}

QList<shell::LineField> deptFields()
{
    QList<shell::LineField> fields;
    // Each line field is tied to the 部门信息 column of the same name.
    for (const QString &column : {kCode, kName, QStringLiteral("部门地址"), QStringLiteral("部门电话"),
                                  QStringLiteral("部门传真"), QStringLiteral("联系人")})
        fields << shell::LineField::column(QStringLiteral("部门信息"), column);
    return fields;
}

QList<shell::GridColumn> deptColumns()
{
    shell::GridColumn code{kCode};
    // Only the code column is read-only, so codes cannot be typed over during 修改.
    code.readOnly = true;
    return {code, {kName}, {QStringLiteral("部门地址")}, {QStringLiteral("部门电话")},
            {QStringLiteral("部门传真")}, {QStringLiteral("联系人")}};
}
} // namespace

TInitDeptInfoForm::TInitDeptInfoForm(QWidget *parent)
    : SetupForm(parent, QStringLiteral("部门信息设置"), deptFields(), deptColumns())
{
    grid()->setAccessibleName(QStringLiteral("部门信息"));
    grid()->setMinimumSize(760, 320);
    setHint(grid(), QStringLiteral("在这里输入部门信息!"));
    setHint(grid()->view(), QStringLiteral("在这里输入部门信息!"));

    addActionButtons({{Action::Add, QStringLiteral("按本按钮新增部门信息!")},
                      {Action::Modify, QStringLiteral("按本按钮修改部门信息!")},
                      {Action::Delete, QStringLiteral("按本按钮删除部门信息!")},
                      {Action::Save, QStringLiteral("按本按钮保存部门信息!")}},
                     QStringLiteral("按本按钮退出!"));
    reload();
}

QList<QVariantMap> TInitDeptInfoForm::storedRows()
{
    QList<QVariantMap> rows;
    for (const Department &d : departments(shell::database()))
        rows << toLine(d);
    return rows;
}

void TInitDeptInfoForm::addNew()
{
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您已按下了新增按钮，请先保存后再进行新增"));
        return;
    }
    // The grid is reloaded before the new row is begun, and adding stops when the reload reports
    // failure.
    if (!reload())
        return;
    // The proposed code fills the new line and the cursor goes to the name. If numbering throws,
    // the error shows as Critical and no row is begun.
    shell::callService(this, [this] { beginAdding({{kCode, nextDepartmentCode(shell::database())}}, kName); },
                       {QMessageBox::Critical});
}

void TInitDeptInfoForm::modify()
{
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您正在新增一个部门，请选择保存后再进行修改！"));
        return;
    }
    beginModifying(kName);
}

void TInitDeptInfoForm::save()
{
    // Editors still open are committed first, so the text of the cell being typed reaches lines().
    commitOpenEditors();
    const QString who = shell::currentOperator().name;
    // Taken before saving because finishEditing ends the adding state, and the status message
    // below needs it.
    const bool adding = isAdding();
    const bool saved = shell::callService(this, [&] {
        if (adding) {
            addDepartment(shell::database(), fromLine(lines()->line(newRow())), who);
            return;
        }
        QList<Department> changed;
        for (int row : changedRows())
            changed << fromLine(lines()->line(row));
        // With no changed rows nothing is written, yet the form still finishes editing and
        // reloads.
        if (!changed.isEmpty())
            updateDepartments(shell::database(), changed, who);
    }, {QMessageBox::Warning, [this](const store::RuleError &) {
        // A refused new department puts the cursor back on its name cell.
        if (isAdding())
            focusCell(newRow(), kName);
    }});
    if (!saved)
        return;
    finishEditing();
    reload();
    showStatus(adding ? QStringLiteral("新增部门保存成功！") : QStringLiteral("修改部门保存成功！"));
}

void TInitDeptInfoForm::remove()
{
    // The delete right is checked before a row is chosen or a confirmation is asked.
    if (!shell::callService(this, [] { checkMayDeleteDepartment(shell::currentOperator()); }))
        return;
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    if (!confirmDelete(QStringLiteral("若删除部门,可能会影响整个系统使用！小心删除！"))) {
        showStatus(QStringLiteral("删除被取消了!"));
        return;
    }
    // The unsaved new row just goes; a stored branch goes with its warehouse, the head
    // office stays.
    if (isAdding() && row == newRow()) {
        finishEditing();
        reload();
        return;
    }
    DeleteResult result = DeleteResult::Deleted;
    if (!shell::callService(this, [&] {
            result = deleteDepartment(shell::database(), lines()->value(row, kCode).toString(), shell::currentOperator());
        }))
        return;
    // HeadOfficeKept leaves the grid and its editing state as they were; only an actual delete
    // reloads.
    if (result == DeleteResult::Deleted) {
        finishEditing();
        reload();
    }
}

} // namespace admin
