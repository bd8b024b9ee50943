/*
 * Runs the operator form through three states held in m_creating and m_modifying. It is idle at
 * first. It is creating after the department chooser has proposed a code, and modifying after 修改
 * has loaded an operator's rights. The code and name boxes are checked against the database when
 * they are left. 新增 and 删除 refuse to run while another state is active, so two operators' data
 * never mix. 保存 either builds a NewOperator for addOperator or calls modifyOperator, then clears
 * the state and closes the form. A refusal from the service clears the box it names.
 */
#include "admin/operators/forms/enteruserform.h"
#include "admin/dept/deptservice.h"
#include "admin/operators/forms/rightspanel.h"
#include "admin/operators/operatorservice.h"
#include "store/ruleerror.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/chooser.h"
#include "shell/common/database.h"
#include "shell/common/formregistry.h"
#include "shell/common/messages.h"
#include "shell/common/modal.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"
#include "shell/common/boxrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace admin {

namespace {
// The table whose columns the code, name and category boxes are bound to.
const QString kOperatorTable = QStringLiteral("操作员信息表");
} // namespace

TEnterUserForm::TEnterUserForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("操作员管理"))
{
    resize(760, 430);
    auto *layout = new QHBoxLayout(body());
    auto *left = new QGridLayout;
    layout->addLayout(left);

    m_code = new QLineEdit(body());
    m_code->setObjectName(QStringLiteral("codeBox"));
    shell::bindToColumn(m_code, kOperatorTable, QStringLiteral("操作员代号"));
    m_name = new QLineEdit(body());
    shell::bindToColumn(m_name, kOperatorTable, QStringLiteral("操作员姓名"));
    m_password = new QLineEdit(body());
    m_check = new QLineEdit(body());
    for (QLineEdit *box : {m_password, m_check}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(kPasswordMaxLength);
    }
    m_department = new QLineEdit(body());
    m_department->setObjectName(QStringLiteral("deptBox"));
    // Read-only: it is filled by the chooser's pick or by a code lookup, never by typing.
    m_department->setReadOnly(true);
    m_category = new QComboBox(body());
    // Editable, so a category outside operatorCategories() can be typed; the service checks its
    // width at the save.
    m_category->setEditable(true);
    m_category->addItems(operatorCategories());
    shell::bindToColumn(m_category, kOperatorTable, QStringLiteral("操作员类别"));
    shell::addBoxRows(left, {{OperatorBox::code, m_code}, {OperatorBox::name, m_name}, {OperatorBox::password, m_password},
                      {OperatorBox::check, m_check}, {OperatorBox::department, m_department},
                      {OperatorBox::category, m_category}});
    // Row 6 is the first row below the six box rows.
    left->setRowStretch(6, 1);

    m_rights = new RightsPanel(body());
    layout->addWidget(m_rights, 1);

    setHint(m_code, QStringLiteral("在本输入框输入用户编号可以进行修改与删除!"));
    setHint(m_name, QStringLiteral("在本输入框输入用户姓名."));
    setHint(m_department, QStringLiteral("在本输入框输入用户姓名."));
    setHint(m_password, QStringLiteral("在本输入框输入用户初始密码."));
    setHint(m_check, QStringLiteral("在本输入框重复输入用户初始密码"));

    connect(addButton(QStringLiteral("新增")), &QPushButton::clicked, this, &TEnterUserForm::addNew);
    connect(addButton(QStringLiteral("修改")), &QPushButton::clicked, this, &TEnterUserForm::modify);
    connect(addButton(QStringLiteral("删除")), &QPushButton::clicked, this, &TEnterUserForm::remove);
    QPushButton *saveButton = addButton(QStringLiteral("保存"));
    connect(saveButton, &QPushButton::clicked, this, &TEnterUserForm::save);
    m_exit = addExitButton();

    // Enter walks code, name, password, check and the first right box, then reaches 保存; the
    // department box is not in the chain.
    setEnterChain({m_code, m_name, m_password, m_check, m_rights->firstBox()}, saveButton);
    // Enter in the read-only department box jumps on to the password.
    connect(m_department, &QLineEdit::returnPressed, this, [this] { m_password->setFocus(Qt::OtherFocusReason); });
    shell::onLeave(m_code, [this] { lookUpCode(); }, {m_exit});
    shell::onLeave(m_name, [this] { checkName(); }, {m_exit});
    shell::onLeave(m_department, [this] { checkName(); }, {m_exit});
}

// The chooser calls this while it is still open. The code box is locked because the save reserves
// the real code in departmentCode. The sequence is not used here.
void TEnterUserForm::operatorCodeProposed(const QString &departmentCode, const QString &)
{
    m_departmentCode = departmentCode;
    m_creating = true;
    m_code->setReadOnly(true);
    m_name->setFocus(Qt::OtherFocusReason);
}

void TEnterUserForm::addNew()
{
    // Only one new operator at a time: a second 新增 would overwrite the department and code the
    // first one was given.
    if (m_creating) {
        shell::Messages::info(this, QStringLiteral("您正在创建一个新的用户，不要重复创建！"));
        return;
    }
    if (m_modifying) {
        shell::Messages::info(this, QStringLiteral("您正在修改一个用户，请先保存后再新建!"));
        return;
    }
    // Emptied before the chooser opens, so a proposed code never sits next to a looked-up
    // operator's name or passwords.
    for (QLineEdit *box : {m_code, m_name, m_password, m_check})
        box->clear();
    m_code->setFocus(Qt::OtherFocusReason);
    // The chooser is created by its registered name; anything that is not a ChooserForm is deleted
    // and 新增 ends there.
    QDialog *form = shell::createForm(QStringLiteral("TListDeptForm"), this);
    auto *chooser = qobject_cast<shell::ChooserForm *>(form);
    if (!chooser) {
        delete form;
        return;
    }
    // With this tag the chooser proposes an operator code and reports it through
    // operatorCodeProposed.
    chooser->setCallerTag(QStringLiteral("用户管理"));
    // Modal, so m_creating already tells whether a pick was made when this returns.
    shell::runModal(chooser);
    if (m_creating)
        m_name->setFocus(Qt::OtherFocusReason);   // the focus came back to the form with the chooser closing
    else
        m_department->clear();   // left with "退出", or no code could be proposed
}

// Outside creating, this fills name, department and category from the operator with the typed
// code, or blanks them when no operator has it. While creating, it only checks that the proposed
// code is still free.
void TEnterUserForm::lookUpCode()
{
    const QString code = m_code->text().trimmed();
    if (code.isEmpty())
        return;
    shell::callService(this, [&] {
        const auto op = operatorByCode(shell::database(), code);
        if (m_creating) {
            if (!op)
                return;
            // Taken since the chooser proposed it. The box cannot be typed in while creating,
            // so it gets the department's next free code rather than being left empty.
            shell::Messages::warning(this, QStringLiteral("该用户编号已经被使用，请使用其他编号！"));
            m_code->setText(proposeOperatorCode(shell::database(), m_department->text()).code);
            m_name->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Blanked on no match, so an earlier operator's details never stay beside an unknown code.
        m_name->setText(op ? op->name : QString());
        m_department->setText(op ? op->department : QString());
        m_category->setEditText(op ? op->category : QString());
    });
}

void TEnterUserForm::checkName()
{
    const QString name = m_name->text().trimmed();
    // Only a new operator's name is checked; modifying never changes the name.
    if (!m_creating || name.isEmpty())
        return;
    shell::callService(this, [&] {
        // This only warns early; addOperator repeats the check under its lock at the save.
        if (!operatorNameTaken(shell::database(), name))
            return;
        shell::Messages::warning(this, QStringLiteral("该用户姓名已经存在，本系统不推荐使用同一用户多个帐号！"));
        m_name->clear();
        m_name->setFocus(Qt::OtherFocusReason);
    });
}

void TEnterUserForm::modify()
{
    const QString code = m_code->text().trimmed();
    // Without a code there is nothing to load: the box is unlocked and focused for typing one.
    if (code.isEmpty()) {
        shell::Messages::info(this, QStringLiteral("要修改用户权限信息请先输入用户的编号！"));
        m_code->setReadOnly(false);
        m_code->setFocus(Qt::OtherFocusReason);
        return;
    }
    shell::callService(this, [&] {
        const QStringList rights = rightsOf(shell::database(), code);
        // An empty rights list is taken as "not found", because the operator is looked up through
        // his rights here and not through the operator table.
        if (rights.isEmpty()) {
            shell::Messages::info(this, QStringLiteral("没有找到您所输入的用户编号的权限信息请重新输入!"));
            m_code->clear();
            m_code->setFocus(Qt::OtherFocusReason);
            return;
        }
        // The panel shows this operator's rights only, and the code stays his until the save.
        m_rights->showRights(rights);
        // From here 新增 and 删除 refuse and 保存 takes the modifying path.
        m_modifying = true;
        m_code->setReadOnly(true);
    });
}

void TEnterUserForm::remove()
{
    if (m_creating) {
        shell::Messages::info(this, QStringLiteral("您正在新增用户信息不能做删除操作，请先保存再做！"));
        return;
    }
    if (m_modifying) {
        shell::Messages::info(this, QStringLiteral("您正在修改用户信息不能做删除，请先保存再做！"));
        return;
    }
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        shell::Messages::info(this, QStringLiteral("请在用户编号输入框中输入要删除的用户编号，再删除！"));
        m_code->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A "no" answer only leaves a status message; nothing is deleted.
    if (!shell::Messages::question(this, QStringLiteral("真的要删除该用户的所有的信息吗？"), QStringLiteral("提示信息"))) {
        showStatus(QStringLiteral("删除被取消了!"));
        return;
    }
    QString name;
    // deleteOperator returns the deleted operator's name, and the status line shows it only after
    // a successful delete.
    if (shell::callService(this, [&] { name = deleteOperator(shell::database(), code, shell::currentOperator()); }))
        showStatus(QStringLiteral("已经成功删除了") + name + QStringLiteral("用户所有的信息!"));
}

void TEnterUserForm::save()
{
    // Neither state set means no 新增 pick and no 修改 load, so there is nothing to write.
    if (!m_creating && !m_modifying) {
        shell::Messages::info(this, QStringLiteral("您并没有新建用户或修改用户信息，不用保存！"));
        return;
    }
    if (m_creating) {
        NewOperator op;
        // Only the proposal: addOperator reserves a free code in departmentCode and reports
        // codeMoved when the saved code differs from this one.
        op.proposedCode = m_code->text();
        op.departmentCode = m_departmentCode;
        op.department = m_department->text();
        op.name = m_name->text();
        op.password = m_password->text();
        op.check = m_check->text();
        op.category = m_category->currentText();
        // The ticked list may name a function twice when its box sits on two tabs.
        op.rights = m_rights->tickedFunctions();
        SavedOperator saved;
        shell::ServiceCallOptions options;
        // A password refusal empties both masked boxes, since either of them may be the wrong one;
        // a name refusal empties only the name.
        options.onRefusal = [this](const store::RuleError &e) {
            if (e.field() == OperatorBox::password) {
                m_password->clear();
                m_check->clear();
                m_password->setFocus(Qt::OtherFocusReason);
            } else if (e.field() == OperatorBox::name) {
                m_name->clear();
            }
        };
        if (!shell::callService(this, [&] { saved = addOperator(shell::database(), op, shell::currentOperator()); },
                                options))
            return;
        // Shown when another save took the proposed code first; the operator must log in with
        // saved.code, which the message gives next to the old one.
        if (saved.codeMoved)
            shell::Messages::info(this, QStringLiteral("用户编号%1已被其他用户使用,新的操作员%2的编号是%3,请用这个编号登录!")
                                            .arg(op.proposedCode.trimmed(), op.name.trimmed(), saved.code));
        // The box now shows the code actually stored, not the one proposed.
        m_code->setText(saved.code);
        m_code->setReadOnly(false);
        showStatus(QStringLiteral("新的操作员") + op.name.trimmed() + QStringLiteral("信息与权限已经保存成功!!"));
        m_creating = false;
        close();
        return;
    }
    // The modifying path writes only the category and the ticked rights; a name or password typed
    // meanwhile is not saved.
    const QString code = m_code->text().trimmed();
    if (!shell::callService(this, [&] {
            modifyOperator(shell::database(), code, m_category->currentText(), m_rights->tickedFunctions(),
                           shell::currentOperator());
        }))
        return;
    m_code->setReadOnly(false);
    showStatus(QStringLiteral("被修改的用户") + m_name->text().trimmed() + QStringLiteral("信息与权限已经保存"));
    // Both flags cleared, so the form is idle again before it closes.
    m_modifying = false;
    m_creating = false;
    close();
}

} // namespace admin
