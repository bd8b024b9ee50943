/*
 * Builds the repair order and settlement query windows on one base class. The constructor lays out
 * the period, the condition text and the condition column, and a result grid whose columns and
 * footer depend on the table. runQuery gathers the boxes into a NoteFilter and hands noteQuery's
 * statement to showStatement. A double-click or 修改 reads the note number of the current or first
 * row. The subclasses decide how a note is shown, whether it may be modified and which entry form
 * edits it. Setting the dynamic property "command" switches between browsing and modification.
 */
#include "workshop/queries/forms/notequeryforms.h"
#include "shell/common/modal.h"
#include "workshop/queries/forms/notedisplayforms.h"
#include "workshop/forms/repairorderform.h"
#include "workshop/settlements/forms/settlementform.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "store/querymodel.h"

#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QLineEdit>
#include <QPushButton>

namespace workshop {

namespace {

// The columns match, one for one and in order, the column list that tableQuery gives the same
// table. Date columns are shown as YYYY-MM-DD, and 托修单位 gets the heading 托修单位(车主).
QList<shell::GridColumn> gridColumns(NoteTable table)
{
    const QString date = QStringLiteral("YYYY-MM-DD");
    if (table == NoteTable::RepairOrders)
        return {{QStringLiteral("托修单编号")},
                {QStringLiteral("接车时间"), {}, date},
                {QStringLiteral("车牌号码")},
                {QStringLiteral("托修单位"), QStringLiteral("托修单位(车主)")},
                {QStringLiteral("业务接待")},
                {QStringLiteral("车辆状态"), {}, {}, Qt::AlignCenter},
                {QStringLiteral("完成标志")},
                {QStringLiteral("备注")}};
    return {{QStringLiteral("结算单编号")},
            {QStringLiteral("托修单编号")},
            {QStringLiteral("完工时间"), {}, date},
            {QStringLiteral("车牌号码")},
            {QStringLiteral("托修单位"), QStringLiteral("托修单位(车主)")},
            {QStringLiteral("车辆状态")},
            {QStringLiteral("结算类型")},
            {QStringLiteral("整单金额合计"), QStringLiteral("金额合计"), QStringLiteral("##0.00")},
            {QStringLiteral("付款标志")},
            {QStringLiteral("付款时间"), {}, date},
            {QStringLiteral("结算员")},
            {QStringLiteral("备注")}};
}

// Only these two command texts make the form a modification form; any other value of "command"
// leaves it browsing.
bool isModificationCommand(const QString &command)
{
    return command == QStringLiteral("托修单修改") || command == QStringLiteral("结算单修改");
}

} // namespace

// m_numberField names the grid column that currentNumber reads. For settlements, it is also the
// column that carries the 合计 footer label.
NoteQueryForm::NoteQueryForm(QWidget *parent, NoteTable table, const Texts &texts)
    : QueryForm(parent, texts.browseTitle, {920, 560}), m_table(table), m_texts(texts),
      m_numberField(table == NoteTable::RepairOrders ? QStringLiteral("托修单编号") : QStringLiteral("结算单编号"))
{
    // kQueryFromDays sets how far back the period starts when the form opens.
    makePeriod(kQueryFromDays);
    m_condition = new QLineEdit(this);
    m_column = new QComboBox(this);
    m_column->addItems(conditionColumns(table));
    // defaultConditionIndex counts within the filtered list from conditionColumns, not within the
    // table's schema columns.
    m_column->setCurrentIndex(defaultConditionIndex(table));
    addBoxLine(period() + QList<shell::LabelledBox>{{QStringLiteral("查询条件"), m_condition},
                                                    {QStringLiteral("条件类别"), m_column}});

    shell::ResultGrid result{texts.browseTitle, gridColumns(table)};
    // Repair orders freeze their first four columns (number, date, plate, owner) while scrolling.
    // Settlements instead get a footer with a label under the number and the sum of 整单金额合计.
    if (table == NoteTable::RepairOrders)
        result.frozenColumns = 4;
    else
        result.footers = {{m_numberField, shell::FooterCell::label(QStringLiteral("合  计"))},
                          {QStringLiteral("整单金额合计"), shell::FooterCell::sum(QStringLiteral("##0.00"))}};
    result.find = true;
    result.hint = QStringLiteral("双击表中记录将显示详细内容!");
    addGrid(result);
    // showRow reads the row only when it runs. A double-click on an empty grid then yields an
    // empty number and reports nothingToShow instead of opening a note.
    const auto showRow = [this] {
        const QString number = currentNumber();
        if (number.isEmpty())
            shell::Messages::info(this, m_texts.nothingToShow);
        else
            showNote(number);
    };
    openRowsWith([showRow](int) { showRow(); }, texts.nothingToShow);

    addQueryButton(texts.queryHint);
    m_modify = addButton(QStringLiteral("修改"));
    // 修改 stays hidden until applyCommand sees a modification command.
    m_modify->hide();
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏。"));
    setEnterChain({fromBox(), toBox()}, m_condition);

    // Enter in the condition box runs the query directly, without the query button.
    connect(m_condition, &QLineEdit::returnPressed, this, &NoteQueryForm::runQuery);
    connect(m_modify, &QPushButton::clicked, this, &NoteQueryForm::modifyClicked);
}

bool NoteQueryForm::runQuery()
{
    NoteFilter filter;
    filter.from = fromDate();
    filter.to = toDate();
    filter.column = m_column->currentText();
    filter.condition = m_condition->text().trimmed();
    return showStatement([&] { return noteQuery(shell::database(), m_table, filter); }, QMessageBox::Information);
}

void NoteQueryForm::requery()
{
    // Refreshing an existing model reruns the statement it already holds, with the last query's
    // dates and condition rather than those now in the boxes. runQuery is used only when no model
    // exists yet.
    shell::callService(this, [this] {
        if (store::QueryModel *model = grid()->queryModel())
            model->refresh();
        else
            runQuery();
    });
}

QString NoteQueryForm::currentNumber() const
{
    // Without rows the row is negative, and the empty number stands for "nothing chosen" in both
    // callers.
    const int row = currentOrFirstRow();
    return row < 0 ? QString() : grid()->value(row, m_numberField).toString();
}

bool NoteQueryForm::isModification() const
{
    return isModificationCommand(property("command").toString());
}

void NoteQueryForm::applyCommand()
{
    const bool modification = isModification();
    m_modify->setVisible(modification);
    setTitle(modification ? m_texts.modifyTitle : m_texts.browseTitle);
}

bool NoteQueryForm::event(QEvent *event)
{
    // Qt sends DynamicPropertyChange when setProperty sets a name that is not a declared property.
    // The button and title therefore follow each change of "command". The event is still passed on
    // to the base class.
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "command")
        applyCommand();
    return QueryForm::event(event);
}

void NoteQueryForm::modifyClicked()
{
    const QString number = currentNumber();
    if (number.isEmpty()) {
        shell::Messages::info(this, m_texts.nothingToModify);
        return;
    }
    openModification(number);
}

void NoteQueryForm::openModification(const QString &number)
{
    // allowed starts false, so a callService that fails before setting it cannot let the form
    // open.
    bool allowed = false;
    // mayModifyNote can throw a database error, so it runs inside callService. A false return from
    // callService ends the action before any form is made.
    if (!shell::callService(this, [&] { allowed = mayModifyNote(number); }))
        return;
    if (!allowed) {
        shell::Messages::info(this, m_texts.modifyRefused);
        return;
    }
    notes::NoteEntryForm *form = createEntryForm();
    // A form that cannot open the number was never shown, so it is deleted here and no connection
    // is made.
    if (!form->openForModification(number)) {
        delete form;
        return;
    }
    // Each noteSaved reruns the grid's statement, so the list shows the saved values.
    connect(form, &notes::NoteEntryForm::noteSaved, this, &NoteQueryForm::requery);
    shell::runModal(form);
}

TFindProduNoteForm::TFindProduNoteForm(QWidget *parent)
    : NoteQueryForm(parent, NoteTable::RepairOrders,
                    {QStringLiteral("托修单查询"), QStringLiteral("托修单修改"), QStringLiteral("按下本按钮将查询托修单!"),
                     QStringLiteral("没有可以查看的托修单!"), QStringLiteral("没有可以修改的托修单!"),
                     QStringLiteral("该托修单已经完成，只有经理或管理员才能修改!")})
{
    // The list is filled as soon as the form is built, with the default period and no condition.
    runQuery();
}

void TFindProduNoteForm::showNote(const QString &number)
{
    TShowProduNoteForm::open(this, number);
}

bool TFindProduNoteForm::mayModifyNote(const QString &number)
{
    // A number with no saved order passes, leaving the entry form to report it. A saved one goes
    // through the repair order rule on 完成标志.
    const std::optional<RepairOrder> order = loadRepairOrder(shell::database(), number);
    return !order || mayModify(*order, shell::currentOperator());
}

notes::NoteEntryForm *TFindProduNoteForm::createEntryForm()
{
    return new TEnterProduNoteForm(this);
}

TFindPayNoteForm::TFindPayNoteForm(QWidget *parent)
    : NoteQueryForm(parent, NoteTable::Settlements,
                    {QStringLiteral("结算单查询"), QStringLiteral("结算单修改"), QStringLiteral("按下本按钮将查询结算单!"),
                     QStringLiteral("没有可以查看的结算单!"), QStringLiteral("没有可以修改的结算单!"),
                     QStringLiteral("该结算单已经付款，只有经理或管理员才能修改!")})
{
    runQuery();
}

void TFindPayNoteForm::showNote(const QString &number)
{
    TShowPayNoteForm::open(this, number);
}

bool TFindPayNoteForm::mayModifyNote(const QString &number)
{
    // Like the repair order case, but a missing settlement passes and a saved one is judged by the
    // settlement rule.
    const std::optional<Settlement> settlement = loadSettlement(shell::database(), number);
    return !settlement || mayModify(*settlement, shell::currentOperator());
}

notes::NoteEntryForm *TFindPayNoteForm::createEntryForm()
{
    return new TEnterPayNoteForm(this);
}

} // namespace workshop
