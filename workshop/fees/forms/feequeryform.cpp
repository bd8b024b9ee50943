#include "workshop/fees/forms/feequeryform.h"
#include "workshop/queries/forms/notedisplayforms.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/servicecall.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workshop {

namespace {
const QString kMoney = QStringLiteral("##0.00");
const QString kDate = QStringLiteral("YYYY-MM-DD");
} // namespace

TFindFeeNoteForm::TFindFeeNoteForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("收费查询"))
{
    resize(900, 560);
    auto *layout = new QVBoxLayout(body());
    auto *filters = new QGridLayout;
    layout->addLayout(filters);

    m_condition = new QLineEdit(this);
    m_condition->setObjectName(QStringLiteral("deptBox"));   // the department chooser writes here
    m_conditionLabel = new QLabel(QStringLiteral("条件"), this);
    m_conditionLabel->setBuddy(m_condition);
    m_business = new QLineEdit(this);
    m_businessLabel = new QLabel(QStringLiteral("类别"), this);
    m_businessLabel->setBuddy(m_business);
    m_from = new shell::DateBox(shell::DateBox::From, 0, this);
    m_to = new shell::DateBox(shell::DateBox::To, 0, this);
    m_from->setDate(m_from->defaultDate());
    m_to->setDate(m_to->defaultDate());
    auto *fromLabel = new QLabel(QStringLiteral("开始时间"), this);
    fromLabel->setBuddy(m_from);
    auto *toLabel = new QLabel(QStringLiteral("结束时间"), this);
    toLabel->setBuddy(m_to);
    filters->addWidget(m_conditionLabel, 0, 0);
    filters->addWidget(m_condition, 0, 1);
    filters->addWidget(m_businessLabel, 0, 2);
    filters->addWidget(m_business, 0, 3);
    filters->addWidget(fromLabel, 0, 4);
    filters->addWidget(m_from, 0, 5);
    filters->addWidget(toLabel, 0, 6);
    filters->addWidget(m_to, 0, 7);

    m_byNumber = new QRadioButton(QStringLiteral("按单据号查"), this);
    m_byDepartment = new QRadioButton(QStringLiteral("按部门查"), this);
    m_byBusiness = new QRadioButton(QStringLiteral("按类别查"), this);
    m_combined = new QRadioButton(QStringLiteral("按部门与类别组合查"), this);
    m_byReceipt = new QCheckBox(QStringLiteral("按收款时间查"), this);
    auto *group = new QButtonGroup(this);
    auto *radios = new QHBoxLayout;
    for (QRadioButton *b : {m_byNumber, m_byDepartment, m_byBusiness, m_combined}) {
        group->addButton(b);
        radios->addWidget(b);
        connect(b, &QRadioButton::clicked, this, &TFindFeeNoteForm::searchChosen);
    }
    radios->addWidget(m_byReceipt);
    radios->addStretch(1);
    layout->addLayout(radios);
    m_businessLabel->hide();
    m_business->hide();

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("收费记录"));
    m_grid->setColumns({{QStringLiteral("单据编号")},
                        {QStringLiteral("业务名称")},
                        {QStringLiteral("收费时间"), QStringLiteral("服务时间"), kDate},
                        {QStringLiteral("服务收费金额"), {}, kMoney},
                        {QStringLiteral("材料成本金额"), {}, kMoney, {}, true},
                        {QStringLiteral("材料收费金额"), {}, kMoney},
                        {QStringLiteral("总收费金额"), {}, kMoney},
                        {QStringLiteral("收费人"), QStringLiteral("经办人")},
                        {QStringLiteral("收费标志")},
                        {QStringLiteral("收款时间"), {}, kDate},
                        {QStringLiteral("部门名称")}});
    m_grid->setFrozenColumns(2);
    m_grid->setFooter(QStringLiteral("单据编号"), shell::FooterCell::label(QStringLiteral("总计")));
    for (const char *field : {"服务收费金额", "材料成本金额", "材料收费金额", "总收费金额"})
        m_grid->setFooter(QString::fromUtf8(field), shell::FooterCell::sum(kMoney));
    m_grid->setFindEnabled(true);
    layout->addWidget(m_grid, 1);
    setHint(m_grid, QStringLiteral("双击表中收费记录将显示其详细内容!"));

    QPushButton *query = addButton(QStringLiteral("查询"), QStringLiteral("按下本按钮将进行收费查询!"));
    QPushButton *exportButton = addButton(QStringLiteral("导出"), QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
    setEnterChain({m_condition}, query);

    connect(query, &QPushButton::clicked, this, &TFindFeeNoteForm::runQuery);
    connect(exportButton, &QPushButton::clicked, this, &TFindFeeNoteForm::exportRows);
    connect(m_grid, &shell::DataGrid::rowActivated, this, &TFindFeeNoteForm::openCurrent);
    connect(m_grid, &shell::DataGrid::emptyActivated, this, &TFindFeeNoteForm::openCurrent);
    shell::onChoose(m_condition, [this] { chooseDepartment(); });

    // Today's charges.
    shell::callService(this, [this] {
        const auto q = feeQuery(shell::database(), {QDate::currentDate(), QDate::currentDate(), FeeSearch::None, {}, {}, false});
        m_grid->showQuery(shell::database(), q->sql, q->params);
    });
}

FeeSearch TFindFeeNoteForm::search() const
{
    if (m_byNumber->isChecked()) return FeeSearch::ByNumber;
    if (m_byDepartment->isChecked()) return FeeSearch::ByDepartment;
    if (m_byBusiness->isChecked()) return FeeSearch::ByBusiness;
    if (m_combined->isChecked()) return FeeSearch::ByDepartmentAndBusiness;
    return FeeSearch::None;
}

void TFindFeeNoteForm::searchChosen()
{
    const bool combined = m_combined->isChecked();
    m_conditionLabel->setText(combined ? QStringLiteral("部门") : QStringLiteral("条件"));
    m_businessLabel->setVisible(combined);
    m_business->setVisible(combined);
    m_condition->clear();
    if (m_byBusiness->isChecked())
        m_condition->setText(businessReminder());
    if (combined)
        m_business->setText(businessReminder());
    m_condition->setFocus();
    m_condition->selectAll();
}

void TFindFeeNoteForm::chooseDepartment()
{
    if (!m_byDepartment->isChecked() && !m_combined->isChecked())
        return;
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
    if (!chooser)
        return;
    chooser->setCallerTag(QStringLiteral("收费查询"));
    shell::runModal(chooser);
}

bool TFindFeeNoteForm::runQuery()
{
    FeeFilter f;
    f.from = m_from->date().isValid() ? m_from->date() : m_from->defaultDate();
    f.to = m_to->date().isValid() ? m_to->date() : m_to->defaultDate();
    f.search = search();
    f.condition = m_condition->text();
    f.business = m_combined->isChecked() ? m_business->text() : QString();
    f.byReceiptDate = m_byReceipt->isChecked();
    bool ran = false;
    shell::callService(this, [&] {
        const auto q = feeQuery(shell::database(), f);
        if (!q)
            return;
        m_grid->showQuery(shell::database(), q->sql, q->params);
        ran = true;
    }, {QMessageBox::Information});
    return ran;
}

void TFindFeeNoteForm::openCurrent()
{
    if (m_grid->rowCount() == 0) {
        shell::Messages::info(this, QStringLiteral("没有收费项目可供查询!谢谢!"));
        return;
    }
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() : 0;
    const QString business = m_grid->value(row, QStringLiteral("业务名称")).toString().trimmed();
    const QString number = m_grid->value(row, QStringLiteral("单据编号")).toString().trimmed();
    if (business == kBusinessRepair)
        TShowPayNoteForm::open(this, number);
    else if (business == kBusinessService)
        shell::openNoteDisplay(this, QStringLiteral("TFindMeiYongNoteForm"), number);
    else if (business == kBusinessCard)
        shell::openNoteDisplay(this, QStringLiteral("TFindMemberCardForm"), number);
    else if (business == kBusinessSale || business == kBusinessInternal)
        shell::openNoteDisplay(this, QStringLiteral("TListOutLIbInfoForm"), number);
    else if (business == kBusinessDecoration)
        shell::openNoteDisplay(this, QStringLiteral("TListRepairInfoForm"), number);
}

void TFindFeeNoteForm::exportRows()
{
    shell::ExportOptions options;
    options.emptyMessage = QStringLiteral("没有记录可以导出,谢谢合作!");
    options.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    shell::exportGrid(m_grid, options);
}

} // namespace workshop
