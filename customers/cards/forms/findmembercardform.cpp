/*
 * Runs the card query form. A date period, a 条件 box and seven radios choose one of the CardQueryBy
 * statements, whose rows fill a grid with a summed 开卡金额 footer. Clicking a radio prepares the box;
 * for the two expiry states it instead sweeps expired cards and lists that state at once. Choosing
 * in the box opens the card type or department chooser, and the choice comes back through the
 * 会员卡查询 tag. Rows can be previewed as tickets, deleted by managers and administrators, exported,
 * or opened in the note archive by card number.
 */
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
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace customers {

namespace {
// The captions are in the same order as the CardQueryBy values in selected(), which maps the
// checked radio's index to its value.
const QStringList kRadios = {QStringLiteral("会员卡号"), QStringLiteral("车牌号码"), QStringLiteral("会员卡名称"),
                             QStringLiteral("会员卡类别"), QStringLiteral("开卡部门"), QStringLiteral("已过期会员卡"),
                             QStringLiteral("未过期会员卡")};
}

TFindMemberCardForm::TFindMemberCardForm(QWidget *parent) : QueryForm(parent, QStringLiteral("洗车卡查询"), {1120, 540})
{
    makePeriod(30);
    m_condition = new QLineEdit(body());
    // The choosers' target tables name this box deptBox, so the chosen type or department only
    // arrives while the object name matches.
    m_condition->setObjectName(QStringLiteral("deptBox"));
    // Kept as typed: the statement applies the letter-case rule (store/lettercase.h).
    addBoxLine(period(QStringLiteral("开始时间："), QStringLiteral("结束时间："))
               + QList<shell::LabelledBox>{{QStringLiteral("条件："), m_condition}})
        ->addStretch(1);
    // The seven radios on a line of their own: beside the boxes they did not fit the form's width.
    auto *radios = new QHBoxLayout;
    bodyLayout()->addLayout(radios);
    m_radios = addRadios(radios, kRadios)->buttons();
    radios->addStretch(1);
    fromBox()->setMinimumWidth(110);
    toBox()->setMinimumWidth(110);
    m_condition->setMinimumWidth(140);
    // 会员卡号 starts checked, so the query run at the end of the constructor searches by card number.
    m_radios.first()->setChecked(true);
    addGrid({QStringLiteral("会员卡"),
             {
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
             },
             2,
             {{QStringLiteral("开卡金额"), shell::FooterCell::sum(QStringLiteral("##0.00"))}}});

    addQueryButton(QStringLiteral("按下本按钮将按条件查询会员卡!"));
    addPrintButton({}, QStringLiteral("没有会员卡可以打印,请重新查询!"), [this](int row) {
        // The ticket is found by the row's 流水号, because one card number can have several rows, one
        // per renewal.
        previewCardTicket(this, grid()->value(row, QStringLiteral("流水号")).toInt());
    });
    QPushButton *remove = addButton(QStringLiteral("删除"), QStringLiteral("按下本按钮将删除会员卡!"));
    shell::ExportOptions exportOptions;
    exportOptions.emptyMessage = QStringLiteral("没有会员卡资料可以导出,请重新查询!");
    exportOptions.errorText = QStringLiteral("错误，请确认已经安装EXCEL");
    addExportButton(exportOptions, QStringLiteral("按下本按钮将当前窗口的数据导出至EXCEL中!"));
    // The archive opens by the 洗车卡号 of the current or first row. An empty grid gives an empty
    // number.
    shell::addOpenArchiveButton(this, [this] {
        const int row = currentOrFirstRow();
        return row < 0 ? QString() : grid()->value(row, QStringLiteral("洗车卡号")).toString();
    });
    addExitButton();
    connect(remove, &QPushButton::clicked, this, &TFindMemberCardForm::deleteCard);
    connect(m_condition, &QLineEdit::returnPressed, this, &TFindMemberCardForm::runQuery);
    for (QAbstractButton *radio : m_radios)
        connect(radio, &QAbstractButton::clicked, this, &TFindMemberCardForm::radioClicked);
    shell::onChoose(m_condition, [this] { chooseCondition(); });

    // The form opens with a query already run for the default radio, the default period and an
    // empty box.
    runQuery();
}

CardQueryBy TFindMemberCardForm::selected() const
{
    // This array must stay in the order of kRadios. If no radio is checked, the number search is
    // used.
    static const CardQueryBy order[] = {CardQueryBy::Number, CardQueryBy::Plate, CardQueryBy::TypeName,
                                        CardQueryBy::Kind, CardQueryBy::Department, CardQueryBy::Expired,
                                        CardQueryBy::Active};
    for (int i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isChecked())
            return order[i];
    return CardQueryBy::Number;
}

bool TFindMemberCardForm::runQuery()
{
    // cardQuery returns nullopt for an expiry state with a text in the box, and then no statement
    // is run.
    return showStatement([&] { return cardQuery(selected(), m_condition->text(), fromDate(), toDate()); });
}

bool TFindMemberCardForm::showNote(const QString &number)
{
    // Setting the radio and the box to the number means a later 查询 repeats a number search. The
    // return value tells whether the number has any rows.
    m_radios.first()->setChecked(true);
    m_condition->setText(number);
    showStatement(cardsOfNumber(number));
    return !grid()->isEmpty();
}

void TFindMemberCardForm::radioClicked()
{
    QLineEdit *box = m_condition;
    switch (selected()) {
    case CardQueryBy::Number:
    case CardQueryBy::Department:
        box->clear();
        box->setFocus();
        break;
    case CardQueryBy::Plate:
        // A plate search starts from the operator's plate prefix.
        box->setText(shell::currentOperator().platePrefix);
        box->setFocus();
        break;
    case CardQueryBy::TypeName:
        box->setFocus();
        break;
    case CardQueryBy::Kind:
        // The kind radio fills the box with the two kind names.
        box->setText(QStringLiteral("计次卡  计时卡"));
        box->setFocus();
        break;
    case CardQueryBy::Expired:
    case CardQueryBy::Active: {
        const bool expired = selected() == CardQueryBy::Expired;
        // The sweep runs first, so cards whose end date has passed or whose uses are all taken are
        // listed as expired. If the sweep fails, no list is shown.
        if (shell::callService(this, [&] { sweepExpiredCards(shell::database(), QDate::currentDate()); }))
            showStatement(cardsOfState(expired));
        break;
    }
    }
}

void TFindMemberCardForm::chooseCondition()
{
    if (selected() == CardQueryBy::TypeName) {
        auto *chooser = new TListMemberObjectForm(this);
        chooser->setCallerTag(QStringLiteral("会员卡查询"));
        shell::runModal(chooser);
    } else if (selected() == CardQueryBy::Department) {
        // The department chooser is created by its registered name. If the result is not a
        // ChooserForm, nothing opens.
        auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
        if (!chooser)
            return;
        chooser->setCallerTag(QStringLiteral("会员卡查询"));
        shell::runModal(chooser);
    }
}

void TFindMemberCardForm::deleteCard()
{
    // Permission is checked before the question, so an operator without rights is never asked to
    // confirm.
    if (!shell::callService(this, [] { checkMayDeleteCard(shell::currentOperator()); }))
        return;
    const int row = currentOrFirstRow();
    if (row < 0)
        return;
    if (!shell::Messages::question(this, QStringLiteral("真的要删除选中的会员卡吗?"), QStringLiteral("系统提示"),
                                   QMessageBox::Warning))
        return;
    // The row is deleted by 流水号, so other rows of the same number, such as a renewal, stay.
    const int id = grid()->value(row, QStringLiteral("流水号")).toInt();
    if (!shell::callService(this, [&] { customers::deleteCard(shell::database(), id, shell::currentOperator()); }))
        return;
    // The grid is requeried with the current radio, box and dates, which drops the deleted row.
    runQuery();
}

} // namespace customers
