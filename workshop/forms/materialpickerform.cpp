/*
 * The shared goods picker is extended with a labour item: setup() fixes the picker's title, size,
 * picking kind, labels and message icon. The constructor adds the item, fee and remark boxes and a
 * "新建项目" button, and wires their keys. On save, writeLine builds one NoteLine from the labour and
 * goods boxes and hands it to the opener. That only happens when the caller tag is one of
 * callerTags() and the opener is a NoteLineReceiver. clearPanel empties the labour boxes along
 * with the base panel.
 */
#include "workshop/forms/materialpickerform.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/enterchain.h"
#include "shell/common/modal.h"
#include "shell/common/permissiongate.h"
#include "shell/common/textrules.h"
#include "workshop/forms/notelinegrid.h"
#include "workshop/forms/serviceitemchooser.h"
#include "workshop/forms/serviceitemform.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace workshop {

namespace {
const QString kZero = QStringLiteral("0.00");

stock::GoodsPickerForm::Setup setup()
{
    stock::GoodsPickerForm::Setup s;
    s.title = QStringLiteral("项目材料选择录入");
    s.size = {820, 600};
    s.kind = stock::materialPicking();
    s.unitLabel = QStringLiteral("物品单位");
    s.priceLabel = QStringLiteral("材料单价");
    s.amountLabel = QStringLiteral("材料收费");
    s.amountInEnterChain = true;
    s.saveHint = QStringLiteral("按下本按钮将把项目和材料加入单据!");
    s.newGoodsLast = true;
    s.messageIcon = QMessageBox::Warning;
    return s;
}
} // namespace

QStringList TListInforToProNoteForm::callerTags()
{
    // These are the repair order entry and the settlement entry.
    return {QStringLiteral("托修单录入"), QStringLiteral("结算单录入")};
}

TListInforToProNoteForm::TListInforToProNoteForm(QWidget *opener)
    : GoodsPickerForm(opener, setup()), m_opener(opener)
{
    auto *labourBox = new QGroupBox(QStringLiteral("维修项目"), body());
    auto *l = new QGridLayout(labourBox);
    m_item = new QLineEdit(labourBox);
    m_item->setObjectName(kServiceItemBox);     // the service item chooser writes here
    shell::bindToColumn(m_item, QStringLiteral("托修单子表"), QStringLiteral("维修项目"));
    m_fee = new QLineEdit(labourBox);
    m_fee->setObjectName(kLabourFeeBox);
    // The fee box takes digits only.
    shell::makeDigitsOnly(m_fee);
    m_remark = new QLineEdit(labourBox);
    shell::bindToColumn(m_remark, QStringLiteral("托修单子表"), QStringLiteral("备注"));
    const QList<QPair<QString, QLineEdit *>> boxes = {
        {QStringLiteral("维修项目"), m_item}, {QStringLiteral("工时费"), m_fee}, {QStringLiteral("备注"), m_remark}};
    // Boxes are placed two to a row: item at row 0, columns 0–1; fee at row 0, columns 2–3; remark
    // at row 1, columns 0–1.
    for (int i = 0; i < boxes.size(); ++i) {
        auto *label = new QLabel(boxes[i].first, labourBox);
        label->setBuddy(boxes[i].second);
        l->addWidget(label, i / 2, (i % 2) * 2);
        l->addWidget(boxes[i].second, i / 2, (i % 2) * 2 + 1);
    }
    l->setColumnStretch(1, 3);
    addSection(labourBox);

    QPushButton *newItem = addButton(QStringLiteral("新建项目"), QStringLiteral("按下本按钮将新建维修项目!"));
    // The button is taken out of the row and inserted again at index 1.
    buttonRow()->removeWidget(newItem);
    buttonRow()->insertWidget(1, newItem);      // first in the row, after the leading stretch

    showStatus(QStringLiteral("双击选择托修项目或物品资料。"));
    (new shell::EnterChain(this))->setChain({m_item, m_fee, m_remark}, saveButton());
    shell::onEnter(quantityBox(), [this] { quantityEntered(); });
    // Choosing in the item box opens the service item chooser.
    shell::onChoose(m_item, [this] { openServiceItems(); });
    connect(newItem, &QPushButton::clicked, this, &TListInforToProNoteForm::newItemClicked);
}

// With no price, price and amount both become 0.00. With a price but no quantity, the amount
// becomes 0.00. With both, showAmount works the amount out.
void TListInforToProNoteForm::quantityEntered()
{
    if (priceBox()->text().trimmed().isEmpty()) {
        priceBox()->setText(kZero);
        amountBox()->setText(kZero);
    } else if (quantityBox()->text().trimmed().isEmpty()) {
        amountBox()->setText(kZero);
    } else {
        showAmount();
    }
}

NoteLineReceiver *TListInforToProNoteForm::receiver() const
{
    // An unknown tag hands nothing back, as every chooser's table does.
    if (!callerTags().contains(m_tag))
        return nullptr;
    // An opener that is not a NoteLineReceiver also yields null, so nothing is appended.
    return dynamic_cast<NoteLineReceiver *>(m_opener);
}

bool TListInforToProNoteForm::writeLine()
{
    NoteLineReceiver *caller = receiver();
    // Without a receiver nothing is written and save reports false.
    if (!caller)
        return false;
    // An empty quantity zeroes price, quantity and amount, overwriting any price that was typed.
    if (quantityBox()->text().trimmed().isEmpty()) {
        priceBox()->setText(kZero);
        quantityBox()->setText(kZero);
        amountBox()->setText(kZero);
    }
    // The cost is the picked goods' cost, or none when no goods is picked.
    const std::optional<double> cost = picked() ? std::optional<double>(picked()->cost()) : std::nullopt;
    // The box texts are passed as they stand; lineFromPicker builds the line from them.
    const NoteLine line = lineFromPicker({m_item->text(), m_fee->text(), m_remark->text(), codeBox()->text(),
                                          nameBox()->text(), unitBox()->text(), cost, priceBox()->text(),
                                          quantityBox()->text()});
    // A line with neither a labour item nor a goods would never be stored.
    if (line.isBlank()) {
        showStatus(QStringLiteral("请选择物品或输入维修项目后再保存!"));
        searchBox()->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The receiver gets the line, and true reports that it was appended.
    caller->receiveLine(line);
    return true;
}

void TListInforToProNoteForm::clearPanel()
{
    GoodsPickerForm::clearPanel();
    // The labour boxes are emptied after the base panel is cleared.
    for (QLineEdit *box : {m_item, m_fee, m_remark})
        box->clear();
}

void TListInforToProNoteForm::openServiceItems()
{
    // The chooser runs modally with this picker as its parent.
    auto *chooser = new TListServiceItemForm(this);
    chooser->setCallerTag(QStringLiteral("托收单录入"));
    shell::runModal(chooser);
}

void TListInforToProNoteForm::newItemClicked()
{
    // The item setting form opens only when passGate allows "服务项目设置" for the operator; its box
    // uses the picker's message icon.
    if (shell::passGate(this, QStringLiteral("服务项目设置"), messageIcon()))
        shell::runModal<TInitServiceItemForm>(this);
}

} // namespace workshop
