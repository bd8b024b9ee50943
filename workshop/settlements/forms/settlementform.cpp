/*
 * Runs the settlement entry form: it builds the header boxes, the line grid and the footer, then
 * answers the VehicleNoteForm hooks that begin, show, check, store, print and abandon a note. A
 * new note reserves its number through beginSettlement and puts the focus in the repair-order box.
 * Enter there copies the order into a Settlement read from the boxes, which showBill then
 * displays. settlementFromBoxes gathers every box, plus the hidden technician and customer
 * signature, into the one Settlement that checkNote and storeNote hand to the settlement
 * functions.
 */
#include "workshop/settlements/forms/settlementform.h"
#include "shell/core/linemodel.h"
#include "shell/common/database.h"
#include "shell/common/datebox.h"
#include "shell/common/enterchain.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "store/displayformat.h"
#include "workshop/forms/notepreview.h"
#include "workshop/settlements/forms/settlementchoices.h"
#include "workshop/settlements/settlementlines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace workshop {

TEnterPayNoteForm::TEnterPayNoteForm(QWidget *parent)
    : VehicleNoteForm(parent, QStringLiteral("结算单"), QStringLiteral("结算单主表"), QMessageBox::Information)
{
    resize(1000, 700);

    createNumberBox();
    m_repairOrder = textBox(QStringLiteral("托修单编号"));
    m_repairOrder->setReadOnly(true);
    // The three single-date boxes start at today, and clearBoxes puts them back to today.
    m_received = new shell::DateBox(shell::DateBox::Single, 0, this);
    m_completed = new shell::DateBox(shell::DateBox::Single, 0, this);
    m_due = new shell::DateBox(shell::DateBox::Single, 0, this);
    createPlateBox();
    createVehicleBoxes();
    createTotalBoxes();
    createRemarkBox();
    m_clerk = staffBox();
    // The clerk is also the cash book's 收费人, narrower than 结算员.
    shell::bindToColumn(m_clerk, QStringLiteral("现金帐表"), QStringLiteral("收费人"));
    m_inspector = staffBox(QStringLiteral("总质检员"));
    m_payment = createPaymentChoice(this);
    m_printRate = createPrintRateBox(this);

    auto *top = new QGridLayout(above());
    top->setContentsMargins(0, 0, 0, 0);
    place(top, 0, 0, QStringLiteral("结算单号："), m_number);
    place(top, 0, 2, QStringLiteral("对应托修单号"), m_repairOrder);
    place(top, 0, 4, QStringLiteral("接车时间"), m_received);
    place(top, 0, 6, QStringLiteral("完工时间"), m_completed);
    place(top, 1, 0, QStringLiteral("应结算时间"), m_due);
    place(top, 1, 2, QStringLiteral("车牌号码"), m_plate);
    place(top, 1, 4, QStringLiteral("车型"), m_model);
    place(top, 1, 6, QStringLiteral("颜色"), m_colour);
    place(top, 2, 0, QStringLiteral("VIN码"), m_vin);
    place(top, 2, 2, QStringLiteral("发动机码"), m_engine);
    place(top, 2, 4, QStringLiteral("接车里程"), m_mileage);
    place(top, 2, 6, QStringLiteral("车主"), m_owner);
    place(top, 3, 0, QStringLiteral("联系人"), m_contact);
    place(top, 3, 2, QStringLiteral("联系电话"), m_phone);
    place(top, 3, 4, QStringLiteral("手机"), m_mobile);
    place(top, 3, 6, QStringLiteral("邮编"), m_postcode);
    place(top, 4, 0, QStringLiteral("地址"), m_address, 5);
    place(top, 4, 6, QStringLiteral("传真"), m_fax);

    // SettlementLineModel refills 工时费 from 工时单价 and 工时 as they are typed in the grid.
    createNoteLineGrid(new SettlementLineModel, true);

    auto *bottom = new QGridLayout(below());
    bottom->setContentsMargins(0, 0, 0, 0);
    placeTotals(bottom);
    auto *paymentRow = new QHBoxLayout;
    paymentRow->addWidget(m_payment.cash);
    paymentRow->addWidget(m_payment.onAccount);
    bottom->addLayout(paymentRow, 0, 6, 1, 2);
    place(bottom, 1, 0, QStringLiteral("备注："), m_remark, 7);
    place(bottom, 2, 0, QStringLiteral("结算员"), m_clerk);
    place(bottom, 2, 2, QStringLiteral("总质检员"), m_inspector);
    bottom->addWidget(m_printRate, 2, 6, 1, 2);

    // Enter walks the vehicle, rate and remark boxes in this order and ends on the save button.
    // The date boxes get their own chains, which end in 车型.
    setEnterChain({m_plate, m_model, m_colour, m_vin, m_engine, m_mileage, m_owner, m_contact, m_phone, m_mobile,
                   m_address, m_postcode, m_fax, m_rate, m_remark},
                  saveButton());
    (new shell::EnterChain(this))->setChain({m_received, m_completed}, m_model);
    (new shell::EnterChain(this))->setChain({m_due}, m_model);
    // Enter in the repair-order box loads the order. loadRepairOrder does nothing unless a new
    // note is open.
    connect(m_repairOrder, &QLineEdit::returnPressed, this, &TEnterPayNoteForm::loadRepairOrder);

    for (shell::DateBox *date : {m_received, m_completed, m_due})
        date->setDate(QDate::currentDate());
    offerStaff({m_clerk, m_inspector});
    showIdle();
}

void TEnterPayNoteForm::setInputEnabled(bool enabled)
{
    VehicleNoteForm::setInputEnabled(enabled);
    // The repair order is chosen only while a new settlement is open.
    m_repairOrder->setReadOnly(!(enabled && state() == State::New));
}

void TEnterPayNoteForm::clearBoxes()
{
    clearVehicleBoxes();
    m_repairOrder->clear();
    // The hidden fields are cleared too, so a new note never carries the previous note's
    // technician or signature.
    m_technician.clear();
    m_customerSignature.clear();
    // The clerk defaults to the logged-in operator's name.
    m_clerk->setEditText(shell::currentOperator().name);
    m_inspector->setEditText(QString());
    for (shell::DateBox *date : {m_received, m_completed, m_due})
        date->setDate(QDate::currentDate());
}

QString TEnterPayNoteForm::beginNote()
{
    // The reserved number's header row is created under the operator's department.
    return beginSettlement(shell::database(), shell::currentOperator().department);
}

void TEnterPayNoteForm::noteBegun()
{
    m_repairOrder->setFocus(Qt::OtherFocusReason);
}

void TEnterPayNoteForm::abandonNote(const QString &number)
{
    abandonSettlement(shell::database(), number);
}

bool TEnterPayNoteForm::showSavedNote(const QString &number)
{
    // A number with no header row gives false and leaves the boxes as they are.
    const std::optional<Settlement> settlement = loadSettlement(shell::database(), number);
    if (!settlement)
        return false;
    showSettlement(*settlement);
    m_lookedUpPlate = settlement->plate;
    return true;
}

// What a settlement takes from its repair order (and shows again when loaded).
void TEnterPayNoteForm::showBill(const Settlement &s)
{
    m_repairOrder->setText(s.repairOrder);
    showVehicle(s);
    m_rate->setText(store::formatNumber(s.surchargeRate, QStringLiteral("###.##")));
    m_remark->setText(s.remark);
    m_technician = s.technician;
    m_received->setDate(s.received);
    setNoteLines(*m_lines, s.lines);
}

void TEnterPayNoteForm::showSettlement(const Settlement &s)
{
    // showBill fills the fields a repair order supplies; the lines below fill the ones only a
    // saved settlement has.
    showBill(s);
    m_completed->setDate(s.completed);
    m_due->setDate(s.due);
    m_clerk->setEditText(s.clerk);
    m_inspector->setEditText(s.chiefInspector);
    m_customerSignature = s.customerSignature;
    m_payment.show(s.payment);
    // A collected settlement stays collected when it is saved again: no payment to choose.
    m_payment.cash->setEnabled(!s.collected());
    m_payment.onAccount->setEnabled(!s.collected());
}

void TEnterPayNoteForm::loadRepairOrder()
{
    // Only a new settlement may take a repair order. In any other state, Enter in the box is
    // ignored.
    if (state() != State::New)
        return;
    const QString number = m_repairOrder->text().trimmed();
    // The boxes are read first so that fields the order does not supply (完工时间, 应结算时间, clerk,
    // inspector, payment) keep what was typed. fillFromRepairOrder overwrites only the order's own
    // fields.
    Settlement s = settlementFromBoxes();
    if (number.isEmpty())
        return;
    // repairOrderToSettle refuses a blank number, an order another settlement already bills, or an
    // order that does not exist. On a refusal callService returns false and the boxes stay as they
    // were.
    if (!shell::callService(
            this, [&] { fillFromRepairOrder(s, repairOrderToSettle(shell::database(), number, noteNumber())); },
            {QMessageBox::Information, {}}))
        return;
    showBill(s);
    m_lookedUpPlate = s.plate;
    // The focus moves to 完工时间, the first date the order does not supply.
    m_completed->setFocus(Qt::OtherFocusReason);
}

void TEnterPayNoteForm::plateLookedUp(bool found)
{
    // After a plate lookup, the focus goes to the repair-order box only while it is editable,
    // which is only during a new settlement.
    if (found && !m_repairOrder->isReadOnly())
        m_repairOrder->setFocus(Qt::OtherFocusReason);
}

Settlement TEnterPayNoteForm::settlementFromBoxes() const
{
    Settlement s;
    s.number = noteNumber();
    s.repairOrder = m_repairOrder->text().trimmed();
    s.received = m_received->date();
    s.completed = m_completed->date();
    s.due = m_due->date();
    readVehicle(s);
    s.surchargeRate = parseRate(m_rate->text());
    s.payment = m_payment.kind();
    s.remark = m_remark->text();
    s.clerk = m_clerk->currentText();
    s.technician = m_technician;
    s.chiefInspector = m_inspector->currentText();
    s.customerSignature = m_customerSignature;
    // The lines come from the grid model, including any 工时费 typed by hand.
    s.lines = noteLinesOf(*m_lines);
    return s;
}

void TEnterPayNoteForm::checkNote()
{
    // The settlement's date, line and repair-order checks run before the base form's own number
    // checks.
    checkSettlement(settlementFromBoxes());
    checkNumbers();
}

void TEnterPayNoteForm::storeNote()
{
    // The mode tells saveSettlement whether this is a first save or a modification. The operator
    // supplies the department, the 制单员 and the rights the save checks.
    SettlementSaveOptions options;
    options.mode = mode();
    options.who = shell::currentOperator();
    saveSettlement(shell::database(), settlementFromBoxes(), options);
}

void TEnterPayNoteForm::printNote()
{
    // The check box chooses the printout with or without the labour-rate column.
    previewSettlement(this, noteNumber(), m_printRate->isChecked());
}

} // namespace workshop
