/*
 * Lists the repair items by category so that one can be picked. The left grid holds the
 * categories, read once when the chooser is built. Moving its current row reloads the right grid
 * with that category's items. Typing searches all items instead, and a blank search box shows the
 * current category again. The chooser base writes the picked row into the opener's box for the
 * caller tag, and for the item and material picker a callback also copies the fee into the
 * opener's labour fee box.
 */
#include "workshop/forms/serviceitemchooser.h"
#include "workshop/serviceitems.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/core/linemodel.h"
#include "shell/common/servicecall.h"

#include <QBoxLayout>
#include <QPushButton>

namespace workshop {

namespace {
const QString kChooserCategory = QStringLiteral("服务项目类别");
const QString kChooserItemName = QStringLiteral("服务项目名称");
const QString kChooserFee = QStringLiteral("服务收费金额");
} // namespace

QList<shell::ChooserTarget> TListServiceItemForm::targets()
{
    return {
        {QStringLiteral("托收单录入"), kServiceItemBox, shell::ChooserTarget::None,
         [](QWidget *opener, const QVariantMap &row) {
             // Only an opener that has a labour fee box gets the fee; for other openers the pick
             // writes just the item name.
             if (QWidget *fee = opener->findChild<QWidget *>(kLabourFeeBox)) {
                 const QVariant v = row.value(kChooserFee);
                 // A null fee blanks the box rather than showing a zero amount; any other value is
                 // formatted through store::Money.
                 shell::setBoxText(fee, v.isNull() ? QString() : store::Money::fromVariant(v).toString2());
             }
         }},
        {QStringLiteral("维修业务统计"), kServiceItemBox},
    };
}

TListServiceItemForm::TListServiceItemForm(QWidget *opener)
    : ChooserForm(opener, QStringLiteral("服务项目清单"), kChooserItemName, targets())
{
    resize(620, 420);
    m_categories = new shell::LineModel({shell::LineField::column(QStringLiteral("服务项目类别信息表"), kChooserCategory)}, this);

    // Categories at the left of the item grid.
    auto *outer = qobject_cast<QBoxLayout *>(body()->layout());
    // The item grid is taken out of the body's layout and put back beside the category grid, which
    // gets one share of the width to the items' two.
    outer->removeWidget(grid());
    auto *row = new QHBoxLayout;
    m_categoryGrid = new shell::DataGrid(body());
    m_categoryGrid->setAccessibleName(QStringLiteral("服务类别"));
    m_categoryGrid->setModel(m_categories);
    m_categoryGrid->setColumns({{kChooserCategory, QStringLiteral("服务类别"), {}, {}, false, false, 140}});
    row->addWidget(m_categoryGrid, 1);
    row->addWidget(grid(), 2);
    outer->addLayout(row);

    grid()->setColumns({{kChooserItemName, QStringLiteral("维修项目名称"), {}, {}, false, false, 220},
                        {kChooserFee, QStringLiteral("工时费"), QStringLiteral("##0.00")},
                        {kChooserCategory, QStringLiteral("服务类别")}});
    setHint(chooseButton(), QStringLiteral("按下本按钮将选择服务项目!"));
    setHint(exitButton(), QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));

    // Typed, the items of every category; a blank box, the current category's again.
    searchAsYouType([this](const QString &text) {
        // This runs on each change of the search text. A blank box with a current category gives
        // that category's own list; typed text, or no current category, searches every category.
        const int category = m_categoryGrid->currentRow();
        if (text.trimmed().isEmpty() && category >= 0)
            return serviceItemsQuery(m_categories->value(category, kChooserCategory).toString());
        return serviceItemsTyped(shell::database(), text);
    });
    // The categories are appended before the currentRowChanged connection, so filling the model
    // loads no items; the first load comes from setting row 0 afterwards.
    shell::callService(this, [&] {
        for (const QString &name : serviceCategories(shell::database()))
            m_categories->appendLine({{kChooserCategory, name}});
    });
    connect(m_categoryGrid, &shell::DataGrid::currentRowChanged, this, &TListServiceItemForm::loadItems);
    // With no categories the item grid stays empty until something is typed.
    if (m_categories->lineCount() > 0)
        m_categoryGrid->setCurrentRow(0);
}

void TListServiceItemForm::loadItems()
{
    const int row = m_categoryGrid->currentRow();
    // Without a current category (-1) nothing is loaded and the grid keeps what it showed.
    if (row < 0)
        return;
    shell::callService(this, [&] {
        const store::ListQuery q = serviceItemsQuery(m_categories->value(row, kChooserCategory).toString());
        grid()->showQuery(shell::database(), q.sql, q.params);
    });
    // The first item is made current after each load, so a row is already selected.
    if (!grid()->isEmpty())
        grid()->setCurrentRow(0);
}

} // namespace workshop
