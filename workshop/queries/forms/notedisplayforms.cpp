/*
 * Builds the two read-only note displays on one base class. NoteDisplayForm lays out the top
 * boxes, the line grid and the bottom boxes, and keeps each box in a hash under its label, so that
 * filling a box needs only the label. Each subclass adds its own boxes and buttons in its
 * constructor. Its showNote loads the note through a service call, writes the header texts and the
 * shared vehicle texts, and hands the lines and the surcharge rate to showLines, which fills the
 * grid and the two total boxes. Printing and the archive button use the number of the last note
 * shown.
 */
#include "workshop/queries/forms/notedisplayforms.h"
#include "shell/common/boxrows.h"
#include "shell/common/notearchive.h"
#include "shell/common/modal.h"
#include "workshop/forms/notelinegrid.h"
#include "workshop/forms/notepreview.h"
#include "workshop/settlements/settlements.h"
#include "workshop/settlements/forms/settlementchoices.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/core/linemodel.h"
#include "shell/common/servicecall.h"
#include "shell/common/operatorcontext.h"
#include "store/displayformat.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace workshop {

namespace {

QString dateText(const QDate &d)
{
    // An unset date shows as an empty box.
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString rateText(double rate)
{
    return store::formatNumber(rate, QStringLiteral("###.##"));
}

// The vehicle and owner boxes both displays show, by label.
QList<QPair<const char *, QString>> vehicleTexts(const NoteVehicle &v)
{
    // These are box labels, so the engine number and the owner appear under 发动机码 and 车主, the same
    // labels that boxLabels gives their columns.
    return {{"车牌号码", v.plate}, {"车型", v.model}, {"颜色", v.colour}, {"VIN码", v.vin}, {"发动机码", v.engineNo},
            {"接车里程", QString::number(v.mileage)}, {"车主", v.owner}, {"联系人", v.contact}, {"联系电话", v.phone},
            {"手机", v.mobile}, {"地址", v.address}, {"邮编", v.postcode}, {"传真", v.fax}};
}

} // namespace

NoteDisplayForm::NoteDisplayForm(QWidget *parent, const QString &title, bool withLabourRate)
    : FunctionForm(parent, title)
{
    resize(1000, 660);
    auto *layout = new QVBoxLayout(body());
    m_boxes = new QWidget(body());
    m_top = new QGridLayout(m_boxes);
    m_top->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_boxes);

    // The line fields include 工时单价 only for the settlement display, matching the grid set up
    // below.
    m_lines = new shell::LineModel(noteLineFields(withLabourRate), this);
    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("维修项目和材料"));
    m_grid->setModel(m_lines);
    setUpNoteLineGrid(m_grid, withLabourRate);
    // The grid is read-only; neither display edits or saves its lines.
    m_grid->setReadOnly(true);
    layout->addWidget(m_grid, 1);

    auto *bottom = new QWidget(body());
    m_bottom = new QGridLayout(bottom);
    m_bottom->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bottom);
    setStatusBarHint(QStringLiteral("操作提示信息显示栏。"));
}

void NoteDisplayForm::addBox(QGridLayout *grid, int row, int column, const QString &label, int span)
{
    auto *box = new QLineEdit(this);
    box->setReadOnly(true);
    shell::addBoxAt(grid, row, column, {label, box}, span);
    // The box is also kept under its label; a second box with the same label replaces the first in
    // the lookup, while both stay on the form.
    m_byLabel.insert(label, box);
}

void NoteDisplayForm::setBox(const QString &label, const QString &text)
{
    // A label without a box is ignored, so passing a text for a box a display lacks does nothing.
    if (QLineEdit *box = m_byLabel.value(label))
        box->setText(text);
}

QString NoteDisplayForm::boxText(const QString &label) const
{
    const QLineEdit *box = m_byLabel.value(label);
    // A label without a box gives an empty string.
    return box ? box->text() : QString();
}

void NoteDisplayForm::showLines(const QList<NoteLine> &lines, double rate)
{
    setNoteLines(*m_lines, lines);
    // The surcharge and the total are computed from the lines shown and the given rate, not read
    // from a stored total.
    const NoteTotals t = noteTotals(lines, rate);
    setBox(QStringLiteral("材料附加管理费"), t.surcharge.toString2());
    setBox(QStringLiteral("整单金额合计"), t.total.toString2());
}

// ---- repair order display ----

TShowProduNoteForm::TShowProduNoteForm(QWidget *parent)
    : NoteDisplayForm(parent, QStringLiteral("托修单显示"), false)
{
    const QStringList top{"托修单号：", "车牌号码", "接车时间", "预计完工时间", "车型", "颜色", "VIN码", "发动机码",
                          "接车里程", "车主", "联系人", "联系电话"};
    // Four labelled boxes go in each row, each taking two grid columns. For example, index 5 (颜色)
    // lands at row 1, column 2, and the 12 labels fill rows 0 to 2.
    for (int i = 0; i < top.size(); ++i)
        addBox(m_top, i / 4, (i % 4) * 2, top[i]);
    // Rows 3 and 4 are placed by hand, with wider spans for the long texts.
    addBox(m_top, 3, 0, QStringLiteral("手机"));
    addBox(m_top, 3, 2, QStringLiteral("地址"), 3);
    addBox(m_top, 3, 6, QStringLiteral("邮编"));
    addBox(m_top, 4, 0, QStringLiteral("传真"));
    addBox(m_top, 4, 2, QStringLiteral("车辆状态"));
    addBox(m_top, 4, 4, QStringLiteral("接车前检查："), 3);
    addBox(m_bottom, 0, 0, QStringLiteral("附加费率"));
    addBox(m_bottom, 0, 2, QStringLiteral("材料附加管理费"));
    addBox(m_bottom, 0, 4, QStringLiteral("整单金额合计"));
    addBox(m_bottom, 1, 0, QStringLiteral("备注："), 7);
    const QStringList staff{"业务接待", "维修技师", "质检员", "客户签名"};
    for (int i = 0; i < staff.size(); ++i)
        addBox(m_bottom, 2, i * 2, staff[i]);

    connect(addButton(QStringLiteral("打印托修单"), QStringLiteral("按下本按钮将打印托修单!")), &QPushButton::clicked,
            this, &TShowProduNoteForm::printOrder);
    connect(addButton(QStringLiteral("打印派工单"), QStringLiteral("按下本按钮将打印派工单!")), &QPushButton::clicked,
            this, &TShowProduNoteForm::printWorkOrder);
    shell::addOpenArchiveButton(this, [this] { return m_number; });
    addExitButton(QStringLiteral("按下本按钮将退出!"));
}

bool TShowProduNoteForm::showNote(const QString &number)
{
    std::optional<RepairOrder> order;
    shell::callService(this, [&] { order = loadRepairOrder(shell::database(), number); });
    // m_found records whether the number was found; on a miss the boxes keep whatever they showed
    // before.
    m_found = order.has_value();
    if (!order)
        return false;
    const RepairOrder &o = *order;
    m_number = o.number;
    const QList<QPair<const char *, QString>> texts{
        {"托修单号：", o.number}, {"接车时间", dateText(o.received)}, {"预计完工时间", dateText(o.expectedCompletion)},
        {"车辆状态", o.status}, {"接车前检查：", o.inspection}, {"附加费率", rateText(o.surchargeRate)}, {"备注：", o.remark}, {"业务接待", o.adviser}, {"维修技师", o.technician}, {"质检员", o.inspector},
        {"客户签名", o.customerSignature}};
    for (const auto &[label, text] : texts + vehicleTexts(o))
        setBox(QString::fromUtf8(label), text);
    showLines(o.lines, o.surchargeRate);
    return true;
}

void TShowProduNoteForm::open(QWidget *parent, const QString &number)
{
    auto *form = new TShowProduNoteForm(parent);
    // The result of showNote is not checked, so an unknown number still opens an empty display.
    form->showNote(number);
    shell::runModal(form);
}

void TShowProduNoteForm::printOrder()
{
    // Both prints use m_number, which stays empty until a note has been shown.
    previewRepairOrder(this, m_number);
}

void TShowProduNoteForm::printWorkOrder()
{
    previewWorkOrder(this, m_number);
}

// ---- settlement display ----

TShowPayNoteForm::TShowPayNoteForm(QWidget *parent) : NoteDisplayForm(parent, QStringLiteral("结算单显示"), true)
{
    const QStringList top{"结算单号：", "对应托修单号", "接车时间", "完工时间", "应结算时间", "车牌号码", "车型",
                          "颜色", "VIN码", "发动机码", "接车里程", "车主", "联系人", "联系电话", "手机", "邮编"};
    for (int i = 0; i < top.size(); ++i)
        addBox(m_top, i / 4, (i % 4) * 2, top[i]);
    // The 16 labels fill rows 0 to 3, so 地址 and 传真 take row 4.
    addBox(m_top, 4, 0, QStringLiteral("地址"), 5);
    addBox(m_top, 4, 6, QStringLiteral("传真"));

    addBox(m_bottom, 0, 0, QStringLiteral("附加费率"));
    addBox(m_bottom, 0, 2, QStringLiteral("材料附加管理费"));
    addBox(m_bottom, 0, 4, QStringLiteral("整单金额合计"));
    m_payment = createPaymentChoice(this);
    // Both payment choices are disabled, so the choice only reflects the stored payment and cannot
    // be changed here.
    m_payment.cash->setEnabled(false);
    m_payment.onAccount->setEnabled(false);
    m_unpaid = new QLabel(QStringLiteral("（未付款）"), this);
    m_unpaid->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The mark stays hidden until showNote finds an unpaid settlement.
    m_unpaid->hide();
    auto *paymentRow = new QHBoxLayout;
    paymentRow->addWidget(m_payment.cash);
    paymentRow->addWidget(m_payment.onAccount);
    paymentRow->addWidget(m_unpaid);
    paymentRow->addStretch();
    // The payment row spans the last two grid columns of row 0, beside the total boxes.
    m_bottom->addLayout(paymentRow, 0, 6, 1, 2);
    addBox(m_bottom, 1, 0, QStringLiteral("备注："), 7);
    addBox(m_bottom, 2, 0, QStringLiteral("结算员"));
    addBox(m_bottom, 2, 2, QStringLiteral("总质检员"));
    m_printRate = createPrintRateBox(this);
    m_bottom->addWidget(m_printRate, 2, 6, 1, 2);

    connect(addButton(QStringLiteral("打印"), QStringLiteral("按下本按钮将打印结算单!")), &QPushButton::clicked, this,
            &TShowPayNoteForm::printSettlement);
    shell::addOpenArchiveButton(this, [this] { return m_number; });
    addExitButton(QStringLiteral("按下本按钮将退出!"));
}

bool TShowPayNoteForm::showNote(const QString &number)
{
    std::optional<Settlement> settlement;
    shell::callService(this, [&] { settlement = loadSettlement(shell::database(), number); });
    m_found = settlement.has_value();
    if (!settlement)
        return false;
    const Settlement &s = *settlement;
    m_number = s.number;
    const QList<QPair<const char *, QString>> texts{
        {"结算单号：", s.number}, {"对应托修单号", s.repairOrder}, {"接车时间", dateText(s.received)},
        {"完工时间", dateText(s.completed)}, {"应结算时间", dateText(s.due)}, {"附加费率", rateText(s.surchargeRate)}, {"备注：", s.remark},
        {"结算员", s.clerk}, {"总质检员", s.chiefInspector}};
    for (const auto &[label, text] : texts + vehicleTexts(s))
        setBox(QString::fromUtf8(label), text);
    m_payment.show(s.payment);
    showLines(s.lines, s.surchargeRate);
    // The mark is shown only while the settlement is unpaid; showing a paid settlement afterwards
    // hides it again.
    m_unpaid->setVisible(!s.paid);
    return true;
}

bool TShowPayNoteForm::isUnpaidShown() const
{
    // isHidden reads the label's own flag, so this is true for an unpaid settlement even before
    // the form appears on screen.
    return !m_unpaid->isHidden();
}

void TShowPayNoteForm::open(QWidget *parent, const QString &number)
{
    auto *form = new TShowPayNoteForm(parent);
    form->showNote(number);
    shell::runModal(form);
}

void TShowPayNoteForm::printSettlement()
{
    // The checkbox state is passed on to the print preview of the settlement.
    previewSettlement(this, m_number, m_printRate->isChecked());
}

} // namespace workshop
