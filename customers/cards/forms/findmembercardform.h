#pragma once
// "洗车卡查询" (TFindMemberCardForm): card rows by number, plate, card type, kind, opening
// department or expiry state; the expiry sweep; a card's receipt ticket; export; deleting a
// card with its cash-book row. Other forms open it on one card number (showNote).

#include "customers/cards/cardservice.h"
#include "shell/common/queryform.h"

class QLineEdit;
class QRadioButton;

namespace customers {

class TFindMemberCardForm : public shell::QueryForm {
    Q_OBJECT
public:
    explicit TFindMemberCardForm(QWidget *parent);

    // Lists the rows of one card number.
    Q_INVOKABLE bool showNote(const QString &number);

    bool runQuery() override; // "查询"
    void deleteCard();        // "删除"

private:
    CardQueryBy selected() const;
    void radioClicked();
    void chooseCondition();

    QLineEdit *m_condition;
    QList<QAbstractButton *> m_radios;   // in the order of CardQueryBy
};

} // namespace customers
