#include "reports/forms/registerreports.h"
#include "reports/forms/countnoteform.h"
#include "reports/forms/countrepairform.h"
#include "reports/forms/productreportform.h"

#include "shell/common/formregistry.h"

namespace reports {

namespace {

template <class Form> void registerBoth(const QString &className, const QString &function)
{
    const auto make = [](QWidget *p) -> QDialog * { return new Form(p); };
    shell::registerForm(className, make);
    shell::registerForm(function, make);
}

} // namespace

void registerReportForms()
{
    registerBoth<TCountNoteForm>(QStringLiteral("TCountNoteForm"), QStringLiteral("单据统计"));
    registerBoth<TCountRepairForm>(QStringLiteral("TCountRepairForm"), QStringLiteral("维修业务统计"));
    registerBoth<TProductReportForm>(QStringLiteral("TProductReportForm"), QStringLiteral("出入库报表"));
    registerBoth<TProDuctSortReportForm>(QStringLiteral("TProDuctSortReportForm"), QStringLiteral("分类汇总报表"));
}

} // namespace reports
