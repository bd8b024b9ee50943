/*
 * Turns a PickingKind into the picker's behaviour: the price proposed for a picked goods, the
 * refusals a typed quantity meets, and the amount of a line worked out from the two boxes' texts.
 */
#include "stock/goodspicking.h"
#include "store/displayformat.h"
#include "store/ruleerror.h"

namespace stock {

PickingKind materialPicking()
{
    PickingKind kind;
    kind.zeroFillsPartner = true;
    return kind;
}

QString proposedPrice(const PickingKind &kind, const PickedGoods &goods)
{
    switch (kind.price) {
    case PriceSource::SalePrice:
        return store::formatValue(goods.goods.salePrice.toVariant(), kind.priceMask);
    case PriceSource::PurchasePrice:
        return store::formatValue(goods.goods.purchasePrice.toVariant(), kind.priceMask);
    case PriceSource::AverageCost:
        return store::formatNumber(goods.averageCost, kind.priceMask);
    }
    return {};
}

void checkPickedQuantity(const PickingKind &kind, double quantity, double stockOnHand)
{
    // An empty refusal text switches its rule off; the sign rule is tested before the stock bound.
    if (!kind.positiveRefusal.isEmpty() && quantity > 0)
        throw store::RuleError(kind.positiveRefusal);
    if (!kind.overStockRefusal.isEmpty() && quantity > stockOnHand)
        throw store::RuleError(kind.overStockRefusal);
}

std::optional<store::Money> pickedAmount(const QString &price, const QString &quantity)
{
    const auto p = store::numberIn(price);
    const auto q = store::numberIn(quantity);
    // Example: "12.50" and "3" give 37.50; an empty box gives nothing.
    if (!p || !q)
        return std::nullopt;
    return store::Money::fromDouble(*p * *q);
}

} // namespace stock
