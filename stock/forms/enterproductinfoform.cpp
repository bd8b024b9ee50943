/*
 * The goods entry dialog: a grid of labelled boxes and two flags, m_adding and m_modifying, that
 * decide what 保存 does. Adding starts from startAdding, or from a category picked in the chooser;
 * both reach startEntry, which takes the category's next goods code. save then reads the boxes and
 * calls addGoods with the opening quantity, clears the boxes and keeps the category for the next
 * goods. Modifying starts from startModifying, which loads one goods by code and hides the opening
 * quantity; save calls updateGoods and closes the dialog. Leaving the name, barcode or lower limit
 * box checks that value at once.
 */
#include "stock/forms/enterproductinfoform.h"
#include "shell/common/modal.h"
#include "stock/forms/listproductobjectform.h"
#include "stock/goodsservice.h"
#include "stock/stockquery.h"
#include "store/ruleerror.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace stock {

namespace {
const QString kAddingMode = QStringLiteral("新增物品信息");
const QString kModifyingMode = QStringLiteral("修改物品信息");

const QString kGoodsFullName = QStringLiteral("物品全称");
const QString kBarcode = QStringLiteral("条形码");
const QString kSpec = QStringLiteral("物品规格");
const QString kBrand = QStringLiteral("品牌");
const QString kUnit = QStringLiteral("物品单位");
const QString kPurchase = QStringLiteral("参考进货价");
const QString kSale = QStringLiteral("参考销售价");
const QString kLowestPrice = QStringLiteral("最低销售价");
const QString kUpper = QStringLiteral("最高库存限额");
const QString kLower = QStringLiteral("最低库存限额");
const QString kOpening = QStringLiteral("期初数量");

// Up to four decimals, at least two: "12.50", "3.1416".
QString priceText(store::Money m)
{
    // Trailing zeros are chopped while more than two digits follow the point. For example,
    // "12.5000" becomes "12.500" and then "12.50", and stops because two digits are left.
    QString s = m.toDecimalString();
    while (s.endsWith(QLatin1Char('0')) && s.indexOf(QLatin1Char('.')) < s.size() - 3)
        s.chop(1);
    return s;
}

QString numberText(std::optional<double> v)
{
    // 'g' with 15 significant digits gives 120 as "120" and 0.5 as "0.5". An absent limit leaves
    // the box empty.
    return v ? QString::number(*v, 'g', 15) : QString();
}

std::optional<double> numberOf(const QLineEdit *box, const QString &label)
{
    const QString t = box->text().trimmed();
    // A blank box means the value is absent, not zero.
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw store::RuleError(QStringLiteral("%1\"%2\"不是正确的数字,请重新输入!").arg(label, t), label);
    return v;
}

store::Money moneyOf(const QLineEdit *box, const QString &label)
{
    const QString t = box->text().trimmed();
    // A blank price box yields a default-constructed Money rather than a refusal.
    if (t.isEmpty())
        return {};
    bool ok = false;
    const store::Money m = store::Money::parse(t, &ok);
    if (!ok)
        throw store::RuleError(QStringLiteral("%1\"%2\"不是正确的金额,请重新输入!").arg(label, t), label);
    return m;
}
} // namespace

TEnterProDuctInfoForm::TEnterProDuctInfoForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("物品信息管理"))
{
    auto *layout = new QGridLayout(body());
    m_category = new QLineEdit(body());
    m_category->setObjectName(QStringLiteral("categoryBox"));
    m_category->setReadOnly(true);
    shell::onChoose(m_category, [this] { chooseCategory(); }, {Qt::Key_F4});
    auto *categoryLabel = new QLabel(QStringLiteral("物品类别"), body());
    categoryLabel->setBuddy(m_category);
    layout->addWidget(categoryLabel, 0, 0);
    layout->addWidget(m_category, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("物品编号："), body()), 0, 2);
    m_codeLabel = new QLabel(body());
    m_codeLabel->setObjectName(QStringLiteral("codeLabel"));
    layout->addWidget(m_codeLabel, 0, 3);
    setHint(m_category, QStringLiteral("双击这里(或按F4)选择物品类别"));

    // Label and column of 物品信息表.
    const QList<QPair<QString, QString>> texts = {{kGoodsFullName, QStringLiteral("物品名称")}, {kBarcode, kBarcode},
                                                  {kSpec, kSpec}, {kBrand, kBrand}, {kUnit, kUnit}};
    const QStringList numbers = {kPurchase, kSale, kLowestPrice, kUpper, kLower, kOpening};
    QList<QWidget *> chain;
    // Each label-box pair takes two columns of a four-column grid. at 4 puts the first label at
    // row 1, column 0 and its box at column 1. at 6 uses columns 2 and 3, and at 8 starts row 2.
    int at = 4;   // two label-box pairs a row, below the category row
    auto place = [&](const QString &label, QLineEdit *box) {
        auto *l = new QLabel(label, body());
        l->setBuddy(box);
        layout->addWidget(l, at / 4, at % 4);
        layout->addWidget(box, at / 4, at % 4 + 1);
        at += 2;
        // m_boxes keeps entry order and is what box() and clearEntries search.
        m_boxes.append({label, box});
        chain << box;
        if (label == kOpening)
            m_openingLabel = l;
    };
    for (const auto &[label, column] : texts) {
        auto *box = new QLineEdit(body());
        shell::bindToColumn(box, QStringLiteral("物品信息表"), column);
        place(label, box);
    }
    for (const QString &label : numbers) {
        auto *box = new QLineEdit(body());
        shell::makeDigitsOnly(box);
        box->setAlignment(Qt::AlignRight);
        place(label, box);
    }
    // A clash or reversed limits are refused as soon as the box is left.
    shell::onLeave(box(kGoodsFullName), [this] { nameLeft(); });
    shell::onLeave(box(kBarcode), [this] { barcodeLeft(); });
    shell::onLeave(box(kLower), [this] { lowerLimitLeft(); });

    m_newButton = addButton(QStringLiteral("新增"));
    m_saveButton = addButton(QStringLiteral("保存"));
    addExitButton();
    connect(m_newButton, &QPushButton::clicked, this, &TEnterProDuctInfoForm::newGoods);
    connect(m_saveButton, &QPushButton::clicked, this, &TEnterProDuctInfoForm::save);
    // Enter moves through the eleven boxes in this order and ends on 保存.
    setEnterChain(chain, m_saveButton);
    showStatus(QStringLiteral("新增物品时，请双击选择物品类别。"));
}

QLineEdit *TEnterProDuctInfoForm::box(const QString &label) const
{
    for (const auto &[l, b] : m_boxes)
        if (l == label)
            return b;
    // The category box is not in m_boxes and is found only by its own label. Any other unknown
    // label gives nullptr.
    return label == QStringLiteral("物品类别") ? m_category : nullptr;
}

void TEnterProDuctInfoForm::focusField(const QString &label)
{
    if (QLineEdit *b = box(label))
        b->setFocus(Qt::OtherFocusReason);
}

void TEnterProDuctInfoForm::clearEntries(bool keepStart)
{
    for (const auto &[label, b] : m_boxes)
        if (!keepStart || (label != kGoodsFullName && label != kBrand && label != kUnit))
            b->clear();
}

void TEnterProDuctInfoForm::enterAdding()
{
    // nextGoodsCode may throw store::RuleError. The flags then stay as they were, and startEntry
    // reports the error.
    const GoodsCode code = nextGoodsCode(shell::database(), m_category->text());
    m_code = code.code;
    m_sequence = code.sequence;
    m_codeLabel->setText(m_code);
    m_mode = kAddingMode;
    m_adding = true;
    m_modifying = false;
}

void TEnterProDuctInfoForm::startAdding(const QString &categoryName, const QString &name, const QString &brand,
                                        const QString &unit)
{
    setTitle(QStringLiteral("新增物品信息"));
    m_category->setEnabled(true);
    m_category->setText(categoryName);
    m_newButton->setVisible(true);
    // The opening quantity is shown again here because startModifying hides it.
    m_openingLabel->setVisible(true);
    box(kOpening)->setVisible(true);
    clearEntries(false);
    box(kGoodsFullName)->setText(name);
    box(kBrand)->setText(brand);
    box(kUnit)->setText(unit);
    // The result is not checked. A refused code leaves the category box emptied by startEntry, so
    // 新增 then asks for a category.
    startEntry();
    focusField(kGoodsFullName);
}

bool TEnterProDuctInfoForm::startEntry()
{
    return shell::callService(this, [this] { enterAdding(); },
                              {QMessageBox::Warning, [this](const store::RuleError &) { m_category->clear(); }});
}

bool TEnterProDuctInfoForm::startModifying(const QString &goodsCode)
{
    std::optional<Goods> g;
    // false means callService has already reported the failure.
    if (!shell::callService(this, [&] { g = goodsByCode(shell::database(), goodsCode); }))
        return false;
    if (!g) {
        shell::Messages::warning(this, QStringLiteral("没有找到您所选择的物品编号的信息!"));
        return false;
    }
    setTitle(QStringLiteral("物品信息修改"));
    m_category->setText(g->category);
    // A disabled category box also makes chooseCategory return, so a modified goods cannot change
    // category.
    m_category->setEnabled(false);
    m_newButton->setVisible(false);
    m_openingLabel->setVisible(false);
    // An opening quantity exists only for new goods, and save passes it only when adding.
    box(kOpening)->setVisible(false);
    m_code = g->code;
    m_codeLabel->setText(g->code);
    box(kGoodsFullName)->setText(g->name);
    box(kBarcode)->setText(g->barcode);
    box(kSpec)->setText(g->specs);
    box(kBrand)->setText(g->brand);
    box(kUnit)->setText(g->unit);
    box(kPurchase)->setText(priceText(g->purchasePrice));
    box(kSale)->setText(priceText(g->salePrice));
    box(kLowestPrice)->setText(priceText(g->lowestPrice));
    box(kUpper)->setText(numberText(g->upperLimit));
    box(kLower)->setText(numberText(g->lowerLimit));
    m_mode = kModifyingMode;
    m_modifying = true;
    m_adding = false;
    showStatus(QString());
    return true;
}

void TEnterProDuctInfoForm::chooseCategory()
{
    // A category can be chosen only while not modifying and while the box is enabled.
    if (m_modifying || !m_category->isEnabled())
        return;
    const QString before = m_category->text();
    auto *chooser = new TListProDuctObjectForm(this);
    chooser->setCallerTag(QStringLiteral("物品设置"));
    // The chooser is expected to fill the category box. A cancel, or an accept that left the box
    // empty, restores the earlier text.
    if (shell::runModal(chooser) == QDialog::Accepted && !m_category->text().isEmpty())
        categoryPicked();
    else
        m_category->setText(before);
}

void TEnterProDuctInfoForm::categoryPicked()
{
    // If no goods code could be taken, the boxes keep what they hold.
    if (!startEntry())
        return;
    clearEntries(false);
    focusField(kGoodsFullName);
}

void TEnterProDuctInfoForm::newGoods()
{
    if (m_category->text().trimmed().isEmpty()) {
        shell::Messages::warning(this, QStringLiteral("请双击输入框选择一个物品类别!该项不能为空!"));
        return;
    }
    // A second goods cannot be started until save clears m_adding, and save does that only after a
    // successful add.
    if (m_adding) {
        shell::Messages::warning(this, QStringLiteral("您已新增了一个物品信息,请先完成并保存后再进行新增!"));
        return;
    }
    if (m_modifying) {
        shell::Messages::warning(this, QStringLiteral("您正在修改物品信息状态,请先保存后再进行新建!"));
        return;
    }
    categoryPicked();
}

void TEnterProDuctInfoForm::nameLeft()
{
    const QString name = box(kGoodsFullName)->text().trimmed();
    bool clash = false;
    // The short-circuit order means the database is asked only when adding with a non-blank name.
    // A failed lookup is reported by callService and does not count as a clash.
    if (!m_adding || name.isEmpty() || !shell::callService(this, [&] { clash = bool(goodsWithName(shell::database(), name)); })
        || !clash)
        return;
    // The owner is given the query of the clashing goods to show before the warning appears.
    emit clashFound(goodsWithNameQuery(name));
    shell::Messages::warning(this, QStringLiteral("资料表内已存在该相同名称的物品，不能再新增!"));
    box(kGoodsFullName)->clear();
    focusField(kGoodsFullName);
}

void TEnterProDuctInfoForm::barcodeLeft()
{
    const QString barcode = box(kBarcode)->text().trimmed();
    bool clash = false;
    // This follows the same order as nameLeft: barcodes are checked only while adding and only
    // when not blank.
    if (!m_adding || barcode.isEmpty()
        || !shell::callService(this, [&] { clash = bool(goodsWithBarcode(shell::database(), barcode)); }) || !clash)
        return;
    emit clashFound(goodsWithBarcodeQuery(barcode));
    shell::Messages::warning(this, QStringLiteral("资料表内已存在该相同条形码或编码的物品，条形码或编码不能重复!"));
    box(kBarcode)->clear();
    focusField(kBarcode);
}

void TEnterProDuctInfoForm::lowerLimitLeft()
{
    try {
        if (!limitsReversed(numberOf(box(kUpper), kUpper), numberOf(box(kLower), kLower)))
            return;
    } catch (const store::RuleError &) {
        return;   // a malformed number is reported by "保存"
    }
    shell::Messages::warning(this, QStringLiteral("最低库存限额大于最高库存限额这是不正确,请重新输入!"));
    // Both limits are emptied and the focus returns to the upper limit, so the pair is typed
    // again.
    box(kUpper)->clear();
    box(kLower)->clear();
    focusField(kUpper);
}

Goods TEnterProDuctInfoForm::readBoxes() const
{
    // readBoxes can throw store::RuleError from moneyOf or numberOf. It is meant to run inside
    // save's callService.
    Goods g;
    g.code = m_code;
    g.category = m_category->text();
    g.name = box(kGoodsFullName)->text();
    g.barcode = box(kBarcode)->text();
    g.specs = box(kSpec)->text();
    g.brand = box(kBrand)->text();
    g.unit = box(kUnit)->text();
    g.purchasePrice = moneyOf(box(kPurchase), kPurchase);
    g.salePrice = moneyOf(box(kSale), kSale);
    g.lowestPrice = moneyOf(box(kLowestPrice), kLowestPrice);
    g.upperLimit = numberOf(box(kUpper), kUpper);
    g.lowerLimit = numberOf(box(kLower), kLower);
    return g;
}

void TEnterProDuctInfoForm::save()
{
    // With no entry started, there is nothing to save.
    if (!m_adding && !m_modifying)
        return;
    Goods g;
    const QString who = shell::currentOperator().name;
    // A refusal puts the focus on the box it names.
    if (!shell::callService(this, [&] {
            g = readBoxes();
            if (m_adding)
                addGoods(shell::database(), g, numberOf(box(kOpening), kOpening), who);
            else
                updateGoods(shell::database(), g, who);
        }))
        return;
    // A modification ends the dialog, and the owner receives the status text through goodsSaved.
    if (m_modifying) {
        emit goodsSaved(QStringLiteral("物品：%1 修改保存成功!").arg(g.name.trimmed()));
        close();
        return;
    }
    const QString status = QStringLiteral("物品：%1 新增保存成功!").arg(g.name.trimmed());
    // The category box is not cleared, so 新增 can start the next goods of the same category at
    // once.
    clearEntries(false);
    m_codeLabel->clear();
    m_code.clear();
    m_mode.clear();
    m_adding = false;
    showStatus(status);
    emit goodsSaved(status);
}

} // namespace stock
