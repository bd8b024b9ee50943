#pragma once
// "其它服务收费" (TMeiYongNoteForm): washes and other car-care services. A note is begun by
// "新增" or by a card swiped into the swipe box (refused while a note is begun, so no blank
// row is left behind); the plate and the card number look the active card up and check it.
// "保存" charges the card ("会员"), the walk-in ("散客": cash or on account) or nothing
// ("其他"); "退出" removes the blank row of a note never saved.

#include "customers/cards/cardservice.h"
#include "notes/forms/noteentryform.h"

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace shell { class DateBox; }

namespace customers {

class TMeiYongNoteForm : public notes::NoteEntryForm {
    Q_OBJECT
public:
    explicit TMeiYongNoteForm(QWidget *parent);

    void swipe();                              // Enter in the swipe box
    const std::optional<Card> &shownCard() const { return m_card; }

protected:
    QString beginNote() override;
    void abandonNote(const QString &number) override;
    void storeNote() override;
    void clearBoxes() override;
    void noteBegun() override;
    void noteStored() override;
    void saveRefused(const store::RuleError &e) override;

private:
    void plateLeft();
    void cardNumberLeft();
    // Shows the card and checks it; false (after the message) when it cannot pay.
    bool showAndCheck(const Card &card);
    void showCard(const std::optional<Card> &card);
    void selectType(QRadioButton *type, bool radiosEnabled);
    void otherChosen();

    QLabel *m_numberLabel;
    QLineEdit *m_department;
    shell::DateBox *m_date;
    QLineEdit *m_plate;
    QLineEdit *m_cardNumber;
    QLineEdit *m_amount;
    QComboBox *m_payment;
    QComboBox *m_staff;
    QLineEdit *m_actual;
    QLineEdit *m_remark;
    QButtonGroup *m_types;
    QRadioButton *m_member;
    QRadioButton *m_walkIn;
    QRadioButton *m_other;
    QLabel *m_cardText;
    QLineEdit *m_swipe;
    QCheckBox *m_printTicket;
    std::optional<Card> m_card;
    bool m_fromSwipe = false;
    bool m_lastUse = false;
};

} // namespace customers
