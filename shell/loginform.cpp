/*
 * Admits an operator. The constructor builds the code, department and password boxes, reads the
 * head-office row and stores its plate prefix in the operator context. Leaving the code box runs
 * lookUpCode(), which shows the operator's name and department. The login button runs
 * logInClicked(), which asks logIn() to check the password and, on success, fills the operator
 * context and accepts. loginThrottle() is consulted per code before each attempt and told of each
 * result, and showWait() turns its remaining wait into a disabled button and a countdown that a
 * 250 ms timer and each edit of the code refresh.
 */
#include "shell/loginform.h"
#include "store/blankdb.h"
#include "shell/common/boxbehaviour.h"
#include "shell/common/database.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {
const QString kPasswordDefault = QStringLiteral("1");
}

TLoginForm::TLoginForm(QWidget *parent)
    : FunctionForm(parent, QStringLiteral("系统登录"))
{
    auto *layout = new QVBoxLayout(body());
    m_top = new QLabel(body());
    m_top->setAlignment(Qt::AlignCenter);
    m_top->setObjectName(QStringLiteral("topLabel"));
    layout->addWidget(m_top);

    auto *form = new QFormLayout;
    // Starts filled with the super-user code, and the password box with a default, so both can be
    // accepted as they stand.
    m_code = new QLineEdit(store::kSuperUserCode, body());
    m_code->setMaxLength(6);    // six characters, and no more bytes than the column holds
    shell::bindToColumn(m_code, QStringLiteral("操作员信息表"), QStringLiteral("操作员代号"));
    m_department = new QLineEdit(body());
    // Filled only by lookUpCode(); it takes no focus, and its text is passed to logIn().
    m_department->setReadOnly(true);
    m_department->setFocusPolicy(Qt::NoFocus);
    m_password = new QLineEdit(kPasswordDefault, body());
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(24);
    auto addRow = [&](const QString &label, QLineEdit *box) {
        auto *l = new QLabel(label, body());
        l->setBuddy(box);
        form->addRow(l, box);
    };
    addRow(QStringLiteral("用户编号"), m_code);
    addRow(QStringLiteral("所在部门"), m_department);
    addRow(QStringLiteral("用户密码"), m_password);
    layout->addLayout(form);

    m_login = addButton(QStringLiteral("登录"));
    m_exit = addButton(QStringLiteral("退出"));
    connect(m_login, &QPushButton::clicked, this, &TLoginForm::logInClicked);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // The department box is left out of the tab order.
    setTabOrder(m_code, m_password);
    setTabOrder(m_password, m_login);
    setTabOrder(m_login, m_exit);
    setEnterChain({m_code, m_password}, m_login);
    setStatusBarHint(QStringLiteral("请输入六位用户编号，与密码登录系统！"));
    showStatus(QStringLiteral("请输入六位用户编号，与密码登录系统！"));
    // Leaving the code box looks the operator up; leaving through "退出" needs no look-up.
    onLeave(m_code, [this] { lookUpCode(); }, {m_exit});
    // Re-checks the wait four times a second while it lasts; showWait() stops the timer once the
    // code may try again.
    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(250);
    connect(m_waitTimer, &QTimer::timeout, this, [this] { showWait(); });
    // The wait belongs to the code typed, so changing the code re-evaluates it at once.
    connect(m_code, &QLineEdit::textChanged, this, [this] { showWait(); });
    setMinimumSize(380, 280);
    m_code->setFocus();

    // Read before the operator is known: the banner and the plate prefix.
    callService(this, [this] { m_headOffice = readHeadOffice(database()); });
    // If the service call failed, m_headOffice remains as constructed, and so does the plate
    // prefix copied here.
    OperatorContext context = currentOperator();
    context.platePrefix = m_headOffice.platePrefix;
    setCurrentOperator(context);
}

bool TLoginForm::showWait()
{
    // Milliseconds still to wait for this code, 0 when it may log in.
    const qint64 wait = loginThrottle().waitFor(m_code->text());
    m_login->setEnabled(wait == 0);
    if (wait == 0) {
        m_waitTimer->stop();
        // The default hint is restored only if the status bar still shows the countdown, so a
        // message shown meanwhile is not overwritten.
        if (!m_waitShown.isEmpty() && statusText() == m_waitShown)
            showStatus(QStringLiteral("请输入六位用户编号，与密码登录系统！"));
        m_waitShown.clear();
        return false;
    }
    // Counted down while the form keeps painting and answering; the button comes back by itself.
    m_waitShown = QStringLiteral("密码错误次数过多,请%1秒后再登录!").arg((wait + 999) / 1000);
    showStatus(m_waitShown);
    m_waitTimer->start();
    return true;
}

void TLoginForm::lookUpCode()
{
    // Trimmed for the look-up; an empty code does nothing, so leaving an empty box raises no
    // warning.
    const QString code = m_code->text().trimmed();
    if (code.isEmpty())
        return;
    std::optional<OperatorRecord> op;
    // When the call reports failure, nothing on the form changes.
    if (!callService(this, [&] { op = findOperator(database(), code); }))
        return;
    if (op) {
        m_top->setText(op->name);
        m_department->setText(op->department);
        m_password->setFocus();
    } else {
        // An unknown code is cleared, and focus stays in the code box for another try.
        m_code->setFocus();
        m_code->clear();
        Messages::warning(this, QStringLiteral("用户编号不正确!,请重新输入!"), QStringLiteral("提示信息"));
    }
}

void TLoginForm::logInClicked()
{
    if (m_code->text().trimmed().isEmpty()) {
        m_code->setFocus();
        m_top->setText(QStringLiteral("请输入用户编号!"));
        return;
    }
    // From here on the code is used as typed, untrimmed, for both the throttle and logIn().
    const QString code = m_code->text();
    // A code that must still wait gets no attempt; showWait() has already updated the button and
    // the countdown.
    if (showWait())
        return;
    OperatorRecord who;
    // Stays WrongPassword unless logIn() runs and says otherwise; a failed call returns before it
    // is read.
    LoginResult result = LoginResult::WrongPassword;
    if (!callService(this, [&] { result = logIn(database(), code, m_password->text(), m_department->text(), &who); }))
        return;
    if (result != LoginResult::Ok) {
        // Counted per code. The showWait() below then starts the countdown if this failure pushed
        // the code into a wait.
        loginThrottle().failed(code);
        m_password->setFocus();
        m_password->clear();
        Messages::warning(this, QStringLiteral("您所输入的密码错误!请重新输入!!"), QStringLiteral("提示信息"));
        showWait();
        return;
    }
    loginThrottle().succeeded(code);
    // The context keeps fields set elsewhere, such as the plate prefix from the constructor; only
    // the operator's own fields are replaced.
    OperatorContext context = currentOperator();
    context.code = who.code;
    context.name = who.name;
    context.category = who.category;
    context.department = who.department;
    setCurrentOperator(context);
    // Compared against the password as typed. The form is accepted afterwards whatever the answer.
    if (who.code == store::kSuperUserCode && m_password->text() == store::kInitialPassword)
        askForNewPassword();
    accept();
}

// The super-user's password of a new database is known to everyone who read the manual: while
// it holds, every login asks for a new one. "否" puts it off until the next login.
void TLoginForm::askForNewPassword()
{
    const QString form = QStringLiteral("修改密码");
    // Without a registered password form, the reminder is skipped silently.
    if (!hasForm(form))
        return;
    if (!Messages::question(this, QStringLiteral("您还在使用初始密码,为了系统安全,请修改密码!现在修改吗？"),
                            QStringLiteral("提示信息")))
        return;
    // Runs modally, so the login form accepts only after it closes.
    runModal(createForm(form, this));
}

} // namespace shell
