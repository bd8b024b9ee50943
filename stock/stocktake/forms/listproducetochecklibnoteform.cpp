/*
 * Adapts GoodsPickerForm to adding lines to one gain/loss note and shows each goods' stock on hand
 * and average price. Picking a goods that already has a line on the note shows that line's values
 * instead and locks the picker, so this picker adds no second line for a goods. Writing first
 * checks the boxes through the service; addCheckLine then stores the line, and lineWritten tells
 * the note form.
 */
#include "stock/stocktake/forms/listproducetochecklibnoteform.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/servicecall.h"
#include "stock/stocktake/stocktakeservice.h"
#include "store/displayformat.h"
#include "store/ruleerror.h"

#include <QLineEdit>

namespace stock {

namespace {
GoodsPickerForm::Setup checkNotePickerSetup()
{
    GoodsPickerForm::Setup s;
    s.title = QStringLiteral("物品选择录入");
    s.size = {860, 560};
    s.kind = checkPicking();
    s.priceLabel = QStringLiteral("平均单价");
    s.figure = GoodsPickerForm::Figure::StockOnHand;
    s.priceLength = 8;
    s.saveHint = QStringLiteral("按下本按钮将物品加入盘盈损单!");
    s.closeCaption = QStringLiteral("返回");
    s.closeHint = QStringLiteral("按下本按钮将返回盘盈损单!");
    s.messageIcon = QMessageBox::Information;
    return s;
}
} // namespace

TListProduceToCheckLibNoteForm::TListProduceToCheckLibNoteForm(QWidget *parent, const QString &number,
                                                               const QString &warehouse)
    : GoodsPickerForm(parent, checkNotePickerSetup()), m_number(number)
{
    setNoteNumber(number);
    setWarehouse(warehouse);
    setHint(goodsGrid(), QStringLiteral("双击表中的物品将会加入明细表中！"));
    setHint(priceBox(), QStringLiteral("输入物品的单价!"));
    setHint(quantityBox(), QStringLiteral("输入盘盈或盘亏的物品数量(正数)!"));
}

bool TListProduceToCheckLibNoteForm::acceptsGoods(const PickedGoods &goods)
{
    // Once a duplicate has been shown, m_locked makes each further pick refuse with
    // kCheckPickerLocked.
    if (m_locked) {
        shell::Messages::info(this, kCheckPickerLocked);
        return false;
    }
    std::optional<CheckLine> line;
    // A failed lookup shows its message and refuses the goods.
    if (!shell::callService(this, [&] { line = checkLineOfGoods(shell::database(), m_number, goods.goods.code); },
                            {messageIcon()}))
        return false;
    if (!line)
        return true;
    shell::Messages::info(this, kCheckGoodsAlreadyOnNote);
    // The line as it stands, the stock and average from the stock row.
    codeBox()->setText(line->goodsCode);
    nameBox()->setText(line->name);
    specsBox()->setText(line->size);
    categoryBox()->setText(line->category);
    unitBox()->setText(line->unit);
    figureBox()->setText(store::formatNumber(goods.stock, QStringLiteral("##0.000")));
    // Six decimals, matching the precision to which the stock rules round the average cost.
    priceBox()->setText(store::formatNumber(goods.averageCost, QStringLiteral("##0.000000")));
    quantityBox()->setText(store::formatNumber(line->quantity, QStringLiteral("##0.0000")));
    amountBox()->setText(store::formatValue(line->amount.toVariant(), QStringLiteral("##0.0000")));
    // Locking stops writeLine from storing the shown line a second time for the same goods.
    m_locked = true;
    return false;
}

bool TListProduceToCheckLibNoteForm::writeLine()
{
    if (m_locked) {
        shell::Messages::info(this, kCheckPickerLocked);
        return false;
    }
    const QString code = codeBox()->text().trimmed();
    // Only the no-goods refusal moves focus, back to the goods grid so that a goods can be chosen.
    const auto refused = [this](const store::RuleError &e) {
        if (e.message() == kCheckNoGoodsChosen)
            goodsGrid()->view()->setFocus(Qt::OtherFocusReason);
    };
    const bool written = shell::callService(this, [&] {
        // Because the check runs inside the service call, a refusal is shown like any other and
        // nothing is added.
        checkCheckPickerEntry(code, priceBox()->text(), quantityBox()->text());
        CheckLine line;
        line.goodsCode = code;
        line.name = nameBox()->text();
        line.size = specsBox()->text();
        line.category = categoryBox()->text();
        line.unit = unitBox()->text();
        // Text that does not parse becomes 0; checkCheckPickerEntry has already seen these same
        // strings.
        line.price = store::numberIn(priceBox()->text()).value_or(0);
        line.quantity = store::numberIn(quantityBox()->text()).value_or(0);
        addCheckLine(shell::database(), m_number, line);
    }, {messageIcon(), refused});
    // Emitted only after addCheckLine succeeded, so the note form refreshes only when a line was
    // really added.
    if (written)
        emit lineWritten();
    return written;
}

} // namespace stock
