#pragma once
// Registers the report forms under their class and function names: "单据统计"
// (TCountNoteForm), "维修业务统计" (TCountRepairForm), "出入库报表" (TProductReportForm),
// "分类汇总报表" (TProDuctSortReportForm).

namespace reports {

void registerReportForms();

} // namespace reports
