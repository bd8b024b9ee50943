#pragma once
// The fields of a repair order or settlement line in a shell::LineModel, and the copy
// between such a model and NoteLine values.

#include "workshop/notelines.h"
#include "shell/core/linemodel.h"

namespace workshop {

// 维修项目, [工时单价,] 工时, 工时费, 物品编号, 物品名称, 单位, 物品成本价, 物品单价, 物品数量,
// 备注 and the computed 材料金额合计 and 材料总成本.
QList<shell::LineField> noteLineFields(bool withLabourRate);

QList<NoteLine> noteLinesOf(const shell::LineModel &model);
void setNoteLines(shell::LineModel &model, const QList<NoteLine> &lines);

} // namespace workshop
