/*
 * A picker dialog for putting goods lines on a note. It has a category grid, a goods grid, and a
 * panel of read-only goods details with price and quantity entry; the owner can add its own
 * sections below. Categories list goods through listCategory. The search box narrows the goods as
 * it is typed, and leaving it or pressing 查找 runs findGoods. Activating a row, or a single match,
 * calls pickCode, which fills the panel through pickGoods. save writes the line through writeLine.
 * m_scope narrows the goods queries, and m_changing, set by beginChange, stops listing and picking
 * while a shown line is edited.
 */
#include "stock/forms/goodspickerform.h"
#include "shell/common/typesearch.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/enterchain.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridview.h"
#include "shell/common/modal.h"
#include "shell/common/permissiongate.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "stock/stockquery.h"
#include "store/displayformat.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stock {

namespace {
const QString kPickerCategory = QStringLiteral("物品类别");
const QString kPickerCode = QStringLiteral("物品编号");
const QString kZero = QStringLiteral("0.00");
// The goods setup ("物品信息设置"); it is installed under its class name, since the function
// name also guards the goods import.
const QString kGoodsSetup = QStringLiteral("TInitProductInfoForm");

// Whitespace alone counts as blank.
bool isBlank(const QLineEdit *box)
{
    return box->text().trimmed().isEmpty();
}
} // namespace

QLineEdit *GoodsPickerForm::readOnlyBox()
{
    auto *box = new QLineEdit(body());
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);    // Tab passes over what cannot be typed in
    return box;
}

GoodsPickerForm::GoodsPickerForm(QWidget *opener, const Setup &setup)
    : FunctionForm(opener, setup.title), m_setup(setup)
{
    // The warehouse part of m_scope stays empty until setWarehouse is called.
    m_scope.source = setup.kind.source;
    resize(setup.size);
    auto *layout = new QVBoxLayout(body());
    const auto labelled = [this](const QString &text, QWidget *box) {
        auto *label = new QLabel(text, body());
        label->setBuddy(box);
        return label;
    };

    auto *top = new QHBoxLayout;
    m_number = readOnlyBox();
    m_search = new QLineEdit(body());
    m_searchButton = new QPushButton(QStringLiteral("查找"), body());
    top->addWidget(labelled(QStringLiteral("单据编号"), m_number));
    top->addWidget(m_number, 1);
    top->addStretch(1);
    top->addWidget(labelled(QStringLiteral("查找物品："), m_search));
    top->addWidget(m_search, 2);
    top->addWidget(m_searchButton);
    layout->addLayout(top);

    auto *lists = new QHBoxLayout;
    m_categories = new shell::DataGrid(body());
    m_categories->setAccessibleName(kPickerCategory);
    m_categories->setColumns({{kPickerCategory, kPickerCategory, {}, {}, false, false, 150}});
    m_goods = new shell::DataGrid(body());
    m_goods->setAccessibleName(QStringLiteral("物品"));
    m_goods->setColumns({{kPickerCode, kPickerCode, {}, {}, false, false, 90},
                         {QStringLiteral("物品名称"), QStringLiteral("物品名称"), {}, {}, false, false, 220},
                         {QStringLiteral("物品规格"), QStringLiteral("物品规格"), {}, {}, false, false, 140}});
    lists->addWidget(m_categories, 1);
    lists->addWidget(m_goods, 3);
    layout->addLayout(lists, 1);

    auto *panelBox = new QGroupBox(QStringLiteral("物品"), body());
    auto *panel = new QGridLayout(panelBox);
    m_code = readOnlyBox();
    m_name = readOnlyBox();
    m_specs = readOnlyBox();
    m_category = readOnlyBox();
    m_unit = readOnlyBox();
    m_figure = readOnlyBox();
    m_price = new QLineEdit(body());
    m_quantity = new QLineEdit(body());
    m_amount = readOnlyBox();
    shell::makeDigitsOnly(m_price);
    shell::limitGbkBytes(m_price, setup.priceLength);
    shell::makeDigitsOnly(m_quantity);
    shell::limitGbkBytes(m_quantity, 12);
    // The fourth panel box shows either the stock on hand or the proposed price, depending on the
    // setup.
    const QString figureLabel = setup.figure == Figure::StockOnHand ? QStringLiteral("库存数量") : QStringLiteral("参考单价");
    const QList<QPair<QString, QLineEdit *>> boxes = {
        {kPickerCode, m_code},          {QStringLiteral("物品名称"), m_name}, {QStringLiteral("物品规格"), m_specs},
        {kPickerCategory, m_category},  {setup.unitLabel, m_unit},          {figureLabel, m_figure},
        {setup.priceLabel, m_price}, {QStringLiteral("物品数量"), m_quantity}, {setup.amountLabel, m_amount}};
    // There are nine boxes, three label-box pairs to a row. For example, i = 4 (the unit) goes to
    // row 1, with its label in column 2 and its box in column 3.
    for (int i = 0; i < boxes.size(); ++i) {
        panel->addWidget(labelled(boxes[i].first, boxes[i].second), i / 3, (i % 3) * 2);
        panel->addWidget(boxes[i].second, i / 3, (i % 3) * 2 + 1);
    }
    layout->addWidget(panelBox);
    m_sections = new QVBoxLayout;
    layout->addLayout(m_sections);

    const auto newGoodsButton = [this] {
        m_newGoods = addButton(QStringLiteral("新建物品"), QStringLiteral("按下本按钮将新建物品资料!"));
    };
    // The 新建物品 button is created in both branches, either before or after 保存 and the close button,
    // so m_newGoods is set before it is disabled below.
    if (!setup.newGoodsLast)
        newGoodsButton();
    m_save = addButton(QStringLiteral("保存"), setup.saveHint);
    m_close = addButton(setup.closeCaption, setup.closeHint);
    if (setup.newGoodsLast)
        newGoodsButton();
    // Without a form registered under the class name, new goods cannot be set up from here.
    if (!shell::hasForm(kGoodsSetup)) {
        m_newGoods->setEnabled(false);
        m_newGoods->setToolTip(QStringLiteral("物品信息设置在本程序中尚未提供"));
    }

    setHint(m_search, QStringLiteral("输入物品的名称或规格可以进行模糊查询！"));
    // Enter runs from price to quantity, then optionally to the amount, and then to 保存.
    QList<QWidget *> chain = {m_price, m_quantity};
    if (setup.amountInEnterChain)
        chain << m_amount;
    setEnterChain(chain, m_save);
    (new shell::EnterChain(this))->setChain({m_search}, m_goods->view());

    // Typing narrows the goods (code, name, bar code, specs or the name's pinyin initials); a
    // blank box shows the category again. Enter stays the way to the goods grid.
    m_typeSearch = new shell::TypeSearch(m_search, m_goods, [this](const QString &text) {
        // With no category row selected, even a blank text goes to typedGoods.
        const int row = m_categories->currentRow();
        if (text.trimmed().isEmpty() && row >= 0)
            return goodsOfCategoryQuery(m_scope, m_categories->value(row, kPickerCategory).toString());
        return typedGoods(shell::database(), m_scope, text);
    }, [this] { pickRow(m_goods->currentRow()); }, shell::TypeSearch::EnterInBox::MovesOn);
    // Leaving for the close button needs no search.
    shell::onLeave(m_search, [this] { searchLeft(); }, {m_close});
    // Leaving the price uses the quantity as its partner when computing the amount.
    shell::onLeave(m_price, [this] { boxLeft(m_price, m_quantity); });
    shell::onLeave(m_quantity, [this] { quantityLeft(); });
    connect(m_searchButton, &QPushButton::clicked, this, [this] { search(kind().buttonSearch); });
    // Both a row change and a click relist, so clicking the current category again brings back its
    // goods after a search replaced the grid.
    connect(m_categories, &shell::DataGrid::currentRowChanged, this, &GoodsPickerForm::listCategory);
    connect(m_categories->view(), &QAbstractItemView::clicked, this, &GoodsPickerForm::listCategory);
    connect(m_goods, &shell::DataGrid::rowActivated, this, &GoodsPickerForm::pickRow);
    connect(m_save, &QPushButton::clicked, this, &GoodsPickerForm::save);
    connect(m_newGoods, &QPushButton::clicked, this, &GoodsPickerForm::openGoodsSetup);
    connect(m_close, &QPushButton::clicked, this, [this] {
        closing();
        close();
    });

    // Categories are listed once, as the dialog opens. A failure is reported by callService and
    // leaves the grid empty.
    shell::callService(this, [this] {
        const store::ListQuery q = categoryListQuery();
        m_categories->showQuery(shell::database(), q.sql, q.params);
    });
}

void GoodsPickerForm::setNoteNumber(const QString &number)
{
    m_number->setText(number);
}

QString GoodsPickerForm::noteNumber() const
{
    return m_number->text();
}

void GoodsPickerForm::setWarehouse(const QString &warehouse)
{
    // Only later queries use the new warehouse; the grids are not refreshed here.
    m_scope.warehouse = warehouse;
}

void GoodsPickerForm::addSection(QWidget *section)
{
    m_sections->addWidget(section);
}

void GoodsPickerForm::showList(const store::ListQuery &list)
{
    m_goods->showQuery(shell::database(), list.sql, list.params);
}

void GoodsPickerForm::listCategory()
{
    const int row = m_categories->currentRow();
    // No listing happens while a line is being changed, or when no category is selected.
    if (m_changing || row < 0)
        return;
    m_lastSearch.clear();   // the grid no longer shows what the search box found
    shell::callService(this, [&] { showList(goodsOfCategoryQuery(m_scope, m_categories->value(row, kPickerCategory).toString())); },
                       {messageIcon()});
}

void GoodsPickerForm::search(SearchSteps steps)
{
    // Any pending typing search is cancelled so that its result cannot overwrite this one.
    m_typeSearch->cancel();
    if (m_changing)
        return;
    // Recorded before searching, so searchLeft does not repeat the same search when the box is
    // left.
    m_lastSearch = m_search->text();
    FoundGoods found;
    const bool shown = shell::callService(this, [&] {
        found = findGoods(shell::database(), m_scope, m_search->text(), steps);
        showList(found.list);
    }, {messageIcon()});
    // A search that names one goods to pick at once fills the panel without a row being chosen.
    if (shown && !found.pickAtOnce.isEmpty())
        pickCode(found.pickAtOnce);
}

void GoodsPickerForm::searchLeft()
{
    // Passing through the box again while the grid shows what it found searches nothing:
    // a goods picked by its bar code keeps the price and quantity typed since.
    const QString text = m_search->text();
    if (isBlank(m_search) || text == m_lastSearch)
        return;
    // When the text differs from what the typing search shows, a full search runs with the bar
    // code tried first.
    if (text != m_typeSearch->shownText()) {
        search(SearchSteps::BarcodeFirst);
        return;
    }
    // The grid shows what the typing found: only a bar code carried by one goods is still
    // to be picked at once.
    m_lastSearch = text;
    QString code;
    if (shell::callService(this, [&] { code = goodsOfBarcode(shell::database(), m_scope, text); }, {messageIcon()})
        && !code.isEmpty())
        pickCode(code);
}

void GoodsPickerForm::pickRow(int row)
{
    // An out-of-range row, such as -1 from an empty grid, is ignored.
    if (m_changing || row < 0 || row >= m_goods->rowCount())
        return;
    pickCode(m_goods->value(row, kPickerCode).toString());
}

void GoodsPickerForm::pickCode(const QString &code)
{
    if (m_changing)
        return;
    PickedGoods goods;
    if (!shell::callService(this, [&] { goods = pickGoods(shell::database(), m_scope, code); }, {messageIcon()}))
        return;
    // When acceptsGoods refuses, the panel keeps the goods picked before.
    if (!acceptsGoods(goods))
        return;
    m_picked = goods;
    m_code->setText(goods.goods.code);
    m_name->setText(goods.goods.name);
    m_specs->setText(goods.goods.specs);
    m_category->setText(goods.goods.category);
    m_unit->setText(goods.goods.unit);
    // The same proposed price fills the price box and, unless the setup shows stock on hand, the
    // figure box.
    const QString price = proposedPrice(kind(), goods);
    m_figure->setText(m_setup.figure == Figure::StockOnHand ? store::formatNumber(goods.stock, QStringLiteral("##0.000"))
                                                            : price);
    m_price->setText(price);
    m_quantity->clear();
    m_amount->clear();
    QLineEdit *next = kind().focusQuantity ? m_quantity : m_price;
    next->setFocus(Qt::OtherFocusReason);
    // The text is selected so that typing replaces it.
    next->selectAll();
}

void GoodsPickerForm::showAmount()
{
    const std::optional<store::Money> amount = pickedAmount(m_price->text(), m_quantity->text());
    // When pickedAmount cannot work out an amount, "0.00" is shown. Otherwise the amount has four
    // decimals.
    m_amount->setText(amount ? store::formatValue(amount->toVariant(), QStringLiteral("##0.0000")) : kZero);
}

void GoodsPickerForm::boxLeft(QLineEdit *left, QLineEdit *other)
{
    // For example, a blank price becomes "0.00" with amount "0.00". A price of 2.5 with a blank
    // quantity gives amount "0.00", and fills the quantity with "0.00" only when the kind asks for
    // it. Only with both boxes filled is the amount computed.
    if (isBlank(left)) {
        left->setText(kZero);
        m_amount->setText(kZero);
    } else if (isBlank(other)) {
        if (kind().zeroFillsPartner)
            other->setText(kZero);
        m_amount->setText(kZero);
    } else {
        showAmount();
    }
}

void GoodsPickerForm::quantityLeft()
{
    const std::optional<double> quantity = store::numberIn(m_quantity->text());
    // A line being changed keeps the quantity it had; the note's save checks it again.
    if (quantity && !m_changing) {
        // With nothing picked, the quantity is checked against a stock of 0.
        const double stock = m_picked ? m_picked->stock : 0;
        if (!shell::callService(this, [&] { checkPickedQuantity(kind(), *quantity, stock); }, {messageIcon()}))
            m_quantity->clear();
    }
    // A refused quantity has been cleared by now, so boxLeft sets it to "0.00".
    boxLeft(m_quantity, m_price);
}

void GoodsPickerForm::save()
{
    // Nothing is cleared unless writeLine succeeds.
    if (!writeLine())
        return;
    if (m_changing) {
        close();
        return;
    }
    // After a new line, the panel and the search are emptied and the focus returns to the search
    // box for the next goods.
    clearPanel();
    m_search->clear();
    m_lastSearch.clear();
    m_search->setFocus(Qt::OtherFocusReason);
}

void GoodsPickerForm::clearPanel()
{
    for (QLineEdit *box : {m_code, m_name, m_specs, m_category, m_unit, m_figure, m_price, m_quantity, m_amount})
        box->clear();
    // Resetting the picked goods makes a later quantity check use a stock of 0.
    m_picked.reset();
}

void GoodsPickerForm::beginChange(const ShownLine &line)
{
    // m_changing is not reset in this file. save closes the dialog once the changed line is
    // written.
    m_changing = true;
    m_code->setText(line.code);
    m_name->setText(line.name);
    m_specs->setText(line.specs);
    m_category->setText(line.category);
    m_unit->setText(line.unit);
    m_figure->setText(line.figure);
    m_price->setText(line.price);
    m_quantity->setText(line.quantity);
    m_amount->setText(line.amount);
    // The lists, the search box and its button are disabled, so only the price and quantity can be
    // edited.
    m_categories->setEnabled(false);
    m_goods->setEnabled(false);
    m_search->setEnabled(false);
    m_searchButton->setEnabled(false);
    showStatus(QStringLiteral("现在处于修改状态,不能选择物品."));
    m_price->setFocus(Qt::OtherFocusReason);
}

void GoodsPickerForm::listAgain()
{
    // A search repeats by name then specs when the box holds text. Otherwise the selected category
    // is listed.
    if (!isBlank(m_search))
        search(SearchSteps::NameThenSpecs);
    else
        listCategory();
}

void GoodsPickerForm::openGoodsSetup()
{
    // The permission for 物品信息设置 is checked before the goods setup opens.
    if (!shell::passGate(this, QStringLiteral("物品信息设置"), messageIcon()))
        return;
    // createForm may give no dialog, and then nothing is opened or listed again.
    if (QDialog *form = shell::createForm(kGoodsSetup, this)) {
        shell::runModal(form);
        listAgain();    // the new goods can be picked at once
    }
}

} // namespace stock
