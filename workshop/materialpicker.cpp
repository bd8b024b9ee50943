#include "workshop/materialpicker.h"

namespace workshop {

namespace {
std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}
} // namespace

NoteLine lineFromPicker(const PickerEntry &e)
{
    NoteLine line;
    line.item = e.item;
    line.labourFee = numberIn(e.labourFee);
    line.remark = e.remark;
    line.goodsCode = e.goodsCode;
    line.goodsName = e.goodsName;
    line.unit = e.unit;
    line.unitCost = e.cost;
    if (e.quantity.trimmed().isEmpty()) {
        line.unitPrice = 0;
        line.quantity = 0;
    } else {
        line.unitPrice = numberIn(e.price).value_or(0);
        line.quantity = numberIn(e.quantity).value_or(0);
    }
    return line;
}

} // namespace workshop
