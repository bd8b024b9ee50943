/*
 * Sets up a UI test's program state in a fixed order. First comes a layout file in the fixture's
 * own folder, then the fresh database and the operator, whose department and plate prefix are read
 * from head office 0000. After that the program-wide current operator and database are set, and
 * finally the owner window is shown. The destructor undoes these steps in reverse order.
 */
#include "tests/support/ui/formfixture.h"
#include "shell/common/database.h"
#include "shell/common/formregistry.h"
#include "shell/common/layoutstore.h"
#include "tests/support/ui/uidriver.h"

#include <QDialog>

namespace testsupport::ui {

FormFixture::FormFixture(const QString &operatorCode, const QString &category, const QString &name)
{
    shell::LayoutStore::setFile(m_layouts.filePath(QStringLiteral("窗口布局.ini")));
    store::Db &d = m_database.db();
    const auto head = d.one(QStringLiteral("SELECT 部门名称, 车牌字头 FROM 部门信息 WHERE 部门编号 = ?"),
                            {QStringLiteral("0000")});
    m_operator.code = operatorCode;
    m_operator.name = name;
    m_operator.category = category;
    // Without a head office row, the department and plate prefix stay empty.
    m_operator.department = head ? head->value(0).toString() : QString();
    m_operator.platePrefix = head ? head->value(1).toString() : QString();
    // An operator already stored under this code is kept as it is; only a missing one is inserted,
    // with an empty password, in head office 0000.
    if (!d.exists(QStringLiteral("SELECT 1 FROM 操作员信息表 WHERE 操作员代号 = ?"), {operatorCode})) {
        d.execWrite(QStringLiteral("INSERT INTO 操作员信息表 (操作员代号, 操作员姓名, 操作员类别, 操作员密码, 所属部门, 部门编号) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {operatorCode, name, category, QString(), m_operator.department, QStringLiteral("0000")});
    }
    shell::setCurrentOperator(m_operator);
    shell::setDatabase(&d);

    m_owner = std::make_unique<QMainWindow>();
    m_owner->setWindowTitle(QStringLiteral("骏程汽车维修管理系统 6.01版"));
    m_owner->resize(840, 600);
    m_owner->show();
}

FormFixture::~FormFixture()
{
    // Forms still open go before the connection they use.
    m_owner.reset();
    // The program-wide pointers are cleared only after the forms are gone, so no closing form
    // reads a cleared database.
    shell::setDatabase(nullptr);
    shell::setCurrentOperator({});
    shell::LayoutStore::setFile({});
}

void FormFixture::grant(const QString &functionName)
{
    db().execWrite(QStringLiteral("INSERT INTO 权限信息表 (操作员代号, 功能名称) VALUES (?, ?)"),
                   {m_operator.code, functionName});
}

void FormFixture::setPlatePrefix(const QString &prefix)
{
    db().execWrite(QStringLiteral("UPDATE 部门信息 SET 车牌字头 = ? WHERE 部门编号 = '0000'"), {prefix});
    // The in-memory operator is updated and published again, so code reading the current operator
    // sees the new prefix without a new login.
    m_operator.platePrefix = prefix;
    shell::setCurrentOperator(m_operator);
}

QDialog *FormFixture::open(const QString &functionName)
{
    QDialog *form = shell::createForm(functionName, owner());
    if (form)
        showForm(form);
    return form;
}

void FormFixture::showForm(QWidget *form)
{
    form->show();
    // The form's window is made active so that key events sent next arrive there.
    activate(form);
}

} // namespace testsupport::ui
