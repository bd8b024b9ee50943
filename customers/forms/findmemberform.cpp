/*
 * Queries one customer by name or by plate within a period and shows the customer's record
 * together with six result pages. runQuery gets from customerQuery one statement for the record
 * and one per page, fills the detail labels from the record's first row and gives each tab's grid
 * its statement, all inside one service call. m_detail pairs each record column with its value
 * label, and m_ran marks the pages that have been filled, which exportedGrid checks. Double-clicks
 * on pages 0 and 2 open the matching note display by its number.
 */
#include "customers/forms/findmemberform.h"
#include "customers/customerservice.h"

#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "store/db.h"
#include "store/displayformat.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

namespace customers {

namespace {

// label is shown and is what detail() is asked for; column is read from the query's record;
// colour, when set, tints the value label.
struct DetailField {
    const char *label;
    const char *column;
    const char *colour;
};

// Labels and columns differ in several rows, for example 季审时间 reads 打腊时间 and 其它提醒时间 reads 二保时间.
// detail() goes from label to column, so callers name the label.
const DetailField kDetail[] = {
    {"车牌号码", "车牌号码", nullptr}, {"客户名称", "客户姓名", "red"},  {"联系电话", "联系电话", "red"},
    {"建档时间", "建档时间", nullptr}, {"车型", "车型", nullptr},          {"颜色", "颜色", nullptr},
    {"里程数", "里程数", nullptr},     {"VIN码", "车架码", nullptr},       {"发动机号", "机头码", nullptr},
    {"联系人", "联系人", nullptr},     {"手机号码", "手机号码", nullptr},  {"年审时间", "年审时间", nullptr},
    {"购保险时间", "购保险时间", nullptr}, {"换机油时间", "换机油时间", nullptr}, {"季审时间", "打腊时间", nullptr},
    {"二保时间", "封釉时间", nullptr}, {"其它提醒时间", "二保时间", nullptr}, {"备注", "备注", nullptr},
    {"购保险信息", "购保险信息", "green"}, {"会员级别", "会员级别", nullptr},
};

// Decides the formatting in runQuery: a column ending in 时间, such as 建档时间, is shown as YYYY-MM-DD,
// while 会员级别 or 里程数 are shown as raw text.
bool isDateColumn(const QString &c)
{
    return c.endsWith(QStringLiteral("时间"));
}

// Columns of each result tab by tab index, in kCustomerQueryPages order; every index from 5 up
// gets the card columns of the default case. ##.## and ##0.00 are the display formats for
// quantities and for amounts.
QList<shell::GridColumn> pageColumns(int page)
{
    using C = shell::GridColumn;
    const QString date = QStringLiteral("YYYY-MM-DD");
    const QString two = QStringLiteral("##.##");
    const QString money = QStringLiteral("##0.00");
    switch (page) {
    case 0:
        return {C{"托修单编号"}, C{"车牌号码"}, C{"联系人"}, C{"接车时间", {}, date}, C{"预计完工时间", {}, date},
                C{"车辆状态"}, C{"服务部门"}, C{"业务接待"}, C{"完成标志"}};
    case 1:
        return {C{"托修单编号"}, C{"接车时间", {}, date}, C{"维修项目"}, C{"工时费", {}, two}, C{"物品名称"},
                C{"单位"}, C{"物品数量", "数量", two}, C{"物品单价", "单价", two}, C{"材料金额合计", {}, money},
                C{"备注"}};
    case 2:
        return {C{"托修单编号"}, C{"结算单编号"}, C{"车牌号码"}, C{"接车时间", {}, date}, C{"完工时间", {}, date},
                C{"应结算时间", {}, date}, C{"结算类型"}, C{"整单金额合计", "金额总计", money}, C{"付款标志"},
                C{"付款时间", {}, date}};
    case 3:
        return {C{"出库单编号"}, C{"出库日期", {}, date}, C{"物品名称"}, C{"物品规格"}, C{"物品单位", "单位"},
                C{"物品数量", "数量"}, C{"金额合计", {}, money}, C{"付款标志"}};
    case 4:
        return {C{"服务部门"}, C{"服务时间", {}, date}, C{"收费金额", {}, money}, C{"车牌号码"}, C{"类型"},
                C{"会员卡编号", "会员卡号"}, C{"洗车员", "施工员"}, C{"付款标志"}, C{"付款时间", {}, date}, C{"摘要"}};
    default:
        return {C{"洗车卡号", "会员卡号"}, C{"车牌号码"}, C{"客户名称"}, C{"开卡日期", {}, date},
                C{"开卡金额", {}, money}, C{"付款标志"}, C{"洗车卡名称", "会员卡名称"},
                C{"洗车卡可使用次数", "会员卡可使用次数"}, C{"洗车卡已使用次数", "会员卡已使用次数"},
                C{"洗车卡开始使用时间", "会员卡开始使用时间", date}, C{"洗车卡结束使用时间", "会员卡结束使用时间", date},
                C{"过期标志"}, C{"洗车卡类别", "会员卡类别"}, C{"开卡部门"}, C{"备注"}};
    }
}

} // namespace

TFindMemberForm::TFindMemberForm(QWidget *parent) : QueryForm(parent, QStringLiteral("客户信息查询"), {900, 600})
{
    // The start shows half a year back; left empty it is 30 days.
    makePeriod(30);
    fromBox()->setDate(QDate::currentDate().addDays(-180));
    m_condition = new QLineEdit(body());
    m_condition->setObjectName(QStringLiteral("conditionBox"));
    // Kept as typed: the statement applies the letter-case rule (store/lettercase.h).
    QHBoxLayout *line = addBoxLine(period(QStringLiteral("开始时间："), QStringLiteral("结束时间："))
                                   + QList<shell::LabelledBox>{{QStringLiteral("条件："), m_condition}});
    // The order of the texts fixes the indices: 0 is by name, 1 by plate.
    const QList<QAbstractButton *> radios = addRadios(line, {QStringLiteral("客户名称"), QStringLiteral("车牌号码")})->buttons();
    m_byName = radios.at(0);
    m_byPlate = radios.at(1);
    m_byPlate->setChecked(true);
    // Plate is the default, so the box starts with the operator's plate prefix.
    m_condition->setText(shell::currentOperator().platePrefix);

    QVBoxLayout *layout = bodyLayout();
    auto *detail = new QGridLayout;
    layout->addLayout(detail);
    int at = 0;
    for (const DetailField &f : kDetail) {
        auto *name = new QLabel(QString::fromUtf8(f.label) + QStringLiteral("："), body());
        auto *value = new QLabel(body());
        if (f.colour)
            value->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(f.colour)));
        name->setBuddy(value);
        // Every field goes into m_detail, the hidden 会员级别 too, so runQuery fills it and detail()
        // can read it.
        m_detail.append({QString::fromUtf8(f.column), value});
        if (QString::fromUtf8(f.column) == QStringLiteral("会员级别")) {
            name->hide();
            value->hide();
            continue;
        }
        // Four label and value pairs to a row, counted over shown fields only; the fifth shown
        // field, at 4, goes to row 1, columns 0 and 1.
        detail->addWidget(name, at / 4, (at % 4) * 2);
        detail->addWidget(value, at / 4, (at % 4) * 2 + 1);
        ++at;
    }

    m_tabs = new QTabWidget(body());
    layout->addWidget(m_tabs, 1);
    // One grid per page name; m_ran starts false, so exportedGrid offers nothing before the first
    // query.
    for (int i = 0; i < kCustomerQueryPages.size(); ++i) {
        auto *grid = new shell::DataGrid(m_tabs);
        grid->setColumns(pageColumns(i));
        m_tabs->addTab(grid, kCustomerQueryPages.at(i));
        m_pages << grid;
        m_ran << false;
    }
    // Pages are addressed by fixed index up to 5, so kCustomerQueryPages needs at least six names;
    // each sum footer totals its money column.
    m_pages[1]->setFooter(QStringLiteral("工时费"), shell::FooterCell::sum());
    m_pages[1]->setFooter(QStringLiteral("材料金额合计"), shell::FooterCell::sum());
    m_pages[2]->setFooter(QStringLiteral("整单金额合计"), shell::FooterCell::sum());
    m_pages[3]->setFooter(QStringLiteral("金额合计"), shell::FooterCell::sum());
    m_pages[4]->setFooter(QStringLiteral("收费金额"), shell::FooterCell::sum());
    m_pages[5]->setFooter(QStringLiteral("开卡金额"), shell::FooterCell::sum());
    // A double-click on a row opens its note; on a page without rows it says so.
    const auto openOnDoubleClick = [this](int page, const QString &form, const QString &numberField, const QString &none) {
        // Captured by value because the lambda outlives the call that makes it.
        const auto open = [=, this] { openNote(page, form, numberField, none); };
        connect(m_pages[page], &shell::DataGrid::rowActivated, this, open);
        // Connected to both signals, so openNote also answers a double-click on an empty page with
        // the none message.
        connect(m_pages[page], &shell::DataGrid::emptyActivated, this, open);
    };
    openOnDoubleClick(0, QStringLiteral("TShowProduNoteForm"), QStringLiteral("托修单编号"), QStringLiteral("没有可以查看的托修单!"));
    // The customer query says the same on both pages when there is nothing to open.
    openOnDoubleClick(2, QStringLiteral("TShowPayNoteForm"), QStringLiteral("结算单编号"), QStringLiteral("没有可以查看的托修单!"));

    addQueryButton(QStringLiteral("按下本按钮将按条件查询客户信息!"));
    shell::ExportOptions exportOptions;
    exportOptions.errorText = QStringLiteral("错误，请确认已经安装EXCEL2000以上程序!");
    addExportButton(exportOptions);
    addExitButton();
    // Enter in the condition box queries just as the query button does.
    connect(m_condition, &QLineEdit::returnPressed, this, &TFindMemberForm::runQuery);
    // Switching the condition kind replaces the text: the plate prefix for plates, empty for
    // names.
    connect(m_byPlate, &QAbstractButton::clicked, this, [this] {
        m_condition->setText(shell::currentOperator().platePrefix);
        m_condition->setFocus();
    });
    connect(m_byName, &QAbstractButton::clicked, this, [this] {
        m_condition->clear();
        m_condition->setFocus();
    });
}

// Lets another caller run a plate query as if the operator had typed the plate.
void TFindMemberForm::queryPlate(const QString &plate)
{
    m_byPlate->setChecked(true);
    m_condition->setText(plate);
    runQuery();
}

// Finds the label's column in kDetail, then that column's value label; an unknown label gives an
// empty string. The values are those of the last query.
QString TFindMemberForm::detail(const QString &label) const
{
    for (const DetailField &f : kDetail)
        if (QString::fromUtf8(f.label) == label)
            for (const auto &[column, value] : m_detail)
                if (column == QString::fromUtf8(f.column))
                    return value->text();
    return {};
}

bool TFindMemberForm::runQuery()
{
    const QString text = m_condition->text();
    // Without a condition nothing is queried and the results already shown stay.
    if (text.isEmpty()) {
        shell::Messages::info(this, QStringLiteral("请输入查询条件,不能无条件查询!谢谢合作!"));
        return false;
    }
    // Read before the call; an empty start box means 30 days back, as set by makePeriod(30).
    const QDate from = fromDate();
    const QDate to = toDate();
    // The record and the six pages: not one statement for the grid, so the call is the form's.
    return shell::callService(this, [&] {
        store::Db &db = shell::database();
        const CustomerQuery q = customerQuery(db, m_byName->isChecked() ? CustomerQueryBy::Name : CustomerQueryBy::Plate,
                                              text, from, to);
        QSqlQuery record = db.exec(q.record.sql, q.record.params);
        // Only the first row of the record statement is shown. With no row, every label gets an
        // invalid value, so the text fields show empty.
        const bool found = record.next();
        for (const auto &[column, value] : m_detail) {
            const QVariant v = found ? record.value(column) : QVariant();
            value->setText(isDateColumn(column) ? store::formatValue(v, QStringLiteral("YYYY-MM-DD")) : v.toString());
        }
        // A page is marked as run once its grid has been given its statement; q.pages is indexed
        // like m_pages.
        for (int i = 0; i < m_pages.size(); ++i) {
            m_pages[i]->showQuery(db, q.pages[i].sql, q.pages[i].params);
            m_ran[i] = true;
        }
    });
}

void TFindMemberForm::openNote(int page, const QString &form, const QString &numberField, const QString &none)
{
    shell::DataGrid *grid = m_pages.at(page);
    // Needs a current row in a grid that has rows; otherwise the page's none message is shown.
    if (grid->isEmpty() || grid->currentRow() < 0) {
        shell::Messages::info(this, none);
        return;
    }
    // The note displays belong to the workshop, which builds on the customers: reach them
    // through the form registry.
    shell::openNoteDisplay(this, form, grid->currentValue(numberField).toString());
}

shell::DataGrid *TFindMemberForm::exportedGrid() const
{
    // Null while no tab is current or the current page was never queried, leaving the export
    // nothing to export; otherwise it is the current page's grid.
    const int page = m_tabs->currentIndex();
    return page < 0 || !m_ran.at(page) ? nullptr : m_pages.at(page);
}

} // namespace customers
