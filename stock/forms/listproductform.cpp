/*
 * Builds the goods chooser on shell::ChooserForm by rearranging its layout. The base's goods grid
 * moves into a right pane under a search row, and a category grid sits to its left in a splitter.
 * Moving to or activating a category lists its goods. Typing in the search box narrows the goods
 * through searchAsYouType, and "查找" runs findGoods by name, then by specs. The chooser's key
 * column is 物品名称, so the value handed to the opener is the goods name, placed in the box its
 * caller tag names in targets().
 */
#include "stock/forms/listproductform.h"
#include "stock/goodssearch.h"
#include "stock/stockquery.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/servicecall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace stock {

// Built once; a single caller tag, 出库流水, whose chosen name goes to the opener's goodsBox.
const QList<shell::ChooserTarget> &TListProductForm::targets()
{
    static const QList<shell::ChooserTarget> table = {
        {QStringLiteral("出库流水"), QStringLiteral("goodsBox"), shell::ChooserTarget::None, {}},
    };
    return table;
}

TListProductForm::TListProductForm(QWidget *opener)
    : ChooserForm(opener, QStringLiteral("物品信息清单"), QStringLiteral("物品名称"), targets())
{
    resize(820, 460);
    // Categories on the left; the search box above the goods on the right.
    auto *layout = static_cast<QVBoxLayout *>(body()->layout());
    layout->removeWidget(grid());
    auto *splitter = new QSplitter(body());
    m_categories = new shell::DataGrid(splitter);
    m_categories->setAccessibleName(QStringLiteral("物品类别"));
    m_categories->setColumns({{QStringLiteral("物品类别")}});
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("查找物品："), right);
    m_search = new QLineEdit(right);
    m_search->setObjectName(QStringLiteral("searchBox"));
    label->setBuddy(m_search);
    auto *find = new QPushButton(QStringLiteral("查找"), right);
    searchRow->addWidget(label);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(find);
    rightLayout->addLayout(searchRow);
    grid()->setParent(right);
    rightLayout->addWidget(grid(), 1);
    splitter->addWidget(m_categories);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    grid()->setColumns({{QStringLiteral("物品编号")}, {QStringLiteral("物品名称")}, {QStringLiteral("物品规格")},
                        {QStringLiteral("条形码")}});
    setHint(m_search, QStringLiteral("输入物品名称的一部分,按查找或回车查询物品!"));
    setHint(find, QStringLiteral("按下本按钮将查找物品!"));
    setHint(chooseButton(), QStringLiteral("按下本按钮将选择选中的物品!"));
    setHint(exitButton(), QStringLiteral("按下本按钮将退出物品选择!"));

    // The button passes false, which searches by name and then specs, not by bar code.
    connect(find, &QPushButton::clicked, this, [this] { search(false); });
    // Typing narrows the goods (code, name, bar code, specs, initials), a blank box shows the
    // category again; Enter picks.
    searchAsYouType([this](const QString &text) {
        const int category = m_categories->currentRow();
        if (text.trimmed().isEmpty() && category >= 0)
            return goodsListQuery(m_categories->value(category, QStringLiteral("物品类别")).toString());
        return typedGoods(shell::database(), {}, text);
    }, m_search);
    // Both moving and activating relist the goods, so activating the row already current also
    // brings its goods back after a search.
    connect(m_categories, &shell::DataGrid::currentRowChanged, this, &TListProductForm::showCategory);
    connect(m_categories, &shell::DataGrid::rowActivated, this, &TListProductForm::showCategory);

    // Choosing row 0 here fills the goods pane; an empty category list leaves row -1, which
    // showCategory ignores.
    shell::callService(this, [&] {
        const store::ListQuery query = categoryListQuery();
        m_categories->showQuery(shell::database(), query.sql, query.params);
        if (!m_categories->isEmpty())
            m_categories->setCurrentRow(0);
        showCategory(m_categories->currentRow());
    });
}

void TListProductForm::showCategory(int row)
{
    if (row < 0)
        return;
    shell::callService(this, [&] {
        const store::ListQuery query = goodsListQuery(m_categories->value(row, QStringLiteral("物品类别")).toString());
        grid()->showQuery(shell::database(), query.sql, query.params);
    });
}

void TListProductForm::search(bool nameOrBarcode)
{
    // Any pending type-as-you-go narrowing is cancelled first, so a late result cannot overwrite
    // the search's list.
    typeSearch()->cancel();
    if (m_search->text().trimmed().isEmpty())
        return;
    shell::callService(this, [&] {
        const SearchSteps steps = nameOrBarcode ? SearchSteps::NameOrBarcodeThenSpecs : SearchSteps::NameThenSpecs;
        // Only the list query of the search result is used here; the grid then runs it against the
        // database.
        const store::ListQuery query = findGoods(shell::database(), {}, m_search->text(), steps).list;
        grid()->showQuery(shell::database(), query.sql, query.params);
    });
}

} // namespace stock
