#pragma once
// "修改密码": the logged-in operator changes his own password. The old password is checked
// when its box is left and again at the save; the new one applies from the next login
// (the operator context is not touched).

#include "shell/common/formframe.h"

class QLineEdit;
class QPushButton;

namespace admin {

class TChangePasswordForm : public shell::FunctionForm {
    Q_OBJECT
public:
    explicit TChangePasswordForm(QWidget *parent);

    void save();   // "保存"

private:
    void checkOldPassword();

    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_check;
    QPushButton *m_exit;
};

} // namespace admin
