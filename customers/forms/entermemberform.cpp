/*
 * Creates a customer record or changes an existing one. The boxes come from three tables: the
 * chained text boxes, six optional date boxes and four text boxes outside the Enter chain. m_text
 * finds each text box by its label, and m_dates holds the dates in the order fillBoxes and
 * fromBoxes use. Two flags drive the states: startNew sets m_adding; loadForModification sets
 * m_modifying whether reached by a plate lookup, a pick in the list or openForModification; save
 * calls addCustomer or modifyCustomer and clears both.
 */
#include "customers/forms/entermemberform.h"
#include "customers/forms/listmemberform.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/boxrows.h"
#include "shell/common/database.h"
#include "shell/common/datebox.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

namespace {

// label is both the text shown and the key into m_text. column, when not null, is the 客户信息表 column
// the box is bound to with bindToColumn; 里程数 alone has none.
struct TextField {
    const char *label;
    const char *column;
};

// The text boxes in Enter order, then the four outside the chain.
const TextField kChain[] = {
    {"车牌号码", "车牌号码"}, {"客户名称", "客户姓名"}, {"联系电话", "联系电话"}, {"车型", "车型"},
    {"颜色", "颜色"},         {"里程数", nullptr},      {"VIN码", "车架码"},       {"发动机号", "机头码"},
    {"单位名称", "单位"},     {"联系人", "联系人"},     {"手机", "手机号码"},       {"备注", "备注"},
};
// These four are reached through the jumps set in the constructor, not by Enter along the chain.
const TextField kOutside[] = {{"地址", "地址"}, {"邮编", "邮编"}, {"传真", "传真"}, {"保险信息", "购保险信息"}};
// Must stay in the record's date order used by fillBoxes and fromBoxes: annualCheck, insuranceDue,
// oilChange, quarterCheck, secondService, otherReminder.
const char *const kDateLabels[] = {"年审时间", "购保险时间", "换机油时间", "季审时间", "二保时间", "其它提醒时间"};

} // namespace

TEnterMemberForm::TEnterMemberForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("客户信息录入"))
{
    resize(640, 420);
    m_fields = new QWidget(body());
    auto *layout = new QVBoxLayout(body());
    layout->addWidget(m_fields);
    auto *grid = new QGridLayout(m_fields);
    int at = 0;
    // at counts the boxes placed so far: the row is at/2 and the column (at%2)*2, because each
    // label and box take two grid columns. The tenth box, at 9, goes to row 4, column 2, and the
    // 22 boxes fill 11 rows.
    const auto place = [&](const QString &label, QLineEdit *box) {   // two to a row
        shell::addBoxRows(grid, {{label + QStringLiteral("："), box}}, at / 2, (at % 2) * 2);
        ++at;
    };
    QList<QWidget *> chain;
    for (const TextField &f : kChain) {
        auto *box = new QLineEdit(m_fields);
        const QString label = QString::fromUtf8(f.label);
        if (f.column)
            shell::bindToColumn(box, QStringLiteral("客户信息表"), QString::fromUtf8(f.column));
        m_text.insert(label, box);
        place(label, box);
        chain << box;
    }
    for (const char *label : kDateLabels) {
        auto *box = new shell::DateBox(shell::DateBox::Optional);
        box->setParent(m_fields);
        m_dates << box;
        place(QString::fromUtf8(label), box);
        chain << box;
    }
    for (const TextField &f : kOutside) {
        auto *box = new QLineEdit(m_fields);
        shell::bindToColumn(box, QStringLiteral("客户信息表"), QString::fromUtf8(f.column));
        m_text.insert(QString::fromUtf8(f.label), box);
        place(QString::fromUtf8(f.label), box);
    }
    QLineEdit *plate = m_text.value(QStringLiteral("车牌号码"));
    // Yellow only while editable; loadForModification makes the plate read-only, so a loaded
    // record shows it plain.
    plate->setStyleSheet(QStringLiteral("QLineEdit:!read-only { background: #ffff80; }"));
    QLineEdit *mileage = m_text.value(QStringLiteral("里程数"));
    shell::makeDigitsOnly(mileage);
    // Digits only and at most six of them, so the largest reading is 999999.
    mileage->setMaxLength(6);
    shell::checksVin(m_text.value(QStringLiteral("VIN码")));

    m_new = addButton(QStringLiteral("新增"));
    m_modify = addButton(QStringLiteral("修改"));
    m_save = addButton(QStringLiteral("保存"));
    QPushButton *exit = addExitButton();
    connect(m_new, &QPushButton::clicked, this, &TEnterMemberForm::startNew);
    connect(m_modify, &QPushButton::clicked, this, &TEnterMemberForm::modify);
    connect(m_save, &QPushButton::clicked, this, &TEnterMemberForm::save);

    // Enter moves from box to box in chain order, the six dates last, and then on to 保存.
    setEnterChain(chain, m_save);
    // The boxes outside the chain lead back into it.
    const QPair<const char *, QWidget *> jumps[] = {
        {"地址", m_text.value(QStringLiteral("联系人"))}, {"邮编", m_text.value(QStringLiteral("手机"))},
        {"传真", m_text.value(QStringLiteral("备注"))}, {"保险信息", m_dates.first()}};
    // Enter in 地址, 邮编, 传真 and 保险信息 moves on to 联系人, 手机, 备注 and the first date box respectively.
    for (const auto &[from, to] : jumps)
        connect(m_text.value(QString::fromUtf8(from)), &QLineEdit::returnPressed, to,
                [to] { to->setFocus(Qt::TabFocusReason); });

    // Leaving the plate box looks the plate up, so typing a plate that already exists turns a new
    // record into a modification of the stored one.
    shell::onLeave(plate, [this] { lookUpPlate(); }, {exit});
    // An emptied mileage box becomes 0 on leaving, the same default the constructor, fillBoxes and
    // clearBoxes use.
    shell::onLeave(mileage, [mileage] {
        if (mileage->text().isEmpty())
            mileage->setText(QStringLiteral("0"));
    });
    mileage->setText(QStringLiteral("0"));
    // All boxes stay disabled until 新增, 修改 or a loaded record enables them.
    m_fields->setEnabled(false);
}

void TEnterMemberForm::startNew()
{
    // Only one new record at a time; a second 新增 is refused.
    if (m_adding) {
        shell::Messages::info(this, QStringLiteral("您已新增了一个客户,请先填写好资料保存后再新增!"));
        return;
    }
    m_fields->setEnabled(true);
    // A modification loaded meanwhile is given up: the new record starts clean.
    m_adding = true;
    m_modifying = false;
    clearBoxes();
    QLineEdit *plate = m_text.value(QStringLiteral("车牌号码"));
    plate->setReadOnly(false);
    // The plate starts with the operator's prefix, so only the rest needs typing.
    plate->setText(shell::currentOperator().platePrefix);
    plate->setFocus();
}

void TEnterMemberForm::modify()
{
    if (m_adding) {
        shell::Messages::info(this, QStringLiteral("您正在创建客户信息,请保存后再进行修改或删除!"));
        return;
    }
    // Refused in both busy states. Otherwise the list form picks the record, which
    // loadForModification then loads.
    if (m_modifying) {
        shell::Messages::info(this, QStringLiteral("您正在修改客户信息,请先保存再进行修改!"));
        return;
    }
    // The boxes are enabled before anything is picked; if nothing is, both flags stay false and 保存
    // refuses.
    m_fields->setEnabled(true);
    auto *list = new TListMemberForm(this);
    list->setCallerTag(QStringLiteral("会员录入"));
    shell::runModal(list);
}

void TEnterMemberForm::lookUpPlate()
{
    QLineEdit *plate = m_text.value(QStringLiteral("车牌号码"));
    // Only a plate being typed is looked up: reloading a modification would lose the edits.
    if (plate->isReadOnly() || plate->text().isEmpty())
        return;
    std::optional<CustomerRecord> found;
    // A failed call or an unknown plate returns quietly and leaves the typed plate for a new
    // record.
    if (!shell::callService(this, [&] { found = customerByPlate(shell::database(), plate->text()); }) || !found)
        return;
    shell::Messages::info(this, kPlateExists);
    loadForModification(*found);
}

void TEnterMemberForm::loadForModification(const CustomerRecord &record)
{
    m_fields->setEnabled(true);
    fillBoxes(record);
    // The plate is the key the record was found by, so it cannot change in a modification; VIN码
    // and 发动机号 are made editable explicitly.
    m_text.value(QStringLiteral("车牌号码"))->setReadOnly(true);
    m_text.value(QStringLiteral("VIN码"))->setReadOnly(false);
    m_text.value(QStringLiteral("发动机号"))->setReadOnly(false);
    m_adding = false;
    // From here save calls modifyCustomer. Clearing m_adding means a plate found while adding
    // turns the add into a modification.
    m_modifying = true;
    m_text.value(QStringLiteral("客户名称"))->setFocus();
}

void TEnterMemberForm::openForModification(const CustomerRecord &record)
{
    setTitle(QStringLiteral("客户信息修改"));
    m_new->hide();
    m_modify->hide();
    loadForModification(record);
}

void TEnterMemberForm::save()
{
    // Nothing to save while idle.
    if (!m_adding && !m_modifying) {
        shell::Messages::info(this, QStringLiteral("您并没有创建客户信息或修改客户信息无需保存!谢谢合作!"));
        return;
    }
    const CustomerRecord record = fromBoxes();
    const QDate today = QDate::currentDate();
    // adding is copied because the flags are reset below; it picks both the service call and the
    // status text.
    const bool adding = m_adding;
    // On a failed call the flags and the boxes stay as they are, so the operator can correct them
    // and save again.
    if (!shell::callService(this, [&] {
            if (adding)
                addCustomer(shell::database(), record, shell::currentOperator(), today);
            else
                modifyCustomer(shell::database(), record, shell::currentOperator(), today);
        }))
        return;
    m_adding = false;
    m_modifying = false;
    // After a save the boxes are empty but still enabled; the form is idle until 新增 or 修改.
    clearBoxes();
    // The plate and the two boxes loadForModification touches are left editable for the next
    // record.
    for (const char *label : {"车牌号码", "VIN码", "发动机号"})
        m_text.value(QString::fromUtf8(label))->setReadOnly(false);
    showStatus(adding ? QStringLiteral("客户信息保存成功!") : QStringLiteral("客户信息修改成功!"));
}

void TEnterMemberForm::fillBoxes(const CustomerRecord &r)
{
    const QPair<const char *, QString> values[] = {
        {"车牌号码", r.plate}, {"客户名称", r.name},     {"联系电话", r.phone},   {"车型", r.model},
        {"颜色", r.colour},    {"里程数", r.mileage.isEmpty() ? QStringLiteral("0") : r.mileage},
        {"VIN码", r.vin},      {"发动机号", r.engineNo}, {"单位名称", r.company}, {"联系人", r.contact},
        {"手机", r.mobile},    {"备注", r.remark},       {"地址", r.address},     {"邮编", r.postcode},
        {"传真", r.fax},       {"保险信息", r.insurance}};
    for (const auto &[label, value] : values)
        m_text.value(QString::fromUtf8(label))->setText(value);
    // Same order as kDateLabels and m_dates.
    const QDate dates[] = {r.annualCheck, r.insuranceDue, r.oilChange, r.quarterCheck, r.secondService, r.otherReminder};
    for (int i = 0; i < 6; ++i) {
        // Each box is cleared first, so a record without a date shows an empty box instead of the
        // previous record's date.
        m_dates[i]->clear();
        if (dates[i].isValid())
            m_dates[i]->setDate(dates[i]);
    }
}

CustomerRecord TEnterMemberForm::fromBoxes() const
{
    const auto t = [this](const char *label) { return m_text.value(QString::fromUtf8(label))->text(); };
    CustomerRecord r;
    r.plate = t("车牌号码");
    r.name = t("客户名称");
    r.phone = t("联系电话");
    r.model = t("车型");
    r.colour = t("颜色");
    // Mileage is carried as the text typed.
    r.mileage = t("里程数");
    r.vin = t("VIN码");
    r.engineNo = t("发动机号");
    r.company = t("单位名称");
    r.contact = t("联系人");
    r.mobile = t("手机");
    r.remark = t("备注");
    r.address = t("地址");
    r.postcode = t("邮编");
    r.fax = t("传真");
    r.insurance = t("保险信息");
    QDate *dates[] = {&r.annualCheck, &r.insuranceDue, &r.oilChange, &r.quarterCheck, &r.secondService,
                      &r.otherReminder};
    // Six is the length of kDateLabels and of m_dates.
    for (int i = 0; i < 6; ++i)
        *dates[i] = m_dates[i]->date();
    return r;
}

void TEnterMemberForm::clearBoxes()
{
    for (QLineEdit *box : std::as_const(m_text))
        box->clear();
    for (shell::DateBox *box : std::as_const(m_dates))
        box->clear();
    // Mileage goes back to 0, the default the constructor and the leave handler also keep.
    m_text.value(QStringLiteral("里程数"))->setText(QStringLiteral("0"));
}

} // namespace customers
