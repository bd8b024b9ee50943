/*
 * Builds the supplier chooser on shell::ChooserForm: a name search row above the grid, type-ahead
 * narrowing through supplierTyped, a "查找" name search through supplierListQuery, and a "新建" button
 * that opens TInitPrividerForm. targets() gives the chooser base its table of caller tags, opener
 * box names and focus rules. runSearch is the one path that reloads the grid, used by search, the
 * button and the return from the setup form.
 */
#include "customers/suppliers/forms/listclientform.h"
#include "shell/common/modal.h"
#include "customers/suppliers/forms/initprividerform.h"
#include "customers/suppliers/supplierservice.h"

#include "shell/core/commandtable.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"
#include "shell/common/operatorcontext.h"
#include "shell/core/loginservice.h"
#include "store/db.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

const QList<shell::ChooserTarget> &TListClientForm::targets()
{
    using T = shell::ChooserTarget;
    // Built once on the first call and shared by every chooser; each row pairs a caller tag with
    // the object name of the opener's box and a focus rule.
    static const QList<T> table = {
        {QStringLiteral("物品入库"), kSupplierBoxName, T::FocusNext, {}},
        {QStringLiteral("物品出库"), kReceiverBoxName, T::FocusNext, {}},
        {QStringLiteral("入库查询"), kConditionBoxName, T::None, {}},
        {QStringLiteral("出库查询"), kConditionBoxName, T::None, {}},
        {QStringLiteral("物品入库统计"), kInSupplierBoxName, T::FocusBox, {}},
        {QStringLiteral("物品出库统计"), kOutReceiverBoxName, T::FocusBox, {}},
    };
    return table;
}

TListClientForm::TListClientForm(QWidget *opener)
    : ChooserForm(opener, QStringLiteral("供销商列表"), QStringLiteral("供销商名称"), targets())
{
    auto *searchRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("供销商名称："), body());
    m_search = new QLineEdit(body());
    m_search->setObjectName(QStringLiteral("searchBox"));
    label->setBuddy(m_search);
    auto *searchButton = new QPushButton(QStringLiteral("查找"), body());
    searchRow->addWidget(label);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(searchButton);
    // The search row is placed first only when the body's layout is a QVBoxLayout; with any other
    // layout it is not added.
    if (auto *layout = qobject_cast<QVBoxLayout *>(body()->layout()))
        layout->insertLayout(0, searchRow);
    setHint(m_search, QStringLiteral("输入供销商名称的一部分,回车或按查找进行模糊查询!"));
    connect(searchButton, &QPushButton::clicked, this, &TListClientForm::runSearch);
    // Typing narrows the list (code, name, contact, phones, initials); Enter picks.
    searchAsYouType([](const QString &text) { return supplierTyped(shell::database(), text); }, m_search);

    grid()->setColumns({{QStringLiteral("供销商编号")}, {QStringLiteral("供销商名称")}, {QStringLiteral("联系人")},
                        {QStringLiteral("联系电话")}});
    grid()->setMinimumSize(520, 320);
    setHint(grid(), QStringLiteral("双击表中对应的供销商将加入单据中!"));
    setHint(chooseButton(), QStringLiteral("按下本按钮将选择选中的供销商!"));
    setHint(exitButton(), QStringLiteral("按下本按钮将退出供销商选择!"));

    // "新建" sits between "选择" and "退出".
    QPushButton *create = addButton(QStringLiteral("新建"));
    // addButton puts the new button at the end of the row; taking it out and reinserting it at the
    // exit button's index places it just before 退出.
    buttonRow()->removeWidget(create);
    buttonRow()->insertWidget(buttonRow()->indexOf(exitButton()), create);
    connect(create, &QPushButton::clicked, this, &TListClientForm::openSetup);

    // An empty text lists every supplier, so the chooser opens full.
    search({});
}

void TListClientForm::search(const QString &text)
{
    m_search->setText(text);
    runSearch();
}

void TListClientForm::runSearch()
{
    // Any type-ahead search under way is cancelled before the name search refills the grid.
    typeSearch()->cancel();
    shell::callService(this, [&] {
        // Trimming and the contains pattern are left to supplierListQuery; the typed text is bound
        // as a parameter, not pasted into the SQL.
        const store::ListQuery q = supplierListQuery(shell::database(), m_search->text());
        grid()->showQuery(shell::database(), q.sql, q.params);
    });
}

void TListClientForm::openSetup()
{
    // "新建" opens the supplier setup, so it needs the right to that setup.
    bool granted = false;
    // If the rights lookup itself fails, nothing opens and no denial is shown.
    if (!shell::callService(this, [&] {
            granted = shell::isGranted(shell::database(), shell::currentOperator().code, QStringLiteral("供销商设置"));
        }))
        return;
    if (!granted) {
        shell::Messages::info(this, shell::kDefaultDenial);
        return;
    }
    // Once runModal returns, the list is reloaded with the search box's current text.
    auto *setup = new TInitPrividerForm(this);
    shell::runModal(setup);
    // A supplier just set up is there to be picked.
    runSearch();
}

} // namespace customers
