/*
 * Edits the repair items of one category at a time. The left grid's categories are read once. Its
 * current row decides what storedRows returns, and the setup base's reload fills the right grid
 * from that. "新增" and "修改" open one row through the base's editing state. "保存" checks the row and
 * then adds or replaces the item in one service call, and reselects it after the reload. "删除"
 * drops an unsaved new row, or deletes the current stored item after a confirmation.
 */
#include "workshop/forms/serviceitemform.h"
#include "workshop/workshoperror.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <QBoxLayout>
#include <QPushButton>

namespace workshop {

namespace {
const QString kItemCategory = QStringLiteral("服务项目类别");
const QString kItemName = QStringLiteral("服务项目名称");
const QString kItemFee = QStringLiteral("服务收费金额");
const QString kItemLowestFee = QStringLiteral("最低收费金额");
} // namespace

TInitServiceItemForm::TInitServiceItemForm(QWidget *parent)
    : SetupForm(parent, QStringLiteral("维修项目设置"),
                {shell::LineField::column(QStringLiteral("服务项目信息表"), kItemCategory),
                 shell::LineField::column(QStringLiteral("服务项目信息表"), kItemName),
                 {kItemFee, shell::LineField::Money},
                 {kItemLowestFee, shell::LineField::Money}},
                {{kItemCategory, QStringLiteral("服务类别"), {}, {}, false, true, 110},
                 {kItemName, QStringLiteral("维修项目名称"), {}, {}, false, false, 220},
                 {kItemFee, QStringLiteral("工时费"), QStringLiteral("##0.00")},
                 {kItemLowestFee, QStringLiteral("最低收费"), QStringLiteral("##0.00")}},
                EscapeCancelsEditing | EditOnFocus)
{
    resize(760, 480);
    grid()->setAccessibleName(QStringLiteral("维修项目"));

    // Categories at the left of the item grid.
    auto *outer = qobject_cast<QBoxLayout *>(body()->layout());
    // The item grid is moved beside the category grid and gets three shares of the width to the
    // categories' one.
    outer->removeWidget(grid());
    auto *row = new QHBoxLayout;
    m_categories = new shell::LineModel({shell::LineField::column(QStringLiteral("服务项目类别信息表"), kItemCategory)}, this);
    m_categoryGrid = new shell::DataGrid(body());
    m_categoryGrid->setAccessibleName(QStringLiteral("服务类别"));
    m_categoryGrid->setModel(m_categories);
    m_categoryGrid->setColumns({{kItemCategory, QStringLiteral("服务类别"), {}, {}, false, false, 160}});
    row->addWidget(m_categoryGrid, 1);
    row->addWidget(grid(), 3);
    outer->addLayout(row);

    setHint(m_categoryGrid, QStringLiteral("在这里选择不同的服务项目的类别!!!"));
    setHint(grid(), QStringLiteral("在这里输入服务项目信息,项目名称与收费金额不能为空!"));
    addActionButtons({{Action::Add, QStringLiteral("按本按钮新增服务项目!")},
                      {Action::Modify, QStringLiteral("按本按钮修改服务项目!")},
                      {Action::Delete, QStringLiteral("按本按钮删除服务项目!")},
                      {Action::Save, QStringLiteral("按本按钮保存服务项目!")}},
                     QStringLiteral("按本按钮退出服务项目设置!"));

    shell::callService(this, [this] {
        for (const QString &name : serviceCategories(shell::database()))
            m_categories->appendLine({{kItemCategory, name}});
    });
    // Connected after the categories are filled, so loading them triggers no reload; setting row 0
    // below gives the first load.
    connect(m_categoryGrid, &shell::DataGrid::currentRowChanged, this, [this] { loadItems(); });
    if (m_categories->lineCount() > 0)
        m_categoryGrid->setCurrentRow(0);
}

QString TInitServiceItemForm::currentCategory() const
{
    const int row = m_categoryGrid->currentRow();
    // A null string, not an empty one, means no category; storedRows and addNew test for it with
    // isNull.
    return row < 0 ? QString() : m_categories->value(row, kItemCategory).toString();
}

QList<QVariantMap> TInitServiceItemForm::storedRows()
{
    QList<QVariantMap> rows;
    const QString category = currentCategory();
    // Without a category the reload empties the item grid.
    if (category.isNull())
        return rows;
    for (const ServiceItem &i : serviceItems(shell::database(), category))
        rows << i.toMap();
    return rows;
}

void TInitServiceItemForm::loadItems(const ServiceItem *select)
{
    // reload refills the lines from storedRows. Then the row whose item compares equal to `select`
    // becomes current; if several match, the last one wins.
    reload();
    if (!select)
        return;
    for (int row = 0; row < lines()->lineCount(); ++row)
        if (ServiceItem::fromMap(lines()->line(row)) == *select)
            grid()->setCurrentRow(row);
}

void TInitServiceItemForm::editingChanged(bool editing)
{
    m_categoryGrid->setEnabled(!editing);
}

void TInitServiceItemForm::addNew()
{
    // A second "新增" is refused rather than opening another row.
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("您已经按了新增按钮,正在新增服务项目中!"));
        return;
    }
    // An open modification is dropped, and its changes are lost, before the new row is begun.
    if (isModifying())
        cancelEditing();
    const QString category = currentCategory();
    if (category.isNull()) {
        shell::Messages::info(this, QStringLiteral("请先在左边选择服务项目的类别!"));
        return;
    }
    // The new row starts with the current category filled in and the cursor in the name cell.
    beginAdding({{kItemCategory, category}}, kItemName);
}

void TInitServiceItemForm::modify()
{
    if (isAdding()) {
        shell::Messages::info(this, QStringLiteral("正在新增服务项目中,不能修改,请先保存服务内容再进行修改!"));
        return;
    }
    if (grid()->currentRow() < 0)
        return;
    // Only the current row is opened, with the focus in its name cell.
    beginModifying(kItemName, Scope::CurrentRow);
}

void TInitServiceItemForm::save()
{
    if (!isAdding() && !isModifying())
        return;
    // A cell still held by its editor is posted into the model first, so the item read below
    // includes its text.
    commitOpenEditors();
    const int row = lines()->editableRow();
    const ServiceItem item = ServiceItem::fromMap(lines()->line(row));
    const bool adding = isAdding();
    const bool saved = shell::callService(this, [&] {
        // A rule-breaking item is refused before anything is written. The refusal shows as an
        // information message, and if it names a field, that cell of the row gets the focus.
        checkServiceItem(item);
        if (adding)
            addServiceItem(shell::database(), item, shell::currentOperator().name);
        else
            // The row as it was loaded is the one replaced, whichever rows were opened before.
            updateServiceItem(shell::database(), ServiceItem::fromMap(loadedLine(row)), item, shell::currentOperator().name);
    }, {QMessageBox::Information, [&](const store::RuleError &e) {
        if (!e.field().isEmpty())
            focusCell(row, e.field());
    }});
    if (!saved)
        return;
    // Editing ends before the reload; the saved item is then found again by its stored values and
    // made current.
    finishEditing();
    loadItems(&item);
    showStatus(QStringLiteral("    服务项目信息保存成功!"));
}

void TInitServiceItemForm::remove()
{
    // The unsaved new row is simply dropped.
    if (isAdding()) {
        cancelEditing();
        return;
    }
    // An open modification is abandoned first, so the delete acts on the stored row and not on
    // edited values.
    if (isModifying())
        cancelEditing();
    const int row = grid()->currentRow();
    if (row < 0)
        return;
    // Nothing is deleted unless the clerk confirms the warning.
    if (!confirmDelete(QStringLiteral("若删除服务项目,将会影响整个系统使用！小心删除！")))
        return;
    const ServiceItem item = ServiceItem::fromMap(lines()->line(row));
    // The grid reloads only after a successful delete; on a failure it keeps its rows.
    if (shell::callService(this, [&] { deleteServiceItem(shell::database(), item, shell::currentOperator().name); }))
        loadItems();
}

} // namespace workshop
