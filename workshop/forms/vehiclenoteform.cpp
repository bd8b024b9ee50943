/*
 * Builds the parts that the repair order and settlement entry forms share on top of NoteEntryForm.
 * The box builders bind boxes to columns of the header table. The line grid shows a LineModel that
 * the form hands in, and the surcharge and total under it are recomputed whenever the lines or the
 * rate change. Leaving the plate box looks the plate up once in the customer records, fills the
 * vehicle and owner boxes on a hit, and tells the derived form through plateLookedUp.
 * createTotalBoxes must run before createNoteLineGrid, which connects to the rate box.
 */
#include "workshop/forms/vehiclenoteform.h"
#include "customers/customerrecords.h"
#include "shell/core/linemodel.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "workshop/forms/materialpickerform.h"
#include "workshop/workshoperror.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace workshop {

namespace {

// The repair order and the settlement say the same things, each with its own noun.
notes::NoteKind vehicleNoteKind(const QString &noun, QMessageBox::Icon storeRefusal)
{
    using notes::NoteAction;
    notes::NoteKind k;
    k.title = noun + QStringLiteral("录入");
    k.modifyTitle = noun + QStringLiteral("修改");
    k.buttons = {{NoteAction::New, QStringLiteral("新增"), QStringLiteral("按下本按钮将新建%1!").arg(noun)},
                 {NoteAction::Print, QStringLiteral("打印"), QStringLiteral("按下本按钮将打印%1!").arg(noun)},
                 {NoteAction::DeleteLine, QStringLiteral("删除一行"), QStringLiteral("按下本按钮将删除一行维修单项目或材料。")},
                 {NoteAction::Save, QStringLiteral("保存"), QStringLiteral("按下本按钮将保存%1!").arg(noun)}};
    k.exitHint = QStringLiteral("按下本按钮将退出!");
    k.savedWhenIdle = false;
    k.linesEditedInPlace = true;
    k.gridStaysEnabled = true;
    k.deleteKey = true;
    k.newWhileOpen = QStringLiteral("您已经创建了一张新的%1,请先完成保存本单再进行新增!").arg(noun);
    k.saveWithoutNote = QStringLiteral("请先新建一张%1，填写完成项目后再保存!").arg(noun);
    // QString::arg fills every %1, so with the noun 托修单 this reads "托修单保存成功!现在可以打印托修单!!".
    k.saved = QStringLiteral("%1保存成功!现在可以打印%1!!").arg(noun);
    k.savedStatus = QStringLiteral("%1保存成功!现在可以继续输入其它%1!").arg(noun);
    k.printUnsaved = QStringLiteral("请先保存%1再按打印，谢谢合作！").arg(noun);
    k.printNothing = QStringLiteral("没有可以打印的%1，请查清楚！").arg(noun);
    k.noLinesToDelete = QStringLiteral("没有维修项目和材料可以删除,请查清楚!");
    k.lineDeleted = QStringLiteral("您已经删除一个托修项目及材料!");
    k.pickWithoutNote = QStringLiteral("请先创建一张新%1，然后再输入维修项目和材料费用!").arg(noun);
    // %1 is the noun, %2 the number the base fills in.
    k.notFound = {QStringLiteral("没有找到%1%2,该%1可能已经被删除!").arg(noun), QMessageBox::Warning};
    k.storeRefusal = storeRefusal;
    return k;
}

} // namespace

VehicleNoteForm::VehicleNoteForm(QWidget *parent, const QString &noun, const QString &table,
                                 QMessageBox::Icon storeRefusal)
    : NoteEntryForm(parent, vehicleNoteKind(noun, storeRefusal)), m_noun(noun), m_table(table)
{
    setStatusBarHint(QStringLiteral("操作提示信息显示栏。"));
}

QLineEdit *VehicleNoteForm::textBox(const QString &column)
{
    auto *box = new QLineEdit(this);
    // An empty column leaves the box unbound, so no column width limits it; the number, mileage
    // and total boxes are built this way.
    if (!column.isEmpty())
        shell::bindToColumn(box, m_table, column);
    return box;
}

QComboBox *VehicleNoteForm::staffBox(const QString &column)
{
    auto *box = new QComboBox(this);
    // Names not in the list can be typed, but NoInsert keeps typed names out of the drop-down.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (!column.isEmpty())
        shell::bindToColumn(box, m_table, column);
    return box;
}

void VehicleNoteForm::createNumberBox()
{
    m_number = textBox();
    // The number is read-only and is filled in by the base through setNumberBox, never typed.
    m_number->setReadOnly(true);
    setNumberBox(m_number);
}

void VehicleNoteForm::createPlateBox()
{
    m_plate = textBox(QStringLiteral("车牌号码"));
    shell::makeUpperCase(m_plate);
    // Entering the box puts in the operator's plate prefix, and leaving it runs the customer
    // look-up.
    shell::onEnter(m_plate, [this] { plateEntered(); });
    shell::onLeave(m_plate, [this] { plateLeft(); });
}

void VehicleNoteForm::createVehicleBoxes()
{
    m_model = textBox(QStringLiteral("车型"));
    m_colour = textBox(QStringLiteral("颜色"));
    m_vin = textBox(QStringLiteral("VIN码"));
    shell::checksVin(m_vin);
    m_engine = textBox(QStringLiteral("发动机号"));
    m_mileage = textBox();
    // The limit of 6 bytes plus digits only allows at most six digits, for example 999999.
    shell::limitGbkBytes(m_mileage, 6);
    shell::makeDigitsOnly(m_mileage);
    m_owner = textBox(QStringLiteral("托修单位"));
    m_contact = textBox(QStringLiteral("联系人"));
    m_phone = textBox(QStringLiteral("联系电话"));
    m_mobile = textBox(QStringLiteral("联系手机"));
    m_address = textBox(QStringLiteral("地址"));
    m_postcode = textBox(QStringLiteral("邮编"));
    m_fax = textBox(QStringLiteral("传真"));
}

void VehicleNoteForm::createTotalBoxes()
{
    m_rate = textBox();
    shell::limitGbkBytes(m_rate, 12);
    shell::makeDigitsOnly(m_rate);
    // The rate starts at "0", the same text that rateChanged puts back into an emptied box.
    m_rate->setText(QStringLiteral("0"));
    m_surcharge = textBox();
    // The surcharge and the total are only written by recomputeTotals.
    m_surcharge->setReadOnly(true);
    m_total = textBox();
    m_total->setReadOnly(true);
}

void VehicleNoteForm::createRemarkBox()
{
    m_remark = textBox(QStringLiteral("备注"));
}

void VehicleNoteForm::offerStaff(const QList<QComboBox *> &boxes)
{
    shell::callService(this, [&] {
        // The employee names are fetched once and given to every box.
        const QStringList staff = employeeNames(shell::database());
        for (QComboBox *box : boxes) {
            box->addItems(staff);
            // addItems makes the first name current, so the edit text is cleared to leave no one
            // preselected.
            box->setEditText(QString());
        }
    });
}

void VehicleNoteForm::placeTotals(QGridLayout *bottom)
{
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(m_rate);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), this));
    auto *rateLabel = new QLabel(QStringLiteral("附加费率"), this);
    rateLabel->setBuddy(m_rate);
    bottom->addWidget(rateLabel, 0, 0);
    bottom->addLayout(rateRow, 0, 1);
    place(bottom, 0, 2, QStringLiteral("材料附加管理费"), m_surcharge);
    place(bottom, 0, 4, QStringLiteral("整单金额合计"), m_total);
}

void VehicleNoteForm::createNoteLineGrid(shell::LineModel *lines, bool withLabourRate)
{
    m_lines = lines;
    // The form becomes the model's parent, and so its owner.
    m_lines->setParent(this);
    shell::DataGrid *grid = createLineGrid(QStringLiteral("维修项目和材料"));
    grid->setModel(m_lines);
    setUpNoteLineGrid(grid, withLabourRate);
    setHint(grid, QStringLiteral("双击表格选择维修项目和材料!"));
    // Each line change recomputes the totals. Rate edits go through rateChanged, so an emptied
    // rate box is reset before anything is computed.
    connect(m_lines, &shell::LineModel::linesChanged, this, &VehicleNoteForm::recomputeTotals);
    connect(m_rate, &QLineEdit::textChanged, this, &VehicleNoteForm::rateChanged);
    // Computed once here, so the boxes show values before any line is added.
    recomputeTotals();
}

QString VehicleNoteForm::surchargeText() const
{
    return m_surcharge->text();
}

QString VehicleNoteForm::totalText() const
{
    return m_total->text();
}

QString VehicleNoteForm::platePrefix() const
{
    return shell::currentOperator().platePrefix;
}

void VehicleNoteForm::clearVehicleBoxes()
{
    for (QLineEdit *box : {m_plate, m_model, m_colour, m_vin, m_engine, m_owner, m_contact, m_phone, m_mobile,
                           m_address, m_postcode, m_fax, m_remark})
        box->clear();
    // Mileage goes back to "0", not blank. The rate box is not touched here and keeps its value.
    m_mileage->setText(QStringLiteral("0"));
    m_lines->clear();
    // Forgetting the looked-up plate means the same plate on the next note is looked up again.
    m_lookedUpPlate.clear();
}

void VehicleNoteForm::showVehicle(const NoteVehicle &v)
{
    m_plate->setText(v.plate);
    m_model->setText(v.model);
    m_colour->setText(v.colour);
    m_vin->setText(v.vin);
    m_engine->setText(v.engineNo);
    m_mileage->setText(QString::number(v.mileage));
    m_owner->setText(v.owner);
    m_contact->setText(v.contact);
    m_phone->setText(v.phone);
    m_mobile->setText(v.mobile);
    m_address->setText(v.address);
    m_postcode->setText(v.postcode);
    m_fax->setText(v.fax);
}

void VehicleNoteForm::readVehicle(NoteVehicle &v) const
{
    v.plate = m_plate->text().trimmed();
    v.model = m_model->text();
    v.colour = m_colour->text();
    v.vin = m_vin->text();
    v.engineNo = m_engine->text();
    // Empty or non-numeric mileage becomes 0 here; checkNumbers is what refuses such text before a
    // save.
    v.mileage = m_mileage->text().trimmed().toInt();
    v.owner = m_owner->text();
    v.contact = m_contact->text();
    v.phone = m_phone->text();
    v.mobile = m_mobile->text();
    v.address = m_address->text();
    v.postcode = m_postcode->text();
    v.fax = m_fax->text();
}

void VehicleNoteForm::fillFromRecord(const customers::VehicleOwner &found)
{
    m_model->setText(found.model);
    m_colour->setText(found.colour);
    m_vin->setText(found.vin);
    m_engine->setText(found.engineNo);
    m_mileage->setText(QString::number(found.mileage));
    m_owner->setText(found.owner);
    m_contact->setText(found.contact);
    m_phone->setText(found.phone);
    m_mobile->setText(found.mobile);
    m_address->setText(found.address);
    m_postcode->setText(found.postcode);
    m_fax->setText(found.fax);
}

void VehicleNoteForm::plateLeft()
{
    const QString plate = m_plate->text().trimmed();
    // Only a typed plate is looked up, and only once: a second look-up would overwrite
    // what the clerk has corrected in the owner and vehicle boxes since.
    if (!isOpen() || plate.isEmpty() || plate == platePrefix() || plate == m_lookedUpPlate)
        return;
    // The plate is remembered before the call, so a failing look-up is not repeated on each leave
    // until the plate changes.
    m_lookedUpPlate = plate;
    std::optional<customers::VehicleOwner> found;
    if (!shell::callService(this, [&] { found = customers::findByPlate(shell::database(), plate); }))
        return;
    if (!found) {
        shell::Messages::info(this, QStringLiteral("该车辆信息还没有录入过,请录入详细客户信息!谢谢!"));
        // For an unknown plate the derived form is told, and the cursor moves to the model box so
        // the details can be typed.
        plateLookedUp(false);
        m_model->setFocus(Qt::OtherFocusReason);
        return;
    }
    // On a hit the vehicle and owner boxes are overwritten; the plate box keeps what was typed.
    fillFromRecord(*found);
    plateLookedUp(true);
}

void VehicleNoteForm::plateEntered()
{
    // The prefix goes only into an empty box: a typed plate stays when the clerk clicks back.
    if (m_plate->text().isEmpty())
        m_plate->setText(platePrefix());
}

void VehicleNoteForm::rateChanged()
{
    if (m_rate->text().isEmpty()) {
        // 0 selected, so the next digit typed replaces it; comes back here once more.
        m_rate->setText(QStringLiteral("0"));
        m_rate->selectAll();
        return;
    }
    recomputeTotals();
}

void VehicleNoteForm::recomputeTotals()
{
    const NoteTotals t = noteTotals(noteLinesOf(*m_lines), parseRate(m_rate->text()));
    m_surcharge->setText(t.surcharge.toString2());
    m_total->setText(t.total.toString2());
}

void VehicleNoteForm::prepareSave()
{
    // Leaving the plate box runs a pending look-up; leaving the grid posts its cell.
    m_remark->setFocus(Qt::OtherFocusReason);
    // Called directly as well, because the focus may not have been in the plate box; the
    // remembered plate keeps this from running a second look-up.
    plateLeft();
    // Totals are recomputed so that they include the cell just posted.
    recomputeTotals();
}

void VehicleNoteForm::checkNumbers() const
{
    bool ok = true;
    // An empty mileage passes. Text such as "12.5" fails toInt and is refused, naming the mileage
    // box.
    if (const QString mileage = m_mileage->text().trimmed(); !mileage.isEmpty())
        mileage.toInt(&ok);
    if (!ok)
        throw WorkshopError(QStringLiteral("接车里程必须是整数,请重新输入!"), QStringLiteral("接车里程"));
    // Through the UI the rate box is never left empty, since rateChanged puts "0" back into it.
    parseRate(m_rate->text(), &ok);
    if (!ok)
        throw WorkshopError(QStringLiteral("附加费率必须是数字,请重新输入!"), QStringLiteral("附加费率"));
}

void VehicleNoteForm::showPicker(bool)
{
    auto *picker = new TListInforToProNoteForm(this);
    // The tag is the noun with "录入", for example "托修单录入", which the picker's targets key on.
    picker->setCallerTag(m_noun + QStringLiteral("录入"));
    // The warehouse is the current operator's department.
    picker->setWarehouse(shell::currentOperator().department);
    picker->setNoteNumber(noteNumber());
    shell::runModal(picker);
}

void VehicleNoteForm::receiveLine(const NoteLine &line)
{
    // The line is appended at the end and made the current row of the grid.
    const int row = m_lines->appendLine(line.toMap());
    lineGrid()->setCurrentRow(row);
}

} // namespace workshop
