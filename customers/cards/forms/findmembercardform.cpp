#include "customers/cards/forms/findmembercardform.h"
#include "customers/cards/forms/cardtickets.h"
#include "customers/cards/forms/cardtypeforms.h"

#include "shell/common/notearchive.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridexport.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace customers {

namespace {
const QStringList kRadios = {QStringLiteral("会员卡号"), QStringLiteral("车牌号码"), QStringLiteral("会员卡名称"),
                             QStringLiteral("会员卡类别"), QStringLiteral("开卡部门"), QStringLiteral("已过期会员卡"),
                             QStringLiteral("未过期会员卡")};
}

TFindMemberCardForm::TFindMemberCardForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("洗车卡查询"))
{
    resize(1120, 540);
    auto *layout = new QVBoxLayout(body());
    m_row = addConditionRow(body(), layout, 30, 30, QStringLiteral("deptBox"), kRadios);
    m_row.from->setMinimumWidth(110);
    m_row.to->setMinimumWidth(110);
    m_row.condition->setMinimumWidth(140);
    m_row.radios.first()->setChecked(true);
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("会员卡"));
    m_grid->setColumns({
        {QStringLiteral("洗车卡号"), QStringLiteral("会员卡号")},
        {QStringLiteral("车牌号码")},
        {QStringLiteral("客户名称")},
        {QStringLiteral("联系电话")},
        {QStringLiteral("开卡日期"), {}, QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("洗车卡名称"), QStringLiteral("会员卡名称")},
        {QStringLiteral("洗车卡可使用次数"), QStringLiteral("会员卡可使用次数")},
        {QStringLiteral("洗车卡已使用次数"), QStringLiteral("会员卡已使用次数")},
        {QStringLiteral("洗车卡开始使用时间"), QStringLiteral("会员卡开始使用时间"), QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("洗车卡结束使用时间"), QStringLiteral("会员卡结束使用时间"), QStringLiteral("YYYY-MM-DD")},
        {QStringLiteral("过期标志")},
        {QStringLiteral("洗车卡类别"), QStringLiteral("会员卡类别")},
        {QStringLiteral("开卡金额"), {}, QStringLiteral("##0.00")},
        {QStringLiteral("付款标志")},
        {QStringLiteral("开卡部门")},
        {QStringLiteral("备注")},
        {QStringLiteral("审核标志"), {}, {}, {}, true},
        {QStringLiteral("审核人"), {}, {}, {}, true},
        {QStringLiteral("审核时间"), {}, {}, {}, true},
        {QStringLiteral("审核状态"), {}, {}, {}, true},
    });
    m_grid->setFrozenColumns(2);
    m_grid->setFooter(QStringLiteral("开卡金额"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    layout->addWidget(m_grid, 1);

    QPushButton *query = addButton(QStringLiteral("查询"), QStringLiteral("按下本按钮将按条件查询会员卡!"));
    QPushButton *print = addButton(QStringLiteral("打印"));
    QPushButton *remove = addButton(QStringLiteral("删除"), QStringLiteral("按下本按钮将删除会员卡!"));
    QPushButton *exportButton = addButton(QStringLiteral("导出"), QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    shell::addOpenArchiveButton(this, [this] {
        return m_grid->isEmpty() ? QString()
                                 : m_grid->value(qMax(0, m_grid->currentRow()), QStringLiteral("洗车卡号")).toString();
    });
    addExitButton();
    connect(query, &QPushButton::clicked, this, &TFindMemberCardForm::runQuery);
    connect(print, &QPushButton::clicked, this, &TFindMemberCardForm::printCard);
    connect(remove, &QPushButton::clicked, this, &TFindMemberCardForm::deleteCard);
    connect(exportButton, &QPushButton::clicked, this, &TFindMemberCardForm::exportRows);
    connect(m_row.condition, &QLineEdit::returnPressed, this, &TFindMemberCardForm::runQuery);
    for (int i = 0; i < m_row.radios.size(); ++i)
        connect(m_row.radios[i], &QRadioButton::clicked, this, [this, i] { radioClicked(i); });
    shell::onChoose(m_row.condition, [this] { chooseCondition(); });

    runQuery();
}

CardQueryBy TFindMemberCardForm::selected() const
{
    static const CardQueryBy order[] = {CardQueryBy::Number, CardQueryBy::Plate, CardQueryBy::TypeName,
                                        CardQueryBy::Kind, CardQueryBy::Department, CardQueryBy::Expired,
                                        CardQueryBy::Active};
    for (int i = 0; i < m_row.radios.size(); ++i)
        if (m_row.radios[i]->isChecked())
            return order[i];
    return CardQueryBy::Number;
}

void TFindMemberCardForm::show(const store::ListQuery &q)
{
    shell::callService(this, [&] { m_grid->showQuery(shell::database(), q.sql, q.params); });
}

void TFindMemberCardForm::runQuery()
{
    const QDate from = m_row.from->date().isValid() ? m_row.from->date() : QDate::currentDate().addDays(-30);
    const QDate to = m_row.to->date().isValid() ? m_row.to->date() : QDate::currentDate();
    if (const auto q = cardQuery(selected(), m_row.condition->text(), from, to))
        show(*q);
}

bool TFindMemberCardForm::showNote(const QString &number)
{
    m_row.radios.first()->setChecked(true);
    m_row.condition->setText(number);
    show(cardsOfNumber(number));
    return !m_grid->isEmpty();
}

void TFindMemberCardForm::radioClicked(int index)
{
    QLineEdit *box = m_row.condition;
    switch (selected()) {
    case CardQueryBy::Number:
    case CardQueryBy::Department:
        box->clear();
        box->setFocus();
        break;
    case CardQueryBy::Plate:
        box->setText(shell::currentOperator().platePrefix);
        box->setFocus();
        break;
    case CardQueryBy::TypeName:
        box->setFocus();
        break;
    case CardQueryBy::Kind:
        box->setText(QStringLiteral("计次卡  计时卡"));
        box->setFocus();
        break;
    case CardQueryBy::Expired:
    case CardQueryBy::Active: {
        const bool expired = selected() == CardQueryBy::Expired;
        if (shell::callService(this, [&] { sweepExpiredCards(shell::database(), QDate::currentDate()); }))
            show(cardsOfState(expired));
        break;
    }
    }
    Q_UNUSED(index)
}

void TFindMemberCardForm::chooseCondition()
{
    if (selected() == CardQueryBy::TypeName) {
        auto *chooser = new TListMemberObjectForm(this);
        chooser->setCallerTag(QStringLiteral("会员卡查询"));
        shell::runModal(chooser);
    } else if (selected() == CardQueryBy::Department) {
        auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
        if (!chooser)
            return;
        chooser->setCallerTag(QStringLiteral("会员卡查询"));
        shell::runModal(chooser);
    }
}

void TFindMemberCardForm::printCard()
{
    if (m_grid->isEmpty()) {
        shell::Messages::info(this, QStringLiteral("没有会员卡可以打印,请重新查询!"));
        return;
    }
    const int row = qMax(0, m_grid->currentRow());
    previewCardTicket(this, m_grid->value(row, QStringLiteral("流水号")).toInt());
}

void TFindMemberCardForm::deleteCard()
{
    if (!shell::callService(this, [] { checkMayDeleteCard(shell::currentOperator()); }))
        return;
    if (m_grid->isEmpty())
        return;
    if (!shell::Messages::question(this, QStringLiteral("真的要删除选中的会员卡吗?"), QStringLiteral("系统提示"),
                                   QMessageBox::Warning))
        return;
    const int row = qMax(0, m_grid->currentRow());
    const int id = m_grid->value(row, QStringLiteral("流水号")).toInt();
    if (!shell::callService(this, [&] { customers::deleteCard(shell::database(), id, shell::currentOperator()); }))
        return;
    runQuery();
}

void TFindMemberCardForm::exportRows()
{
    shell::ExportOptions o;
    o.emptyMessage = QStringLiteral("没有会员卡资料可以导出,请重新查询!");
    o.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    shell::exportGrid(m_grid, o);
}

} // namespace customers
