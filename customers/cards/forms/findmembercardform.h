#pragma once
// "洗车卡查询" (TFindMemberCardForm): card rows by number, plate, card type, kind, opening
// department or expiry state; the expiry sweep; a card's receipt ticket; export; deleting a
// card with its cash-book row. Other forms open it on one card number (showNote).

#include "customers/cards/cardservice.h"
#include "customers/forms/conditionrow.h"
#include "shell/common/formframe.h"

namespace shell { class DataGrid; }

namespace customers {

class TFindMemberCardForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TFindMemberCardForm(QWidget *parent);

    // Lists the rows of one card number.
    Q_INVOKABLE bool showNote(const QString &number);
    shell::DataGrid *grid() const { return m_grid; }

    void runQuery();          // "查询"
    void printCard();         // "打印"
    void deleteCard();        // "删除"
    void exportRows();        // "导出"

private:
    CardQueryBy selected() const;
    void show(const store::ListQuery &q);
    void radioClicked(int index);
    void chooseCondition();

    ConditionRow m_row;
    shell::DataGrid *m_grid;
};

} // namespace customers
