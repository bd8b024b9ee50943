/*
 * Shows the card types in two grids: an editable setup grid, and a chooser that fills the card
 * query's 条件 box. The setup form loads its rows through storedRows and reopens them for editing
 * after each reload. On save it first sends each edited row to updateCardType, keyed by the name
 * the row was loaded with, and then sends the one new row to addCardType. A refusal puts the focus
 * on the name cell of the row being saved.
 */
#include "customers/cards/forms/cardtypeforms.h"
#include "customers/cards/cardservice.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "store/ruleerror.h"

namespace customers {

namespace {
// Column names of 会员类别信息表, used as the grid's column keys and as the keys of the row maps built by
// storedRows.
const QString kName = QStringLiteral("会员类别");
const QString kDescription = QStringLiteral("会员描述");

QList<shell::GridColumn> typeColumns()
{
    shell::GridColumn name{kName, QStringLiteral("会员卡名称")};
    name.width = 160;
    shell::GridColumn description{kDescription, QStringLiteral("会员卡描述")};
    description.width = 260;
    return {name, description};
}
} // namespace

TInitMemberObjectForm::TInitMemberObjectForm(QWidget *parent)
    : SetupForm(parent, QStringLiteral("会员卡设置"),
                {shell::LineField::column(QStringLiteral("会员类别信息表"), kName),
                 shell::LineField::column(QStringLiteral("会员类别信息表"), kDescription)},
                typeColumns(), EscapeCancelsNew)
{
    grid()->setAccessibleName(QStringLiteral("会员卡信息"));
    grid()->setMinimumSize(460, 320);
    setHint(grid(), QStringLiteral("请在这里输入会员卡信息!"));
    addActionButtons({{Action::Add, QStringLiteral("按下本按钮将新建会员卡!")},
                      {Action::Delete, QStringLiteral("按下本按钮将删除会员卡!")},
                      {Action::Save, QStringLiteral("按下本按钮将保存会员卡!")}},
                     QStringLiteral("按下本按钮将退出会员卡设置!"));
    if (reload())
        openRows();
}

QList<QVariantMap> TInitMemberObjectForm::storedRows()
{
    QList<QVariantMap> rows;
    for (const CardType &t : cardTypes(shell::database()))
        rows << QVariantMap{{kName, t.name}, {kDescription, t.description}};
    return rows;
}

// The stored rows take edits (a description can be changed in place); "保存" stores them.
void TInitMemberObjectForm::openRows()
{
    // With no stored rows, the form is not put into modifying mode, and the grid waits for 新增.
    if (lines()->lineCount() > 0)
        beginModifying(kName);
}

void TInitMemberObjectForm::addNew()
{
    // Only one new row at a time, because save stores at most the single row that newRow reports.
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您正在新建一种会员卡,请先保存然后再进行新建!"));
        return;
    }
    commitOpenEditors();
    beginAdding({}, kName);
}

void TInitMemberObjectForm::cancelEditing()
{
    SetupForm::cancelEditing();
    openRows();
}

void TInitMemberObjectForm::save()
{
    commitOpenEditors();
    // newRow is negative when no row is being added. The edited rows and the new row are read out
    // of the grid before the service call.
    const int added = newRow();
    QList<std::pair<int, CardType>> changed;
    for (int row : changedRows())
        changed.append({row, {lines()->value(row, kName).toString(), lines()->value(row, kDescription).toString()}});
    int atFault = -1;
    const bool saved = shell::callService(this, [&] {
        auto &db = shell::database();
        const QString who = shell::currentOperator().name;
        for (const auto &[row, type] : changed) {
            // atFault follows the row being written, so a RuleError (an empty or taken name, or
            // kCardTypeGone) focuses that row's name cell.
            atFault = row;
            updateCardType(db, loadedLine(row).value(kName).toString(), type, who);
            // Each update is marked as loaded right after it succeeds and before the next row is
            // written.
            keepAsLoaded(row);
        }
        if (added >= 0) {
            atFault = added;
            addCardType(db, {lines()->value(added, kName).toString(), lines()->value(added, kDescription).toString()}, who);
        }
    }, {QMessageBox::Warning, [&](const store::RuleError &) { focusCell(atFault, kName); }});
    if (!saved)
        return;
    finishEditing();
    if (reload())
        openRows();
}

void TInitMemberObjectForm::remove()
{
    // Permission is checked first, so an operator without rights is refused even while adding.
    if (!shell::callService(this, [] { checkMayDeleteCardType(shell::currentOperator()); }))
        return;
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您正在新增会员卡信息,请先进行保存后,再进行删除操作!"));
        return;
    }
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    if (!confirmDelete(QStringLiteral("若删除会员卡信息,有可能影响整个系统使用！真的要删除吗?")))
        return;
    bool deleted = false;
    if (!shell::callService(this, [&] {
            // The row is found by its name as loaded, not by its name as edited. False means
            // another workstation removed or renamed it first, and the grid is reloaded either
            // way.
            deleted = deleteCardType(shell::database(), loadedLine(row).value(kName).toString(), shell::currentOperator());
        }))
        return;
    if (!deleted)
        shell::Messages::info(this, kCardTypeAlreadyDeleted);
    finishEditing();
    if (reload())
        openRows();
}

const QList<shell::ChooserTarget> &TListMemberObjectForm::targets()
{
    using T = shell::ChooserTarget;
    // The single target is the card query form's box whose object name is deptBox, reached under
    // the tag 会员卡查询.
    static const QList<T> table = {
        {QStringLiteral("会员卡查询"), QStringLiteral("deptBox"), T::None, {}},
    };
    return table;
}

TListMemberObjectForm::TListMemberObjectForm(QWidget *opener)
    : ChooserForm(opener, QStringLiteral("会员卡类型清单"), kName, targets())
{
    grid()->setColumns(typeColumns());
    grid()->setMinimumSize(420, 300);
    setHint(grid(), QStringLiteral("双击表中对应项加入会员信息中!"));
    // Each typed text narrows the type list by both the name column and the description column.
    searchAsYouType([](const QString &text) {
        return store::narrowList(shell::database(), cardTypeListQuery(), {QStringLiteral("会员类别"), QStringLiteral("会员描述")},
                                 text);
    });
    shell::callService(this, [&] {
        const store::ListQuery q = cardTypeListQuery();
        grid()->showQuery(shell::database(), q.sql, q.params);
    });
}

} // namespace customers
