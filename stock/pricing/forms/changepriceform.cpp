/*
 * Shows the goods of one category for price adjustment. The category grid on the left drives
 * reload, which gets its rows from storedRows and so from priceRows for the current category; the
 * goods grid on the right edits one row at a time. modify opens the current row starting at 参考进货价.
 * save commits open editors, builds a PriceAdjustment from the editable row and hands it to
 * adjustGoodsPrices with the operator's name, then reloads and reselects the row. While a row is
 * being edited, editingChanged keeps the category grid disabled, so switching category can't
 * reload under an open row.
 */
#include "stock/pricing/forms/changepriceform.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "stock/categoryservice.h"
#include "stock/pricing/pricingservice.h"
#include "store/ruleerror.h"

#include <QBoxLayout>

namespace stock {

namespace {

const QString kPriceCategory = QStringLiteral("物品类别");
const QString kPriceCode = QStringLiteral("物品编号");

QList<shell::LineField> priceFields()
{
    using F = shell::LineField;
    // The nine fields follow priceListQuery's select list name for name, so each map from
    // priceRows fills every field.
    return {F::column(QStringLiteral("物品信息表"), kPriceCode),
            F::column(QStringLiteral("物品信息表"), QStringLiteral("物品名称")),
            F::column(QStringLiteral("物品信息表"), QStringLiteral("物品规格")),
            {QStringLiteral("参考进货价"), F::Money},
            {QStringLiteral("参考销售价"), F::Money},
            {QStringLiteral("最低销售价"), F::Money},
            {QStringLiteral("最高库存限额"), F::Number},
            {QStringLiteral("最低库存限额"), F::Number},
            F::column(QStringLiteral("物品信息表"), QStringLiteral("条形码"))};
}

QList<shell::GridColumn> priceColumns()
{
    // The same nine names, in the same order as the fields and the query.
    return {{kPriceCode, {}, {}, {}, false, true},
            {QStringLiteral("物品名称"), {}, {}, {}, false, true, 160},
            {QStringLiteral("物品规格"), {}, {}, {}, false, true},
            {QStringLiteral("参考进货价"), {}, QStringLiteral("##0.00")},
            {QStringLiteral("参考销售价"), {}, QStringLiteral("##0.00")},
            {QStringLiteral("最低销售价"), {}, QStringLiteral("##0.00")},
            {QStringLiteral("最高库存限额")},
            {QStringLiteral("最低库存限额")},
            {QStringLiteral("条形码")}};
}

// An emptied cell holds no value at all.
std::optional<store::Money> moneyIn(const QVariant &v)
{
    // An invalid or null cell gives nullopt, which adjustGoodsPrices stores as zero money for a
    // price; any other value goes through Money::fromVariant.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return store::Money::fromVariant(v);
}

std::optional<double> numberIn(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

} // namespace

TChangePriceForm::TChangePriceForm(QWidget *parent)
    : SetupForm(parent, QStringLiteral("物品价格调整"), priceFields(), priceColumns(), EscapeCancelsEditing | EditOnFocus)
{
    resize(900, 500);
    grid()->setAccessibleName(QStringLiteral("物品价格"));
    auto *outer = qobject_cast<QBoxLayout *>(body()->layout());
    // The goods grid leaves the outer layout and returns beside the category grid, at stretch 5 to
    // the category grid's 1.
    outer->removeWidget(grid());
    auto *row = new QHBoxLayout;
    m_categories = new shell::LineModel({shell::LineField::column(QStringLiteral("物品类别"), kPriceCategory)}, this);
    m_categoryGrid = new shell::DataGrid(body());
    m_categoryGrid->setAccessibleName(QStringLiteral("物品类别"));
    m_categoryGrid->setModel(m_categories);
    m_categoryGrid->setColumns({{kPriceCategory, {}, {}, {}, false, false, 130}});
    row->addWidget(m_categoryGrid, 1);
    row->addWidget(grid(), 5);
    outer->addLayout(row);

    setHint(m_categoryGrid, QStringLiteral("在这里选择物品类别!"));
    setHint(grid(), QStringLiteral("按修改按钮后可以调整选中物品的价格、库存限额和条形码!"));
    addActionButtons({{Action::Modify, QStringLiteral("按本按钮调整选中物品的价格!")},
                      {Action::Save, QStringLiteral("按本按钮保存物品的价格调整!")}});

    // If loading the categories fails, the list stays empty and no category row is selected, so
    // the goods grid stays empty too.
    shell::callService(this, [this] {
        for (const Category &c : categories(shell::database()))
            m_categories->appendLine({{kPriceCategory, c.name}});
    });
    // Connected before row 0 is selected, so that first selection can reach reload.
    connect(m_categoryGrid, &shell::DataGrid::currentRowChanged, this, [this] { reload(); });
    if (m_categories->lineCount() > 0)
        m_categoryGrid->setCurrentRow(0);
}

QString TChangePriceForm::currentCategory() const
{
    const int row = m_categoryGrid->currentRow();
    return row < 0 ? QString() : m_categories->value(row, kPriceCategory).toString();
}

QList<QVariantMap> TChangePriceForm::storedRows()
{
    const QString category = currentCategory();
    // Only a null category, which means no current row, skips the query; a category whose name is
    // empty is still queried.
    if (category.isNull())
        return {};
    return priceRows(shell::database(), category);
}

void TChangePriceForm::editingChanged(bool editing)
{
    m_categoryGrid->setEnabled(!editing);
}

void TChangePriceForm::modify()
{
    if (isModifying()) {
        shell::Messages::info(this, QStringLiteral("您已在修改状态，可以进行价格的调整！"));
        grid()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With no goods listed there is nothing to open.
    if (lines()->lineCount() == 0)
        return;
    // Makes sure there is a current row for beginModifying with Scope::CurrentRow to open.
    if (grid()->currentRow() < 0)
        grid()->setCurrentRow(0);
    beginModifying(QStringLiteral("参考进货价"), Scope::CurrentRow);
}

void TChangePriceForm::save()
{
    if (!isModifying()) {
        shell::Messages::info(this, QStringLiteral("您没有进行过物品的价格调整，无需进行保存！"));
        return;
    }
    // Commits any cell still being typed in, so its value is in the line read below.
    commitOpenEditors();
    const int row = lines()->editableRow();
    if (row < 0)
        return;
    const QVariantMap line = lines()->line(row);
    PriceAdjustment a;
    a.code = line.value(kPriceCode).toString();
    a.purchasePrice = moneyIn(line.value(QStringLiteral("参考进货价")));
    a.salePrice = moneyIn(line.value(QStringLiteral("参考销售价")));
    a.lowestPrice = moneyIn(line.value(QStringLiteral("最低销售价")));
    a.upperLimit = numberIn(line.value(QStringLiteral("最高库存限额")));
    a.lowerLimit = numberIn(line.value(QStringLiteral("最低库存限额")));
    a.barcode = line.value(QStringLiteral("条形码")).toString();
    const auto refused = [this, row](const store::RuleError &e) {
        // An error about 物品全称 is shown on the 物品名称 column; for a field the grid lacks, the message
        // appears with no change of focus.
        const QString field = e.field() == QStringLiteral("物品全称") ? QStringLiteral("物品名称") : e.field();
        if (lines()->fieldIndex(field) >= 0)
            focusCell(row, field);
    };
    // If the call is refused or fails, the row stays open for correction.
    if (!shell::callService(this, [&] { adjustGoodsPrices(shell::database(), a, shell::currentOperator().name); },
                            {QMessageBox::Information, refused}))
        return;
    finishEditing();
    reload();
    // The query orders by 物品编号, so after reload the same index holds the same goods as long as the
    // category's goods are unchanged.
    grid()->setCurrentRow(row);
    shell::Messages::info(this, QStringLiteral("物品资料与库存物品信息同步被修改！"));
}

} // namespace stock
