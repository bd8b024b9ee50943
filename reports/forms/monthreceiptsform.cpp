/*
 * Builds the "月收款汇总" form: a period starting at the first of the current month and a grid of
 * month, business, count and total. A 合计 footer sums the totals. The query runs once as soon as
 * the form is built, so it opens already filled.
 */
#include "reports/forms/monthreceiptsform.h"
#include "reports/monthreceipts.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"

namespace reports {

TMonthReceiptsForm::TMonthReceiptsForm(QWidget *parent) : QueryForm(parent, QStringLiteral("月收款汇总"), {700, 480})
{
    // The number of days back is today's day number minus one. On the 17th, 16 days back is the
    // 1st; on the 1st it is 0, which makes the period start today.
    makePeriod(QDate::currentDate().day() - 1);   // from the first of the month
    addBoxLine(period());
    const QString money = QStringLiteral("##0.00");
    addGrid({QStringLiteral("月收款汇总"),
             {{QStringLiteral("月份")}, {QStringLiteral("业务名称")}, {QStringLiteral("笔数")}, {QStringLiteral("收费总额"), {}, money}},
             0,
             {{QStringLiteral("月份"), shell::FooterCell::label(QStringLiteral("合  计"))},
              {QStringLiteral("收费总额"), shell::FooterCell::sum(money)}}});
    addQueryButton(QStringLiteral("按下本按钮将汇总!"), QStringLiteral("汇总"));
    addExportButton({}, QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL电子表格中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setEnterChain({fromBox()}, toBox());
    runQuery();
}

bool TMonthReceiptsForm::runQuery()
{
    // The dates are read from the boxes each time the query runs, not when the form is built.
    return showStatement([this] { return monthReceipts(shell::database(), fromDate(), toDate()); });
}

} // namespace reports
