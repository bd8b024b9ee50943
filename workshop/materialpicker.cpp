/*
 * Turns the text boxes of the item and material picker into one NoteLine, parsing the numeric
 * texts on the way.
 */
#include "workshop/materialpicker.h"
#include "store/displayformat.h"

namespace workshop {

NoteLine lineFromPicker(const PickerEntry &e)
{
    NoteLine line;
    line.item = e.item;
    line.labourFee = store::numberIn(e.labourFee);
    line.remark = e.remark;
    line.goodsCode = e.goodsCode;
    line.goodsName = e.goodsName;
    line.unit = e.unit;
    line.unitCost = e.cost;
    // The quantity box alone decides a labour-only line: when it is blank, a typed price is
    // ignored and both price and quantity become 0.
    if (e.quantity.trimmed().isEmpty()) {
        line.unitPrice = 0;
        line.quantity = 0;
    } else {
        line.unitPrice = store::numberIn(e.price).value_or(0);
        line.quantity = store::numberIn(e.quantity).value_or(0);
    }
    return line;
}

} // namespace workshop
