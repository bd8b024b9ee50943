/*
 * Builds the pending-charges list and the entry that collects one note. The list keeps one grid
 * per ReceivableKind on tabs added in kReceivableKinds order, stored in m_grids by the kind's
 * value, so a tab index and a kind map to the same grid. Opening, "查询" and refresh all load the
 * four grids through one showQueries call. "收款录入" turns the current row into a Receivable and runs
 * TEnterGetMemoryForm modally, then reruns the grids' statements. The entry accepts only the full
 * amount due and hands it to collectReceivable.
 */
#include "workshop/fees/forms/receivableforms.h"
#include "workshop/queries/forms/notedisplayforms.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/boxrows.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/datebox.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "store/displayformat.h"
#include "store/querymodel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace workshop {

namespace {


// One tab's look: its caption, which is also the grid's accessible name, the text put under the
// first column, and the grid columns.
struct TabSpec {
    const char *caption;
    const char *footerLabel;
    QList<shell::GridColumn> columns;
};

// The amount column of each kind must carry the field name returned by amountField, because the
// constructor hangs the sum footer on that name.
TabSpec tabSpec(ReceivableKind kind)
{
    auto s = [](const char *t) { return QString::fromUtf8(t); };
    switch (kind) {
    case ReceivableKind::Settlement:
        return {"待收费结算单", "合    计",
                {{s("结算单编号")}, {s("完工时间"), {}, shell::kDateMask}, {s("车牌号码")}, {s("托修单位"), s("托修单位(车主)")},
                 {s("联系人")}, {s("整单金额合计"), s("金额合计"), s("##.0.00")}, {s("服务部门")}}};
    case ReceivableKind::Sale:
        return {"待收费销售单", "合    计",
                {{s("出库单编号"), s("销售单号")}, {s("出库日期"), s("销售日期"), shell::kDateMask}, {s("实际单号")},
                 {s("领料部门"), s("购买部门")}, {s("销售应收金额"), s("应收金额"), shell::kMoneyMask}, {s("出料仓库"), s("销售部门")}}};
    case ReceivableKind::ServiceNote:
        return {"待收费其它服务", "合   计",
                {{s("美容单编号")}, {s("服务时间"), {}, shell::kDateMask}, {s("车牌号码")}, {s("类型")},
                 {s("收费金额"), s("应收金额"), shell::kMoneyMask}, {s("洗车员"), s("施工员")}, {s("服务部门")}}};
    case ReceivableKind::Card:
        return {"待收费会员卡", "合    计",
                {{s("洗车卡号"), s("会员卡号")}, {s("车牌号码")}, {s("开卡部门")}, {s("开卡日期"), s("开卡时间"), shell::kDateMask},
                 {s("开卡金额"), s("应收金额"), shell::kMoneyMask}, {s("备注")}}};
    }
    return {};
}

} // namespace

TGetMemoryForm::TGetMemoryForm(QWidget *parent) : QueryForm(parent, QStringLiteral("待收费单据清单"), {860, 540})
{
    auto *filters = new QGridLayout;
    bodyLayout()->addLayout(filters);
    makePeriod(kPendingFromDays);
    m_condition = new QLineEdit(this);
    m_condition->setObjectName(QStringLiteral("deptBox"));   // the department chooser writes here
    // Kept as typed: the statement applies the letter-case rule (store/lettercase.h).
    shell::addBoxRows(filters, period(QStringLiteral("开始日期"), QStringLiteral("结束日期"))
                                   + QList<shell::LabelledBox>{{QStringLiteral("条件"), m_condition}},
                      0, 0, 3);
    auto *radios = new QHBoxLayout;
    // The caption order fixes the meaning: buttons 0, 1 and 2 are plate, department and company.
    const QList<QAbstractButton *> conditions =
        addRadios(radios, {QStringLiteral("车牌号码"), QStringLiteral("服务部门"), QStringLiteral("单位名称")}, this)
            ->buttons();
    m_byPlate = static_cast<QRadioButton *>(conditions.at(0));
    m_byDepartment = static_cast<QRadioButton *>(conditions.at(1));
    m_byCompany = static_cast<QRadioButton *>(conditions.at(2));
    for (QAbstractButton *b : conditions) {
        // The plate radio prefills the operator's plate prefix. The other two empty the box, so a
        // condition typed for one column is not sent for another.
        connect(b, &QAbstractButton::clicked, this, [this, b] {
            m_condition->setText(b == m_byPlate ? shell::currentOperator().platePrefix : QString());
            m_condition->setFocus();
        });
    }
    radios->addStretch(1);
    filters->addLayout(radios, 1, 0, 1, 6);

    m_tabs = new QTabWidget(body());
    // Tab i holds kReceivableKinds[i], which currentKind relies on when it maps the current tab
    // back to a kind.
    for (ReceivableKind kind : kReceivableKinds) {
        const TabSpec t = tabSpec(kind);
        auto *grid = new shell::DataGrid(m_tabs);
        grid->setAccessibleName(QString::fromUtf8(t.caption));
        grid->setColumns(t.columns);
        // The total label goes under the first column and the sum under the amount column.
        grid->setFooter(t.columns.first().field, shell::FooterCell::label(QString::fromUtf8(t.footerLabel)));
        grid->setFooter(amountField(kind), shell::FooterCell::sum(shell::kMoneyMask));
        setHint(grid, QStringLiteral("双击表中记录将显示详细内容!"));
        connect(grid, &shell::DataGrid::rowActivated, this, [this, kind] { openCurrent(kind); });
        // An empty grid also calls openCurrent, which then reports that there is nothing to
        // collect instead of doing nothing.
        connect(grid, &shell::DataGrid::emptyActivated, this, [this, kind] { openCurrent(kind); });
        m_grids[int(kind)] = grid;
        m_tabs->addTab(grid, QString::fromUtf8(t.caption));
    }
    bodyLayout()->addWidget(m_tabs, 1);

    addQueryButton(QStringLiteral("按下本按钮将按条件查询待收费单据!"));
    QPushButton *collect = addButton(QStringLiteral("收款录入"), QStringLiteral("按下本按钮将进行收款录入!"));
    addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
    // Enter moves from the two dates to the condition, and Enter in the condition runs the query.
    setEnterChain({fromBox(), toBox()}, m_condition);
    connect(m_condition, &QLineEdit::returnPressed, this, &TGetMemoryForm::runQuery);
    connect(collect, &QPushButton::clicked, this, &TGetMemoryForm::collectCurrent);
    shell::onChoose(m_condition, [this] { chooseDepartment(); });

    // Every unpaid note, however old.
    shell::callService(this, [this] { showPending({}); });
}

void TGetMemoryForm::showPending(const std::optional<PendingFilter> &filter)
{
    // The four lists together: one round trip on a shared server.
    QList<shell::DataGrid::GridQuery> grids;
    // Without a filter, pendingQuery adds neither a date range nor a condition, so every unpaid
    // note of the kind is listed.
    for (ReceivableKind kind : kReceivableKinds)
        grids.append({grid(kind), pendingQuery(shell::database(), kind, filter)});
    shell::DataGrid::showQueries(shell::database(), grids);
}

// The condition is trimmed. With a radio checked and no text, only the dates narrow the lists.
// Text typed with no radio checked returns false before any query runs.
bool TGetMemoryForm::runQuery()
{
    PendingFilter f;
    f.from = fromDate();
    f.to = toDate();
    f.condition = m_condition->text().trimmed();
    f.by = m_byPlate->isChecked()        ? PendingCondition::Plate
           : m_byDepartment->isChecked() ? PendingCondition::Department
           : m_byCompany->isChecked()    ? PendingCondition::Company
                                         : PendingCondition::None;
    // A condition that says nothing of what it is runs nothing.
    if (!f.condition.isEmpty() && f.by == PendingCondition::None)
        return false;
    return shell::callService(this, [&] { showPending(f); });
}

// Repeats each grid's last statement with its own parameters, so the filter last used stays in
// force. Grids that have no model or no statement yet are left out.
void TGetMemoryForm::refresh()
{
    shell::callService(this, [this] {
        QList<shell::DataGrid::GridQuery> grids;
        for (ReceivableKind kind : kReceivableKinds)
            if (const store::QueryModel *model = grid(kind)->queryModel(); model && !model->statement().isEmpty())
                grids.append({grid(kind), {model->statement(), model->parameters()}});
        shell::DataGrid::showQueries(shell::database(), grids);
    });
}

ReceivableKind TGetMemoryForm::currentKind() const
{
    // qBound keeps the index within the four kinds, so -1 when no tab is current reads as the
    // first kind.
    return kReceivableKinds[qBound(0, m_tabs->currentIndex(), 3)];
}

// The current tab decides the kind, and with no current row the first row is collected. The
// Receivable is built from that row's values by field name.
void TGetMemoryForm::collectCurrent()
{
    const ReceivableKind kind = currentKind();
    shell::DataGrid *g = grid(kind);
    if (g->rowCount() == 0) {
        shell::Messages::info(this, kNothingToCollect);
        return;
    }
    const int row = g->currentRow() >= 0 ? g->currentRow() : 0;
    shell::runModal(new TEnterGetMemoryForm(this, receivableFrom(kind, g->rowValues(row))));
    // Collected here or elsewhere meanwhile: the lists show what is still unpaid.
    refresh();
}

// Uses the same empty-grid message and first-row fallback as collectCurrent. The number is read
// from the kind's number field and trimmed before the note display opens.
void TGetMemoryForm::openCurrent(ReceivableKind kind)
{
    shell::DataGrid *g = grid(kind);
    if (g->rowCount() == 0) {
        shell::Messages::info(this, kNothingToCollect);
        return;
    }
    const int row = g->currentRow() >= 0 ? g->currentRow() : 0;
    const QString number = g->value(row, numberField(kind)).toString().trimmed();
    switch (kind) {
    case ReceivableKind::Settlement: TShowPayNoteForm::open(this, number); break;
    case ReceivableKind::Sale: shell::openNoteDisplay(this, QStringLiteral("TListOutLIbInfoForm"), number); break;
    case ReceivableKind::ServiceNote: shell::openNoteDisplay(this, QStringLiteral("TFindMeiYongNoteForm"), number); break;
    case ReceivableKind::Card: shell::openNoteDisplay(this, QStringLiteral("TFindMemberCardForm"), number); break;
    }
}

// Only the department radio takes a chooser, and the caller tag differs from the fee query's.
void TGetMemoryForm::chooseDepartment()
{
    if (!m_byDepartment->isChecked())
        return;
    auto *chooser = qobject_cast<shell::ChooserForm *>(shell::createForm(QStringLiteral("TListDeptForm"), this));
    if (!chooser)
        return;
    chooser->setCallerTag(QStringLiteral("收费录入"));
    shell::runModal(chooser);
}

// The note's fields are shown read-only; only the amount and the date can be edited.
TEnterGetMemoryForm::TEnterGetMemoryForm(QWidget *parent, const Receivable &receivable)
    : FunctionForm(parent, QStringLiteral("应收款录入")), m_receivable(receivable)
{
    resize(420, 360);
    auto *grid = new QGridLayout(body());
    int row = 0;
    // Each placed box takes the next grid row, so the rows appear in call order.
    auto place = [&](const QString &label, QWidget *box) { shell::addBoxRows(grid, {{label, box}}, row++); };
    auto shown = [&](const QString &label, const QString &text) {
        auto *box = new QLineEdit(text, this);
        box->setReadOnly(true);
        // ClickFocus keeps the read-only boxes out of the Tab order, so the cursor stays on the
        // editable boxes.
        box->setFocusPolicy(Qt::ClickFocus);
        place(label, box);
    };
    shown(QStringLiteral("单据类型"), kindWord(receivable.kind));
    shown(QStringLiteral("单据号码"), receivable.number);
    shown(QStringLiteral("单据日期"), receivable.date.toString(QStringLiteral("yyyy-MM-dd")));
    shown(QStringLiteral("实际单号"), receivable.actualNumber);
    shown(QStringLiteral("付款单位"), receivable.payer);
    shown(QStringLiteral("收费部门"), receivable.department);
    // Every place the amount has, so the clerk can type exactly what is due.
    shown(QStringLiteral("应付金额"), store::formatValue(receivable.due.toVariant(), QStringLiteral("##0.00##")));
    m_amount = new QLineEdit(this);
    shell::makeDigitsOnly(m_amount);
    m_amount->setAlignment(Qt::AlignRight);
    place(QStringLiteral("收款金额"), m_amount);
    m_date = new shell::DateBox(shell::DateBox::Single, 0, this);
    m_date->setDate(m_date->defaultDate());
    place(QStringLiteral("收款日期"), m_date);
    // The stretch under the last row keeps the rows at the top when the window grows.
    grid->setRowStretch(row, 1);

    QPushButton *saveButton = addButton(QStringLiteral("保存"), QStringLiteral("按下本按钮将保存!"));
    QPushButton *exitButton = addExitButton(QStringLiteral("按下本按钮将退出!"));
    setStatusBarHint(QStringLiteral("操作提示信息显示栏"));
    setEnterChain({m_amount}, saveButton);
    shell::onLeave(m_amount, [this] { amountLeft(); }, {exitButton});
    connect(saveButton, &QPushButton::clicked, this, &TEnterGetMemoryForm::save);
    m_amount->setFocus();
}

// Parse failure yields no amount, so blank or malformed text is reported by checkReceipt as a
// missing amount rather than as zero.
std::optional<store::Money> TEnterGetMemoryForm::amount() const
{
    bool ok = false;
    const store::Money m = store::Money::parse(m_amount->text(), &ok);
    return ok ? std::optional<store::Money>(m) : std::nullopt;
}

// Blank text is allowed here and left to save. Any other text that does not equal the due amount
// is refused at once. For example, with 120.00 due and "100" typed, the message shows and the box
// is cleared.
void TEnterGetMemoryForm::amountLeft()
{
    if (m_amount->text().trimmed().isEmpty() || amount() == m_receivable.due)
        return;
    shell::Messages::info(this, kAmountDiffers);
    m_amount->clear();
    m_amount->setFocus();
}

// m_collected takes callService's result. Errors with any other message keep the entry open for
// another try.
bool TEnterGetMemoryForm::save()
{
    bool closeEntry = false;
    m_collected = shell::callService(
        this,
        [this] {
            // collectReceivable checks the department and the amount, then marks the header and
            // the cash-book rows paid inside one transaction.
            collectReceivable(shell::database(), m_receivable, amount(), m_date->date(), shell::currentOperator());
        },
        {QMessageBox::Information, [&](const store::RuleError &e) {
             // Only a wrong amount clears the box. A note of another department or one already
             // collected closes the entry, since retrying cannot succeed.
             if (e.message() == kAmountDiffers)
                 m_amount->clear();
             // Another department's note, or one collected meanwhile: nothing to do here.
             closeEntry = e.message() == kNotYourDepartment || e.message() == kAlreadyCollected;
         }});
    if (m_collected || closeEntry)
        close();
    return m_collected;
}

} // namespace workshop
