/*
 * Sets up the shared goods picker for stock-in lines and writes each picked or changed line
 * through the stock-in service. The setup built from the in-type fixes the title, the price label,
 * and the reference purchase price as the shown figure. changeLine loads an existing line into the
 * panel and records its id, and writeLine later uses that id to overwrite the line instead of
 * appending one. The goods check and the write both run inside callService, so a RuleError is
 * shown as a message and the call returns false rather than throwing.
 */
#include "stock/stockin/forms/listproducetoinlibform.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "shell/common/servicecall.h"
#include "store/displayformat.h"
#include "store/ruleerror.h"

#include <QLineEdit>

namespace stock {

namespace {
GoodsPickerForm::Setup stockInPickerSetup(const QString &inType)
{
    GoodsPickerForm::Setup s;
    s.title = QStringLiteral("物品选择录入");
    s.size = {860, 560};
    // The in-type chooses the picking kind: a transfer moves the focus to the quantity, and a
    // return refuses positive quantities.
    s.kind = stockInPicking(inType);
    s.priceLabel = QStringLiteral("实际单价");
    s.figure = GoodsPickerForm::Figure::ReferencePrice;
    s.saveHint = QStringLiteral("按下本按钮将物品加入入库单!");
    s.closeCaption = QStringLiteral("返回");
    s.closeHint = QStringLiteral("按下本按钮将返回入库单!");
    s.messageIcon = QMessageBox::Information;
    return s;
}
} // namespace

TListProduceToInLibForm::TListProduceToInLibForm(QWidget *parent, const QString &number, const QString &inType)
    : GoodsPickerForm(parent, stockInPickerSetup(inType)), m_number(number), m_inType(inType)
{
    setNoteNumber(number);
    setHint(goodsGrid(), QStringLiteral("双击选择物品,然后输入实际单价与物品数量!"));
    setHint(priceBox(), QStringLiteral("输入物品的实际入库单价!"));
    // Only the quantity hint depends on the in-type.
    setHint(quantityBox(), isReturnType(inType) ? QStringLiteral("入库退出,请输入负数!") : QStringLiteral("输入物品的入库数量!"));
}

void TListProduceToInLibForm::changeLine(const StockInLine &line)
{
    m_lineId = line.id;
    // The quantity is shown with up to twelve significant digits, so 2.5 shows as 2.5 and 10 as
    // 10. The figure slot stays empty until it is read below.
    ShownLine shown{line.goodsCode, line.name, line.size, line.category, line.unit, {},
                    store::formatNumber(line.price, kind().priceMask), QString::number(line.quantity, 'g', 12),
                    store::formatValue(line.amount.toVariant(), QStringLiteral("##0.00"))};
    // The reference price comes from the catalogue; a goods no longer listed leaves the figure
    // empty.
    shell::callService(this, [&] {
        if (const auto goods = goodsByCode(shell::database(), line.goodsCode))
            shown.figure = store::formatValue(goods->purchasePrice.toVariant(), QStringLiteral("##0.00"));
    }, {messageIcon()});
    beginChange(shown);
}

bool TListProduceToInLibForm::acceptsGoods(const PickedGoods &goods)
{
    // A goods already on the note is refused before it fills the panel.
    return shell::callService(this, [&] { checkGoodsNotOnNote(shell::database(), m_number, goods.goods.code); },
                              {messageIcon()});
}

bool TListProduceToInLibForm::writeLine()
{
    const QString code = codeBox()->text().trimmed();
    const QString price = priceBox()->text().trimmed();
    const QString quantity = quantityBox()->text().trimmed();
    // Two refusals also steer the panel: an empty price puts 0.00 into the price box, and a
    // missing goods while adding sends the focus back to the goods grid.
    const auto refused = [this](const store::RuleError &e) {
        if (e.message() == kPriceEmpty)
            priceBox()->setText(QStringLiteral("0.00"));
        else if (e.message() == kNoGoodsChosen && !isChanging())
            goodsGrid()->view()->setFocus(Qt::OtherFocusReason);
    };
    const bool written = shell::callService(this, [&] {
        // The typed texts are checked before they are converted. For example, a quantity of "abc"
        // converts to 0 and is refused as kQuantityZero.
        checkPickerEntry(code, price, quantity, isChanging());
        StockInLine line;
        line.goodsCode = code;
        line.name = nameBox()->text();
        line.size = specsBox()->text();
        line.category = categoryBox()->text();
        line.unit = unitBox()->text();
        line.price = price.toDouble();
        line.quantity = quantity.toDouble();
        // m_lineId, set by changeLine, is used only while changing.
        if (isChanging())
            stock::changeLine(shell::database(), m_number, m_inType, m_lineId, line);
        else
            addPickedLine(shell::database(), m_number, m_inType, line);
    }, {messageIcon(), refused});
    // Emitted only after a successful write.
    if (written)
        emit lineWritten();
    return written;
}

} // namespace stock
