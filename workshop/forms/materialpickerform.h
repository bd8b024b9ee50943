#pragma once
// "项目材料选择录入", the item and material picker of the repair order and settlement
// entry forms: the goods picker of stock/forms/goodspickerform.h (kind
// stock::materialPicking(): the catalogue, the stock of the clerk's warehouse shown,
// the reference sale price) with a labour item besides: "维修项目" (a double-click or F1
// opens the service item chooser), "工时费" and "备注". "保存" appends goods and labour item
// as one line to the caller's line grid; the picker stays open for further lines and
// writes nothing to the database.
//
//   auto *picker = new TListInforToProNoteForm(this);
//   picker->setCallerTag("托修单录入");
//   picker->setWarehouse(shell::currentOperator().department);
//   picker->setNoteNumber(number);
//   shell::runModal(picker);
//
// The caller tag names the caller:
//   "托修单录入"  the repair order entry (TEnterProduNoteForm)
//   "结算单录入"  the settlement entry (TEnterPayNoteForm)
// The caller receives the line through workshop::NoteLineReceiver; with any other tag
// "保存" appends nothing.

#include "stock/forms/goodspickerform.h"
#include "workshop/materialpicker.h"

class QLineEdit;

namespace workshop {

class NoteLineReceiver;

class TListInforToProNoteForm : public stock::GoodsPickerForm {
    Q_OBJECT
public:
    explicit TListInforToProNoteForm(QWidget *opener);

    void setCallerTag(const QString &tag) { m_tag = tag; }
    QString callerTag() const { return m_tag; }

    // The caller tags whose opener takes the picked lines (as a NoteLineReceiver).
    static QStringList callerTags();

protected:
    bool writeLine() override;
    void clearPanel() override;

private:
    NoteLineReceiver *receiver() const;
    void quantityEntered();
    void openServiceItems();
    void newItemClicked();

    QWidget *m_opener;
    QString m_tag;
    QLineEdit *m_item;
    QLineEdit *m_fee;
    QLineEdit *m_remark;
};

} // namespace workshop
