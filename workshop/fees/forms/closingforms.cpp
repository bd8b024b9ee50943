/*
 * Builds the two closing forms on a shared base. ClosingForm makes a grid of the business and four
 * money columns with summed footers, plus the 汇总, export and exit buttons. runQuery asks the
 * subclass for rows() and shows them. TFeeDayReportForm reads one day from its date box.
 * TMonthReportForm reads its period and a department kept in a hidden line edit. Both run a first
 * 汇总 at the end of their constructors, once their boxes exist.
 */
#include "workshop/fees/forms/closingforms.h"
#include "shell/core/linemodel.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/modal.h"
#include "shell/common/servicecall.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace workshop {

namespace {
// The four sum fields are named once here and reused by the model, the footers, the grid columns
// and showRows, so all four places agree.
const char *const kAmounts[] = {"服务费总额", "材料成本总额", "材料收费总额", "收费总额"};
} // namespace

ClosingForm::ClosingForm(QWidget *parent, const QString &title) : QueryForm(parent, title, {640, 420})
{
    using shell::LineField;
    m_lines = new shell::LineModel({{QStringLiteral("业务名称"), LineField::Text},
                                    {QString::fromUtf8(kAmounts[0]), LineField::Money},
                                    {QString::fromUtf8(kAmounts[1]), LineField::Money},
                                    {QString::fromUtf8(kAmounts[2]), LineField::Money},
                                    {QString::fromUtf8(kAmounts[3]), LineField::Money}},
                                   this);
    // One label footer under 业务名称, then a summed footer for each amount.
    QList<QPair<QString, shell::FooterCell>> footers{{QStringLiteral("业务名称"), shell::FooterCell::label(QStringLiteral("总  计"))}};
    for (const char *field : kAmounts)
        footers.append({QString::fromUtf8(field), shell::FooterCell::sum(shell::kMoneyMask)});
    addGrid({title,
             {{QStringLiteral("业务名称"), QStringLiteral("项      目")},
              {QString::fromUtf8(kAmounts[0]), {}, shell::kMoneyMask},
              {QString::fromUtf8(kAmounts[1]), {}, shell::kMoneyMask, {}, true},
              {QString::fromUtf8(kAmounts[2]), {}, shell::kMoneyMask},
              {QString::fromUtf8(kAmounts[3]), {}, shell::kMoneyMask}},
             0,
             footers})
        ->setModel(m_lines);

    addQueryButton(QStringLiteral("按下本按钮将对设定的条件进行汇总!"), QStringLiteral("汇总"));
    shell::ExportOptions options;
    options.emptyMessage = QStringLiteral("没有收费内容可以导出,请重新汇总!");
    options.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    addExportButton(options, QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
}

bool ClosingForm::runQuery()
{
    // rows() runs inside the service call before showRows. If it fails, the grid keeps the rows it
    // showed before and runQuery returns false.
    return shell::callService(this, [this] { showRows(rows()); });
}

void ClosingForm::showRows(const QList<ClosingRow> &rows)
{
    // Cleared first so each 汇总 replaces the lines; the footer sums are refreshed after every line
    // is appended.
    m_lines->clear();
    for (const ClosingRow &r : rows)
        m_lines->appendLine({{QStringLiteral("业务名称"), r.business},
                             {QString::fromUtf8(kAmounts[0]), r.service.toVariant()},
                             {QString::fromUtf8(kAmounts[1]), r.materialCost.toVariant()},
                             {QString::fromUtf8(kAmounts[2]), r.materialCharge.toVariant()},
                             {QString::fromUtf8(kAmounts[3]), r.total.toVariant()}});
    grid()->refreshFooter();
}

TFeeDayReportForm::TFeeDayReportForm(QWidget *parent) : ClosingForm(parent, QStringLiteral("收费日结"))
{
    m_day = new shell::DateBox(shell::DateBox::Single, 0, body());
    // Starts on the box's default date so the constructor's first run has a day to total.
    m_day->setDate(m_day->defaultDate());
    addBoxLine({{QStringLiteral("汇总时间"), m_day}})->addStretch(1);
    runQuery();
}

QList<ClosingRow> TFeeDayReportForm::rows()
{
    // An invalid date in the box falls back to the default date instead of querying with it.
    return dailyClosing(shell::database(), m_day->date().isValid() ? m_day->date() : m_day->defaultDate());
}

TMonthReportForm::TMonthReportForm(QWidget *parent) : ClosingForm(parent, QStringLiteral("收费月结"))
{
    makePeriod(30);
    addBoxLine(period())->addStretch(1);
    m_department = new QLineEdit(this);
    m_department->setObjectName(QStringLiteral("deptBox"));
    // Never typed into and starts empty, so the first 汇总 covers all departments.
    m_department->hide();
    // Both an activated row and an activated empty area of the grid open the chooser.
    connect(grid(), &shell::DataGrid::rowActivated, this, &TMonthReportForm::chooseDepartment);
    connect(grid(), &shell::DataGrid::emptyActivated, this, &TMonthReportForm::chooseDepartment);
    runQuery();
}

QString TMonthReportForm::department() const
{
    return m_department->text().trimmed();
}

QList<ClosingRow> TMonthReportForm::rows()
{
    // department() trims the box, so a name of only spaces means all departments.
    return periodClosing(shell::database(), fromDate(), toDate(), department());
}

void TMonthReportForm::chooseDepartment()
{
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
    // If the form registered as TListDeptForm is not a chooser, nothing happens.
    if (!chooser)
        return;
    // The tag is set before the modal run. The query is not rerun here, so a picked department
    // takes effect from the next 汇总.
    chooser->setCallerTag(QStringLiteral("收费月结"));
    shell::runModal(chooser);
}

} // namespace workshop
