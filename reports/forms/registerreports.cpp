/*
 * Registers the five report form classes with the form registry, each under its class name and
 * caption. It also installs a factory that makes TodayPage the home page.
 */
#include "reports/forms/registerreports.h"
#include "reports/forms/countnoteform.h"
#include "reports/forms/countrepairform.h"
#include "reports/forms/productreportform.h"
#include "reports/forms/todaypage.h"

#include "shell/common/formregistry.h"

namespace reports {
void registerReportForms()
{
    shell::registerFormClass<TCountNoteForm>({"TCountNoteForm", "单据统计"});
    shell::registerFormClass<TCountRepairForm>({"TCountRepairForm", "维修业务统计"});
    shell::registerFormClass<TProductReportForm>({"TProductReportForm", "出入库报表"});
    shell::registerFormClass<TProDuctSortReportForm>({"TProDuctSortReportForm", "分类汇总报表"});
    shell::registerFormClass<TTodayForm>({"TTodayForm", "今日营业"});
    // The factory makes a new TodayPage for each parent it is called with.
    shell::registerHomePage([](QWidget *parent) { return new TodayPage(parent); });
}

} // namespace reports
