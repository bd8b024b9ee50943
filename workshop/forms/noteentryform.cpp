/*
 * Implements the frame that both note entry forms are built on. Builder methods make the boxes a
 * derived form places in its own layout. createLineGrid and createButtons wire up the grid, the
 * buttons and the event filter, and showEmpty ends construction with input disabled. Two flags
 * drive the note's life: newClicked or openForModification set m_editing and a successful save
 * clears it, while m_saved gates printing and leaving. Each handler calls the derived form's pure
 * hooks (beginNote, checkNote, storeNote, printNote, abandonNote) and turns WorkshopError,
 * store::RuleError and store::DbError into message boxes. When a refusal names a box, focus moves
 * to that box.
 */
#include "workshop/forms/noteentryform.h"
#include "shell/common/modal.h"
#include "workshop/forms/materialpickerform.h"
#include "workshop/workshoperror.h"
#include "customers/customerrecords.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/gridview.h"
#include "notes/linemodel.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/textrules.h"
#include "store/displayformat.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace workshop {

// The title is the noun followed by 录入; openForModification later replaces it with the noun
// followed by 修改.
NoteEntryForm::NoteEntryForm(QWidget *parent, const QString &noun, const QString &table)
    : FunctionForm(parent, noun + QStringLiteral("录入")), m_noun(noun), m_table(table)
{
}

// Every box is a child of the form. An empty column leaves the box unbound, as with the number,
// mileage and rate boxes, which the form fills and reads itself.
QLineEdit *NoteEntryForm::textBox(const QString &column)
{
    auto *box = new QLineEdit(this);
    if (!column.isEmpty())
        shell::bindToColumn(box, m_table, column);
    return box;
}

QComboBox *NoteEntryForm::staffBox(const QString &column)
{
    auto *box = new QComboBox(this);
    // Editable, so a name that is not in the list can be typed; NoInsert keeps typed names out of
    // the list, which holds only what offerStaff and the form add.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    if (!column.isEmpty())
        shell::bindToColumn(box, m_table, column);
    return box;
}

void NoteEntryForm::createNumberBox()
{
    // Unbound and read-only: newClicked writes the number reserved by beginNote here, and
    // noteNumber reads it back.
    m_number = textBox();
    m_number->setReadOnly(true);
}

void NoteEntryForm::createPlateBox()
{
    m_plate = textBox(QStringLiteral("车牌号码"));
    shell::makeUpperCase(m_plate);
}

void NoteEntryForm::createVehicleBoxes()
{
    m_model = textBox(QStringLiteral("车型"));
    m_colour = textBox(QStringLiteral("颜色"));
    m_vin = textBox(QStringLiteral("VIN码"));
    m_engine = textBox(QStringLiteral("发动机号"));
    // Mileage is unbound: at most 6 GBK bytes, digits only, and readVehicle converts it to an int
    // itself.
    m_mileage = textBox();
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

void NoteEntryForm::createTotalBoxes()
{
    // The rate starts at 0, so recomputeTotals always has text to parse; rateChanged puts the 0
    // back whenever the box is emptied.
    m_rate = textBox();
    shell::limitGbkBytes(m_rate, 12);
    shell::makeDigitsOnly(m_rate);
    m_rate->setText(QStringLiteral("0"));
    m_surcharge = textBox();
    // The surcharge and total boxes are outputs only, written by recomputeTotals.
    m_surcharge->setReadOnly(true);
    m_total = textBox();
    m_total->setReadOnly(true);
}

void NoteEntryForm::createRemarkBox()
{
    m_remark = textBox(QStringLiteral("备注"));
}

void NoteEntryForm::offerStaff(const QList<QComboBox *> &boxes)
{
    try {
        // One read serves every box. If it throws, the error is shown and no names are added, but
        // the form stays usable.
        const QStringList staff = employeeNames(shell::database());
        for (QComboBox *box : boxes) {
            box->addItems(staff);
            // Adding items to an empty combo selects the first one; clearing the edit text leaves
            // the box blank until the clerk picks a name.
            box->setEditText(QString());
        }
    } catch (const store::DbError &e) {
        shell::Messages::error(this, e.message());
    }
}

void NoteEntryForm::place(QGridLayout *grid, int row, int column, const QString &text, QWidget *box, int span)
{
    auto *label = new QLabel(text, this);
    // The buddy link is what boxNamed follows to find a box from its label text.
    label->setBuddy(box);
    grid->addWidget(label, row, column);
    // The box goes one column right of its label, so callers step columns by two; for example,
    // place(top, 0, 2, …) puts the label in column 2 and the box in column 3.
    grid->addWidget(box, row, column + 1, 1, span);
}

void NoteEntryForm::placeTotals(QGridLayout *bottom)
{
    // The rate box and its % sign share cell (0,1), so the label is added by hand with m_rate as
    // its buddy instead of through place; boxNamed can still reach the rate box.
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

void NoteEntryForm::createLineGrid(QVBoxLayout *layout, notes::LineModel *lines, bool withLabourRate)
{
    m_lines = lines;
    // The form takes ownership of the model, so the model lives as long as the form.
    m_lines->setParent(this);
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("维修项目和材料"));
    m_grid->setModel(m_lines);
    // setUpNoteLineGrid sets the columns and footers; withLabourRate adds the 工时单价 column.
    setUpNoteLineGrid(m_grid, withLabourRate);
    layout->addWidget(m_grid, 1);
}

void NoteEntryForm::createButtons()
{
    m_new = addButton(QStringLiteral("新增"), QStringLiteral("按下本按钮将新建%1!").arg(m_noun));
    m_print = addButton(QStringLiteral("打印"), QStringLiteral("按下本按钮将打印%1!").arg(m_noun));
    m_deleteLine = addButton(QStringLiteral("删除一行"), QStringLiteral("按下本按钮将删除一行维修单项目或材料。"));
    m_save = addButton(QStringLiteral("保存"), QStringLiteral("按下本按钮将保存%1!").arg(m_noun));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setHint(m_grid, QStringLiteral("双击表格选择维修项目和材料!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏。"));

    connect(m_new, &QPushButton::clicked, this, &NoteEntryForm::newClicked);
    connect(m_print, &QPushButton::clicked, this, &NoteEntryForm::printClicked);
    connect(m_deleteLine, &QPushButton::clicked, this, &NoteEntryForm::deleteLineClicked);
    connect(m_save, &QPushButton::clicked, this, &NoteEntryForm::saveClicked);
    // Every linesChanged signal refreshes the surcharge and total boxes.
    connect(m_lines, &notes::LineModel::linesChanged, this, &NoteEntryForm::recomputeTotals);
    connect(m_rate, &QLineEdit::textChanged, this, &NoteEntryForm::rateChanged);
    // A double-click anywhere in the grid, on a row or below the last one, opens the picker.
    connect(m_grid->view(), &QAbstractItemView::doubleClicked, this, &NoteEntryForm::openPicker);
    // The viewport receives double-clicks below the last row, the view receives the Delete key,
    // and the plate box receives focus in and out; eventFilter tells them apart.
    m_grid->view()->viewport()->installEventFilter(this);
    m_grid->view()->installEventFilter(this);
    m_plate->installEventFilter(this);
}

void NoteEntryForm::showEmpty()
{
    // Fills the surcharge and total boxes for the initial rate of 0, then disables input until 新增
    // or a modification opens a note.
    recomputeTotals();
    setInputEnabled(false);
}

QString NoteEntryForm::noteNumber() const
{
    return m_number->text();
}

QString NoteEntryForm::surchargeText() const
{
    return m_surcharge->text();
}

QString NoteEntryForm::totalText() const
{
    return m_total->text();
}

QString NoteEntryForm::platePrefix() const
{
    // plateEntered writes this prefix into an empty plate box, and plateLeft treats a box holding
    // only the prefix as nothing typed.
    return shell::currentOperator().platePrefix;
}

void NoteEntryForm::setInputEnabled(bool enabled)
{
    m_input->setEnabled(enabled);
    m_bottom->setEnabled(enabled);
    m_grid->setReadOnly(!enabled);
    // A double-click opens the picker; cells are edited by typing into them.
    if (enabled)
        m_grid->view()->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                        | QAbstractItemView::SelectedClicked);
    // 新增 and 打印 stay enabled in both states; their handlers check m_editing and m_saved instead.
    m_deleteLine->setEnabled(enabled);
    m_save->setEnabled(enabled);
}

void NoteEntryForm::clearVehicleBoxes()
{
    // The number, rate, totals and staff boxes are left alone here; a derived clearBoxes resets
    // its own boxes after calling this.
    for (QLineEdit *box : {m_plate, m_model, m_colour, m_vin, m_engine, m_owner, m_contact, m_phone, m_mobile,
                           m_address, m_postcode, m_fax, m_remark})
        box->clear();
    // Mileage goes back to 0 rather than to empty.
    m_mileage->setText(QStringLiteral("0"));
    m_lines->clear();
}

void NoteEntryForm::clearBoxes()
{
    clearVehicleBoxes();
}

void NoteEntryForm::showVehicle(const NoteVehicle &v)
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

void NoteEntryForm::readVehicle(NoteVehicle &v) const
{
    // Only the plate and the mileage are trimmed. Mileage text that is not an integer converts to
    // 0, and checkNumbers rejects such text before a save.
    v.plate = m_plate->text().trimmed();
    v.model = m_model->text();
    v.colour = m_colour->text();
    v.vin = m_vin->text();
    v.engineNo = m_engine->text();
    v.mileage = m_mileage->text().trimmed().toInt();
    v.owner = m_owner->text();
    v.contact = m_contact->text();
    v.phone = m_phone->text();
    v.mobile = m_mobile->text();
    v.address = m_address->text();
    v.postcode = m_postcode->text();
    v.fax = m_fax->text();
}

// Unlike showVehicle, this leaves the plate box alone, so the plate the record was found by stays
// exactly as typed.
void NoteEntryForm::fillFromRecord(const customers::VehicleOwner &found)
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

// One trailing full-width colon is dropped before comparing, so the label 托修单号： matches 托修单号.
// Labels without a buddy are skipped, and the first match findChildren returns wins.
QWidget *NoteEntryForm::boxNamed(const QString &label) const
{
    if (label.isEmpty())
        return nullptr;
    for (const QLabel *l : findChildren<QLabel *>()) {
        QString text = l->text();
        if (text.endsWith(QStringLiteral("：")))
            text.chop(1);
        if (l->buddy() && text == label)
            return l->buddy();
    }
    return nullptr;
}

void NoteEntryForm::refuse(const WorkshopError &e)
{
    shell::Messages::info(this, e.message(), e.messageCaption());
    // Focus moves only when the error names a box this form has; otherwise only the message is
    // shown.
    if (QWidget *box = boxNamed(e.box()))
        box->setFocus(Qt::OtherFocusReason);
}

void NoteEntryForm::saveRefused(const WorkshopError &e)
{
    // Service refusals at save arrive here, so a derived form can override the reaction without
    // changing refuse().
    refuse(e);
}

void NoteEntryForm::newClicked()
{
    // A second 新增 while a note is open is refused, so the open note's number is neither replaced
    // nor abandoned.
    if (m_editing) {
        shell::Messages::info(this, QStringLiteral("您已经创建了一张新的%1,请先完成保存本单再进行新增!").arg(m_noun));
        return;
    }
    QString number;
    try {
        // The number is reserved before any flag or box changes, so a failure leaves the form
        // exactly as it was.
        number = beginNote();
    } catch (const WorkshopError &e) {
        shell::Messages::warning(this, e.message());
        return;
    } catch (const store::DbError &e) {
        shell::Messages::error(this, e.message());
        return;
    }
    m_editing = true;
    m_saved = false;
    // Clearing the remembered plate makes sure the first plate typed on the new note is looked up.
    m_lookedUpPlate.clear();
    setInputEnabled(true);
    clearBoxes();
    m_number->setText(number);
    // Runs last, so the form's hook sees cleared boxes with the number already shown.
    noteBegun();
}

bool NoteEntryForm::openForModification(const QString &number)
{
    // Set before loading and never reset here; canLeave abandons only notes in New mode, so
    // leaving a modification keeps its saved record.
    m_mode = SaveMode::Modify;
    setTitle(m_noun + QStringLiteral("修改"));
    // With 新增 hidden, newClicked cannot run in a modification form.
    m_new->hide();
    std::optional<QString> plate;
    try {
        plate = showSavedNote(number);
    } catch (const store::DbError &e) {
        shell::Messages::error(this, e.message());
        return false;
    }
    // An empty optional means no saved note has this number; the form stays disabled and the
    // caller gets false after the warning.
    if (!plate) {
        shell::Messages::warning(this, QStringLiteral("没有找到%1%2,该%1可能已经被删除!").arg(m_noun, number));
        return false;
    }
    m_editing = true;
    m_saved = false;
    // Remembering the loaded plate stops plateLeft from looking it up again and overwriting the
    // note's owner details with the customer record.
    m_lookedUpPlate = *plate;
    setInputEnabled(true);
    return true;
}

void NoteEntryForm::plateLeft()
{
    const QString plate = m_plate->text().trimmed();
    // Only a typed plate is looked up, and only once: a second look-up would overwrite
    // what the clerk has corrected in the owner and vehicle boxes since.
    if (!m_editing || plate.isEmpty() || plate == platePrefix() || plate == m_lookedUpPlate)
        return;
    // Recorded before the query runs, so a failed or fruitless look-up is not repeated for the
    // same plate either.
    m_lookedUpPlate = plate;
    std::optional<customers::VehicleOwner> found;
    try {
        found = customers::findByPlate(shell::database(), plate);
    } catch (const store::DbError &e) {
        shell::Messages::error(this, e.message());
        return;
    }
    if (!found) {
        // Not found: the clerk is asked to enter the customer details, and focus goes to the model
        // box.
        shell::Messages::info(this, QStringLiteral("该车辆信息还没有录入过,请录入详细客户信息!谢谢!"));
        plateLookedUp(false);
        m_model->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Found: the record fills the vehicle and owner boxes, then the form's hook decides where
    // focus goes.
    fillFromRecord(*found);
    plateLookedUp(true);
}

void NoteEntryForm::plateEntered()
{
    // The prefix goes only into an empty box: a typed plate stays when the clerk clicks back.
    if (m_plate->text().isEmpty())
        m_plate->setText(platePrefix());
}

void NoteEntryForm::rateChanged()
{
    if (m_rate->text().isEmpty()) {
        // 0 selected, so the next digit typed replaces it; comes back here once more.
        m_rate->setText(QStringLiteral("0"));
        m_rate->selectAll();
        return;
    }
    recomputeTotals();
}

void NoteEntryForm::recomputeTotals()
{
    // Both values come from noteTotals over the grid's current lines and the rate as parseRate
    // reads it.
    const NoteTotals t = noteTotals(noteLinesOf(*m_lines), parseRate(m_rate->text()));
    m_surcharge->setText(t.surcharge.toString2());
    m_total->setText(t.total.toString2());
}

bool NoteEntryForm::checkNumbers()
{
    bool ok = true;
    // An empty mileage passes, because ok stays true, and it reads as 0; otherwise the text must
    // parse as an int. For example, "120" passes and "12a" fails.
    if (const QString mileage = m_mileage->text().trimmed(); !mileage.isEmpty())
        mileage.toInt(&ok);
    if (!ok) {
        shell::Messages::info(this, QStringLiteral("接车里程必须是整数,请重新输入!"));
        m_mileage->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The rate must parse as well; if it does not, focus goes to the rate box.
    parseRate(m_rate->text(), &ok);
    if (!ok) {
        shell::Messages::info(this, QStringLiteral("附加费率必须是数字,请重新输入!"));
        m_rate->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void NoteEntryForm::saveClicked()
{
    if (!m_editing) {
        shell::Messages::info(this, QStringLiteral("请先新建一张%1，填写完成项目后再保存!").arg(m_noun));
        return;
    }
    // Leaving the plate box runs a pending look-up first; leaving the grid posts its cell.
    m_remark->setFocus(Qt::OtherFocusReason);
    // Also called directly, because leaving a box the focus was not in sends no FocusOut; the
    // m_lookedUpPlate guard keeps a second call from querying again.
    plateLeft();
    try {
        // checkNote throws a WorkshopError that names the faulty box; refuse shows the message and
        // focuses that box.
        checkNote();
    } catch (const WorkshopError &e) {
        refuse(e);
        return;
    }
    if (!checkNumbers())
        return;
    // Recomputed right before storing, so the totals shown match the lines being saved.
    recomputeTotals();
    // Read before storeNote runs; noteSaved reports this number.
    const QString number = m_number->text();
    try {
        storeNote();
    } catch (const WorkshopError &e) {
        saveRefused(e);
        return;
    } catch (const store::RuleError &e) {
        // A store rule violation becomes a WorkshopError whose box is the violated field, so it
        // takes the same refusal path as the form's own checks.
        saveRefused(WorkshopError(e.message(), e.field()));
        return;
    } catch (const store::DbError &e) {
        shell::Messages::error(this, e.message());
        // A database error can name a field too; focus moves there if a box carries that label.
        if (QWidget *box = boxNamed(e.field()))
            box->setFocus(Qt::OtherFocusReason);
        return;
    }
    // These run only after storeNote returns without throwing: the note counts as saved, editing
    // ends, input is disabled until the next 新增, and 打印 now passes its check.
    m_saved = true;
    m_editing = false;
    setInputEnabled(false);
    shell::Messages::info(this, QStringLiteral("%1保存成功!现在可以打印%1!!").arg(m_noun));
    showStatus(QStringLiteral("%1保存成功!现在可以继续输入其它%1!").arg(m_noun));
    emit noteSaved(number);
}

void NoteEntryForm::printClicked()
{
    // m_saved is set only by a successful save, and both newClicked and openForModification clear
    // it again.
    if (!m_saved) {
        shell::Messages::info(this, QStringLiteral("请先保存%1再按打印，谢谢合作！").arg(m_noun));
        return;
    }
    if (m_number->text().isEmpty()) {
        shell::Messages::info(this, QStringLiteral("没有可以打印的%1，请查清楚！").arg(m_noun));
        return;
    }
    try {
        printNote();
    } catch (const WorkshopError &e) {
        shell::Messages::info(this, e.message());
    } catch (const store::DbError &e) {
        shell::Messages::error(this, e.message());
    }
}

void NoteEntryForm::deleteLineClicked()
{
    // Outside editing, neither the button nor the Delete key does anything.
    if (!m_editing)
        return;
    if (m_lines->lineCount() == 0) {
        shell::Messages::info(this, QStringLiteral("没有维修项目和材料可以删除,请查清楚!"));
        return;
    }
    const int row = m_grid->currentRow();
    // With no current row, the last line is removed; for example, three lines and no selection
    // remove row 2.
    m_lines->removeLine(row >= 0 ? row : m_lines->lineCount() - 1);
    showStatus(QStringLiteral("您已经删除一个托修项目及材料!"));
}

void NoteEntryForm::openPicker()
{
    if (!m_editing) {
        shell::Messages::info(this, QStringLiteral("请先创建一张新%1，然后再输入维修项目和材料费用!").arg(m_noun));
        return;
    }
    // The picker is parented to this form and appends lines back through receiveLine, the
    // NoteLineReceiver hook.
    auto *picker = new TListInforToProNoteForm(this);
    picker->setCallerTag(m_noun + QStringLiteral("录入"));
    picker->setWarehouse(shell::currentOperator().department);
    picker->setNoteNumber(m_number->text());
    shell::runModal(picker);
}

void NoteEntryForm::receiveLine(const NoteLine &line)
{
    const int row = m_lines->appendLine(line.toMap());
    // The new row becomes current, so a Delete right after it removes that line.
    m_grid->setCurrentRow(row);
}

bool NoteEntryForm::canLeave()
{
    // The question is skipped only when m_saved is set.
    if (m_saved)
        return true;
    if (!shell::Messages::question(this, QStringLiteral("数据还没有保存,真的要退出吗？")))
        return false;
    // Only a new note with a reserved number is abandoned. If abandoning fails, the error is shown
    // and the form stays open.
    if (m_mode == SaveMode::New && !m_number->text().isEmpty()) {
        try {
            abandonNote(m_number->text());
        } catch (const store::DbError &e) {
            shell::Messages::error(this, e.message());
            return false;
        }
    }
    return true;
}

bool NoteEntryForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_plate) {
        if (type == QEvent::FocusIn) {
            plateEntered();
        } else if (type == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Focus lost to another window or to a popup, such as a message box opening, does not
            // count as leaving the box, so no look-up runs.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                plateLeft();
        }
    } else if (watched == m_grid->view()->viewport() && type == QEvent::MouseButtonDblClick) {
        // Below the last row: rows themselves report through doubleClicked.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_grid->view()->indexAt(mouse->position().toPoint()).isValid()) {
            openPicker();
            // Consumed, so the view does nothing further with this double-click.
            return true;
        }
    } else if (watched == m_grid->view() && type == QEvent::KeyPress
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        deleteLineClicked();
        // Consumed, so Delete removes a whole line and never reaches the view's own key handling.
        return true;
    }
    // Every other event goes on to the base class filter.
    return FunctionForm::eventFilter(watched, event);
}

} // namespace workshop
