/*
 * Lists the customers due for a reminder and lets an operator with the right to do so open one for
 * editing. The constructor puts one radio button per reminder kind, plus one for mileage, into a
 * single button group. It also gives the grid every kind's date column and the two mileage columns
 * up front. After that, showKind and showMileageDue only hide and show columns and reload the grid
 * through shell::callService, while m_kind and m_mileage record what the list shows. A
 * double-click checks the 客户信息录入 right, reads the customer again by plate and opens
 * TEnterMemberForm in modification mode.
 */
#include "customers/forms/alterclientform.h"
#include "customers/forms/calllistform.h"
#include "customers/forms/entermemberform.h"
#include "customers/mileagereminders.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/core/loginservice.h"
#include "shell/core/shopsettings.h"
#include "store/db.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace customers {

namespace {
// Button id of the mileage radio. The idClicked handler treats every other id as a ReminderKind
// value, so a kind whose integer value is 100 could never be chosen.
const int kMileageRadio = 100;
// Column names of the two mileage-only columns; showKind and showMileageDue hide them by these
// names, so they must match the columns appended below.
const QString kDueDate = QStringLiteral("预计保养日期");
const QString kDueKm = QStringLiteral("预计保养里程");
} // namespace

TAlterClientForm::TAlterClientForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("客户到期提醒"))
{
    resize(760, 440);
    auto *layout = new QVBoxLayout(body());
    auto *radios = new QHBoxLayout;
    layout->addLayout(radios);
    auto *group = new QButtonGroup(this);
    for (const ReminderKindInfo &k : reminderKinds()) {
        auto *radio = new QRadioButton(k.radio, body());
        radio->setChecked(k.kind == m_kind);
        radios->addWidget(radio);
        // The id is the kind's integer value, which the idClicked handler turns back into a kind
        // with ReminderKind(id).
        group->addButton(radio, static_cast<int>(k.kind));
    }
    auto *byMileage = new QRadioButton(QStringLiteral("按里程保养到期"), body());
    radios->addWidget(byMileage);
    group->addButton(byMileage, kMileageRadio);
    radios->addStretch();

    m_grid = new shell::DataGrid(body());
    layout->addWidget(m_grid);
    QList<shell::GridColumn> columns = {
        {QStringLiteral("车牌号码")}, {QStringLiteral("客户姓名"), QStringLiteral("客户名称")},
        {QStringLiteral("联系电话")}, {QStringLiteral("联系人"), {}, {}, Qt::AlignCenter},
        {QStringLiteral("手机号码")}, {QStringLiteral("车型")}, {QStringLiteral("单位")}};
    // Every kind's column is added once here and showKind later hides all but one, so the set of
    // columns never changes after construction.
    for (const ReminderKindInfo &k : reminderKinds())
        columns.append({k.column, k.title, QStringLiteral("YYYY-MM-DD"), Qt::AlignCenter});
    columns.append({kDueDate, {}, QStringLiteral("YYYY-MM-DD"), Qt::AlignCenter});
    columns.append({kDueKm, {}, {}, Qt::AlignRight});
    columns.append({QStringLiteral("建档部门")});
    m_grid->setColumns(columns);
    // The first six columns, 车牌号码 through 车型, are the frozen ones.
    m_grid->setFrozenColumns(6);
    setHint(m_grid, QStringLiteral("双击表中记录可修改客户到期信息!"));
    connect(m_grid, &shell::DataGrid::rowActivated, this, &TAlterClientForm::editCustomer);

    QPushButton *exportButton = addButton(QStringLiteral("导出"), QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    QPushButton *callList = addButton(QStringLiteral("通话名单"),
                                      QStringLiteral("按下本按钮将列出一段期间内到期的客户,导出为EXCEL或CSV文件!"));
    addExitButton();
    connect(exportButton, &QPushButton::clicked, this, [this] {
        shell::ExportOptions o;
        o.emptyMessage = QStringLiteral("没有记录可以导出,谢谢合作!");
        o.errorText = QStringLiteral("错误，请确认已经安装EXCEL电子表格软件.");
        shell::exportGrid(m_grid, o);
    });
    connect(callList, &QPushButton::clicked, this, [this] { shell::runModal(new TCallListForm(this)); });
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == kMileageRadio)
            showMileageDue();
        else
            showKind(ReminderKind(id));
    });
    // Fills the list for m_kind, which starts as OilChange and matches the radio checked above.
    showKind(m_kind);
}

void TAlterClientForm::showKind(ReminderKind kind)
{
    // The kind and the flag change before the query, so kind() reports the choice even if the
    // query fails; showMileageDue instead changes its flag and columns only after a successful
    // query.
    m_kind = kind;
    m_mileage = false;
    // By column: 二保时间 is one kind's column and another kind's title.
    for (const ReminderKindInfo &k : reminderKinds())
        m_grid->setColumnHidden(k.column, k.kind != kind);
    // Both mileage-only columns stay hidden for every date kind.
    m_grid->setColumnHidden(kDueDate, true);
    m_grid->setColumnHidden(kDueKm, true);
    shell::callService(this, [&] {
        // The query is built for today's date, so the same kind can list other customers on
        // another day.
        const store::ListQuery q = dueReminderQuery(shell::database(), kind, QDate::currentDate());
        m_grid->showQuery(shell::database(), q.sql, q.params);
    });
}

void TAlterClientForm::showMileageDue()
{
    // Uses the shop's service interval in kilometres with today's date. On a failed call nothing
    // below runs, so the columns and the flag still describe the previous list.
    if (!shell::callService(this, [&] {
            const store::ListQuery q =
                mileageDueReminderQuery(shell::database(), shell::serviceIntervalKm(), QDate::currentDate());
            m_grid->showQuery(shell::database(), q.sql, q.params);
        }))
        return;
    // m_kind is left as it was, so kind() still names the last date kind while the mileage list is
    // shown.
    m_mileage = true;
    for (const ReminderKindInfo &k : reminderKinds())
        m_grid->setColumnHidden(k.column, true);
    m_grid->setColumnHidden(kDueDate, false);
    m_grid->setColumnHidden(kDueKm, false);
}

void TAlterClientForm::editCustomer(int row)
{
    // A negative row is ignored.
    if (row < 0)
        return;
    bool granted = false;
    // The right checked is the one named 客户信息录入, with the operator code trimmed of spaces; if the
    // call fails, this method simply returns.
    if (!shell::callService(this, [&] {
            granted = shell::isGranted(shell::database(), shell::currentOperator().code.trimmed(),
                                       QStringLiteral("客户信息录入"));
        }))
        return;
    if (!granted) {
        shell::Messages::info(this, QStringLiteral("您没有修改客户信息的权限,请与系统管理员联系!"));
        return;
    }
    std::optional<CustomerRecord> record;
    // The customer is read again by the plate in the chosen row rather than taken from the grid,
    // so the form edits the stored record. A record removed since the list was loaded gives
    // kCustomerGone.
    if (!shell::callService(this, [&] {
            record = customerByPlate(shell::database(), m_grid->value(row, QStringLiteral("车牌号码")).toString());
        }))
        return;
    if (!record) {
        shell::Messages::info(this, kCustomerGone);
        return;
    }
    // Parented to this form and shown modally. openForModification hides 新增 and 修改, so only this
    // record can be saved from it.
    auto *form = new TEnterMemberForm(this);
    form->openForModification(*record);
    // The list keeps showing the rows as they were until another kind is chosen.
    shell::runModal(form);
}

} // namespace customers
