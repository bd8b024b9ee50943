#pragma once
// 客户信息录入: creates a customer record or changes one. Idle until "新增" or a record is
// loaded; then adding or modifying until "保存".

#include "customers/customerservice.h"
#include "shell/common/formframe.h"

#include <QHash>

class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
}

namespace customers {

class TEnterMemberForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TEnterMemberForm(QWidget *parent);

    // The "客户信息修改" mode the due reminders open: one record loaded for modification,
    // "新增" and "修改" hidden.
    void openForModification(const CustomerRecord &record);
    // Loads a record picked in the customer list and switches to modifying.
    void loadForModification(const CustomerRecord &record);

    bool isAdding() const { return m_adding; }
    bool isModifying() const { return m_modifying; }

private:
    void startNew();
    void modify();
    void save();
    void lookUpPlate();
    void fillBoxes(const CustomerRecord &r);
    CustomerRecord fromBoxes() const;
    void clearBoxes();

    QWidget *m_fields;
    QHash<QString, QLineEdit *> m_text;      // by label
    QList<shell::DateBox *> m_dates;         // 年审 … 其它提醒, in record order
    QPushButton *m_new;
    QPushButton *m_modify;
    QPushButton *m_save;
    bool m_adding = false;
    bool m_modifying = false;
};

} // namespace customers
