#pragma once
// How the boxes of the item and material picker make one line of a repair order or
// settlement. The picker's goods come from the one goods search of stock/goodssearch.h (kind
// stock::materialPicking()); picking writes nothing: lines reach the database when their
// note is saved.

#include "workshop/notelines.h"

#include <optional>

namespace workshop {

// The picker's boxes when "保存" appends a line.
struct PickerEntry {
    QString item;                   // 维修项目
    QString labourFee;              // 工时费 (text of the box)
    QString remark;                 // 备注
    QString goodsCode, goodsName, unit;
    std::optional<double> cost;     // of the goods picked for this line; none without goods
    QString price;                  // 材料单价 (text)
    QString quantity;               // 物品数量 (text)
};
// The line "保存" appends: an empty quantity makes a labour-only line with price and
// quantity 0; 工时 (and 工时单价) stay empty.
NoteLine lineFromPicker(const PickerEntry &entry);

} // namespace workshop
