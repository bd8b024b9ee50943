/*
 * Builds the stock-out note entry form on top of StockNoteEntryForm. The constructor creates the
 * header boxes, lays them out, sets their hints and the Enter order. The overrides hand each step
 * of the base form's note life to the stockoutservice functions: a note is begun with
 * beginStockOutNote, lines come from the TListProduceToOutLibForm picker or by barcode, and
 * storeNote packs the boxes into a StockOutHeader for saveStockOutNote. m_printable is set by
 * noteStored and emptied by clearBoxes, so printing only covers the note saved since the last
 * clear. The out-type combo drives typeChanged, the 已收款 box and which chooser serves the receiver.
 */
#include "stock/stockout/forms/enteroutnoteform.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/gridview.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "stock/stockin/forms/stockinprint.h"
#include "stock/stockin/stockinservice.h"
#include "stock/stockout/forms/listproducetooutlibform.h"
#include "stock/stockout/forms/stockoutprint.h"
#include "stock/stockout/stockoutservice.h"
#include "store/ruleerror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace stock {

namespace {

// Given to the base form as its caller and to the receiver chooser as its caller tag, so both
// carry the same function name.
const QString kStockOutCaller = QStringLiteral("物品出库");
// The line table's id column, which the base form uses to tell one grid row from another.
const QString kLineId = QStringLiteral("出库单明细编号");

} // namespace

TEnterOutNoteForm::TEnterOutNoteForm(QWidget *parent)
    : StockNoteEntryForm(parent, stockMoveNoteKind(QStringLiteral("物品出库录入"), QStringLiteral("出库"), kNothingToPrint),
                         QStringLiteral("出库单主表"), kLineId, kStockOutCaller)
{
    createDateBox();
    m_receiver = new QLineEdit(this);
    m_receiver->setObjectName(QStringLiteral("receiverBox"));
    // 50 bytes: what the header, the cash book and the consumption row all hold.
    shell::bindToColumn(m_receiver, m_headerTable, QStringLiteral("领料部门"));
    // The holder wraps the receiver box with a button that calls chooseReceiver, and it is the
    // widget the layout places for 收货单位.
    QWidget *receiverHolder = shell::withChooserButton(m_receiver, QStringLiteral("选择收货单位"), [this] { chooseReceiver(); });
    m_type = new QComboBox(this);
    // stockOutTypes lists sale, use, return and transfer in that order, so the combo starts on the
    // sale until the type is preset below.
    m_type->addItems(stockOutTypes());
    createNumberBox();
    createActualBox();
    createRemarkBox();
    createWarehouseBox(QStringLiteral("选择出库仓库"));
    m_paid = new QCheckBox(QStringLiteral("已收款"), this);
    createBarcodeBox(QStringLiteral("物品库存表"), QStringLiteral("条形码"));
    m_salesman = staffBox(QStringLiteral("业务员"));
    m_handler = staffBox(QStringLiteral("经办人"));

    QGridLayout *fields = placeBoxes({
        {QStringLiteral("出库日期："), m_date},
        {QStringLiteral("收货单位："), m_receiver, receiverHolder},
        {QStringLiteral("出库类型："), m_type},
        {QStringLiteral("出库单编号："), m_numberLabel},
        {QStringLiteral("实际单号："), m_actual},
        {QStringLiteral("摘要："), m_remark},
        {QStringLiteral("出库仓库："), m_warehouse, warehouseHolder()},
        {QStringLiteral("条形码入物品："), m_barcode},
        {QStringLiteral("业务员："), m_salesman},
        {QStringLiteral("发货人："), m_handler},
    });
    fields->addWidget(m_paid, 3, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 2);
    fields->setColumnStretch(5, 1);

    shell::DataGrid *grid = createStockLineGrid(QStringLiteral("出库物品"), true);
    addOperatorRow();   // "新建" shows who makes the note
    // The out-type and the warehouse holder are locked while the note has lines, because each
    // line's price and stock were taken for that type and warehouse.
    lockWhileLines({m_type, warehouseHolder()});

    setGridHint(QStringLiteral("双击鼠标左键或按F1键, 进入选择出库物品界面! 按F2键修改选定行资料."));
    setHint(m_date, QStringLiteral("输入出库日期!"));
    setHint(m_receiver, QStringLiteral("双击或按F1键选择收货单位!"));
    setHint(m_type, QStringLiteral("选择出库类型!"));
    setHint(m_actual, QStringLiteral("输入实际单号!"));
    setHint(m_remark, QStringLiteral("输入出库单摘要!"));
    setHint(m_warehouse, QStringLiteral("双击或按F1键选择出库仓库!"));
    setHint(m_paid, QStringLiteral("销售出库时,客户已付款请勾选!"));
    setHint(m_barcode, QStringLiteral("扫描物品条形码,直接加入出库单!"));
    setHint(m_salesman, QStringLiteral("选择业务员!"));
    setHint(m_handler, QStringLiteral("选择发货人!"));

    connect(m_type, &QComboBox::currentTextChanged, this, &TEnterOutNoteForm::typeChanged);
    // Enter walks through these boxes in turn and ends on the save button; the grid's view is the
    // last stop before saving.
    setEnterChain({m_date, m_receiver, m_type, m_actual, m_warehouse, grid->view()}, saveButton());

    m_type->setCurrentText(kOutUse);
    // Called directly as well, so the 已收款 box is set up even when setCurrentText did not change
    // the text and so emitted no signal.
    typeChanged();
    closeLines();   // the column titles show before the first note
    offerStaff({m_salesman, m_handler});
    showIdle();
}

// The number comes from the StockOut counter through beginStockOutNote.
QString TEnterOutNoteForm::beginNote()
{
    return beginStockOutNote(shell::database());
}

void TEnterOutNoteForm::clearBoxes()
{
    // Emptied first, so 打印 after 新建 reports nothing to print until the new note is saved.
    m_printable.clear();
    StockNoteEntryForm::clearBoxes();
    showOperator();
    // The receiver starts out with the current operator's plate prefix.
    m_receiver->setText(shell::currentOperator().platePrefix);
    m_type->setCurrentText(kOutUse);
    typeChanged();
}

// Hides 已收款 unless the type is a sale and always re-checks it, so every other type is stored as
// paid; saveStockOutNote also forces paid for them.
void TEnterOutNoteForm::typeChanged()
{
    // Only a sale may be left unpaid; every other note counts as settled.
    m_paid->setVisible(m_type->currentText() == kOutSale);
    m_paid->setChecked(true);
}

store::ListQuery TEnterOutNoteForm::storedLinesQuery(const QString &number) const
{
    return stockOutLinesQuery(number);
}

// The boxes are copied as typed; saveStockOutNote trims them, checks them against the column
// widths and throws a RuleError on a missing warehouse or an empty note.
void TEnterOutNoteForm::storeNote()
{
    StockOutHeader header;
    header.number = noteNumber();
    header.date = m_date->date();
    header.receiver = m_receiver->text();
    header.warehouse = m_warehouse->text();
    header.outType = m_type->currentText();
    header.actualNumber = m_actual->text();
    header.remark = m_remark->text();
    header.paid = m_paid->isChecked();
    header.salesman = m_salesman->currentText();
    header.handler = m_handler->currentText();
    saveStockOutNote(shell::database(), header, shell::currentOperator().name);
}

void TEnterOutNoteForm::noteStored()
{
    // Recorded from noteNumber() so that printNote previews this saved note until the next clear.
    m_printable = noteNumber();
    StockNoteEntryForm::noteStored();
    // Receiver and warehouse are cleared after a save, on top of what the base form clears.
    m_receiver->clear();
    m_warehouse->clear();
}

void TEnterOutNoteForm::deleteStoredLine(qint64 lineId)
{
    // The delete matches both the note number and the line id, so an id from another note removes
    // nothing.
    deleteOutLine(shell::database(), noteNumber(), lineId);
}

void TEnterOutNoteForm::printNote()
{
    // The layout follows the saved note's out-type, not the list (open again after the save).
    if (m_printable.isEmpty()) {
        shell::Messages::info(this, kNothingToPrint);
        return;
    }
    previewStockOutNote(this, shell::database(), m_printable);
}

// When changing, the current grid row is looked up among the note's stored lines before the picker
// opens on it. When adding, the picker opens empty.
void TEnterOutNoteForm::showPicker(bool changing)
{
    std::optional<StockOutLine> line;
    if (changing) {
        const qint64 id = currentLineId();
        // callService returns false when the read failed, and the picker then does not open.
        const bool read = shell::callService(this, [&] {
            for (const StockOutLine &l : stockOutLines(shell::database(), noteNumber()))
                if (l.id == id)
                    line = l;
        });
        if (!read)
            return;
        // No stored line has the current id, for example on an empty grid, so there is nothing to
        // change.
        if (!line) {
            shell::Messages::info(this, QStringLiteral("没有商品可以进行修改!请先建立一张新的单据!"));
            return;
        }
    }
    // The picker gets the note's out-type and warehouse, so its price source and stock rows match
    // the note.
    auto *picker = new TListProduceToOutLibForm(this, noteNumber(), m_type->currentText(), m_warehouse->text());
    if (line)
        picker->changeLine(*line);
    // Each written line, and the picker's close, reloads the grid through showLines.
    connect(picker, &TListProduceToOutLibForm::lineWritten, this, &TEnterOutNoteForm::showLines);
    shell::runModal(picker);
}

// Does nothing unless a note is open. At-cost types (use, transfer) choose among departments, and
// the others choose among clients.
void TEnterOutNoteForm::chooseReceiver()
{
    if (!isOpen())
        return;
    const bool department = isAtCostType(m_type->currentText());
    // Departments and partners live in other subsystems: their choosers come by class name.
    const QString chooserClass = department ? QStringLiteral("TListDeptForm") : QStringLiteral("TListClientForm");
    // The chooser is built from its registered class name; a null cast means no such form is
    // registered or it is not a ChooserForm, and the user gets an error naming the list.
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(chooserClass, this));
    if (!chooser) {
        shell::Messages::error(this, QStringLiteral("%1不可用!").arg(department ? QStringLiteral("部门列表")
                                                                                 : QStringLiteral("供销商列表")));
        return;
    }
    chooser->setCallerTag(kStockOutCaller);
    // Only the client list is pre-searched, and only with non-blank text, for example the plate
    // prefix that clearBoxes filled in.
    if (!department && !m_receiver->text().trimmed().isEmpty())
        QMetaObject::invokeMethod(chooser, "search", Q_ARG(QString, m_receiver->text().trimmed()));
    shell::runModal(chooser);
}

// True when the barcode found goods in the note's warehouse and a line was inserted; its price and
// quantity follow the out-type in addOutLineByBarcode.
bool TEnterOutNoteForm::addLineByBarcode(const QString &barcode)
{
    return addOutLineByBarcode(shell::database(), noteNumber(), m_warehouse->text(), m_type->currentText(), barcode)
        .has_value();
}

void TEnterOutNoteForm::abandonNote(const QString &number)
{
    // Removes the unsaved note and its lines through the shared deleteNote helper.
    abandonStockOutNote(shell::database(), number);
}

} // namespace stock
