/*
 * A query form for consumption: period boxes, a condition box and three radios choose what
 * consumptionQuery filters on, and the grid shows the rows with a count and a sum in two footer
 * rows. runQuery, the "汇总" button, hands the statement to showStatement and keeps it in m_lastRun
 * only when it was shown. Printing builds its pages from that kept statement rather than from the
 * grid, so it reflects the last run that succeeded. In department mode a double click opens the
 * registered department list, tagged with this form's tag.
 */
#include "customers/forms/memberpayinfoform.h"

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

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace customers {

TMemberPayInfoForm::TMemberPayInfoForm(QWidget *parent) : QueryForm(parent, QStringLiteral("客户消费积分"), {760, 460})
{
    makePeriod(365);
    m_condition = new QLineEdit(body());
    m_condition->setObjectName(QStringLiteral("deptBox"));
    // Kept as typed: the statement applies the letter-case rule (store/lettercase.h).
    addBoxLine(period(QStringLiteral("开始时间："), QStringLiteral("结束时间："))
               + QList<shell::LabelledBox>{{QStringLiteral("条件："), m_condition}});
    // The radios on a line of their own: beside the boxes they left no room for whole dates.
    auto *line = new QHBoxLayout;
    bodyLayout()->addLayout(line);
    // The buttons come back in the order given, so indexes 0, 1 and 2 are name, plate and
    // department.
    const QList<QAbstractButton *> radios =
        addRadios(line, {QStringLiteral("客户姓名"), QStringLiteral("车牌号码"), QStringLiteral("服务部门")})->buttons();
    line->addStretch(1);
    m_byName = radios.at(0);
    m_byPlate = radios.at(1);
    m_byDepartment = radios.at(2);

    shell::DataGrid *grid = addGrid({{},
                                     {{QStringLiteral("车牌号码")}, {QStringLiteral("客户姓名"), QStringLiteral("客户名称")},
                                      {QStringLiteral("消费类型")},
                                      {QStringLiteral("消费时间"), {}, QStringLiteral("YYYY-MM-DD"), Qt::AlignCenter},
                                      {QStringLiteral("收费金额"), {}, QStringLiteral("##0.00")}, {QStringLiteral("服务员工")},
                                      {QStringLiteral("服务部门")}},
                                     1,
                                     {},
                                     /*find*/ true});
    // Two footer rows: the count over the total.
    grid->setFooter(QStringLiteral("车牌号码"), shell::FooterCell::label(QStringLiteral("消费次数")), 0);
    grid->setFooter(QStringLiteral("车牌号码"), shell::FooterCell::label(QStringLiteral("积分合计")), 1);
    // Row 0 of the 收费金额 footer counts the rows and row 1 sums them, under the labels set just
    // above.
    grid->setFooter(QStringLiteral("收费金额"), shell::FooterCell::count(), 0);
    grid->setFooter(QStringLiteral("收费金额"), shell::FooterCell::sum(QStringLiteral("##0.00")), 1);

    QPushButton *sum = addQueryButton(QStringLiteral("按下本按钮将按条件查询客户消费清单!"), QStringLiteral("汇总"));
    addPrintButton(QStringLiteral("按下本按钮将打印您查询出来的结果!"),
                   QStringLiteral("没有客户消费信息可以打印,请重新查询后再打印!"), [this](int) {
                       print::previewPages(this, [this] { return printedPages(); }, {}, QMessageBox::Warning);
                   });
    addExitButton();
    // Enter in the condition box only moves the focus to 汇总; a second Enter runs the query.
    connect(m_condition, &QLineEdit::returnPressed, sum, [sum] { sum->setFocus(); });
    connect(m_byPlate, &QAbstractButton::clicked, this, [this] {
        // The plate radio prefills the operator's plate prefix so only the rest of the plate needs
        // typing.
        m_condition->setText(shell::currentOperator().platePrefix);
        m_condition->setFocus();
    });
    connect(m_byDepartment, &QAbstractButton::clicked, this, [this] {
        m_condition->clear();
        m_condition->setFocus();
    });
    shell::onChoose(m_condition, [this] {
        // Opens only in department mode and only when TListDeptForm is registered; a created form
        // that is not a chooser is ignored.
        if (!m_byDepartment->isChecked() || !shell::hasForm(QStringLiteral("TListDeptForm")))
            return;
        auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
        if (!chooser)
            return;
        chooser->setCallerTag(QStringLiteral("客户消费清单"));
        shell::runModal(chooser);
    });
}

// Maps the checked radio to the filter kind in the order name, plate, department; with no radio
// checked it gives None.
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

bool TMemberPayInfoForm::runQuery()
{
    std::optional<store::ListQuery> q;
    // q is set inside the callback, which also returns it to showStatement; when the run is not
    // shown, m_lastRun keeps the previous statement.
    const bool shown = showStatement([&] {
        q = consumptionQuery(shell::database(), selected(), m_condition->text(), fromDate(), toDate());
        return q;
    });
    if (shown)
        m_lastRun = q;   // what "打印" prints
    return shown;
}

print::PageModel TMemberPayInfoForm::printedPages() const
{
    // Requires that runQuery has shown a statement first, since m_lastRun is dereferenced here.
    return consumptionPages(shell::database(), *m_lastRun);
}

} // namespace customers
