#pragma once
// How a note's goods picker (stock/forms/goodspickerform.h) treats what it picks: where its
// goods come from, the price it proposes, what its "查找" button searches, where the focus
// goes after a pick, and the rules its quantities keep. Each note kind has one PickingKind:
//   materialPicking()         repair orders and settlements (below)
//   stockInPicking(inType)    stock-in notes (stock/stockin/stockinservice.h)
// A stock-out or stock-take picker is one more: the stock rows of its warehouse, the average
// cost or the suggested sale price, a sign rule for returns, the stock on hand as a bound.

#include "stock/goodssearch.h"
#include "store/money.h"

#include <optional>

namespace stock {

enum class PriceSource {
    SalePrice,      // 参考销售价 (建议销售价 of a stock row)
    PurchasePrice,  // 参考进货价
    AverageCost,    // 平均成本 of the warehouse's stock row
};

struct PickingKind {
    GoodsSource source = GoodsSource::Catalogue;
    PriceSource price = PriceSource::SalePrice;
    QString priceMask = QStringLiteral("##0.00");   // of the price proposed
    SearchSteps buttonSearch = SearchSteps::NameThenSpecs;
    bool focusQuantity = false;     // after a pick the focus goes to the quantity, else the price
    // Leaving the price or the quantity while the other box is empty puts "0.00" there too.
    bool zeroFillsPartner = false;
    QString positiveRefusal;        // when set, a quantity above 0 is refused with this text
    QString overStockRefusal;       // when set, a quantity above the stock on hand is refused
};

// The materials of repair orders and settlements: the catalogue with the stock of the clerk's
// warehouse shown, the reference sale price ("##0.00"), "查找" by name then specs (物品规格),
// any quantity (the stock shown bounds nothing).
PickingKind materialPicking();

// The price a pick proposes, in the kind's mask.
QString proposedPrice(const PickingKind &kind, const PickedGoods &goods);

// A quantity typed for the picked goods: store::RuleError with the kind's text when its
// rules refuse it. The refusal names no box: it comes as the focus leaves the box.
void checkPickedQuantity(const PickingKind &kind, double quantity, double stockOnHand);

// price × quantity to 4 decimals, as the boxes hold them; nothing while either is empty or
// holds no number.
std::optional<store::Money> pickedAmount(const QString &price, const QString &quantity);

} // namespace stock
