#include "customers/forms/memberpayinfoform.h"
#include "customers/forms/conditionrow.h"

#include "print/forms/preview.h"
#include "print/pagemodel.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace customers {

TMemberPayInfoForm::TMemberPayInfoForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("客户消费积分"))
{
    resize(760, 460);
    auto *layout = new QVBoxLayout(body());
    const ConditionRow row = addConditionRow(body(), layout, 365, 365, QStringLiteral("deptBox"),
                                             {QStringLiteral("客户姓名"), QStringLiteral("车牌号码"), QStringLiteral("服务部门")});
    m_from = row.from;
    m_to = row.to;
    m_condition = row.condition;
    m_byName = row.radios.at(0);
    m_byPlate = row.radios.at(1);
    m_byDepartment = row.radios.at(2);

    m_grid = new shell::DataGrid(body());
    layout->addWidget(m_grid, 1);
    m_grid->setColumns({{QStringLiteral("车牌号码")}, {QStringLiteral("客户姓名"), QStringLiteral("客户名称")},
                        {QStringLiteral("消费类型")},
                        {QStringLiteral("消费时间"), {}, QStringLiteral("YYYY-MM-DD"), Qt::AlignCenter},
                        {QStringLiteral("收费金额"), {}, QStringLiteral("##0.00")}, {QStringLiteral("服务员工")},
                        {QStringLiteral("服务部门")}});
    m_grid->setFrozenColumns(1);
    m_grid->setFindEnabled(true);
    m_grid->setFooter(QStringLiteral("车牌号码"), shell::FooterCell::label(QStringLiteral("消费次数")), 0);
    m_grid->setFooter(QStringLiteral("车牌号码"), shell::FooterCell::label(QStringLiteral("积分合计")), 1);
    m_grid->setFooter(QStringLiteral("收费金额"), shell::FooterCell::count(), 0);
    m_grid->setFooter(QStringLiteral("收费金额"), shell::FooterCell::sum(QStringLiteral("##0.00")), 1);

    QPushButton *sum = addButton(QStringLiteral("汇总"), QStringLiteral("按下本按钮将按条件查询客户消费清单!"));
    QPushButton *printButton = addButton(QStringLiteral("打印"), QStringLiteral("按下本按钮将打印您查询出来的结果!"));
    addExitButton();
    connect(sum, &QPushButton::clicked, this, &TMemberPayInfoForm::summarise);
    connect(printButton, &QPushButton::clicked, this, &TMemberPayInfoForm::print);
    connect(m_condition, &QLineEdit::returnPressed, sum, [sum] { sum->setFocus(); });
    connect(m_byPlate, &QRadioButton::clicked, this, [this] {
        m_condition->setText(shell::currentOperator().platePrefix);
        m_condition->setFocus();
    });
    connect(m_byDepartment, &QRadioButton::clicked, this, [this] {
        m_condition->clear();
        m_condition->setFocus();
    });
    shell::onChoose(m_condition, [this] {
        if (!m_byDepartment->isChecked() || !shell::hasForm(QStringLiteral("TListDeptForm")))
            return;
        auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
        if (!chooser)
            return;
        chooser->setCallerTag(QStringLiteral("客户消费清单"));
        shell::runModal(chooser);
    });
}

ConsumptionBy TMemberPayInfoForm::selected() const
{
    if (m_byName->isChecked())
        return ConsumptionBy::Name;
    if (m_byPlate->isChecked())
        return ConsumptionBy::Plate;
    if (m_byDepartment->isChecked())
        return ConsumptionBy::Department;
    return ConsumptionBy::None;
}

void TMemberPayInfoForm::summarise()
{
    const QDate from = m_from->date().isValid() ? m_from->date() : m_from->defaultDate();
    const QDate to = m_to->date().isValid() ? m_to->date() : QDate::currentDate();
    shell::callService(this, [&] {
        const auto q = consumptionQuery(shell::database(), selected(), m_condition->text(), from, to);
        if (!q)
            return;
        m_grid->showQuery(shell::database(), q->sql, q->params);
        m_lastRun = q;
    });
}

print::PageModel TMemberPayInfoForm::printedPages() const
{
    return consumptionPages(shell::database(), *m_lastRun);
}

void TMemberPayInfoForm::print()
{
    if (!m_lastRun || m_grid->isEmpty()) {
        shell::Messages::info(this, QStringLiteral("没有客户消费信息可以打印,请重新查询后再打印!"));
        return;
    }
    print::previewPages(this, [this] { return printedPages(); }, {}, QMessageBox::Warning);
}

} // namespace customers
