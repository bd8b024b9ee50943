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
#include "stock/warehouse/forms/listlibboxform.h"
#include "store/ruleerror.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stock {

namespace {

const QString kCallerTag = QStringLiteral("盘点单录入");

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
    k.noLinesToDelete = {QStringLiteral("没有记录可以删除了,请查清楚!"), QMessageBox::Critical, QStringLiteral("警告信息")};
    k.pickWithoutNote = QStringLiteral("请先建立一张新的盘点单再选择盘盈损物品!");
    k.changeWithoutNote = QStringLiteral("请先建立一张新的盘盈损单再选择盘盈损物品!");
    return k;
}

} // namespace

TEnterCheckLibNoteForm::TEnterCheckLibNoteForm(QWidget *parent) : NoteEntryForm(parent, checkKind())
{
    resize(900, 600);
    auto *fields = new QGridLayout(above());
    fields->setContentsMargins(0, 0, 0, 0);

    m_date = new shell::DateBox(shell::DateBox::Single, 0, this);
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("numberLabel"));
    m_numberLabel->setMinimumWidth(110);
    setNumberBox(m_numberLabel);
    m_actual = new QLineEdit(this);
    shell::bindToColumn(m_actual, QStringLiteral("盘盈损单主表"), QStringLiteral("实际单号"));
    m_remark = new QLineEdit(this);
    shell::bindToColumn(m_remark, QStringLiteral("盘盈损单主表"), QStringLiteral("摘要"));
    m_warehouse = new QLineEdit(this);
    m_warehouse->setObjectName(kWarehouseBoxName);
    m_warehouse->setReadOnly(true);
    QWidget *warehouseHolder =
        shell::withChooserButton(m_warehouse, QStringLiteral("选择盘点仓库"), [this] { chooseWarehouse(); });
    m_handler = new QComboBox(this);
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
    m_loss->setChecked(true);

    const QList<std::tuple<QString, QWidget *, QWidget *>> boxes = {
        {QStringLiteral("日期："), m_date, m_date},
        {QStringLiteral("盘点单编号："), m_numberLabel, m_numberLabel},
        {QStringLiteral("实际单号："), m_actual, m_actual},
        {QStringLiteral("摘要："), m_remark, m_remark},
        {QStringLiteral("盘点仓库："), m_warehouse, warehouseHolder},
        {QStringLiteral("经办员："), m_handler, m_handler},
    };
    for (int i = 0; i < boxes.size(); ++i) {
        const auto &[caption, box, placed] = boxes[i];
        auto *label = new QLabel(caption, this);
        label->setBuddy(box);
        fields->addWidget(label, i / 3, (i % 3) * 2, Qt::AlignRight);
        fields->addWidget(placed, i / 3, (i % 3) * 2 + 1);
    }
    fields->addWidget(typeBox, 0, 6, 2, 1);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(5, 1);

    shell::DataGrid *grid = createLineGrid(QStringLiteral("盘点物品"));
    grid->setColumns({{QStringLiteral("物品编号")},
                      {QStringLiteral("物品名称")},
                      {QStringLiteral("物品规格")},
                      {QStringLiteral("物品单位")},
                      {QStringLiteral("物品单价"), {}, QStringLiteral("##0.0000")},
                      {QStringLiteral("物品数量"), {}, QStringLiteral("##0.000")},
                      {QStringLiteral("金额合计"), {}, QStringLiteral("##0.00")}});

    auto *operatorRow = new QHBoxLayout;
    auto *operatorCaption = new QLabel(QStringLiteral("操作员："), body());
    m_operator = new QLabel(body());
    m_operator->setObjectName(QStringLiteral("operatorLabel"));
    operatorCaption->setBuddy(m_operator);
    operatorRow->addStretch(1);
    operatorRow->addWidget(operatorCaption);
    operatorRow->addWidget(m_operator);
    bodyLayout()->addLayout(operatorRow);

    setHint(grid, QStringLiteral("双击鼠标左键或按下F1键, 进入选择盘点物品界面! "));
    setHint(grid->view(), hint(grid));
    setHint(m_date, QStringLiteral("输入盘点日期!"));
    setHint(m_actual, QStringLiteral("输入实际单号!"));
    setHint(m_remark, QStringLiteral("输入盘盈损单摘要!"));
    setHint(m_warehouse, QStringLiteral("双击或按F1键选择盘点仓库!"));
    setHint(m_handler, QStringLiteral("选择经办员!"));

    setEnterChain({m_date, m_actual, m_remark, m_warehouse, m_handler, grid->view()}, saveButton());

    m_date->setDate(QDate::currentDate());
    shell::callService(this, [this] {
        m_handler->addItems(handlerNames(shell::database()));
        m_handler->setCurrentIndex(-1);
    });
    closeLines();   // the column titles before the first note
    showIdle();
}

QString TEnterCheckLibNoteForm::beginNote()
{
    return beginCheckNote(shell::database());
}

void TEnterCheckLibNoteForm::abandonNote(const QString &number)
{
    abandonCheckNote(shell::database(), number);
}

void TEnterCheckLibNoteForm::clearBoxes()
{
    m_date->setDate(QDate::currentDate());
    m_warehouse->clear();
    m_actual->clear();
    m_remark->clear();
    m_operator->setText(shell::currentOperator().name);
}

void TEnterCheckLibNoteForm::noteBegun()
{
    showLines();
    TListLibBoxForm::preselectFirst(this, kCallerTag);
    lineGrid()->view()->setFocus(Qt::OtherFocusReason);
}

store::ListQuery TEnterCheckLibNoteForm::storedLinesQuery(const QString &number) const
{
    return checkLinesQuery(number);
}

void TEnterCheckLibNoteForm::storeNote()
{
    CheckHeader header;
    header.number = noteNumber();
    header.date = m_date->date();
    header.warehouse = m_warehouse->text();
    header.kind = m_gain->isChecked() ? CheckKind::Gain : CheckKind::Loss;
    header.actualNumber = m_actual->text();
    header.remark = m_remark->text();
    header.handler = m_handler->currentText();
    saveCheckNote(shell::database(), header, shell::currentOperator().name);
}

void TEnterCheckLibNoteForm::saveRefused(const store::RuleError &e)
{
    showLines();
    if (e.message() == kCheckNoLines)
        lineGrid()->view()->setFocus(Qt::OtherFocusReason);
}

void TEnterCheckLibNoteForm::noteStored()
{
    closeLines();
    m_actual->clear();
    m_remark->clear();
    newButton()->setFocus(Qt::OtherFocusReason);
}

void TEnterCheckLibNoteForm::removeLine(int currentRow)
{
    const int row = qMax(0, currentRow);
    deleteCheckLine(shell::database(), noteNumber(), lineGrid()->value(row, QStringLiteral("盘点单明细编号")).toLongLong());
    showLines();
    lineGrid()->setCurrentRow(qMin(row, lineGrid()->rowCount() - 1));
}

void TEnterCheckLibNoteForm::printNote()
{
    previewCheckNote(this, shell::database(), noteNumber());
}

void TEnterCheckLibNoteForm::showPicker(bool changing)
{
    if (changing)   // a line is deleted and picked again, never changed
        return;
    if (m_warehouse->text().trimmed().isEmpty()) {
        shell::Messages::info(this, kCheckWarehouseRequired);
        return;
    }
    auto *picker = new TListProduceToCheckLibNoteForm(this, noteNumber(), m_warehouse->text().trimmed());
    connect(picker, &TListProduceToCheckLibNoteForm::lineWritten, this, &TEnterCheckLibNoteForm::showLines);
    shell::runModal(picker);
}

void TEnterCheckLibNoteForm::chooseWarehouse()
{
    if (!isOpen())
        return;
    // Lines already picked were priced from this warehouse's stock rows.
    if (!shell::callService(this, [this] { checkWarehouseChange(shell::database(), noteNumber()); }))
        return;
    auto *chooser = new TListLibBoxForm(this);
    chooser->setCallerTag(kCallerTag);
    shell::runModal(chooser);
}

} // namespace stock
