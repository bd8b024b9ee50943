/*
 * Builds the stock-in note entry window on the shared stock-note form, and routes each hook of
 * that form to the matching stock-in service call. The constructor creates the header boxes, lays
 * them out and builds the line grid. It also sets the Enter order, which ends at the save button.
 * Lines reach the note in three ways: from the picker, from a scanned barcode, or, on a
 * transfer-in, by copying the stock-out note named in the actual-number box when that box is left.
 * m_copiedFrom remembers the last stock-out note copied, so that leaving the box again does not
 * copy twice and so that storeNote can still name that note after the box was emptied.
 */
#include "stock/stockin/forms/enterinlibnoteform.h"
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
#include "stock/stockin/forms/listproducetoinlibform.h"
#include "stock/stockin/forms/stockinprint.h"
#include "stock/stockin/stockinservice.h"
#include "store/ruleerror.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace stock {

namespace {

// Caller tag handed to the base form and to the supplier chooser; registerStockInForms registers
// this form under the same text.
const QString kStockInCaller = QStringLiteral("物品入库");

} // namespace

TEnterInLibNoteForm::TEnterInLibNoteForm(QWidget *parent)
    : StockNoteEntryForm(parent, stockMoveNoteKind(QStringLiteral("物品入库录入"), QStringLiteral("入库"), kNothingToPrint),
                         QStringLiteral("入库单主表"), QStringLiteral("入库单明细编号"), kStockInCaller)
{
    createDateBox();
    m_supplier = new QLineEdit(this);
    m_supplier->setObjectName(QStringLiteral("supplierBox"));
    // The supplier box writes to the header's 交货单位 column. Its chooser button runs chooseSupplier,
    // and the wrapper with the button, not the bare box, goes into the layout below.
    shell::bindToColumn(m_supplier, m_headerTable, QStringLiteral("交货单位"));
    QWidget *supplierHolder = shell::withChooserButton(m_supplier, QStringLiteral("选择交货单位"), [this] { chooseSupplier(); });
    m_type = new QComboBox(this);
    // Filling the empty combo box selects its first item, so a new form starts on the first type
    // stockInTypes returns, a purchase.
    m_type->addItems(stockInTypes());
    createNumberBox();
    createActualBox();
    // Leaving the actual-number box triggers the transfer copy. copyTransfer itself checks the
    // in-type and whether the number changed.
    shell::onLeave(m_actual, [this] { copyTransfer(); });
    createRemarkBox();
    createWarehouseBox(QStringLiteral("选择入库仓库"));
    createBarcodeBox(QStringLiteral("物品信息表"), QStringLiteral("条形码"));
    m_handler = staffBox(QStringLiteral("经办人"));

    QGridLayout *fields = placeBoxes({
        {QStringLiteral("入库日期："), m_date},
        {QStringLiteral("交货单位："), m_supplier, supplierHolder},
        {QStringLiteral("入库类型："), m_type},
        {QStringLiteral("入库单编号："), m_numberLabel},
        {QStringLiteral("实际单号："), m_actual},
        {QStringLiteral("摘要："), m_remark},
        {QStringLiteral("入库仓库："), m_warehouse, warehouseHolder()},
        {QStringLiteral("条形码入物品："), m_barcode},
        {QStringLiteral("经办员："), m_handler},
    });
    fields->setColumnStretch(1, 1);
    // Column 3 takes twice the spare width given to columns 1 and 5.
    fields->setColumnStretch(3, 2);
    fields->setColumnStretch(5, 1);

    shell::DataGrid *grid = createStockLineGrid(QStringLiteral("入库物品"), true);
    addOperatorRow();
    showOperator();     // readable without a note

    setGridHint(QStringLiteral("双击鼠标左键或按F1键, 进入选择入库物品界面! 按F2键修改选定行资料."));
    setHint(m_date, QStringLiteral("输入入库日期!"));
    setHint(m_supplier, QStringLiteral("双击或按F1键选择交货单位!"));
    setHint(m_type, QStringLiteral("选择入库类型!"));
    setHint(m_actual, QStringLiteral("输入实际单号;调拨入库时输入调拨出库单编号!"));
    setHint(m_remark, QStringLiteral("输入入库单摘要!"));
    setHint(m_warehouse, QStringLiteral("双击或按F1键选择入库仓库!"));
    setHint(m_barcode, QStringLiteral("扫描物品条形码,直接加入入库单!"));
    setHint(m_handler, QStringLiteral("选择经办员!"));

    // Enter walks these boxes in this order, then goes from the grid to the save button. The
    // number, remark, barcode and handler boxes are not in the chain.
    setEnterChain({m_date, m_supplier, m_type, m_actual, m_warehouse, grid->view()}, saveButton());
    offerStaff({m_handler});
    showIdle();
}

// beginStockInNote reserves the number and writes the empty header row.
QString TEnterInLibNoteForm::beginNote()
{
    return beginStockInNote(shell::database());
}

void TEnterInLibNoteForm::clearBoxes()
{
    // The in-type and the remark keep their values for the next note.
    StockNoteEntryForm::clearBoxes();
    // Forgetting the copied stock-out note lets the next note copy the same number again.
    m_copiedFrom.clear();
    m_supplier->clear();
}

store::ListQuery TEnterInLibNoteForm::storedLinesQuery(const QString &number) const
{
    return stockInLinesQuery(number);
}

void TEnterInLibNoteForm::storeNote()
{
    StockInHeader header;
    header.number = noteNumber();
    header.date = m_date->date();
    header.supplier = m_supplier->text();
    header.warehouse = m_warehouse->text();
    header.inType = m_type->currentText();
    // The typed text is taken as it is; trimming happens in the service.
    header.actualNumber = m_actual->text();
    // Lines copied from a transfer keep naming it even when the box was emptied since,
    // so the transfer counts as received.
    if (header.inType == kTransferIn && header.actualNumber.trimmed().isEmpty())
        header.actualNumber = m_copiedFrom;
    header.handler = m_handler->currentText();
    header.remark = m_remark->text();
    // The operator's name is stored as 制单人 and also goes into the journal entry.
    saveStockInNote(shell::database(), header, shell::currentOperator().name);
}

void TEnterInLibNoteForm::noteStored()
{
    // Besides the base form's reset, supplier and warehouse are emptied, so the next note picks
    // both again.
    StockNoteEntryForm::noteStored();
    m_supplier->clear();
    m_warehouse->clear();
}

void TEnterInLibNoteForm::deleteStoredLine(qint64 lineId)
{
    stock::deleteLine(shell::database(), noteNumber(), lineId);
}

void TEnterInLibNoteForm::printNote()
{
    previewStockInNote(this, shell::database(), noteNumber());
}

void TEnterInLibNoteForm::showPicker(bool changing)
{
    std::optional<StockInLine> line;
    if (changing) {
        // For F2, the note's lines are read and matched by id against the grid's current line. A
        // failed read has already shown its message through callService, so the picker is not
        // opened.
        const qint64 id = currentLineId();
        const bool read = shell::callService(this, [&] {
            for (const StockInLine &l : stockInLines(shell::database(), noteNumber()))
                if (l.id == id)
                    line = l;
        });
        if (!read)
            return;
        // No line matched the current id, so there is nothing to change.
        if (!line) {
            shell::Messages::info(this, QStringLiteral("没有商品可以进行修改!请先建立一张新的单据!"));
            return;
        }
    }
    // The picker keeps the in-type selected now, so changing the combo box later does not reach a
    // picker that is already open.
    auto *picker = new TListProduceToInLibForm(this, noteNumber(), m_type->currentText());
    if (line)
        picker->changeLine(*line);
    // Each written line, and closing the picker, refreshes this grid.
    connect(picker, &TListProduceToInLibForm::lineWritten, this, &TEnterInLibNoteForm::showLines);
    shell::runModal(picker);
}

void TEnterInLibNoteForm::chooseSupplier()
{
    // Without an open note the chooser is not offered.
    if (!isOpen())
        return;
    const bool transfer = m_type->currentText() == kTransferIn;
    // Departments and suppliers live in other subsystems: their choosers come by class name.
    const QString chooserClass = transfer ? QStringLiteral("TListDeptForm") : QStringLiteral("TListClientForm");
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(chooserClass, this));
    if (!chooser) {
        shell::Messages::error(this, QStringLiteral("%1不可用!").arg(transfer ? QStringLiteral("部门列表")
                                                                               : QStringLiteral("供销商列表")));
        return;
    }
    chooser->setCallerTag(kStockInCaller);
    // Only the supplier list is pre-searched with the typed text. The call goes by method name
    // because the concrete chooser class is not known here.
    if (!transfer && !m_supplier->text().trimmed().isEmpty())
        QMetaObject::invokeMethod(chooser, "search", Q_ARG(QString, m_supplier->text().trimmed()));
    shell::runModal(chooser);
}

bool TEnterInLibNoteForm::addLineByBarcode(const QString &barcode)
{
    // True when the barcode led to a catalogue goods and its line was written.
    return stock::addLineByBarcode(shell::database(), noteNumber(), m_type->currentText(), barcode).has_value();
}

void TEnterInLibNoteForm::copyTransfer()
{
    const QString from = m_actual->text().trimmed();
    // Example: leaving the box again with the number just copied does nothing because it equals
    // m_copiedFrom. A different number replaces every line of the note.
    if (!isOpen() || m_type->currentText() != kTransferIn || from.isEmpty() || from == m_copiedFrom)
        return;
    // A refusal leaves the focus where the clerk moved it: back in the box, every further
    // leaving would refuse again.
    const bool copied = shell::callService(this, [&] { copyTransferLines(shell::database(), noteNumber(), from); },
                                           {QMessageBox::Information, {}, false});
    if (!copied)
        return;
    // Only a successful copy is remembered, so a refused number is tried again on the next leave.
    m_copiedFrom = from;
    showLines();
}

void TEnterInLibNoteForm::abandonNote(const QString &number)
{
    // Uses the number passed in, not noteNumber().
    abandonStockInNote(shell::database(), number);
}

} // namespace stock
