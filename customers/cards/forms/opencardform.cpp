/*
 * Builds the card-opening form and drives it. The fields panel stays disabled until swipe() takes
 * a number from the swipe box, clears the previous card's boxes and sets m_opening; that flag lets
 * numberLeft() check the number and plateLeft() fill the customer from the plate. save() gathers
 * every box into a CardOpening and passes it to openCard() inside callService, and a rule error
 * returns focus to the box it concerns. After a successful save the ticket may be previewed, the
 * boxes are cleared, the panel is disabled and m_opening is reset, so the next card needs a new
 * swipe.
 */
#include "customers/cards/forms/opencardform.h"
#include "customers/cards/cardservice.h"
#include "customers/cards/forms/cardtickets.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/boxrows.h"
#include "shell/common/database.h"
#include "shell/common/datebox.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "store/ruleerror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace customers {

namespace {
// The background of the number and plate boxes, the two keys of a card.
const char *kYellow = "background-color: #ffff99;";
} // namespace

TOpenMemberCardForm::TOpenMemberCardForm(QWidget *parent)
    : FunctionForm(parent, QStringLiteral("洗车卡开卡"))
{
    resize(640, 420);
    auto *layout = new QVBoxLayout(body());
    m_panel = new QWidget(body());
    auto *grid = new QGridLayout(m_panel);
    layout->addWidget(m_panel);

    m_department = new QComboBox(m_panel);
    m_openedOn = new shell::DateBox(shell::DateBox::Single, 0, m_panel);
    m_number = new QLineEdit(m_panel);
    shell::makeUpperCase(m_number);
    // The number goes into the cash book's and the service note's twelve-byte columns.
    shell::limitGbkBytes(m_number, 12);
    m_number->setStyleSheet(QString::fromLatin1(kYellow));
    m_count = new QRadioButton(QStringLiteral("计次卡"), m_panel);
    m_time = new QRadioButton(QStringLiteral("计时卡"), m_panel);
    m_countAndTime = new QRadioButton(QStringLiteral("计时计次卡"), m_panel);
    // Count card is the default kind; kindChosen() at the end of the constructor applies it to the
    // uses and date boxes.
    m_count->setChecked(true);
    m_plate = new QLineEdit(m_panel);
    shell::makeUpperCase(m_plate);
    shell::limitGbkBytes(m_plate, 12);
    m_plate->setStyleSheet(QString::fromLatin1(kYellow));
    m_typeName = new QComboBox(m_panel);
    // Editable, so a card name that is not in the loaded list can still be typed.
    m_typeName->setEditable(true);
    shell::bindToColumn(m_typeName, QStringLiteral("洗车卡信息表"), QStringLiteral("洗车卡名称"));
    m_uses = new QLineEdit(m_panel);
    shell::makeDigitsOnly(m_uses);
    m_price = new QLineEdit(m_panel);
    shell::makeDigitsOnly(m_price);
    m_payment = new QComboBox(m_panel);
    // 现金 is first because save() resets the payment to index 0 after each card.
    m_payment->addItems({QStringLiteral("现金"), QStringLiteral("未付款")});
    m_start = new shell::DateBox(shell::DateBox::Single, 0, m_panel);
    m_end = new shell::DateBox(shell::DateBox::Single, 0, m_panel);
    m_customer = new QLineEdit(m_panel);
    shell::bindToColumn(m_customer, QStringLiteral("客户信息表"), QStringLiteral("客户姓名"));
    m_phone = new QLineEdit(m_panel);
    shell::bindToColumn(m_phone, QStringLiteral("客户信息表"), QStringLiteral("联系电话"));
    m_remark = new QLineEdit(m_panel);
    shell::limitGbkBytes(m_remark, 50);
    // When ticked, numberLeft() skips the free-number check, so a number already on file raises no
    // warning on leaving the box.
    m_renewal = new QCheckBox(QStringLiteral("续卡标志"), m_panel);
    m_renewal->setStyleSheet(QStringLiteral("color: red;"));

    shell::addBoxAt(grid, 0, 0, {QStringLiteral("开卡部门"), m_department});
    shell::addBoxAt(grid, 0, 2, {QStringLiteral("开卡日期"), m_openedOn});
    shell::addBoxAt(grid, 1, 0, {QStringLiteral("会员卡编号"), m_number});
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(m_count);
    kinds->addWidget(m_time);
    kinds->addWidget(m_countAndTime);
    grid->addLayout(kinds, 1, 2, 1, 2);
    shell::addBoxAt(grid, 2, 0, {QStringLiteral("车牌号码"), m_plate});
    shell::addBoxAt(grid, 2, 2, {QStringLiteral("会员卡名称"), m_typeName});
    shell::addBoxAt(grid, 3, 0, {QStringLiteral("可使用次数"), m_uses});
    shell::addBoxAt(grid, 3, 2, {QStringLiteral("开卡金额"), m_price});
    shell::addBoxAt(grid, 4, 0, {QStringLiteral("付款方式"), m_payment});
    shell::addBoxAt(grid, 5, 0, {QStringLiteral("开始使用时间"), m_start});
    shell::addBoxAt(grid, 5, 2, {QStringLiteral("结束使用时间"), m_end});
    shell::addBoxAt(grid, 6, 0, {QStringLiteral("客户名称"), m_customer});
    shell::addBoxAt(grid, 6, 2, {QStringLiteral("联系电话"), m_phone});
    shell::addBoxAt(grid, 7, 0, {QStringLiteral("备 注"), m_remark}, 3);
    grid->addWidget(m_renewal, 8, 1);

    auto *swipeRow = new QHBoxLayout;
    // The swipe box sits outside m_panel, so it stays usable while the panel is disabled.
    m_swipe = new QLineEdit(body());
    m_printTicket = new QCheckBox(QStringLiteral("打印小票"), body());
    shell::addBoxStrip(swipeRow, body(), {{QStringLiteral("请刷新卡或输入洗车卡编号"), m_swipe}}, 1);
    swipeRow->addWidget(m_printTicket);
    layout->addLayout(swipeRow);

    QPushButton *saveButton = addButton(QStringLiteral("保存"));
    QPushButton *exitButton = addExitButton();
    connect(saveButton, &QPushButton::clicked, this, &TOpenMemberCardForm::save);
    connect(m_swipe, &QLineEdit::returnPressed, this, &TOpenMemberCardForm::swipe);
    for (QRadioButton *r : {m_count, m_time, m_countAndTime})
        connect(r, &QRadioButton::clicked, this, &TOpenMemberCardForm::kindChosen);
    shell::onLeave(m_number, [this] { numberLeft(); }, {exitButton});
    shell::onLeave(m_plate, [this] { plateLeft(); }, {exitButton});
    // The prefix only into an empty box: a plate already typed is kept.
    shell::onEnter(m_plate, [this] {
        if (m_plate->text().isEmpty())
            m_plate->setText(shell::currentOperator().platePrefix);
    });
    // Enter moves through these boxes in this order and from the last one to the save button; the
    // remark is not in the chain and gets its own Enter handler below.
    setEnterChain({m_number, m_plate, m_typeName, m_uses, m_price, m_payment, m_customer, m_phone}, saveButton);
    connect(m_remark, &QLineEdit::returnPressed, saveButton, [saveButton] { saveButton->setFocus(); });

    const QDate today = QDate::currentDate();
    m_openedOn->setDate(today);
    m_start->setDate(today);
    // The default validity is thirty days from today; swipe() sets the same range again for each
    // card.
    m_end->setDate(today.addDays(30));
    // Departments and card types are read in one service call, and the lambda captures the boxes
    // by reference.
    shell::callService(this, [&] {
        auto &db = shell::database();
        m_department->addItems(departmentNames(db));
        for (const CardType &t : cardTypes(db))
            m_typeName->addItem(t.name);
    });
    // The operator's own department is preselected; on a non-editable combo box setCurrentText
    // changes nothing when no item has that text.
    m_department->setCurrentText(shell::currentOperator().department);
    if (m_typeName->count() > 0)
        m_typeName->setCurrentIndex(0);
    // The panel is still enabled here, so the focus call inside kindChosen() runs; the panel is
    // then disabled and focus is moved to the swipe box.
    kindChosen();
    setPanelEnabled(false);
    m_swipe->setFocus();
}

void TOpenMemberCardForm::setPanelEnabled(bool on)
{
    m_panel->setEnabled(on);
}

// Maps the radios to the kind constants, falling back to count card when neither of the other two
// is checked.
QString TOpenMemberCardForm::chosenKind() const
{
    if (m_time->isChecked())
        return kTimeCard;
    if (m_countAndTime->isChecked())
        return kCountAndTimeCard;
    return kCountCard;
}

// Only a count card keeps the typed uses with its dates disabled. Any other kind clears the uses
// and enables both dates, and a time card also makes the uses box read-only. For example, choosing
// 计时计次卡 clears the uses, leaves the box writable and enables the start and end dates.
void TOpenMemberCardForm::kindChosen()
{
    const bool count = m_count->isChecked();
    if (!count)
        m_uses->clear();
    m_uses->setReadOnly(m_time->isChecked());
    m_start->setEnabled(!count);
    m_end->setEnabled(!count);
    // Focus moves to the card name only while the panel is enabled, which is after a swipe.
    if (m_panel->isEnabled())
        m_typeName->setFocus();
}

// Starts a new card. The plate, uses, customer and price boxes are cleared and the dates are
// reset, while the phone, remark, kind, renewal and payment keep their values. Setting m_opening
// arms the checks that run when focus leaves the boxes.
void TOpenMemberCardForm::swipe()
{
    // An empty or blank swipe only shows a message, and the panel stays as it was.
    if (m_swipe->text().trimmed().isEmpty()) {
        shell::Messages::info(this, QStringLiteral("请刷新卡或输入会员卡编号!"));
        return;
    }
    setPanelEnabled(true);
    // Applies the same upper-case rule as the number box, so " ab12 " becomes "AB12".
    m_number->setText(m_swipe->text().trimmed().toUpper());
    m_opening = true;
    m_plate->clear();
    m_uses->clear();
    m_customer->clear();
    m_price->clear();
    m_start->setDate(QDate::currentDate());
    m_end->setDate(QDate::currentDate().addDays(30));
    m_plate->setFocus();
}

void TOpenMemberCardForm::numberLeft()
{
    // The check runs only during an opening, only with a number, and never for a renewal.
    if (!m_opening || m_number->text().trimmed().isEmpty() || m_renewal->isChecked())
        return;
    // A rule error from checkCardNumberFree is shown as a warning, and the number box is cleared
    // and refocused so another number can be entered.
    shell::callService(this, [&] { checkCardNumberFree(shell::database(), m_number->text()); },
                       {QMessageBox::Warning, [&](const store::RuleError &) {
                            m_number->clear();
                            m_number->setFocus();
                        }});
}

void TOpenMemberCardForm::plateLeft()
{
    // The plate prefix put in on entry makes the plate non-empty, so leaving a box that holds only
    // a non-empty prefix still runs the lookup.
    if (!m_opening || m_plate->text().isEmpty())
        return;
    std::optional<PlateOwner> owner;
    // A failed call has already shown its error, and the customer boxes are left untouched.
    if (!shell::callService(this, [&] { owner = plateOwner(shell::database(), m_plate->text()); }))
        return;
    // A known plate fills in the name and phone. An unknown plate only shows a message and keeps
    // what was typed.
    if (owner) {
        m_customer->setText(owner->customer);
        m_phone->setText(owner->phone);
    } else {
        shell::Messages::info(this, kPlateUnknown);
    }
}

void TOpenMemberCardForm::save()
{
    // Values go in as typed, with the uses and price as strings; openCard() validates them, and
    // its rule errors are routed by the handler below.
    CardOpening c;
    c.department = m_department->currentText();
    c.openedOn = m_openedOn->date();
    c.number = m_number->text().trimmed();
    c.kind = chosenKind();
    c.plate = m_plate->text().trimmed();
    c.typeName = m_typeName->currentText();
    c.uses = m_uses->text();
    c.price = m_price->text();
    c.payment = m_payment->currentText();
    c.start = m_start->date();
    c.end = m_end->date();
    c.customer = m_customer->text();
    c.phone = m_phone->text();
    c.remark = m_remark->text();
    c.renewal = m_renewal->isChecked();
    int id = 0;
    const bool saved = shell::callService(this, [&] {
        // The workstation's date is passed separately from the opening date chosen in the form.
        id = openCard(shell::database(), c, shell::currentOperator(), QDate::currentDate());
    }, {QMessageBox::Warning, [&](const store::RuleError &e) {
        if (e.message() == kCardNumberRequired) {
            m_swipe->clear();
            m_swipe->setFocus();
        } else if (e.message() == kCardNumberTaken) {
            m_swipe->clear();
            m_number->clear();
            m_swipe->setFocus();
        } else if (e.message() == kCardUsesWrong) {
            m_uses->clear();
            m_uses->setFocus();
        } else if (e.message() == kCardPriceWrong) {
            m_price->clear();
            m_price->setFocus();
        } else if (e.field() == QStringLiteral("车牌号码")) {
            m_plate->setFocus();
        }
    }});
    // On failure every box and m_opening keep their values, so the user can correct the input and
    // save again.
    if (!saved)
        return;
    // lastSavedId() returns this row id.
    m_lastId = id;
    // The ticket only after the transaction: the previewer waits on the user.
    if (m_printTicket->isChecked())
        previewCardTicket(this, id);
    // Only the line edits are cleared. The combo boxes, dates, kind, renewal and ticket checkbox
    // keep their values, except the payment, which is reset next.
    for (QLineEdit *box : {m_number, m_plate, m_remark, m_uses, m_customer, m_price, m_phone, m_swipe})
        box->clear();
    setPanelEnabled(false);
    m_payment->setCurrentIndex(0);
    showStatus(QStringLiteral("会员卡开卡成功!"));
    m_swipe->setFocus();
    // The flag is reset after the boxes are cleared, so any leave check fired by the focus moves
    // above finds its box empty and returns.
    m_opening = false;
}

} // namespace customers
