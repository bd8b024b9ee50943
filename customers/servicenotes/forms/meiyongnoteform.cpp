/*
 * Runs the entry form for service notes on top of notes::NoteEntryForm, whose hooks it overrides.
 * beginNote and abandonNote reserve and drop the blank row through the service-note functions,
 * storeNote gathers the boxes into a ServiceNote for saveServiceNote, and noteStored and
 * saveRefused react to the outcome. A card reaches the form through the swipe box, the plate box
 * or the card-number box, and each path goes through showAndCheck, which keeps the card in m_card
 * and picks the service type. m_fromSwipe is raised only around the newClicked call in swipe, so
 * the hooks that run inside that call keep the swiped card instead of clearing it. m_lastUse
 * carries the save's result from storeNote to noteStored.
 */
#include "customers/servicenotes/forms/meiyongnoteform.h"
#include "customers/cards/forms/cardtickets.h"
#include "customers/servicenotes/servicenotes.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datebox.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "store/displayformat.h"
#include "store/ruleerror.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace customers {

namespace {

// Settings the base form is built with: button captions and hints, and the messages it shows when
// New is pressed on an open note or Save is pressed with none. kNoteNotBegun is also the refusal
// that saveServiceNote throws.
notes::NoteKind serviceNoteKind()
{
    notes::NoteKind k;
    k.title = QStringLiteral("其它服务收费");
    k.buttons = {{notes::NoteAction::New, QStringLiteral("新增"), QStringLiteral("按下本按钮将新增洗车单!")},
                 {notes::NoteAction::Save, QStringLiteral("保存"), QStringLiteral("按下本按钮将保存洗车单!")}};
    k.exitHint = QStringLiteral("按下本按钮将退出!");
    k.savedWhenIdle = true;
    k.askBeforeLeaving = false;
    k.newWhileOpen = {kNoteAlreadyBegun};
    k.saveWithoutNote = {kNoteNotBegun};
    k.savedStatus = kNoteSaved;
    k.storeRefusal = QMessageBox::Information;
    return k;
}

// An invalid or null date gives an empty string, so the card panel leaves that field blank.
QString dateText(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

} // namespace

TMeiYongNoteForm::TMeiYongNoteForm(QWidget *parent) : NoteEntryForm(parent, serviceNoteKind())
{
    resize(720, 460);
    auto *fields = new QGridLayout(above());
    m_numberLabel = new QLabel(above());
    QFont bold = m_numberLabel->font();
    bold.setBold(true);
    m_numberLabel->setFont(bold);
    m_department = new QLineEdit(above());
    m_department->setReadOnly(true);
    m_date = new shell::DateBox(shell::DateBox::Single, 0, above());
    m_plate = new QLineEdit(above());
    shell::makeUpperCase(m_plate);
    shell::bindToColumn(m_plate, QStringLiteral("美容单主表"), QStringLiteral("车牌号码"));
    m_plate->setStyleSheet(QStringLiteral("background-color: #ffff99;"));
    m_cardNumber = new QLineEdit(above());
    shell::makeUpperCase(m_cardNumber);
    shell::bindToColumn(m_cardNumber, QStringLiteral("美容单主表"), QStringLiteral("会员卡编号"));
    m_amount = new QLineEdit(above());
    shell::makeDigitsOnly(m_amount);
    m_payment = new QComboBox(above());
    // These two texts are the only payments saveServiceNote accepts for a walk-in, so they must
    // match it exactly.
    m_payment->addItems({QStringLiteral("现金"), QStringLiteral("记帐")});
    m_staff = new QComboBox(above());
    m_actual = new QLineEdit(above());
    shell::bindToColumn(m_actual, QStringLiteral("美容单主表"), QStringLiteral("实际单号"));
    m_remark = new QLineEdit(above());
    shell::bindToColumn(m_remark, QStringLiteral("美容单主表"), QStringLiteral("摘要"));

    place(fields, 0, 0, QStringLiteral("单据编号"), m_numberLabel);
    setNumberBox(m_numberLabel);
    place(fields, 0, 2, QStringLiteral("服务部门"), m_department);
    place(fields, 1, 0, QStringLiteral("服务时间"), m_date);
    place(fields, 1, 2, QStringLiteral("车牌号码"), m_plate);
    place(fields, 2, 0, QStringLiteral("会员卡号"), m_cardNumber);
    place(fields, 2, 2, QStringLiteral("金额"), m_amount);
    place(fields, 3, 0, QStringLiteral("付款方式"), m_payment);
    place(fields, 3, 2, QStringLiteral("施工员"), m_staff);
    place(fields, 4, 0, QStringLiteral("实际单号"), m_actual);
    place(fields, 4, 2, QStringLiteral("摘要"), m_remark);

    auto *typeRow = new QHBoxLayout;
    auto *typeCaption = new QLabel(QStringLiteral("服务类型："), above());
    // The group is exclusive by default, so checking one radio unchecks the others; clearBoxes
    // lifts this briefly to clear all three.
    m_types = new QButtonGroup(this);
    m_member = new QRadioButton(QStringLiteral("会员"), above());
    m_walkIn = new QRadioButton(QStringLiteral("散客"), above());
    m_other = new QRadioButton(QStringLiteral("其他"), above());
    typeRow->addWidget(typeCaption);
    for (QRadioButton *r : {m_member, m_walkIn, m_other}) {
        m_types->addButton(r);
        typeRow->addWidget(r);
    }
    typeRow->addStretch();
    fields->addLayout(typeRow, 5, 0, 1, 4);

    auto *cardBox = new QGroupBox(QStringLiteral("会员卡信息"), below());
    auto *cardLayout = new QVBoxLayout(cardBox);
    m_cardText = new QLabel(cardBox);
    m_cardText->setAccessibleName(QStringLiteral("会员卡信息"));
    cardLayout->addWidget(m_cardText);
    (new QVBoxLayout(below()))->addWidget(cardBox);

    auto *swipeRow = new QHBoxLayout;
    m_swipe = new QLineEdit(this);
    shell::makeUpperCase(m_swipe);   // card numbers are stored in capitals
    auto *swipeCaption = new QLabel(QStringLiteral("请刷卡或输入会员卡编号"), this);
    swipeCaption->setBuddy(m_swipe);
    m_printTicket = new QCheckBox(QStringLiteral("打印小票"), this);
    swipeRow->addWidget(swipeCaption);
    swipeRow->addWidget(m_swipe, 1);
    swipeRow->addWidget(m_printTicket);
    bodyLayout()->addLayout(swipeRow);

    connect(m_swipe, &QLineEdit::returnPressed, this, &TMeiYongNoteForm::swipe);
    connect(m_other, &QRadioButton::clicked, this, &TMeiYongNoteForm::otherChosen);
    // Entering an empty plate box fills in the operator's plate prefix; a plate already typed is
    // left alone.
    shell::onEnter(m_plate, [this] {
        if (m_plate->text().isEmpty())
            m_plate->setText(shell::currentOperator().platePrefix);
    });
    shell::onLeave(m_plate, [this] { plateLeft(); });
    shell::onLeave(m_cardNumber, [this] { cardNumberLeft(); });
    // Enter moves along these boxes and finally to Save. The card-number and date boxes are
    // outside the chain and have their own jumps below.
    setEnterChain({m_department, m_plate, m_amount, m_payment, m_staff, m_actual, m_remark}, saveButton());
    connect(m_cardNumber, &QLineEdit::returnPressed, this, [this] { m_staff->setFocus(); });
    connect(m_date, &QLineEdit::returnPressed, this, [this] { saveButton()->setFocus(); });

    m_date->setDate(QDate::currentDate());
    shell::callService(this, [&] {
        // A blank first entry means no staff is chosen; clearBoxes and noteStored go back to it
        // with index 0.
        m_staff->addItem(QString());
        m_staff->addItems(employeeNames(shell::database()));
    });
    showIdle();
    m_swipe->setFocus();
}

QString TMeiYongNoteForm::beginNote()
{
    // The note number comes from the operator's department. The date is passed along, but the row
    // only gets a date at the save.
    return beginServiceNote(shell::database(), shell::currentOperator().department, m_date->date());
}

void TMeiYongNoteForm::abandonNote(const QString &number)
{
    // Only a row without a plate is deleted, so abandoning a note that has meanwhile been saved
    // leaves that note in place.
    abandonServiceNote(shell::database(), number);
}

void TMeiYongNoteForm::clearBoxes()
{
    for (QLineEdit *box : {m_department, m_actual, m_plate, m_remark, m_cardNumber, m_amount, m_swipe})
        box->clear();
    m_department->setText(shell::currentOperator().department);
    m_staff->setCurrentIndex(0);
    // During a swipe, showAndCheck has already shown the card and chosen 会员 before the note
    // begins, so the card panel and the type are kept.
    if (!m_fromSwipe) {
        showCard(std::nullopt);
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // dropped while all three are cleared and enabled.
        m_types->setExclusive(false);
        for (QAbstractButton *b : m_types->buttons()) {
            b->setChecked(false);
            b->setEnabled(true);
        }
        m_types->setExclusive(true);
    }
}

void TMeiYongNoteForm::noteBegun()
{
    // A swiped card fills in the plate and the card number and moves on to the staff box;
    // otherwise the plate starts from the operator's prefix.
    if (m_fromSwipe && m_card) {
        m_plate->setText(m_card->plate);
        m_cardNumber->setText(m_card->number);
        m_staff->setFocus();
    } else {
        m_plate->setText(shell::currentOperator().platePrefix);
        m_plate->setFocus();
    }
}

void TMeiYongNoteForm::swipe()
{
    const QString number = m_swipe->text().trimmed();
    if (number.isEmpty())
        return;
    // A note already begun keeps its blank row: finish it first.
    if (isOpen()) {
        shell::Messages::info(this, kNoteAlreadyBegun);
        return;
    }
    std::optional<Card> card;
    // If the lookup fails, the swipe box keeps its text for another try.
    if (!shell::callService(this, [&] { card = activeCardByNumber(shell::database(), number); }))
        return;
    if (!card) {
        shell::Messages::info(this, kCardInvalid);
        m_swipe->clear();
        return;
    }
    // A card that cannot pay begins no note; showAndCheck has already shown the reason and set 散客.
    if (!showAndCheck(*card))
        return;
    // This flag is raised only for this call, so clearBoxes and noteBegun, when they run inside
    // newClicked, keep and use the swiped card.
    m_fromSwipe = true;
    newClicked();
    m_fromSwipe = false;
}

bool TMeiYongNoteForm::showAndCheck(const Card &card)
{
    // The card is shown before the check, so the message appears with it. A failed service call
    // leaves the card shown and the type unchanged.
    showCard(card);
    QString failure;
    if (!shell::callService(this, [&] { failure = checkAndExpireCard(shell::database(), card, QDate::currentDate()); }))
        return false;
    if (!failure.isEmpty()) {
        shell::Messages::info(this, failure);
        // A card that cannot pay turns the note into a walk-in and locks the radios, so 会员 cannot
        // be chosen for it.
        selectType(m_walkIn, false);
        showCard(std::nullopt);
        return false;
    }
    // A payable card selects 会员 but leaves the radios free, so the operator can still switch to 散客
    // or 其他.
    selectType(m_member, true);
    return true;
}

void TMeiYongNoteForm::plateLeft()
{
    // This runs only while a note is open: leaving the plate box with no note must not look up a
    // card or change the type.
    if (!isOpen() || m_plate->text().isEmpty())
        return;
    std::optional<Card> card;
    if (!shell::callService(this, [&] { card = activeCardByPlate(shell::database(), m_plate->text()); }))
        return;
    // A plate with no active card is a walk-in, and the radios are left free.
    if (!card) {
        showCard(std::nullopt);
        selectType(m_walkIn, true);
        return;
    }
    showAndCheck(*card);
}

void TMeiYongNoteForm::cardNumberLeft()
{
    const QString number = m_cardNumber->text().trimmed();
    if (!isOpen() || number.isEmpty())
        return;
    std::optional<Card> card;
    if (!shell::callService(this, [&] { card = activeCardByNumber(shell::database(), number); }))
        return;
    QString refusal;
    // The card must exist and belong to the plate as typed, compared as exact text. For example, a
    // card whose plate differs from m_plate by one character is refused.
    if (!card)
        refusal = kCardNotFoundTyped;
    else if (card->plate != m_plate->text())
        refusal = kCardOtherVehicle;
    if (!refusal.isEmpty()) {
        shell::Messages::info(this, refusal);
        // The refused number is cleared and the box gets the focus back. storeNote takes the card
        // from m_card in any case, not from this box.
        m_cardNumber->clear();
        m_cardNumber->setFocus();
        return;
    }
    showAndCheck(*card);
}

void TMeiYongNoteForm::showCard(const std::optional<Card> &card)
{
    // m_card is set before the text, so clearing the panel also forgets the card that storeNote
    // would charge.
    m_card = card;
    if (!card) {
        m_cardText->clear();
        return;
    }
    // usesBought may be absent; 可使用次数 is then shown blank rather than 0.
    const QString bought = card->usesBought ? QString::number(*card->usesBought) : QString();
    m_cardText->setText(QStringLiteral("客户名称：%1    开卡日期：%2    会员卡类别：%3    会员卡名称：%4\n"
                                       "可使用次数：%5    已使用次数：%6    开始使用时间：%7    结束使用时间：%8\n"
                                       "开卡金额：%9    会员卡号：%10    %11")
                            .arg(card->customer, dateText(card->openedOn), card->kind, card->typeName, bought,
                                 QString::number(card->usesTaken), dateText(card->start), dateText(card->end),
                                 card->price.toString2(), card->number, card->plate));
}

void TMeiYongNoteForm::selectType(QRadioButton *type, bool radiosEnabled)
{
    type->setChecked(true);
    for (QAbstractButton *b : m_types->buttons())
        b->setEnabled(radiosEnabled);
}

void TMeiYongNoteForm::otherChosen()
{
    // 其他 charges nothing, so the amount becomes 0 and a remark is suggested; both can still be
    // edited.
    m_amount->setText(QStringLiteral("0"));
    m_remark->setText(QStringLiteral("洗车票或其他..."));
}

void TMeiYongNoteForm::storeNote()
{
    ServiceNote n;
    n.number = noteNumber();
    n.department = m_department->text();
    n.date = m_date->date();
    n.plate = m_plate->text();
    n.actualNumber = m_actual->text();
    n.staff = m_staff->currentText();
    n.remark = m_remark->text();
    // With no radio checked, the type stays None and saveServiceNote refuses the note with
    // kNoteTypeRequired.
    if (m_member->isChecked())
        n.type = ServiceType::Member;
    else if (m_walkIn->isChecked())
        n.type = ServiceType::WalkIn;
    else if (m_other->isChecked())
        n.type = ServiceType::Other;
    // The card fields come only from m_card, the card last shown and checked, never from the
    // card-number box. The customer name also feeds a walk-in's consumption row.
    if (m_card) {
        n.cardId = m_card->id;
        n.cardNumber = m_card->number;
        n.customer = m_card->customer;
    }
    n.amount = m_amount->text();
    n.payment = m_payment->currentText();
    // Only lastUse is kept, for noteStored to report.
    m_lastUse = saveServiceNote(shell::database(), n, shell::currentOperator(), QDate::currentDate()).lastUse;
}

void TMeiYongNoteForm::saveRefused(const store::RuleError &e)
{
    // The card could no longer pay (another workstation took its last use, or it was swept):
    // the note stays begun and can be saved as a walk-in.
    if (e.message() == kCardUsedUp || e.message() == kCardPeriodOver || e.message() == kCardInvalid
        || e.message() == kCardOtherVehicle) {
        // The four card refusals drop the card and switch to a locked 散客, so the next save goes
        // through as a walk-in; any other refusal changes nothing here.
        showCard(std::nullopt);
        selectType(m_walkIn, false);
    }
}

void TMeiYongNoteForm::noteStored()
{
    // The number is read before the number label is cleared below, so the ticket can still be
    // printed for it.
    const QString number = noteNumber();
    if (m_lastUse)
        shell::Messages::info(this, kCardLastUse);
    if (m_printTicket->isChecked())
        printNoteTicket(this, number);
    // The form goes back to the swipe box with nothing shown, ready for the next card.
    m_numberLabel->clear();
    for (QLineEdit *box : {m_department, m_actual, m_plate, m_remark, m_cardNumber, m_amount, m_swipe})
        box->clear();
    m_staff->setCurrentIndex(0);
    showCard(std::nullopt);
    m_swipe->setFocus();
}

} // namespace customers
