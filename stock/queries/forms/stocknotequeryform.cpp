/*
 * Builds the three stock note queries on one base class. The constructor lays out the period, the
 * criterion box, one radio per criterion of the kind, the grid with its count footers and the
 * buttons, then lists the default period at once. runQuery passes the dates, the selected radio
 * and the box text to criterionQuery. How a radio selection and a double-click on the box respond
 * is set by the Setup, which three anonymous functions fill per note kind. Both a row double-click
 * and printing take the note number from the kind's number column of the current row.
 */
#include "stock/queries/forms/stocknotequeryform.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "stock/stockin/forms/stockinprint.h"
#include "stock/stockout/forms/stockoutprint.h"
#include "stock/stocktake/forms/checkprint.h"
#include "stock/warehouse/forms/listlibboxform.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stock {

StockNoteQueryForm::StockNoteQueryForm(QWidget *parent, const Setup &setup)
    : QueryForm(parent, setup.title, {900, 540}), m_setup(setup)
{
    makePeriod(kStockQueryFromDays);
    m_condition = new QLineEdit(this);
    m_condition->setObjectName(kConditionBoxName);
    addBoxLine(period() + QList<shell::LabelledBox>{{QStringLiteral("查询条件"), m_condition}})->addStretch(1);

    auto *radioBox = new QGroupBox(QStringLiteral("查询类型"), body());
    auto *radioRow = new QHBoxLayout(radioBox);
    QStringList radios;
    // Radios appear in the kind's criteria order and show the criterion's radio caption, which is
    // later the key for finding the criterion again.
    for (const NoteCriterion &c : setup.kind.criteria)
        radios << c.radio;
    m_radios = addRadios(radioRow, radios, radioBox);
    for (QAbstractButton *radio : m_radios->buttons()) {
        setHint(radio, QStringLiteral("请选择不同的查询类型进行查询!"));
        // The caption is captured by value when the radio is connected, and it is what
        // criterionSelected compares against typeRadio and numberColumn.
        connect(radio, &QRadioButton::clicked, this, [this, r = radio->text()] { criterionSelected(r); });
    }
    radioRow->addStretch(1);
    bodyLayout()->addWidget(radioBox);

    addGrid({setup.title, setup.columns, 0, setup.footers, /*find*/ true, QStringLiteral("双击表中记录将显示详细内容!")});
    setHint(m_condition, QStringLiteral("双击输入框,将会根据项目出现不同的选择界面!"));
    // The row index is ignored because currentNumber chooses the row; an empty number opens
    // nothing.
    openRowsWith([this](int) {
        const QString number = currentNumber();
        if (!number.isEmpty())
            shell::openNoteDisplay(this, m_setup.displayClass, number);
    });

    QPushButton *query = addQueryButton(QStringLiteral("按下本按钮将按条件进行查询!"));
    // As with opening, the lambda ignores the row index and prints whatever note currentNumber()
    // returns.
    addPrintButton(QStringLiteral("按下本按钮将打印选定的单据!"), setup.printNothing,
                   [this](int) { printNote(currentNumber()); });
    addExportButton();
    addExitButton();
    setEnterChain({fromBox(), toBox(), m_condition}, query);

    shell::onChoose(m_condition, [this] { chooseCriterion(); });

    // No radio is checked and the box is empty at this point, so the first list is the plain date
    // range of the default dates.
    showStatement(dateRangeQuery(m_setup.kind, fromBox()->defaultDate(), toBox()->defaultDate()));
}

bool StockNoteQueryForm::runQuery()
{
    const QDate from = fromDate();
    const QDate to = toDate();
    // With blank text the radio does not matter: a blank box with 出库类型 selected still lists the
    // whole date range.
    return showStatement([&] { return criterionQuery(m_setup.kind, selectedCriterion(), m_condition->text(), from, to); },
                         QMessageBox::Information);
}

QString StockNoteQueryForm::currentNumber() const
{
    const int row = currentOrFirstRow();
    // currentOrFirstRow falls back to the first row, and -1 (no rows) gives an empty number. The
    // value is trimmed so that padded numbers still match the header lookup.
    return row < 0 ? QString() : grid()->value(row, m_setup.kind.numberColumn).toString().trimmed();
}

QString StockNoteQueryForm::selectedCriterion() const
{
    QAbstractButton *checked = m_radios->checkedButton();
    // No radio is checked until one is clicked or selectCriterion is called, so this starts out
    // empty.
    return checked ? checked->text() : QString();
}

void StockNoteQueryForm::selectCriterion(const QString &radio)
{
    // A matching radio is checked and then criterionSelected runs, which has the same effect as a
    // click; a caption that no radio has changes nothing.
    for (QAbstractButton *b : m_radios->buttons())
        if (b->text() == radio) {
            b->setChecked(true);
            criterionSelected(radio);
        }
}

void StockNoteQueryForm::criterionSelected(const QString &radio)
{
    // The emptiness test stops an empty caption from matching the gain/loss kind's empty
    // typeRadio. For example, selecting 出库类型 fills the box with all four stock-out types, which
    // the user then cuts down to one.
    if (!m_setup.kind.typeRadio.isEmpty() && radio == m_setup.kind.typeRadio) {
        m_condition->setText(m_setup.kind.typeFill);
    } else if (radio == m_setup.kind.numberColumn) {
        m_condition->clear();
        m_condition->setFocus(Qt::OtherFocusReason);
    }
}

void StockNoteQueryForm::chooseCriterion()
{
    const QString radio = selectedCriterion();
    shell::ChooserForm *chooser = nullptr;
    if (m_setup.partnerCriteria.contains(radio)) {
        // Partners are another subsystem's: their chooser comes by class name.
        chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListClientForm"), this));
    } else if (m_setup.warehouseCriteria.contains(radio)) {
        chooser = new TListLibBoxForm(this);
    } else if (!radio.isEmpty() && radio == m_setup.kind.typeRadio) {
        // The type radio opens no chooser. The box is refilled only where typeRefill is set
        // (stock-out), and then the hint is shown.
        if (!m_setup.typeRefill.isEmpty())
            m_condition->setText(m_setup.typeRefill);
        shell::Messages::info(this, m_setup.typeMessage);
        return;
    }
    // Radios without a chooser, such as 实际单号 or a number criterion, end here. So does a created
    // TListClientForm that does not cast to ChooserForm.
    if (!chooser)
        return;
    // The Setup's caller tag is set on either chooser before it runs modally.
    chooser->setCallerTag(m_setup.callerTag);
    shell::runModal(chooser);
}

namespace {

// The number column's footer shows the label 单  数, and 实际单号 gets a count cell.
QList<QPair<QString, shell::FooterCell>> countFooters(const QString &numberColumn)
{
    return {{numberColumn, shell::FooterCell::label(QStringLiteral("单  数"))},
            {QStringLiteral("实际单号"), shell::FooterCell::count()}};
}

StockNoteQueryForm::Setup stockInSetup()
{
    StockNoteQueryForm::Setup s;
    s.title = QStringLiteral("入库查询");
    s.kind = stockInQueryKind();
    // A second string is the caption shown instead of the column name (收料仓库 as 入库仓库), and a third
    // is the date display pattern.
    s.columns = {{QStringLiteral("入库单编号")},
                 {QStringLiteral("实际单号")},
                 {QStringLiteral("入库日期"), {}, QStringLiteral("YYYY-MM-DD")},
                 {QStringLiteral("入库类型")},
                 {QStringLiteral("交货单位")},
                 {QStringLiteral("收料仓库"), QStringLiteral("入库仓库")},
                 {QStringLiteral("摘要")}};
    s.footers = countFooters(s.kind.numberColumn);
    s.callerTag = QStringLiteral("入库查询");
    // These lists hold radio captions, not columns; each must match a criterion radio of the kind,
    // here 交货单位 and 入库仓库.
    s.partnerCriteria = {QStringLiteral("交货单位")};
    s.warehouseCriteria = {QStringLiteral("入库仓库")};
    s.typeMessage = QStringLiteral("删除其中两项,否则查不出结果,谢谢合作!");
    s.printNothing = QStringLiteral("请先查找出相应的入库单再进行打印!谢谢合作!");
    s.displayClass = QStringLiteral("TListInLIbInfoForm");
    return s;
}

StockNoteQueryForm::Setup stockOutSetup()
{
    StockNoteQueryForm::Setup s;
    s.title = QStringLiteral("出库查询");
    s.kind = stockOutQueryKind();
    s.columns = {{QStringLiteral("出库单编号")},
                 {QStringLiteral("实际单号")},
                 {QStringLiteral("出库日期"), {}, QStringLiteral("YYYY-MM-DD")},
                 {QStringLiteral("出库类型")},
                 {QStringLiteral("领料部门"), QStringLiteral("收货单位")},
                 {QStringLiteral("付款标志")},
                 {QStringLiteral("出料仓库"), QStringLiteral("出货仓库")},
                 {QStringLiteral("摘要")}};
    s.footers = countFooters(s.kind.numberColumn);
    s.callerTag = QStringLiteral("出库查询");
    s.partnerCriteria = {QStringLiteral("收货单位")};
    s.warehouseCriteria = {QStringLiteral("出货仓库")};
    s.typeMessage = QStringLiteral("删除其中三项,否则查不出结果,谢谢合作!");
    // Only stock-out sets typeRefill, so a double-click on its box with the type radio selected
    // restores the four types before the hint.
    s.typeRefill = QStringLiteral("销售出库  调拨出库  领用出库  出库退回");
    s.printNothing = QStringLiteral("请先查找出相应的出库单再进行打印!谢谢合作!");
    s.displayClass = QStringLiteral("TListOutLIbInfoForm");
    return s;
}

StockNoteQueryForm::Setup checkSetup()
{
    StockNoteQueryForm::Setup s;
    s.title = QStringLiteral("盘盈损单查询");
    s.kind = checkQueryKind();
    s.columns = {{QStringLiteral("盘点单编号")},
                 {QStringLiteral("实际单号")},
                 {QStringLiteral("盘点日期"), {}, QStringLiteral("YYYY-MM-DD")},
                 {QStringLiteral("盘损状态")},
                 {QStringLiteral("摘要")},
                 {QStringLiteral("仓库")}};
    s.footers = countFooters(s.kind.numberColumn);
    s.callerTag = QStringLiteral("盘点查询");
    // The gain/loss setup has no partner criteria and no type text, so its only chooser is the
    // warehouse one for 盘点仓库.
    s.warehouseCriteria = {QStringLiteral("盘点仓库")};
    // The gain/loss query has always used the stock-in query's wording here.
    s.printNothing = QStringLiteral("请先查找出相应的入库单再进行打印!谢谢合作!");
    // TShowSubNoteForm is opened by class name like the other displays, through openNoteDisplay
    // with the row's 盘点单编号.
    s.displayClass = QStringLiteral("TShowSubNoteForm");
    return s;
}

} // namespace

TFindInLibNoteForm::TFindInLibNoteForm(QWidget *parent) : StockNoteQueryForm(parent, stockInSetup()) {}

void TFindInLibNoteForm::printNote(const QString &number)
{
    previewStockInNote(this, shell::database(), number);
}

TFindOutLibNoteForm::TFindOutLibNoteForm(QWidget *parent) : StockNoteQueryForm(parent, stockOutSetup()) {}

void TFindOutLibNoteForm::printNote(const QString &number)
{
    previewStockOutNote(this, shell::database(), number);
}

TFindCheckLibNoteForm::TFindCheckLibNoteForm(QWidget *parent) : StockNoteQueryForm(parent, checkSetup()) {}

void TFindCheckLibNoteForm::printNote(const QString &number)
{
    previewCheckNote(this, shell::database(), number);
}

} // namespace stock
