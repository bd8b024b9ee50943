/*
 * Holds the shared parts of the stock note entry screens built on notes::NoteEntryForm. It
 * provides a factory for the note kind's buttons and messages, creators for header boxes bound to
 * the header table's columns, the standard line grid, and placeBoxes for laying boxes out. Boxes
 * listed in m_lockedByLines are disabled while an open note has lines, checked again whenever
 * input is enabled or lines are shown. Hooks for a begun, stored or refused note and for removing
 * a line set the focus, clear boxes and relist the lines.
 */
#include "stock/forms/stocknoteentryform.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/gridview.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "stock/stockin/stockinservice.h"
#include "stock/warehouse/forms/listlibboxform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace stock {

// The move word fills the hints and messages; QString::arg replaces both %1 in pickWithoutNote.
// For example, move "入库" gives "请先建立一张新的入库单再选择入库物品!".
notes::NoteKind stockMoveNoteKind(const QString &title, const QString &move, const QString &printNothing)
{
    using notes::NoteAction;
    notes::NoteKind k;
    k.title = title;
    k.buttons = {{NoteAction::New, QStringLiteral("新建"), {}},
                 {NoteAction::Save, QStringLiteral("保存"), {}},
                 {NoteAction::DeleteLine, QStringLiteral("删除一行"), QStringLiteral("按下本按钮将删除选定的%1物品!").arg(move)},
                 {NoteAction::Print, QStringLiteral("打印"), QStringLiteral("按下本按钮将打印%1单!").arg(move)}};
    k.savedWhenIdle = true;
    k.lineKeys = true;
    k.refusedPickFocusesNew = true;
    k.printUnsaved = QStringLiteral("请保存单据后再进行打印!");
    k.printNothing = printNothing;
    k.deleteWithoutNote = QStringLiteral("该单已经保存,不能在这种状态下进行删除!");
    k.noLinesToDelete = {QStringLiteral("没有记录可以删除了,请查清楚!"), QMessageBox::Critical, QStringLiteral("警告信息")};
    k.pickWithoutNote = QStringLiteral("请先建立一张新的%1单再选择%1物品!").arg(move);
    k.changeWithoutNote = QStringLiteral("没有商品可以进行修改!请先建立一张新的单据!");
    return k;
}

// lineIdColumn names the grid column holding each line's stored id, read by currentLineId and
// removeLine. callerTag is what the warehouse chooser is given.
StockNoteEntryForm::StockNoteEntryForm(QWidget *parent, const notes::NoteKind &kind, const QString &headerTable,
                                       const QString &lineIdColumn, const QString &callerTag)
    : NoteEntryForm(parent, kind), m_headerTable(headerTable), m_lineIdColumn(lineIdColumn), m_callerTag(callerTag)
{
    resize(900, 600);
}

void StockNoteEntryForm::createDateBox()
{
    m_date = new shell::DateBox(shell::DateBox::Single, 0, this);
    m_date->setDate(QDate::currentDate());
}

void StockNoteEntryForm::createNumberBox()
{
    // The note number is shown in a label, so the clerk cannot type it.
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("numberLabel"));
    m_numberLabel->setMinimumWidth(110);
    setNumberBox(m_numberLabel);
}

void StockNoteEntryForm::createActualBox()
{
    m_actual = new QLineEdit(this);
    shell::bindToColumn(m_actual, m_headerTable, QStringLiteral("实际单号"));
}

void StockNoteEntryForm::createRemarkBox()
{
    m_remark = new QLineEdit(this);
    shell::bindToColumn(m_remark, m_headerTable, QStringLiteral("摘要"));
}

void StockNoteEntryForm::createWarehouseBox(const QString &buttonName)
{
    m_warehouse = new QLineEdit(this);
    m_warehouse->setObjectName(kWarehouseBoxName);
    // Read-only, so the warehouse changes only through the chooser button, where chooseWarehouse
    // can refuse it.
    m_warehouse->setReadOnly(true);
    m_warehouseHolder = shell::withChooserButton(m_warehouse, buttonName, [this] { chooseWarehouse(); });
}

void StockNoteEntryForm::createBarcodeBox(const QString &table, const QString &column)
{
    m_barcode = new QLineEdit(this);
    shell::bindToColumn(m_barcode, table, column);
    connect(m_barcode, &QLineEdit::returnPressed, this, &StockNoteEntryForm::scanBarcode);
}

// Editable, so a name not in the offered list can still be typed.
QComboBox *StockNoteEntryForm::staffBox(const QString &column)
{
    auto *box = new QComboBox(this);
    box->setEditable(true);
    shell::bindToColumn(box, m_headerTable, column);
    return box;
}

void StockNoteEntryForm::offerStaff(const QList<QComboBox *> &boxes)
{
    shell::callService(this, [&] {
        const QStringList names = handlerNames(shell::database());
        for (QComboBox *box : boxes) {
            box->addItems(names);
            // Index -1 leaves each box blank instead of showing the first handler.
            box->setCurrentIndex(-1);
        }
    });
}

// Lays out three label–box pairs per row: box i goes to row i/3, its label to column (i%3)*2 and
// the box beside it. Box 4, for example, lands in row 1 with its label in column 2 and the box in
// column 3. A wrapped box such as the warehouse with its button is placed through placed.
QGridLayout *StockNoteEntryForm::placeBoxes(const QList<PlacedBox> &boxes)
{
    auto *fields = new QGridLayout(above());
    fields->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < boxes.size(); ++i) {
        const PlacedBox &b = boxes[i];
        auto *label = new QLabel(b.caption, this);
        label->setBuddy(b.box);
        fields->addWidget(label, i / 3, (i % 3) * 2, Qt::AlignRight);
        fields->addWidget(b.placed ? b.placed : b.box, i / 3, (i % 3) * 2 + 1);
    }
    return fields;
}

void setUpStockLineGrid(shell::DataGrid *grid, bool withTotals)
{
    grid->setColumns({{QStringLiteral("物品编号")},
                      {QStringLiteral("物品名称")},
                      {QStringLiteral("物品规格")},
                      {QStringLiteral("物品单位")},
                      {QStringLiteral("物品单价"), {}, QStringLiteral("##0.0000")},
                      {QStringLiteral("物品数量"), {}, QStringLiteral("##0.000")},
                      {QStringLiteral("金额合计"), {}, QStringLiteral("##0.00")}});
    // The totals footer labels the first column and sums 金额合计.
    if (withTotals) {
        grid->setFooter(QStringLiteral("物品编号"), shell::FooterCell::label(QStringLiteral("总  计")));
        grid->setFooter(QStringLiteral("金额合计"), shell::FooterCell::sum(QStringLiteral("##0.00")));
    }
}

shell::DataGrid *StockNoteEntryForm::createStockLineGrid(const QString &accessibleName, bool withTotals)
{
    shell::DataGrid *grid = createLineGrid(accessibleName);
    setUpStockLineGrid(grid, withTotals);
    return grid;
}

void StockNoteEntryForm::setGridHint(const QString &text)
{
    setHint(lineGrid(), text);
    // The hint is set on the grid and on its view so hovering either shows it.
    setHint(lineGrid()->view(), text);
}

void StockNoteEntryForm::addOperatorRow()
{
    auto *operatorRow = new QHBoxLayout;
    auto *operatorCaption = new QLabel(QStringLiteral("操作员："), body());
    m_operator = new QLabel(body());
    m_operator->setObjectName(QStringLiteral("operatorLabel"));
    operatorCaption->setBuddy(m_operator);
    operatorRow->addStretch(1);
    operatorRow->addWidget(operatorCaption);
    operatorRow->addWidget(m_operator);
    bodyLayout()->addLayout(operatorRow);
}

void StockNoteEntryForm::showOperator()
{
    m_operator->setText(shell::currentOperator().name);
}

qint64 StockNoteEntryForm::currentLineId() const
{
    const shell::DataGrid *grid = lineGrid();
    // Returns 0 for an empty grid; with no current row (-1) the first line's id is used.
    return grid->isEmpty() ? 0 : grid->value(qMax(0, grid->currentRow()), m_lineIdColumn).toLongLong();
}

void StockNoteEntryForm::setInputEnabled(bool enabled)
{
    // The base sets every box first, then the line lock is applied again, so line-locked boxes do
    // not come back on while the note has lines.
    NoteEntryForm::setInputEnabled(enabled);
    lockByLines();
}

void StockNoteEntryForm::linesShown()
{
    lockByLines();
}

void StockNoteEntryForm::lockByLines()
{
    // Line-locked boxes stay enabled when no note is open, the grid does not exist yet, or it has
    // no lines. The first line locks them.
    const bool open = !isOpen() || lineGrid() == nullptr || lineGrid()->isEmpty();
    for (QWidget *box : m_lockedByLines)
        box->setEnabled(open);
}

void StockNoteEntryForm::clearBoxes()
{
    m_date->setDate(QDate::currentDate());
    m_warehouse->clear();
    m_actual->clear();
}

void StockNoteEntryForm::noteBegun()
{
    showLines();
    TListLibBoxForm::preselectFirst(this, m_callerTag);
    // The clerk starts with a scan where the note takes one, else with the lines.
    if (m_barcode) {
        m_barcode->clear();
        m_barcode->setFocus(Qt::OtherFocusReason);
    } else {
        lineGrid()->view()->setFocus(Qt::OtherFocusReason);
    }
}

void StockNoteEntryForm::noteStored()
{
    closeLines();
    m_remark->clear();
    m_actual->clear();
    // The focus goes to "新建", ready for the next note.
    newButton()->setFocus(Qt::OtherFocusReason);
}

void StockNoteEntryForm::saveRefused(const store::RuleError &)
{
    showLines();    // the lines as they stand
}

void StockNoteEntryForm::removeLine(int currentRow)
{
    // A row of -1 is taken as row 0.
    const int row = qMax(0, currentRow);
    deleteStoredLine(lineGrid()->value(row, m_lineIdColumn).toLongLong());
    showLines();
    // Keeps the same index, or the new last row when the last line went. With 3 lines, deleting
    // row 2 selects row 1; deleting the only line gives -1.
    lineGrid()->setCurrentRow(qMin(row, lineGrid()->rowCount() - 1));
}

void StockNoteEntryForm::chooseWarehouse()
{
    if (!isOpen())
        return;
    // The warehouse chooser opens only for an open note and only when checkWarehouseChange does
    // not refuse.
    if (!shell::callService(this, [this] { checkWarehouseChange(); }))
        return;
    auto *chooser = new TListLibBoxForm(this);
    chooser->setCallerTag(m_callerTag);
    shell::runModal(chooser);
}

void StockNoteEntryForm::scanBarcode()
{
    const QString barcode = m_barcode->text();
    // The box is cleared and refocused before anything else, so the next scan can follow even when
    // this one is ignored or refused.
    m_barcode->clear();
    m_barcode->setFocus(Qt::OtherFocusReason);
    if (!isOpen() || barcode.trimmed().isEmpty())
        return;
    bool added = false;
    shell::callService(this, [&] { added = addLineByBarcode(barcode); });
    // The lines are relisted only when a line was actually added; a failed call leaves added
    // false.
    if (added)
        showLines();
}

} // namespace stock
