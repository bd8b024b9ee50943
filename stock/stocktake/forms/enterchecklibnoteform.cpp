/*
 * Fills in the gain/loss note entry form on top of StockNoteEntryForm. checkKind sets the title,
 * buttons and messages, and the constructor lays out the boxes and the 盘盈/盘亏 choice. The overrides
 * route each note action to the stocktake service: begin, abandon, save, delete a line, print and
 * check a warehouse change. The picker writes lines as soon as they are chosen, so saving sends
 * only the header values, and the stored lines are read back through checkLinesQuery.
 */
#include "stock/stocktake/forms/enterchecklibnoteform.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "stock/stockin/stockinservice.h"
#include "stock/stocktake/forms/checkprint.h"
#include "stock/stocktake/forms/listproducetochecklibnoteform.h"
#include "stock/stocktake/stocktakeservice.h"
#include "store/ruleerror.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace stock {

namespace {

const QString kCheckNoteCaller = QStringLiteral("盘点单录入");

notes::NoteKind checkKind()
{
    using notes::NoteAction;
    notes::NoteKind k;
    k.title = QStringLiteral("盘盈盘损单");
    k.buttons = {{NoteAction::New, QStringLiteral("新建"), {}},
                 {NoteAction::Save, QStringLiteral("保存"), {}},
                 {NoteAction::DeleteLine, QStringLiteral("删除一行"), QStringLiteral("按下本按钮将删除选定的盘点物品!")},
                 {NoteAction::Print, QStringLiteral("打印"), QStringLiteral("按下本按钮将打印盘盈损单!")}};
    k.savedWhenIdle = true;
    k.lineKeys = true;
    k.gridStaysEnabled = true;
    k.refusedPickFocusesNew = true;
    // Only a saved note prints: the number of a note being entered is not one yet.
    k.printUnsaved = kCheckNothingToPrint;
    k.printNothing = kCheckNothingToPrint;
    k.deleteWithoutNote = kCheckNoteSaved;
    // Unlike the other messages, deleting when no lines are left warns with a critical box titled
    // 警告信息.
    k.noLinesToDelete = {QStringLiteral("没有记录可以删除了,请查清楚!"), QMessageBox::Critical, QStringLiteral("警告信息")};
    k.pickWithoutNote = QStringLiteral("请先建立一张新的盘点单再选择盘盈损物品!");
    k.changeWithoutNote = QStringLiteral("请先建立一张新的盘盈损单再选择盘盈损物品!");
    return k;
}

} // namespace

TEnterCheckLibNoteForm::TEnterCheckLibNoteForm(QWidget *parent)
    : StockNoteEntryForm(parent, checkKind(), QStringLiteral("盘盈损单主表"), QStringLiteral("盘点单明细编号"), kCheckNoteCaller)
{
    createDateBox();
    createNumberBox();
    createActualBox();
    createRemarkBox();
    createWarehouseBox(QStringLiteral("选择盘点仓库"));
    m_handler = new QComboBox(this);    // names only: the gain/loss note takes no typed name
    m_handler->setEditable(false);

    auto *typeBox = new QGroupBox(QStringLiteral("类型选择"), this);
    auto *typeRow = new QHBoxLayout(typeBox);
    m_gain = new QRadioButton(QStringLiteral("盘盈"), typeBox);
    m_loss = new QRadioButton(QStringLiteral("盘亏"), typeBox);
    typeRow->addWidget(m_gain);
    typeRow->addWidget(m_loss);
    auto *types = new QButtonGroup(this);
    types->addButton(m_gain);
    types->addButton(m_loss);
    // Loss is preselected, so a note saved without touching the choice is booked as 盘亏.
    m_loss->setChecked(true);

    QGridLayout *fields = placeBoxes({
        {QStringLiteral("日期："), m_date},
        {QStringLiteral("盘点单编号："), m_numberLabel},
        {QStringLiteral("实际单号："), m_actual},
        {QStringLiteral("摘要："), m_remark},
        {QStringLiteral("盘点仓库："), m_warehouse, warehouseHolder()},
        {QStringLiteral("经办员："), m_handler},
    });
    // The type group sits beside the boxes in column 6 and spans the first two rows.
    fields->addWidget(typeBox, 0, 6, 2, 1);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(5, 1);

    shell::DataGrid *grid = createStockLineGrid(QStringLiteral("盘点物品"), false);
    addOperatorRow();

    setGridHint(QStringLiteral("双击鼠标左键或按下F1键, 进入选择盘点物品界面! "));
    setHint(m_date, QStringLiteral("输入盘点日期!"));
    setHint(m_actual, QStringLiteral("输入实际单号!"));
    setHint(m_remark, QStringLiteral("输入盘盈损单摘要!"));
    setHint(m_warehouse, QStringLiteral("双击或按F1键选择盘点仓库!"));
    setHint(m_handler, QStringLiteral("选择经办员!"));

    // Enter walks through date, actual number, remark, warehouse and handler, then the line grid,
    // and ends on 保存.
    setEnterChain({m_date, m_actual, m_remark, m_warehouse, m_handler, grid->view()}, saveButton());

    offerStaff({m_handler});
    closeLines();   // the column titles before the first note
    showIdle();
}

QString TEnterCheckLibNoteForm::beginNote()
{
    // 新建 gets its next note number from the service.
    return beginCheckNote(shell::database());
}

void TEnterCheckLibNoteForm::abandonNote(const QString &number)
{
    // Runs when an unsaved note is left; the service removes its header and the lines already
    // written.
    abandonCheckNote(shell::database(), number);
}

void TEnterCheckLibNoteForm::clearBoxes()
{
    // The remark box is cleared here on top of the base boxes, and the operator row is shown again
    // for the next note.
    StockNoteEntryForm::clearBoxes();
    m_remark->clear();
    showOperator();
}

store::ListQuery TEnterCheckLibNoteForm::storedLinesQuery(const QString &number) const
{
    return checkLinesQuery(number);
}

void TEnterCheckLibNoteForm::storeNote()
{
    // Only header values are sent, because the picker has already stored every line under this
    // note number.
    CheckHeader header;
    header.number = noteNumber();
    header.date = m_date->date();
    header.warehouse = m_warehouse->text();
    // Any state other than 盘盈 checked books a loss.
    header.kind = m_gain->isChecked() ? CheckKind::Gain : CheckKind::Loss;
    header.actualNumber = m_actual->text();
    header.remark = m_remark->text();
    header.handler = m_handler->currentText();
    // The operator name comes from the signed-in operator, not from a box.
    saveCheckNote(shell::database(), header, shell::currentOperator().name);
}

void TEnterCheckLibNoteForm::saveRefused(const store::RuleError &e)
{
    StockNoteEntryForm::saveRefused(e);
    // A refusal for having no lines also puts focus on the line grid, where picking starts; other
    // refusals get only the base handling.
    if (e.message() == kCheckNoLines)
        lineGrid()->view()->setFocus(Qt::OtherFocusReason);
}

void TEnterCheckLibNoteForm::deleteStoredLine(qint64 lineId)
{
    deleteCheckLine(shell::database(), noteNumber(), lineId);
}

void TEnterCheckLibNoteForm::printNote()
{
    // Reads the note from the database by number, so the preview shows what is saved.
    previewCheckNote(this, shell::database(), noteNumber());
}

void TEnterCheckLibNoteForm::showPicker(bool changing)
{
    if (changing)   // a line is deleted and picked again, never changed
        return;
    // The picker shows stock on hand for one warehouse, so it does not open until a warehouse is
    // chosen.
    if (m_warehouse->text().trimmed().isEmpty()) {
        shell::Messages::info(this, kCheckWarehouseRequired);
        return;
    }
    // Each line the picker writes emits lineWritten, and showLines then refreshes the grid from
    // the stored lines.
    auto *picker = new TListProduceToCheckLibNoteForm(this, noteNumber(), m_warehouse->text().trimmed());
    connect(picker, &TListProduceToCheckLibNoteForm::lineWritten, this, &TEnterCheckLibNoteForm::showLines);
    shell::runModal(picker);
}

void TEnterCheckLibNoteForm::checkWarehouseChange()
{
    // Lines already picked were priced from this warehouse's stock rows.
    stock::checkWarehouseChange(shell::database(), noteNumber());
}

} // namespace stock
