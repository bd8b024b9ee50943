/*
 * Builds the fee query form over the cash-book charges. A condition box, a business box, the date
 * period, four search radios and a receipt-date check box feed a FeeFilter, which runQuery hands
 * to feeQuery. The grid shows today's rows when the form opens. The checked radio relabels and
 * prefills the boxes through searchChosen. The choose action on the condition box opens the
 * department chooser only for searches that take a department, and a double-click opens the note
 * behind a row according to its business name.
 */
#include "workshop/fees/forms/feequeryform.h"
#include "workshop/queries/forms/notedisplayforms.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/formregistry.h"
#include "shell/common/modal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workshop {

namespace {
} // namespace

TFindFeeNoteForm::TFindFeeNoteForm(QWidget *parent) : QueryForm(parent, QStringLiteral("收费查询"), {900, 560})
{
    m_condition = new QLineEdit(this);
    m_condition->setObjectName(QStringLiteral("deptBox"));   // the department chooser writes here
    m_business = new QLineEdit(this);
    makePeriod(0);
    QList<QLabel *> labels;
    // The labels come back in box order, so index 0 is the condition label and index 1 the
    // business label, as read just below.
    addBoxLine(QList<shell::LabelledBox>{{QStringLiteral("条件"), m_condition}, {QStringLiteral("类别"), m_business}}
                   + period(),
               0, &labels);
    m_conditionLabel = labels.at(0);
    m_businessLabel = labels.at(1);

    auto *radios = new QHBoxLayout;
    bodyLayout()->addLayout(radios);
    // The caption order fixes the meaning: buttons 0 to 3 become number, department, business and
    // combined, and search() tests them in that order.
    const QList<QAbstractButton *> searches =
        addRadios(radios, {QStringLiteral("按单据号查"), QStringLiteral("按部门查"), QStringLiteral("按类别查"),
                           QStringLiteral("按部门与类别组合查")})
            ->buttons();
    m_byNumber = static_cast<QRadioButton *>(searches.at(0));
    m_byDepartment = static_cast<QRadioButton *>(searches.at(1));
    m_byBusiness = static_cast<QRadioButton *>(searches.at(2));
    m_combined = static_cast<QRadioButton *>(searches.at(3));
    for (QAbstractButton *b : searches)
        connect(b, &QAbstractButton::clicked, this, &TFindFeeNoteForm::searchChosen);
    m_byReceipt = new QCheckBox(QStringLiteral("按收款时间查"), this);
    radios->addWidget(m_byReceipt);
    radios->addStretch(1);
    // The business box is needed only by the combined search, and searchChosen shows it again.
    m_businessLabel->hide();
    m_business->hide();

    // The footer field names must match the grid's field names exactly, or a sum has no column to
    // sit under.
    QList<QPair<QString, shell::FooterCell>> footers{{QStringLiteral("单据编号"), shell::FooterCell::label(QStringLiteral("总计"))}};
    for (const char *field : {"服务收费金额", "材料成本金额", "材料收费金额", "总收费金额"})
        footers.append({QString::fromUtf8(field), shell::FooterCell::sum(shell::kMoneyMask)});
    addGrid({QStringLiteral("收费记录"),
             {{QStringLiteral("单据编号")},
              {QStringLiteral("业务名称")},
              {QStringLiteral("收费时间"), QStringLiteral("服务时间"), shell::kDateMask},
              {QStringLiteral("服务收费金额"), {}, shell::kMoneyMask},
              {QStringLiteral("材料成本金额"), {}, shell::kMoneyMask, {}, true},
              {QStringLiteral("材料收费金额"), {}, shell::kMoneyMask},
              {QStringLiteral("总收费金额"), {}, shell::kMoneyMask},
              {QStringLiteral("收费人"), QStringLiteral("经办人")},
              {QStringLiteral("收费标志")},
              {QStringLiteral("收款时间"), {}, shell::kDateMask},
              {QStringLiteral("部门名称")}},
             2,
             footers,
             /*find*/ true,
             QStringLiteral("双击表中收费记录将显示其详细内容!")});
    openRowsWith([this](int row) { openRow(row); }, QStringLiteral("没有收费项目可供查询!谢谢!"));

    QPushButton *query = addQueryButton(QStringLiteral("按下本按钮将进行收费查询!"));
    shell::ExportOptions exportOptions;
    exportOptions.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    addExportButton(exportOptions, QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
    setEnterChain({m_condition}, query);

    // The choose action does nothing unless a department search is checked (see chooseDepartment).
    shell::onChoose(m_condition, [this] { chooseDepartment(); });

    // Today's charges.
    showStatement([] {
        // No search, empty condition and business, and charge dates from today to today, so only
        // today's charges are listed.
        return feeQuery(shell::database(), {QDate::currentDate(), QDate::currentDate(), FeeSearch::None, {}, {}, false});
    });
}

// The first checked radio wins, and None is returned when no radio is checked.
FeeSearch TFindFeeNoteForm::search() const
{
    if (m_byNumber->isChecked()) return FeeSearch::ByNumber;
    if (m_byDepartment->isChecked()) return FeeSearch::ByDepartment;
    if (m_byBusiness->isChecked()) return FeeSearch::ByBusiness;
    if (m_combined->isChecked()) return FeeSearch::ByDepartmentAndBusiness;
    return FeeSearch::None;
}

// The condition box is cleared on every change so a value typed for one search is not sent with
// another. Selecting all afterwards lets typing replace a prefilled reminder at once.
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

// A plain number or business search has nothing to choose, so the chooser opens only for the
// department and combined searches. If the form registered as TListDeptForm is not a ChooserForm,
// nothing opens.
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
    f.from = fromDate();
    f.to = toDate();
    f.search = search();
    f.condition = m_condition->text();
    // The hidden business box may still hold text from an earlier combined search, so it is sent
    // only while the combined radio is checked.
    f.business = m_combined->isChecked() ? m_business->text() : QString();
    f.byReceiptDate = m_byReceipt->isChecked();
    return showStatement([&] { return feeQuery(shell::database(), f); }, QMessageBox::Information);
}

// Business and number are trimmed before comparing. Rows whose business matches none of these
// names open nothing, and sales and internal issues share one display form.
void TFindFeeNoteForm::openRow(int row)
{
    const QString business = grid()->value(row, QStringLiteral("业务名称")).toString().trimmed();
    const QString number = grid()->value(row, QStringLiteral("单据编号")).toString().trimmed();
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

} // namespace workshop
