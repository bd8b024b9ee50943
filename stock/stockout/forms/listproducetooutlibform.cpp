/*
 * Turns GoodsPickerForm into the stock-out line picker. A setup built from the out-type decides
 * the price source and the refusals, and the constructor locks or opens the price box to match.
 * acceptsGoods refuses goods already on the note and keeps the goods' lowest price in m_lowest,
 * which priceLeft checks on sales. writeLine validates the boxes and then either adds a line or
 * overwrites line m_lineId when changing. It emits lineWritten so the note form reloads its grid.
 */
#include "stock/stockout/forms/listproducetooutlibform.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"
#include "stock/goodssearch.h"
#include "store/displayformat.h"
#include "store/ruleerror.h"

#include <QLineEdit>

namespace stock {

namespace {
// The kind comes from stockOutPicking(outType), and the StockOnHand figure shows the warehouse's
// stock next to the goods.
GoodsPickerForm::Setup stockOutPickerSetup(const QString &outType)
{
    GoodsPickerForm::Setup s;
    s.title = QStringLiteral("物品选择录入");
    s.size = {860, 560};
    s.kind = stockOutPicking(outType);
    s.figure = GoodsPickerForm::Figure::StockOnHand;
    s.saveHint = QStringLiteral("按下本按钮将物品加入出库单!");
    s.closeCaption = QStringLiteral("返回");
    s.closeHint = QStringLiteral("按下本按钮将返回出库单!");
    s.messageIcon = QMessageBox::Information;
    return s;
}
} // namespace

TListProduceToOutLibForm::TListProduceToOutLibForm(QWidget *parent, const QString &number, const QString &outType,
                                                   const QString &warehouse)
    : GoodsPickerForm(parent, stockOutPickerSetup(outType)), m_number(number), m_outType(outType), m_warehouse(warehouse)
{
    // The base form reads the stock rows of this warehouse and knows the note the lines go to.
    setNoteNumber(number);
    setWarehouse(warehouse);
    // Internal use and transfers leave at the warehouse's cost: nothing to type.
    priceBox()->setReadOnly(isAtCostType(outType));
    setHint(goodsGrid(), QStringLiteral("双击选择物品,然后输入物品单价与物品数量!"));
    setHint(priceBox(), isAtCostType(outType) ? QStringLiteral("物品单价为平均成本,不能修改!")
                                              : QStringLiteral("输入物品的销售单价!"));
    setHint(quantityBox(), outType == kOutReturn ? QStringLiteral("出库退回,请输入负数!") : QStringLiteral("输入物品的出库数量!"));
    // The lowest-price warning is hooked up for sales only.
    if (outType == kOutSale)
        shell::onLeave(priceBox(), [this] { priceLeft(); });
}

void TListProduceToOutLibForm::priceLeft()
{
    const std::optional<double> price = store::numberIn(priceBox()->text());
    // No warning when nothing is picked, the text is not a number, there is no lowest price, or
    // the price is not below it. Example: lowest 12.50 and a typed 12.00 gives the warning, and
    // 12.00 is kept.
    if (!picked() || !price || m_lowest.isZero() || store::Money::fromDouble(*price) >= m_lowest)
        return;
    shell::Messages::info(this, belowLowestPrice(m_lowest));
}

void TListProduceToOutLibForm::changeLine(const StockOutLine &line)
{
    m_lineId = line.id;
    // The stock figure is left empty here and filled in by the read below. The price uses the
    // kind's mask, and the quantity is written with up to 12 significant digits.
    ShownLine shown{line.goodsCode, line.name, line.size, line.category, line.unit, {},
                    store::formatNumber(line.price, kind().priceMask), QString::number(line.quantity, 'g', 12),
                    store::formatValue(line.amount.toVariant(), QStringLiteral("##0.00"))};
    // If the read fails, the line still opens for changing, with a blank stock figure and m_lowest
    // as it was.
    shell::callService(this, [&] {
        const PickedGoods g = pickGoods(shell::database(), {GoodsSource::WarehouseStock, m_warehouse}, line.goodsCode);
        shown.figure = store::formatNumber(g.stock, QStringLiteral("##0.000"));
        m_lowest = g.goods.lowestPrice;
    }, {messageIcon()});
    beginChange(shown);
}

bool TListProduceToOutLibForm::acceptsGoods(const PickedGoods &goods)
{
    // Goods already on the note are refused here, and addPickedOutLine checks the same thing again
    // inside its transaction.
    if (!shell::callService(this, [&] { checkGoodsNotOnOutNote(shell::database(), m_number, goods.goods.code); },
                            {messageIcon()}))
        return false;
    m_lowest = goods.goods.lowestPrice;
    return true;
}

bool TListProduceToOutLibForm::writeLine()
{
    const QString code = codeBox()->text().trimmed();
    const QString price = priceBox()->text().trimmed();
    const QString quantity = quantityBox()->text().trimmed();
    // When no goods is chosen while adding, focus returns to the goods grid so the clerk can pick
    // one.
    const auto refused = [this](const store::RuleError &e) {
        if (e.message() == kOutNoGoodsChosen && !isChanging())
            goodsGrid()->view()->setFocus(Qt::OtherFocusReason);
    };
    const bool written = shell::callService(this, [&] {
        // The raw box text is checked first, so the numberIn fallbacks to 0 below can only apply
        // to text that already passed.
        checkOutPickerEntry(code, price, quantity, isChanging());
        StockOutLine line;
        line.goodsCode = code;
        line.name = nameBox()->text();
        line.size = specsBox()->text();
        line.category = categoryBox()->text();
        line.unit = unitBox()->text();
        line.price = store::numberIn(price).value_or(0);
        line.quantity = store::numberIn(quantity).value_or(0);
        if (isChanging())
            changeOutLine(shell::database(), m_number, m_outType, m_lineId, line);
        else
            addPickedOutLine(shell::database(), m_number, m_outType, line);
    }, {messageIcon(), refused});
    // Only a successful write is announced; a refused entry leaves the picker open on what was
    // typed.
    if (written)
        emit lineWritten();
    return written;
}

} // namespace stock
