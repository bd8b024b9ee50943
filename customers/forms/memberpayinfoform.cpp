#include "customers/forms/memberpayinfoform.h"

#include "print/forms/preview.h"
#include "print/pagemodel.h"
#include "print/rowsource.h"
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
#include "shell/common/textrules.h"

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
    auto *conditions = new QHBoxLayout;
    layout->addLayout(conditions);
    m_from = new shell::DateBox(shell::DateBox::From, 365, body());
    m_from->setDate(m_from->defaultDate());
    m_to = new shell::DateBox(shell::DateBox::To, 0, body());
    m_to->setDate(m_to->defaultDate());
    m_condition = new QLineEdit(body());
    m_condition->setObjectName(QStringLiteral("deptBox"));
    shell::makeUpperCase(m_condition);
    const QPair<const char *, QWidget *> boxes[] = {{"开始时间", m_from}, {"结束时间", m_to}, {"条件", m_condition}};
    for (const auto &[text, box] : boxes) {
        auto *label = new QLabel(QString::fromUtf8(text) + QStringLiteral("："), body());
        label->setBuddy(box);
        conditions->addWidget(label);
        conditions->addWidget(box);
    }
    m_byName = new QRadioButton(QStringLiteral("客户姓名"), body());
    m_byPlate = new QRadioButton(QStringLiteral("车牌号码"), body());
    m_byDepartment = new QRadioButton(QStringLiteral("服务部门"), body());
    for (QRadioButton *radio : {m_byName, m_byPlate, m_byDepartment})
        conditions->addWidget(radio);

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
    QSqlQuery rows = shell::database().exec(m_lastRun->sql, m_lastRun->params);
    return print::buildPages(TPrintForm6::layout(), print::MapRows::fromQuery(rows));
}

void TMemberPayInfoForm::print()
{
    if (!m_lastRun || m_grid->isEmpty()) {
        shell::Messages::info(this, QStringLiteral("没有客户消费信息可以打印,请重新查询后再打印!"));
        return;
    }
    print::PageModel pages;
    if (shell::callService(this, [&] { pages = printedPages(); }))
        print::showPreview(pages, this);
}

} // namespace customers
