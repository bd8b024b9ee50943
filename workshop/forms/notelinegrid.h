#pragma once
// The line grid of the repair order and settlement entry forms: the columns, masks and
// footers the grid shows (the fields are notelinefields.h's), and the
// interface through which the item and material picker appends a line to its caller.

#include "workshop/notelinefields.h"

namespace shell { class DataGrid; }

namespace workshop {

// Columns "维修项目" (footer "合  计"), ["工时单价",] "工时", "工时费" (footer sum), "物品名称",
// "单位", "单价", "数量", "金额合计" (read-only, footer sum), "备注".
void setUpNoteLineGrid(shell::DataGrid *grid, bool withLabourRate);

// A form whose line grid the picker can append to.
class NoteLineReceiver {
public:
    virtual ~NoteLineReceiver() = default;
    virtual void receiveLine(const NoteLine &line) = 0;
};

} // namespace workshop
