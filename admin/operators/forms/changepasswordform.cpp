/*
 * The logged-in operator changes his own password. His code and name are shown read-only above
 * three masked boxes: old password, new password and the repeat. Leaving the old box checks it
 * against the stored hash at once. Save hands all three to changePassword, which checks them
 * again, and on a refusal clears the box that the refusal names. After a successful save every
 * password box is emptied.
 */
#include "admin/operators/forms/changepasswordform.h"
#include "admin/operators/operatorservice.h"
#include "store/ruleerror.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/boxrows.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace admin {

namespace {
const QString kWrongOld = QStringLiteral("旧密码不正确，请重新输入！");
} // namespace

TChangePasswordForm::TChangePasswordForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("修改密码"))
{
    resize(360, 300);
    auto *grid = new QGridLayout(body());
    m_code = new QLineEdit(shell::currentOperator().code, body());
    m_name = new QLineEdit(shell::currentOperator().name, body());
    for (QLineEdit *box : {m_code, m_name})
        box->setReadOnly(true);
    m_old = new QLineEdit(body());
    m_new = new QLineEdit(body());
    m_check = new QLineEdit(body());
    for (QLineEdit *box : {m_old, m_new, m_check}) {
        box->setEchoMode(QLineEdit::Password);
        // The same length limit as the password boxes of the operator form.
        box->setMaxLength(kPasswordMaxLength);
    }
    shell::addBoxRows(grid, {{QStringLiteral("用户编号"), m_code}, {QStringLiteral("用户姓名"), m_name},
                      {PasswordBox::oldPassword, m_old}, {PasswordBox::newPassword, m_new},
                      {PasswordBox::check, m_check}});
    // Row 5 is the first row below the five box rows (0 to 4), so the stretch keeps the boxes at
    // the top.
    grid->setRowStretch(5, 1);

    QPushButton *saveButton = addButton(QStringLiteral("保存"));
    connect(saveButton, &QPushButton::clicked, this, &TChangePasswordForm::save);
    m_exit = addExitButton();
    setEnterChain({m_old, m_new, m_check}, saveButton);
    shell::onLeave(m_old, [this] { checkOldPassword(); }, {m_exit});
    m_old->setFocus(Qt::OtherFocusReason);   // the two boxes above only show who is changing
}

void TChangePasswordForm::checkOldPassword()
{
    // A blank box raises no warning when passed over; changePassword still checks it at the save.
    if (m_old->text().trimmed().isEmpty())
        return;
    shell::callService(this, [this] {
        if (passwordMatches(shell::database(), shell::currentOperator().code, m_old->text()))
            return;
        // Only a mismatch gets this far: the warning, then the box is emptied and focused again
        // for retyping.
        shell::Messages::warning(this, kWrongOld);
        m_old->clear();
        m_old->setFocus(Qt::OtherFocusReason);
    });
}

void TChangePasswordForm::save()
{
    shell::ServiceCallOptions options;
    options.onRefusal = [this](const store::RuleError &e) {
        // A refusal names its box by the caption used for that box's row, which is how the handler
        // picks the boxes to clear.
        if (e.field() == PasswordBox::oldPassword) {
            m_old->clear();
        } else if (e.field() == PasswordBox::newPassword && !m_new->text().trimmed().isEmpty()) {
            m_new->clear();   // the two differed: both are typed again
            m_check->clear();
        }
    };
    // callService reports whether the change went through; a refusal has already been handled
    // above, so the form just stays as it is.
    if (!shell::callService(this, [this] {
            changePassword(shell::database(), shell::currentOperator().code, m_old->text(), m_new->text(),
                           m_check->text());
        }, options))
        return;
    // Emptied only after success, so a second save sends nothing old.
    for (QLineEdit *box : {m_old, m_new, m_check})
        box->clear();
    shell::Messages::info(this, QStringLiteral("密码修改成功，下次登录系统时请使用新的密码！"));
}

} // namespace admin
