/*
 * Sets up the opening stock of one goods at a time. Choosing a category lists its goods through
 * openingGoodsQuery. A double-click runs takeGoods, which fills the warehouse box from the
 * department chooser or from headOfficeWarehouse, then fills the read-only boxes from the goods.
 * If a stock row already exists it is shown with the entry kept disabled; otherwise the entry
 * opens. m_ready is true while no goods is open: takeGoods clears it, and release or a successful
 * save sets it again. showTotal and checkLimits run as focus leaves their boxes, and save passes
 * an OpeningStock to saveOpeningStock.
 */
#include "stock/pricing/forms/initlibvalueform.h"
#include "shell/core/linemodel.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "stock/categoryservice.h"
#include "stock/pricing/pricingservice.h"
#include "stock/views/stockviewsservice.h"
#include "stock/warehouse/forms/listlibboxform.h"
#include "store/displayformat.h"
#include "store/ruleerror.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace stock {

namespace {
const QString kOpeningCategory = QStringLiteral("物品类别");
const QString kOpeningCode = QStringLiteral("物品编号");
const QString kStockOpeningCaller = QStringLiteral("库存初始化");

QString money(store::Money m)
{
    // Money shown with two decimals, e.g. 25 shows as 25.00.
    return store::formatValue(m.toVariant(), QStringLiteral("##0.00"));
}

QString figure(double v)
{
    // Up to 12 significant digits with no padding: 1000 shows as 1000 and 2.5 as 2.5.
    return QString::number(v, 'g', 12);
}
} // namespace

TInitLibValueForm::TInitLibValueForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("物品期初库存设置"))
{
    resize(980, 540);
    auto *row = new QHBoxLayout(body());
    m_categories = new shell::LineModel({shell::LineField::column(QStringLiteral("物品类别"), kOpeningCategory)}, this);
    m_categoryGrid = new shell::DataGrid(body());
    m_categoryGrid->setAccessibleName(QStringLiteral("物品类别"));
    m_categoryGrid->setModel(m_categories);
    m_categoryGrid->setColumns({{kOpeningCategory, {}, {}, {}, false, false, 120}});
    m_goodsGrid = new shell::DataGrid(body());
    m_goodsGrid->setAccessibleName(QStringLiteral("物品"));
    m_goodsGrid->setColumns({{kOpeningCode}, {QStringLiteral("物品名称")}, {QStringLiteral("物品规格")},
                             {QStringLiteral("物品单位"), QStringLiteral("单位")}});
    row->addWidget(m_categoryGrid, 1);
    row->addWidget(m_goodsGrid, 3);

    m_entry = new QGroupBox(body());
    auto *fields = new QGridLayout(m_entry);
    // Each call appends a label and its box on a new grid row, with the label as the box's buddy.
    const auto add = [&](const QString &caption, bool readOnly) {
        auto *box = new QLineEdit(m_entry);
        box->setReadOnly(readOnly);
        auto *label = new QLabel(caption, m_entry);
        label->setBuddy(box);
        const int r = fields->rowCount();
        fields->addWidget(label, r, 0);
        fields->addWidget(box, r, 1);
        return box;
    };
    m_warehouse = add(QStringLiteral("公司名称"), true);
    m_warehouse->setObjectName(kWarehouseBoxName);
    m_code = add(QStringLiteral("物品编号"), true);
    m_name = add(QStringLiteral("物品名称"), true);
    m_category = add(QStringLiteral("物品类型"), true);
    m_specs = add(QStringLiteral("物品规格"), true);
    m_brand = add(QStringLiteral("物品品牌"), true);
    m_unit = add(QStringLiteral("物品单位"), true);
    m_salePrice = add(QStringLiteral("建议销售价"), true);
    m_lowestPrice = add(QStringLiteral("最低销售价"), true);
    // Only quantity, cost and the two limits are editable, and the digits-only rule below applies
    // to exactly these four.
    m_quantity = add(QStringLiteral("物品数量"), false);
    m_cost = add(QStringLiteral("平均成本"), false);
    m_total = add(QStringLiteral("总 成 本"), true);
    m_upper = add(QStringLiteral("最高库存限额"), false);
    m_lower = add(QStringLiteral("最低库存限额"), false);
    for (QLineEdit *box : {m_quantity, m_cost, m_upper, m_lower})
        shell::makeDigitsOnly(box);
    // The same defaults that clearEntry restores and that saveOpeningStock uses for empty limits.
    m_upper->setText(QStringLiteral("1000"));
    m_lower->setText(QStringLiteral("0"));
    row->addWidget(m_entry, 2);

    m_save = addButton(QStringLiteral("保存"), QStringLiteral("按下本按钮将保存物品的期初库存!"));
    QPushButton *exit = addExitButton();
    connect(m_save, &QPushButton::clicked, this, &TInitLibValueForm::save);

    // Leaving quantity or cost refreshes the total; leaving the lower limit checks it against the
    // upper.
    shell::onLeave(m_quantity, [this] { showTotal(); }, {exit});
    shell::onLeave(m_cost, [this] { showTotal(); }, {exit});
    shell::onLeave(m_lower, [this] { checkLimits(); }, {exit});
    connect(m_total, &QLineEdit::returnPressed, this, &TInitLibValueForm::showTotal);
    // Enter moves from quantity through cost, total and the limits, and ends on 保存.
    setEnterChain({m_quantity, m_cost, m_total, m_upper, m_lower}, m_save);

    setHint(m_categoryGrid, QStringLiteral("在这里选择物品类别!"));
    setHint(m_goodsGrid, QStringLiteral("双击选择要初始化库存的物品!按Esc键放弃选择的物品."));
    setHint(m_quantity, QStringLiteral("输入物品的期初数量!"));
    setHint(m_cost, QStringLiteral("输入物品的平均成本!"));

    connect(m_goodsGrid, &shell::DataGrid::rowActivated, this, [this](int r) { takeGoods(r); });
    // As a WidgetShortcut, Esc acts only while the goods grid's view has focus, and it releases
    // the open goods.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), m_goodsGrid->view(), nullptr, nullptr, Qt::WidgetShortcut);
    connect(esc, &QShortcut::activated, this, &TInitLibValueForm::release);

    shell::callService(this, [this] {
        for (const Category &c : categories(shell::database()))
            m_categories->appendLine({{kOpeningCategory, c.name}});
    });
    // Connected before the first category is selected, so that selection can list its goods.
    connect(m_categoryGrid, &shell::DataGrid::currentRowChanged, this, [this] { listGoods(); });
    // Nothing can be entered or saved until takeGoods opens a goods.
    m_entry->setEnabled(false);
    m_save->setEnabled(false);
    if (m_categories->lineCount() > 0)
        m_categoryGrid->setCurrentRow(0);
}

void TInitLibValueForm::listGoods()
{
    const int r = m_categoryGrid->currentRow();
    // With no current category, the query gets a null category.
    const QString category = r < 0 ? QString() : m_categories->value(r, kOpeningCategory).toString();
    shell::callService(this, [&] {
        const store::ListQuery q = openingGoodsQuery(category);
        m_goodsGrid->showQuery(shell::database(), q.sql, q.params);
    });
}

void TInitLibValueForm::takeGoods(int r)
{
    // Out-of-range rows, including −1, are ignored.
    if (r < 0 || r >= m_goodsGrid->rowCount())
        return;
    // The head office: the department chooser's first row, taken without showing it.
    QPointer<QDialog> dialog = shell::createForm(QStringLiteral("TListDeptForm"), this);
    if (auto *chooser = qobject_cast<shell::ChooserForm *>(dialog.data())) {
        chooser->setCallerTag(kStockOpeningCaller);
        chooser->choose();
    } else {
        // Without a chooser form, the warehouse comes straight from the database.
        shell::callService(this, [this] { m_warehouse->setText(headOfficeWarehouse(shell::database())); });
    }
    if (dialog)
        dialog->deleteLater();
    // The warehouse step runs before this check, and a second goods is refused while the first is
    // still open.
    if (!m_ready) {
        shell::Messages::info(this, kOpeningOtherPending);
        return;
    }
    const QString code = m_goodsGrid->value(r, kOpeningCode).toString().trimmed();
    std::optional<Goods> goods;
    std::optional<OpeningRow> existing;
    // Both reads happen in one service call; if it fails, the entry stays as it was.
    if (!shell::callService(this, [&] {
            goods = goodsByCode(shell::database(), code);
            existing = openingRow(shell::database(), code, m_warehouse->text());
        }))
        return;
    // A code that no longer finds a goods changes nothing.
    if (!goods)
        return;
    m_code->setText(goods->code);
    m_name->setText(goods->name);
    m_category->setText(goods->category);
    m_specs->setText(goods->specs);
    m_brand->setText(goods->brand);
    m_unit->setText(goods->unit);
    m_salePrice->setText(money(goods->salePrice));
    m_lowestPrice->setText(money(goods->lowestPrice));
    // An existing stock row for this goods and warehouse is shown but not reopened: m_ready stays
    // true and the entry stays disabled.
    if (existing) {
        m_quantity->setText(figure(existing->level.quantity));
        m_cost->setText(store::formatNumber(existing->level.averageCost, QStringLiteral("##0.000000")));
        m_total->setText(money(existing->level.totalCost));
        m_upper->setText(figure(existing->upperLimit));
        m_lower->setText(figure(existing->lowerLimit));
        m_entry->setEnabled(false);
        m_save->setEnabled(false);
        shell::Messages::info(this, kOpeningExists);
        return;
    }
    // Empty goods limits fall back to kDefaultUpperLimit and kDefaultLowerLimit, and the cost
    // starts at the goods' reference purchase price.
    m_upper->setText(figure(goods->upperLimit.value_or(kDefaultUpperLimit)));
    m_lower->setText(figure(goods->lowerLimit.value_or(kDefaultLowerLimit)));
    m_quantity->clear();
    m_cost->setText(money(goods->purchasePrice));
    m_total->clear();
    m_entry->setEnabled(true);
    m_save->setEnabled(true);
    // From here on, other goods are refused until release or a successful save.
    m_ready = false;
    m_quantity->setFocus(Qt::OtherFocusReason);
}

void TInitLibValueForm::release()
{
    m_ready = true;
    clearEntry();
    m_entry->setEnabled(false);
    m_save->setEnabled(false);
}

void TInitLibValueForm::showTotal()
{
    // An empty quantity is first shown as 0.00, so it parses as 0.
    if (m_quantity->text().trimmed().isEmpty())
        m_quantity->setText(QStringLiteral("0.00"));
    const std::optional<double> quantity = store::numberIn(m_quantity->text());
    const std::optional<double> cost = store::numberIn(m_cost->text());
    // If either box can't be parsed, cost and total are reset to 0. For example, quantity 10 and
    // cost 2.5 show a total of 25.00.
    if (!cost || !quantity) {
        m_cost->setText(QStringLiteral("0"));
        m_total->setText(QStringLiteral("0"));
        return;
    }
    m_total->setText(money(openingTotal(*quantity, *cost)));
}

void TInitLibValueForm::checkLimits()
{
    // checkOpeningLimits throws only when both limits parse and the upper is below the lower, e.g.
    // upper 5 and lower 10; then both boxes are cleared and focus goes back to the upper limit.
    const bool fine = shell::callService(this, [this] {
        checkOpeningLimits(store::numberIn(m_upper->text()), store::numberIn(m_lower->text()));
    });
    if (!fine) {
        m_upper->clear();
        m_lower->clear();
        m_upper->setFocus(Qt::OtherFocusReason);
    }
}

void TInitLibValueForm::save()
{
    OpeningStock o;
    o.goodsCode = m_code->text();
    o.warehouse = m_warehouse->text();
    // An unparsable quantity or cost becomes 0, which saveOpeningStock refuses as not positive;
    // empty limits stay empty.
    o.quantity = store::numberIn(m_quantity->text()).value_or(0);
    o.averageCost = store::numberIn(m_cost->text()).value_or(0);
    o.upperLimit = store::numberIn(m_upper->text());
    o.lowerLimit = store::numberIn(m_lower->text());
    // A refusal leaves the entry open and m_ready false.
    if (!shell::callService(this, [&] { saveOpeningStock(shell::database(), o, shell::currentOperator().name); }))
        return;
    // The name is read before clearEntry empties its box.
    const QString name = m_name->text();
    m_ready = true;
    clearEntry();
    m_entry->setEnabled(false);
    m_save->setEnabled(false);
    shell::Messages::info(this, QStringLiteral("%1的物品:【%2】库存期初余额初始化成功!").arg(o.warehouse.trimmed(), name));
}

void TInitLibValueForm::clearEntry()
{
    // m_warehouse is not cleared; the next takeGoods fills it again.
    for (QLineEdit *box : {m_code, m_name, m_category, m_specs, m_brand, m_unit, m_salePrice, m_lowestPrice, m_quantity,
                           m_cost, m_total})
        box->clear();
    // The limits go back to the defaults set in the constructor.
    m_upper->setText(QStringLiteral("1000"));
    m_lower->setText(QStringLiteral("0"));
}

} // namespace stock
