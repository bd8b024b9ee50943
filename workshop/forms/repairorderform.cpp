/*
 * Builds the repair order (托修单) entry form on the shared frame. The constructor creates the boxes
 * in Tab order, lays them out above and below the line grid, chains Enter through them and ends
 * idle. The hooks map the note life onto repair order service calls: beginRepairOrder reserves a
 * number, loadRepairOrder fills the boxes, checkRepairOrder and saveRepairOrder take the
 * RepairOrder that orderFromBoxes builds, and abandonRepairOrder drops an unsaved note.
 * m_newCustomer follows the outcome of the plate look-up.
 */
#include "workshop/forms/repairorderform.h"
#include "shell/core/linemodel.h"
#include "shell/common/database.h"
#include "shell/common/datebox.h"
#include "shell/common/enterchain.h"
#include "shell/common/operatorcontext.h"
#include "store/displayformat.h"
#include "workshop/forms/notepreview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace workshop {

namespace {
// The number of days from today to the default expected completion date.
constexpr int kCompletionDays = 3;
} // namespace

TEnterProduNoteForm::TEnterProduNoteForm(QWidget *parent)
    : VehicleNoteForm(parent, QStringLiteral("托修单"), QStringLiteral("托修单主表"), QMessageBox::Warning)
{
    resize(980, 700);

    createNumberBox();
    createPlateBox();
    m_received = new shell::DateBox(shell::DateBox::Single, 0, this);
    // Left empty, the expected completion takes today plus three days.
    m_expected = new shell::DateBox(shell::DateBox::From, -kCompletionDays, this);
    createVehicleBoxes();
    m_status = staffBox(QStringLiteral("车辆状态"));
    m_status->addItems(vehicleStatusWords());
    m_inspection = textBox(QStringLiteral("接车前检查"));
    m_boardState = new QComboBox(this);
    // Only the board states that can be set by hand are offered.
    m_boardState->addItems(settableBoardStateWords());
    createTotalBoxes();
    // An optional date, so the next service date may be left empty; storeNote passes it only when
    // it is valid.
    m_nextService = new shell::DateBox(shell::DateBox::Optional, 0, this);
    createRemarkBox();
    m_adviser = staffBox(QStringLiteral("业务接待"));
    m_technician = staffBox(QStringLiteral("维修技师"));
    m_inspector = staffBox(QStringLiteral("质检员"));
    m_signature = textBox(QStringLiteral("客户名"));

    auto *top = new QGridLayout(above());
    top->setContentsMargins(0, 0, 0, 0);
    place(top, 0, 0, QStringLiteral("托修单号："), m_number);
    place(top, 0, 2, QStringLiteral("车牌号码"), m_plate);
    place(top, 0, 4, QStringLiteral("接车时间"), m_received);
    place(top, 0, 6, QStringLiteral("预计完工时间"), m_expected);
    place(top, 0, 8, QStringLiteral("看板状态"), m_boardState);
    place(top, 1, 0, QStringLiteral("车型"), m_model);
    place(top, 1, 2, QStringLiteral("颜色"), m_colour);
    place(top, 1, 4, QStringLiteral("VIN码"), m_vin);
    place(top, 1, 6, QStringLiteral("发动机码"), m_engine);
    place(top, 2, 0, QStringLiteral("接车里程"), m_mileage);
    place(top, 2, 2, QStringLiteral("车主"), m_owner);
    place(top, 2, 4, QStringLiteral("联系人"), m_contact);
    place(top, 2, 6, QStringLiteral("联系电话"), m_phone);
    place(top, 3, 0, QStringLiteral("手机"), m_mobile);
    place(top, 3, 2, QStringLiteral("地址"), m_address, 3);
    place(top, 3, 6, QStringLiteral("邮编"), m_postcode);
    place(top, 4, 0, QStringLiteral("传真"), m_fax);
    place(top, 4, 2, QStringLiteral("车辆状态"), m_status);
    place(top, 4, 4, QStringLiteral("接车前检查："), m_inspection, 3);

    // No labour rate here: the grid omits 工时单价, and the line fields are built without it to match.
    createNoteLineGrid(new shell::LineModel(noteLineFields(false)), false);

    auto *bottom = new QGridLayout(below());
    bottom->setContentsMargins(0, 0, 0, 0);
    placeTotals(bottom);
    place(bottom, 0, 6, QStringLiteral("下次保养时间"), m_nextService);
    place(bottom, 1, 0, QStringLiteral("备注："), m_remark, 7);
    place(bottom, 2, 0, QStringLiteral("业务接待"), m_adviser);
    place(bottom, 2, 2, QStringLiteral("维修技师"), m_technician);
    place(bottom, 2, 4, QStringLiteral("质检员"), m_inspector);
    place(bottom, 2, 6, QStringLiteral("客户签名"), m_signature);

    // Enter walks these boxes in order and ends at the save button; two separate chains follow for
    // the plate box and the next service date.
    setEnterChain({m_received, m_expected, m_model, m_colour, m_vin, m_engine, m_mileage, m_owner, m_contact, m_phone,
                   m_mobile, m_address, m_postcode, m_fax, m_inspection, m_rate, m_remark},
                  saveButton());
    (new shell::EnterChain(this))->setChain({m_plate}, m_colour);
    (new shell::EnterChain(this))->setChain({m_nextService}, m_model);

    // Initial dates for the first display: received today and expected three days later.
    // clearBoxes sets them again for each new note.
    m_received->setDate(QDate::currentDate());
    m_expected->setDate(QDate::currentDate().addDays(kCompletionDays));
    offerStaff({m_adviser, m_technician, m_inspector});
    showIdle();
}

void TEnterProduNoteForm::clearBoxes()
{
    clearVehicleBoxes();
    m_inspection->clear();
    m_signature->clear();
    // A new note's adviser defaults to the operator's name, while the technician and inspector
    // start empty.
    m_adviser->setEditText(shell::currentOperator().name);
    m_technician->setEditText(QString());
    m_inspector->setEditText(QString());
    m_received->setDate(QDate::currentDate());
    m_expected->setDate(QDate::currentDate().addDays(kCompletionDays));
    // A new note starts in the awaiting-dispatch board state.
    m_boardState->setCurrentText(boardStateWord(BoardState::AwaitingDispatch));
}

QString TEnterProduNoteForm::beginNote()
{
    return beginRepairOrder(shell::database(), shell::currentOperator().department);
}

void TEnterProduNoteForm::noteBegun()
{
    // A new note counts as a known customer until a plate look-up finds no record.
    m_newCustomer = false;
    // The prefix is written here before focus arrives; plateEntered would not replace a box that
    // is already filled.
    m_plate->setText(platePrefix());
    m_plate->setFocus(Qt::OtherFocusReason);
}

void TEnterProduNoteForm::abandonNote(const QString &number)
{
    abandonRepairOrder(shell::database(), number);
}

bool TEnterProduNoteForm::showSavedNote(const QString &number)
{
    const std::optional<RepairOrder> order = loadRepairOrder(shell::database(), number);
    if (!order)
        return false;
    showOrder(*order);
    m_newCustomer = false;
    // Remembering the order's plate stops leaving the plate box from triggering a look-up that
    // would overwrite the loaded owner details.
    m_lookedUpPlate = order->plate;
    return true;
}

void TEnterProduNoteForm::showOrder(const RepairOrder &o)
{
    showVehicle(o);
    m_received->setDate(o.received);
    m_expected->setDate(o.expectedCompletion);
    m_status->setEditText(o.status);
    // An order without a board state shows as awaiting dispatch.
    m_boardState->setCurrentText(boardStateWord(o.boardState.value_or(BoardState::AwaitingDispatch)));
    m_inspection->setText(o.inspection);
    // The stored rate is written back through the ###.## mask; the rate box's textChanged then
    // recomputes the totals.
    m_rate->setText(store::formatNumber(o.surchargeRate, QStringLiteral("###.##")));
    m_remark->setText(o.remark);
    m_adviser->setEditText(o.adviser);
    m_technician->setEditText(o.technician);
    m_inspector->setEditText(o.inspector);
    m_signature->setText(o.customerSignature);
    setNoteLines(*m_lines, o.lines);
}

void TEnterProduNoteForm::plateLookedUp(bool found)
{
    // Not found marks a new customer; when found, focus skips past the filled boxes to the
    // inspection box.
    m_newCustomer = !found;
    if (found)
        m_inspection->setFocus(Qt::OtherFocusReason);
}

RepairOrder TEnterProduNoteForm::orderFromBoxes() const
{
    RepairOrder o;
    o.number = noteNumber();
    o.department = shell::currentOperator().department;
    o.received = m_received->date();
    o.expectedCompletion = m_expected->date();
    readVehicle(o);
    o.inspection = m_inspection->text();
    // The rate is read the same way recomputeTotals reads it, so the saved rate matches the totals
    // shown.
    o.surchargeRate = parseRate(m_rate->text());
    o.status = m_status->currentText();
    o.boardState = boardStateFromWord(m_boardState->currentText());
    o.remark = m_remark->text();
    o.adviser = m_adviser->currentText();
    o.technician = m_technician->currentText();
    o.inspector = m_inspector->currentText();
    o.customerSignature = m_signature->text();
    o.lines = noteLinesOf(*m_lines);
    return o;
}

void TEnterProduNoteForm::checkNote()
{
    checkRepairOrder(orderFromBoxes());
    checkNumbers();
}

void TEnterProduNoteForm::storeNote()
{
    SaveOptions options;
    options.mode = mode();
    options.who = shell::currentOperator();
    // Only a valid date is passed; otherwise options.nextServiceDate stays unset.
    if (m_nextService->date().isValid())
        options.nextServiceDate = m_nextService->date();
    saveRepairOrder(shell::database(), orderFromBoxes(), options);
}

void TEnterProduNoteForm::printNote()
{
    // Opens the preview for the number in the number box; saveClicked and printClicked have
    // already required a saved note.
    previewRepairOrder(this, noteNumber());
}

} // namespace workshop
