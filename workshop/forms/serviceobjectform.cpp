/*
 * Keeps the list of service categories. storedRows reads the categories from the database, and the
 * setup base shows them as one-column rows. "新增" opens an empty row with the cursor in it. "保存"
 * stores only that new row's name and reselects it after the reload. "删除" deletes the current
 * category, once the operator is allowed to and confirms. The form has no modify button, so
 * existing names are not changed here.
 */
#include "workshop/forms/serviceobjectform.h"
#include "workshop/serviceitems.h"
#include "workshop/workshoperror.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <QPushButton>

namespace workshop {

namespace {
const QString kObjectCategory = QStringLiteral("服务项目类别");
}

TInitServiceObjectForm::TInitServiceObjectForm(QWidget *parent)
    : SetupForm(parent, QStringLiteral("服务类别设置"),
                {shell::LineField::column(QStringLiteral("服务项目类别信息表"), kObjectCategory)},
                {{kObjectCategory, QStringLiteral("维修项目类别"), {}, {}, false, false, 300}}, EditOnFocus)
{
    resize(420, 460);
    grid()->setAccessibleName(QStringLiteral("维修项目类别"));

    addActionButtons({{Action::Add, {}}, {Action::Delete, {}}, {Action::Save, {}}});
    // The grid is filled from storedRows as soon as the form opens.
    reload();
}

QList<QVariantMap> TInitServiceObjectForm::storedRows()
{
    QList<QVariantMap> rows;
    for (const QString &name : serviceCategories(shell::database()))
        rows << QVariantMap{{kObjectCategory, name}};
    return rows;
}

void TInitServiceObjectForm::addNew()
{
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您已按下了新增按钮，请先填写完毕服务类别保存后再进行新增"));
        return;
    }
    beginAdding({{kObjectCategory, QString()}}, kObjectCategory);
}

void TInitServiceObjectForm::save()
{
    // Only a new row is ever stored; without one, the clerk is told there is nothing to save.
    if (!isAdding()) {
        shell::Messages::info(this, QStringLiteral("您没有做服务类别初始化无需保存,谢谢合作!"));
        return;
    }
    commitOpenEditors();
    const int row = newRow();
    const QString name = lines()->value(row, kObjectCategory).toString();
    const bool saved = shell::callService(this, [&] {
        addServiceCategory(shell::database(), name, shell::currentOperator().name);
    }, {QMessageBox::Information, [&](const store::RuleError &) {
        // After a refused name the cell is emptied and focused, and the row stays open for a fresh
        // name.
        lines()->setValue(row, kObjectCategory, QString());
        focusCell(row, kObjectCategory);
    }});
    if (!saved)
        return;
    finishEditing();
    reload();
    // The saved category is found again by name, because the reload may put it anywhere in the
    // list.
    for (int r = 0; r < lines()->lineCount(); ++r)
        if (lines()->value(r, kObjectCategory).toString() == name)
            grid()->setCurrentRow(r);
    showStatus(QStringLiteral("服务类别信息保存成功！按新增按钮继续新增!"));
}

void TInitServiceObjectForm::remove()
{
    // The operator's right to delete is checked first, so an operator without it is refused even
    // while adding.
    if (!shell::callService(this, [] { checkMayDeleteServiceCategory(shell::currentOperator()); }))
        return;
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您正在新增服务类别,不能进行删除操作,请先保存再进行删除!"));
        return;
    }
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    // The name is read before the confirmation, from the row that was current when "删除" was
    // pressed.
    const QString name = lines()->value(row, kObjectCategory).toString();
    if (!confirmDelete(QStringLiteral("若删除服务类别将会影响整个系统使用！小心删除！")))
        return;
    if (shell::callService(this, [&] { deleteServiceCategory(shell::database(), name, shell::currentOperator()); }))
        reload();
}

} // namespace workshop
