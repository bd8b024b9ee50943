#pragma once
// "操作员管理" (command "用户管理"): creates operators with their rights, changes an
// operator's category and rights, deletes operators.
//
// Idle → "新增" and a pick in the department chooser (tag "用户管理", which proposes the
// code through operatorCodeProposed) → creating → "保存" closes the form.
// Idle → "修改" on a code → modifying (the panel shows exactly that operator's rights and
// the code box is locked, so the rights saved are never two operators' mixed) → "保存"
// closes the form. "删除" only when idle. "退出" discards whatever was typed; the code is
// reserved only at the save.

#include "admin/dept/forms/listdeptform.h"
#include "shell/common/formframe.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace admin {

class RightsPanel;

class TEnterUserForm : public shell::FunctionForm, public OperatorCodeReceiver {
    Q_OBJECT
public:
    explicit TEnterUserForm(QWidget *parent);

    void addNew();      // "新增"
    void modify();      // "修改"
    void remove();      // "删除"
    void save();        // "保存"

    bool isCreating() const { return m_creating; }
    bool isModifying() const { return m_modifying; }
    RightsPanel *rightsPanel() const { return m_rights; }

    // The department chooser's pick: the new operator's department and sequence. The code
    // box already holds the proposed code and the department box the name.
    void operatorCodeProposed(const QString &departmentCode, const QString &sequence) override;

private:
    void lookUpCode();
    void checkName();

    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_check;
    QLineEdit *m_department;
    QComboBox *m_category;
    RightsPanel *m_rights;
    QPushButton *m_exit;
    bool m_creating = false;
    bool m_modifying = false;
    QString m_departmentCode;   // kept while creating; the save reserves the code in it
};

} // namespace admin
