/*
 * Drives the supplier setup grid on shell's SetupForm. Rows come from suppliers(); either the one
 * new row or the set of changed rows is saved through addSupplier or updateSuppliers, and a row is
 * deleted by its loaded code. Add and Modify each start one mode (adding or modifying) and refuse
 * while either mode is active, so only a save ends it. The code column is read-only, and new codes
 * come from nextSupplierCode.
 */
#include "customers/suppliers/forms/initprividerform.h"
#include "customers/suppliers/supplierservice.h"
#include "store/ruleerror.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "store/db.h"

#include <QPushButton>

namespace customers {

namespace {

const QString kNameField = QStringLiteral("供销商名称");
const QString kCodeField = QStringLiteral("供销商编号");

QList<shell::LineField> supplierFields()
{
    QList<shell::LineField> fields;
    for (const SupplierColumn &c : supplierColumns())
        fields.append(shell::LineField::column(QStringLiteral("供销商信息表"), c.name));
    return fields;
}

QList<shell::GridColumn> supplierGridColumns()
{
    QList<shell::GridColumn> columns;
    for (const SupplierColumn &c : supplierColumns()) {
        shell::GridColumn col{c.name};
        col.readOnly = c.name == kCodeField;
        // Widths below 50 keep the grid's default. For example, a column of width 60 is shown 130
        // wide and one of width 120 is shown 180 wide.
        if (c.width >= 50)
            col.width = c.width >= 100 ? 180 : 130;   // names and addresses need room to be typed
        columns << col;
    }
    return columns;
}

} // namespace

TInitPrividerForm::TInitPrividerForm(QWidget *parent)
    : SetupForm(parent, QStringLiteral("供销商设置"), supplierFields(), supplierGridColumns(),
                EnterKeyMovesOn | EscapeCancelsNew)
{
    grid()->setAccessibleName(QStringLiteral("供销商"));
    // The first two columns stay in view while the others scroll.
    grid()->setFrozenColumns(2);
    grid()->setMinimumSize(760, 360);
    setHint(grid(), QStringLiteral("在这里输入供销商信息,或修改,回车跳到下一格!"));
    setHint(grid()->view(), QStringLiteral("在这里输入供销商信息,或修改,回车跳到下一格!"));

    addActionButtons({{Action::Add, QStringLiteral("按下本按钮将新建!")},
                      {Action::Modify, QStringLiteral("按下本按钮将修改供销商!")},
                      {Action::Delete, QStringLiteral("按下本按钮将删除供销商!")},
                      {Action::Save, QStringLiteral("按下本按钮将保存供销商!")}},
                     QStringLiteral("按下本按钮将退出供销设置!"));
    reload();
}

QList<QVariantMap> TInitPrividerForm::storedRows()
{
    QList<QVariantMap> rows;
    for (const Supplier &s : suppliers(shell::database()))
        rows << s.toMap();
    return rows;
}

void TInitPrividerForm::addNew()
{
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您已经按下了新增按钮，请先完成新增资料保存后再新增！"));
        return;
    }
    if (isModifying()) {
        // A row begun now would be stored without the duplicate-name test of a new one.
        shell::Messages::info(this, QStringLiteral("您正在修改供销商资料,请先保存再新增!"));
        return;
    }
    QString code;
    // Other workstations' suppliers count for the next code.
    if (!reload() || !shell::callService(this, [&] { code = nextSupplierCode(shell::database()); }))
        return;
    // The new row starts with its code filled in, and editing begins on the name column.
    beginAdding({{kCodeField, code}}, kNameField);
}

void TInitPrividerForm::modify()
{
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您现正在新建供销资料,请先保存再进行修改!"));
        return;
    }
    if (isModifying()) {
        shell::Messages::info(this, QStringLiteral("您正在修改供销商资料,请先保存再进行修改!"));
        return;
    }
    beginModifying(kNameField);
}

void TInitPrividerForm::save()
{
    if (!isAdding() && !isModifying()) {
        shell::Messages::info(this, QStringLiteral("您没有新建供销商资料,无需进行保存!谢谢合作!"));
        return;
    }
    commitOpenEditors();
    const QString operatorName = shell::currentOperator().name;
    const bool adding = isAdding();
    // Adding saves only the new row; modifying saves every row changed since the load.
    const QList<int> rows = adding ? QList<int>{newRow()} : changedRows();
    // The row a refused empty name belongs to.
    int faultRow = adding ? newRow() : -1;
    // While modifying, the first changed row whose trimmed name is empty is the one to focus. For
    // example, changed rows 3 and 5, with row 5 named "  ", give row 5.
    for (int r : rows)
        if (faultRow < 0 && Supplier::fromMap(lines()->line(r)).name.trimmed().isEmpty())
            faultRow = r;
    const bool saved = shell::callService(this, [&] {
        if (adding) {
            const int row = newRow();
            const QString code = addSupplier(shell::database(), Supplier::fromMap(lines()->line(row)), operatorName);
            // The stored code and the trimmed name are written back, so the grid shows what was
            // stored.
            lines()->setValue(row, kCodeField, code);
            lines()->setValue(row, kNameField, lines()->value(row, kNameField).toString().trimmed());
            return;
        }
        QList<Supplier> changed;
        for (int r : rows)
            changed << Supplier::fromMap(lines()->line(r));
        updateSuppliers(shell::database(), changed, operatorName);
    }, {QMessageBox::Warning, [&](const store::RuleError &e) {
        // A refusal on the name field moves the cursor to the row found above; any other refusal
        // leaves the cursor where it is.
        if (e.field() == kNameField && faultRow >= 0)
            focusCell(faultRow, kNameField);
    }});
    if (!saved)
        return;
    // Only after a successful save are the rows taken as loaded and editing finished.
    for (int r : rows)
        keepAsLoaded(r);
    finishEditing();
    showStatus(adding ? QStringLiteral("供销商信息新增保存成功!") : QStringLiteral("供销商信息修改保存成功!"));
}

void TInitPrividerForm::remove()
{
    // The operator's right to delete is checked first, before the adding test and before the
    // confirmation.
    if (!shell::callService(this, [] { checkMayDeleteSupplier(shell::currentOperator()); }, {QMessageBox::Information}))
        return;
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您正在新增供商信息,请先进行保存后,再进行删除操作!"));
        return;
    }
    const int row = grid()->currentRow();
    // Without a valid current row, nothing is deleted.
    if (row < 0 || row >= lines()->lineCount())
        return;
    if (!confirmDelete(QStringLiteral("若删除供销商,有可能影响整个系统使用！真的要删除吗?")))
        return;
    if (shell::callService(this, [&] {
            // The code is read from the row as loaded, not from the grid's edited cells, and the
            // row is dropped from the grid only after the delete succeeds.
            deleteSupplier(shell::database(), loadedLine(row).value(kCodeField).toString(), shell::currentOperator());
        }))
        dropRow(row);
}

bool TInitPrividerForm::canLeave()
{
    // Leaving asks for confirmation only when there is unsaved work.
    return !hasUnsavedWork() || shell::Messages::question(this, QStringLiteral("数据还没有保存,真的要退出吗？"));
}

} // namespace customers
