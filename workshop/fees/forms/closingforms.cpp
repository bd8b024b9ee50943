#include "workshop/fees/forms/closingforms.h"
#include "shell/core/linemodel.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridexport.h"
#include "shell/common/modal.h"
#include "shell/common/servicecall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace workshop {

namespace {
const char *const kAmounts[] = {"服务费总额", "材料成本总额", "材料收费总额", "收费总额"};

void addDateBox(QHBoxLayout *row, QWidget *form, const QString &label, shell::DateBox *box)
{
    auto *l = new QLabel(label, form);
    l->setBuddy(box);
    row->addWidget(l);
    row->addWidget(box);
}
} // namespace

ClosingForm::ClosingForm(QWidget *parent, const QString &title) : FunctionForm(parent, title)
{
    resize(640, 420);
    auto *layout = new QVBoxLayout(body());
    m_filters = new QWidget(body());
    layout->addWidget(m_filters);

    using shell::LineField;
    m_lines = new shell::LineModel({{QStringLiteral("业务名称"), LineField::Text},
                                    {QString::fromUtf8(kAmounts[0]), LineField::Money},
                                    {QString::fromUtf8(kAmounts[1]), LineField::Money},
                                    {QString::fromUtf8(kAmounts[2]), LineField::Money},
                                    {QString::fromUtf8(kAmounts[3]), LineField::Money}},
                                   this);
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(title);
    m_grid->setModel(m_lines);
    m_grid->setColumns({{QStringLiteral("业务名称"), QStringLiteral("项      目")},
                        {QString::fromUtf8(kAmounts[0]), {}, shell::kMoneyMask},
                        {QString::fromUtf8(kAmounts[1]), {}, shell::kMoneyMask, {}, true},
                        {QString::fromUtf8(kAmounts[2]), {}, shell::kMoneyMask},
                        {QString::fromUtf8(kAmounts[3]), {}, shell::kMoneyMask}});
    m_grid->setFooter(QStringLiteral("业务名称"), shell::FooterCell::label(QStringLiteral("总  计")));
    for (const char *field : kAmounts)
        m_grid->setFooter(QString::fromUtf8(field), shell::FooterCell::sum(shell::kMoneyMask));
    layout->addWidget(m_grid, 1);

    QPushButton *sum = addButton(QStringLiteral("汇总"), QStringLiteral("按下本按钮将对设定的条件进行汇总!"));
    QPushButton *exportButton = addButton(QStringLiteral("导出"), QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
    connect(sum, &QPushButton::clicked, this, &ClosingForm::summarise);
    connect(exportButton, &QPushButton::clicked, this, &ClosingForm::exportRows);
}

void ClosingForm::summarise()
{
    shell::callService(this, [this] { showRows(rows()); });
}

void ClosingForm::showRows(const QList<ClosingRow> &rows)
{
    m_lines->clear();
    for (const ClosingRow &r : rows)
        m_lines->appendLine({{QStringLiteral("业务名称"), r.business},
                             {QString::fromUtf8(kAmounts[0]), r.service.toVariant()},
                             {QString::fromUtf8(kAmounts[1]), r.materialCost.toVariant()},
                             {QString::fromUtf8(kAmounts[2]), r.materialCharge.toVariant()},
                             {QString::fromUtf8(kAmounts[3]), r.total.toVariant()}});
    m_grid->refreshFooter();
}

void ClosingForm::exportRows()
{
    shell::ExportOptions options;
    options.emptyMessage = QStringLiteral("没有收费内容可以导出,请重新汇总!");
    options.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    shell::exportGrid(m_grid, options);
}

TFeeDayReportForm::TFeeDayReportForm(QWidget *parent) : ClosingForm(parent, QStringLiteral("收费日结"))
{
    auto *row = new QHBoxLayout(filterArea());
    m_day = new shell::DateBox(shell::DateBox::Single, 0, this);
    m_day->setDate(m_day->defaultDate());
    addDateBox(row, this, QStringLiteral("汇总时间"), m_day);
    row->addStretch(1);
    summarise();
}

QList<ClosingRow> TFeeDayReportForm::rows()
{
    return dailyClosing(shell::database(), m_day->date().isValid() ? m_day->date() : m_day->defaultDate());
}

TMonthReportForm::TMonthReportForm(QWidget *parent) : ClosingForm(parent, QStringLiteral("收费月结"))
{
    auto *row = new QHBoxLayout(filterArea());
    m_from = new shell::DateBox(shell::DateBox::From, 30, this);
    m_to = new shell::DateBox(shell::DateBox::To, 0, this);
    m_from->setDate(m_from->defaultDate());
    m_to->setDate(m_to->defaultDate());
    addDateBox(row, this, QStringLiteral("开始时间"), m_from);
    addDateBox(row, this, QStringLiteral("结束时间"), m_to);
    row->addStretch(1);
    m_department = new QLineEdit(this);
    m_department->setObjectName(QStringLiteral("deptBox"));
    m_department->hide();
    connect(grid(), &shell::DataGrid::rowActivated, this, &TMonthReportForm::chooseDepartment);
    connect(grid(), &shell::DataGrid::emptyActivated, this, &TMonthReportForm::chooseDepartment);
    summarise();
}

QString TMonthReportForm::department() const
{
    return m_department->text().trimmed();
}

QList<ClosingRow> TMonthReportForm::rows()
{
    return periodClosing(shell::database(), m_from->date().isValid() ? m_from->date() : m_from->defaultDate(),
                         m_to->date().isValid() ? m_to->date() : m_to->defaultDate(), department());
}

void TMonthReportForm::chooseDepartment()
{
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
    if (!chooser)
        return;
    chooser->setCallerTag(QStringLiteral("收费月结"));
    shell::runModal(chooser);
}

} // namespace workshop
