/*
 * Builds the customer list as a chooser: a search row above the grid, cells written back row by
 * row, delete and export buttons, and a pick that either loads the record into the entry form or
 * opens the customer query. The targets table decides the pick: with the tag "会员录入" the chooser
 * uses loadIntoEntry, otherwise the form's own openQuery runs. Each database call goes through
 * shell::callService, whose bool result gates what follows, so a failed delete does not refresh
 * the list. Pending edits are committed before leaving, deleting or exporting, so the row writer
 * runs first.
 */
#include "customers/forms/listmemberform.h"
#include "customers/customerservice.h"
#include "customers/forms/entermemberform.h"
#include "customers/forms/findmemberform.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

namespace {

// A pick loads the record into the entry form that opened the list.
void loadIntoEntry(QWidget *opener, const QVariantMap &row)
{
    // Nothing happens when the opener is not an entry form. The record is read again by the row's
    // plate, and when no record comes back the entry form is left as it was.
    auto *entry = qobject_cast<TEnterMemberForm *>(opener);
    if (!entry)
        return;
    std::optional<CustomerRecord> record;
    shell::callService(opener, [&] {
        record = customerByPlate(shell::database(), row.value(QStringLiteral("车牌号码")).toString());
    });
    if (record)
        entry->loadForModification(*record);
}

} // namespace

const QList<shell::ChooserTarget> &TListMemberForm::targets()
{
    // A function-local static, built on first use and shared by the constructor and openQuery,
    // which must see the same table.
    static const QList<shell::ChooserTarget> table = {
        {QStringLiteral("会员录入"), {}, shell::ChooserTarget::None, &loadIntoEntry},
    };
    return table;
}

TListMemberForm::TListMemberForm(QWidget *opener)
    : ChooserForm(opener, QStringLiteral("客户信息列表"), QStringLiteral("车牌号码"), targets())
{
    resize(820, 460);
    auto *searchRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("查询条件："), body());
    m_search = new QLineEdit(body());
    label->setBuddy(m_search);
    auto *searchButton = new QPushButton(QStringLiteral("查询"), body());
    searchRow->addWidget(label);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(searchButton);
    if (auto *layout = qobject_cast<QVBoxLayout *>(body()->layout()))
        layout->insertLayout(0, searchRow);
    setHint(m_search, QStringLiteral("可以在这里输入客户名称或车牌号码,进行模糊查询"));
    setHint(searchButton, QStringLiteral("可以在这里输入客户名称或车牌号码,进行模糊查询"));
    connect(searchButton, &QPushButton::clicked, this, &TListMemberForm::runSearch);
    // Typing narrows the list (plate, name, phones, initials); Enter picks.
    searchAsYouType([](const QString &text) { return customerTyped(shell::database(), text); }, m_search);

    // date(field, title) makes a date column; a given title replaces the caption, so date("打腊时间",
    // "季审时间") shows the 打腊时间 field under the heading 季审时间.
    const auto date = [](const char *field, const char *title = nullptr) {
        return shell::GridColumn{QString::fromUtf8(field), title ? QString::fromUtf8(title) : QString(),
                                 QStringLiteral("YYYY-MM-DD")};
    };
    shell::GridColumn plate{QStringLiteral("车牌号码")};
    plate.readOnly = true;
    grid()->setColumns({plate, {QStringLiteral("客户姓名"), QStringLiteral("客户名称")},
                        {QStringLiteral("联系电话")}, {QStringLiteral("联系人")}, {QStringLiteral("手机号码")},
                        {QStringLiteral("车型")}, {QStringLiteral("颜色")}, {QStringLiteral("里程数")},
                        {QStringLiteral("车架码")}, {QStringLiteral("机头码")}, {QStringLiteral("单位")},
                        date("年审时间"), date("购保险时间"), date("换机油时间"), date("打腊时间", "季审时间"),
                        date("封釉时间", "二保时间"), date("二保时间", "其它提醒时间"),
                        {QStringLiteral("冼车卡时间"), QStringLiteral("会员卡到期时间"), QStringLiteral("YYYY-MM-DD"),
                         Qt::AlignCenter},
                        date("建档时间"), {QStringLiteral("备注")}, {QStringLiteral("购保险信息")},
                        {QStringLiteral("建档部门")}});
    // Plate and name stay in view while the other columns scroll.
    grid()->setFrozenColumns(2);

    QPushButton *remove = addButton(QStringLiteral("删除"));
    QPushButton *exportButton = addButton(QStringLiteral("导出"));
    // 退出 stays last.
    buttonRow()->removeWidget(exitButton());
    buttonRow()->addWidget(exitButton());
    connect(remove, &QPushButton::clicked, this, &TListMemberForm::deleteCurrent);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        shell::ExportOptions o;
        o.emptyMessage = QStringLiteral("没有客户信息可以导出,请重新输入条件查询!");
        o.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
        // Committed first so an edit still in progress is part of the exported file.
        grid()->commitPendingRow();
        shell::exportGrid(grid(), o);
    });

    // Opened from the main window (no tag of the table), a pick opens the customer query.
    const auto openQuery = [this] {
        // A matching target means the chooser itself handles the pick; an empty grid has nothing
        // to open; with no current row the first row's plate is used.
        if (targetFor(targets(), callerTag()) || grid()->isEmpty())
            return;
        const int row = grid()->currentRow() >= 0 ? grid()->currentRow() : 0;
        auto *query = new TFindMemberForm(this);
        query->queryPlate(grid()->value(row, QStringLiteral("车牌号码")).toString());
        shell::runModal(query);
    };
    connect(chooseButton(), &QPushButton::clicked, this, openQuery);
    connect(grid(), &shell::DataGrid::rowActivated, this, openQuery);

    // Edited cells are written back when the cursor leaves the row; a refusal restores it.
    grid()->setRowWriter([this](const QVariantMap &loaded, const QVariantMap &edited) {
        // The record is found by the plate as loaded, and the plate column is read-only, so the
        // key cannot change under the write; the bool from callService tells the grid whether to
        // keep the edit.
        return shell::callService(this, [&] {
            updateCustomerCells(shell::database(), loaded.value(QStringLiteral("车牌号码")).toString(), edited);
        });
    });

    shell::callService(this, [&] {
        const store::ListQuery q = customerList();
        grid()->showQuery(shell::database(), q.sql, q.params);
        grid()->setCurrentRow(0);   // one row is always highlighted
    });
}

void TListMemberForm::runSearch()
{
    // Cancels the pending as-you-type search so its late result cannot overwrite this explicit
    // one.
    typeSearch()->cancel();
    shell::callService(this, [&] {
        const store::ListQuery q = customerSearch(shell::database(), m_search->text());
        grid()->showQuery(shell::database(), q.sql, q.params);
        grid()->setCurrentRow(0);
    });
}

bool TListMemberForm::canLeave()
{
    // Pending edits are written before the form closes; leaving is never refused here.
    grid()->commitPendingRow();
    return true;
}

void TListMemberForm::deleteCurrent()
{
    // The pending edit is written before anything else, then the delete right is checked; without
    // the right the call reports it and the method returns with no question asked.
    grid()->commitPendingRow();
    if (!shell::callService(this, [] { requireCustomerDeleteRight(shell::currentOperator()); }))
        return;
    const int row = grid()->currentRow();
    if (row < 0 || grid()->isEmpty())
        return;
    if (!shell::Messages::question(this, QStringLiteral("你确定要删除该客户信息吗?"), QStringLiteral("系统提示"),
                                   QMessageBox::Warning))
        return;
    const QString plate = grid()->value(row, QStringLiteral("车牌号码")).toString();
    // After a delete the search is run again with the current text, so the list refreshes under
    // the same filter.
    if (shell::callService(this, [&] { deleteCustomer(shell::database(), plate, shell::currentOperator()); }))
        runSearch();
}

} // namespace customers
