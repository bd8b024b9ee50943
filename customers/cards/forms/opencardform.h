#pragma once
// "洗车卡开卡" (TOpenMemberCardForm): sells a new wash card or renews one. The panel opens
// when a card number is swiped (or typed) into the swipe box; "保存" writes the card, the
// customer record, the cash book, the consumption and the journal in one transaction, then
// shows the receipt ticket of the new row in the previewer when "打印小票" is ticked.

#include "shell/common/formframe.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
namespace shell { class DateBox; }

namespace customers {

class TOpenMemberCardForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TOpenMemberCardForm(QWidget *parent);

    bool isOpening() const { return m_opening; }
    int lastSavedId() const { return m_lastId; }

    void swipe();            // Enter in the swipe box
    void save();             // "保存"

private:
    void setPanelEnabled(bool on);
    void kindChosen();
    void numberLeft();
    void plateLeft();
    QString chosenKind() const;

    QWidget *m_panel;
    QComboBox *m_department;
    shell::DateBox *m_openedOn;
    QLineEdit *m_number;
    QRadioButton *m_count;
    QRadioButton *m_time;
    QRadioButton *m_countAndTime;
    QLineEdit *m_plate;
    QComboBox *m_typeName;
    QLineEdit *m_uses;
    QLineEdit *m_price;
    QComboBox *m_payment;
    shell::DateBox *m_start;
    shell::DateBox *m_end;
    QLineEdit *m_customer;
    QLineEdit *m_phone;
    QLineEdit *m_remark;
    QCheckBox *m_renewal;
    QLineEdit *m_swipe;
    QCheckBox *m_printTicket;
    bool m_opening = false;
    int m_lastId = 0;
};

} // namespace customers
