/*
 * Backs the goods category setup on shell::SetupForm: stored categories become grid rows of code
 * and name, with the code column read-only. Adding reloads the rows, appends one new row carrying
 * the next code from the store and puts the editor on its name. Saving stores only that new row's
 * name. Deleting removes the current category from the store, or just drops the new row when it is
 * the unsaved one. After a successful save or delete the editing state ends and the rows are
 * reloaded.
 */
#include "stock/forms/initproductobjectform.h"
#include "stock/categoryservice.h"
#include "store/ruleerror.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <QPushButton>

namespace stock {

namespace {
const QString kCategoryCode = QStringLiteral("物品类别编号");
const QString kCategoryName = QStringLiteral("物品类别");

// The code column is read-only, so a new row keeps the code nextCategoryCode gave it.
QList<shell::GridColumn> categoryColumns()
{
    shell::GridColumn code{kCategoryCode};
    code.readOnly = true;
    return {code, {kCategoryName}};
}
} // namespace

TInitProductObjectForm::TInitProductObjectForm(QWidget *parent)
    : SetupForm(parent, QStringLiteral("物品类别设置"),
                {shell::LineField::column(QStringLiteral("物品类别"), kCategoryCode),
                 shell::LineField::column(QStringLiteral("物品类别"), kCategoryName)},
                categoryColumns(),
                EscapeCancelsNew)
{
    grid()->setAccessibleName(QStringLiteral("物品类别"));
    grid()->setMinimumSize(420, 360);
    setHint(grid(), QStringLiteral("在这里输入物品类别名称!"));

    addActionButtons({{Action::Add, {}}, {Action::Delete, {}}, {Action::Save, {}}});
    reload();
}

// One map per stored category, keyed by the grid's column names so SetupForm can fill the rows
// directly.
QList<QVariantMap> TInitProductObjectForm::storedRows()
{
    QList<QVariantMap> rows;
    for (const Category &c : categories(shell::database()))
        rows << QVariantMap{{kCategoryCode, c.code}, {kCategoryName, c.name}};
    return rows;
}

void TInitProductObjectForm::addNew()
{
    // Only one unsaved row at a time: a second "新增" is refused until the first is saved or given
    // up.
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您已经按下了新增按钮，请先完成新增资料保存后再新增！"));
        return;
    }
    // The new row is begun only when the reload succeeded, so it is appended to the current stored
    // list.
    if (reload())
        shell::callService(this, [this] { beginAdding({{kCategoryCode, nextCategoryCode(shell::database())}}, kCategoryName); });
}

void TInitProductObjectForm::save()
{
    if (!isAdding())
        return;
    // Open cell editors are committed first, so a name still being typed is in the row before it
    // is read.
    commitOpenEditors();
    const int row = newRow();
    const bool saved = shell::callService(this, [&] {
        addCategory(shell::database(), lines()->value(row, kCategoryName).toString(), shell::currentOperator().name);
    }, {QMessageBox::Warning, [&](const store::RuleError &e) {
        // A duplicate name is wiped so the clerk types a new one; any rule error puts the focus
        // back on the name cell.
        if (e.message() == QStringLiteral("该物品类别已经存在，无需重复设置！"))
            lines()->setValue(row, kCategoryName, QString());
        focusCell(row, kCategoryName);
    }});
    if (!saved)
        return;
    finishEditing();
    reload();
    showStatus(QStringLiteral("物品类别设置成功！"));
    // After the reload the last line is selected; with 5 lines that is row 4.
    grid()->setCurrentRow(lines()->lineCount() - 1);
}

void TInitProductObjectForm::remove()
{
    if (!shell::callService(this, [] { checkMayDeleteCategory(shell::currentOperator()); }))
        return;
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    if (!confirmDelete(QStringLiteral("若删除物品类别,将会影响整个系统使用！小心删除！")))
        return;
    // An unsaved new row was never stored, so it skips the store call and is simply discarded by
    // finishEditing and the reload.
    const bool unsaved = isAdding() && row == newRow();
    if (!unsaved && !shell::callService(this, [&] {
            deleteCategory(shell::database(), lines()->value(row, kCategoryName).toString(), shell::currentOperator());
        }))
        return;
    finishEditing();
    reload();
}

} // namespace stock
