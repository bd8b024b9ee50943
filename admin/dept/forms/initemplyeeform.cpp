/*
 * The 员工设置 form adds employees one at a time to the department chosen in the box and lists them in
 * a grid. The department box is filled once from departments(). Leaving the box or picking an item
 * refilters the grid through showEmployees, which records the department shown. After 加入 or 删除 the
 * grid is refreshed with that recorded department, so the filter stays the one last shown. Saves
 * and deletes go through callService, which shows refusals and returns false.
 */
#include "admin/dept/forms/initemplyeeform.h"
#include "admin/dept/deptservice.h"
#include "admin/dept/employeeservice.h"
#include "store/ruleerror.h"

#include "shell/common/boxbehaviour.h"
#include "shell/common/boxrows.h"
#include "shell/common/database.h"
#include "shell/common/datagrid.h"
#include "shell/common/messages.h"
#include "shell/common/operatorcontext.h"
#include "shell/common/servicecall.h"
#include "shell/common/textrules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TInitEmplyeeForm::TInitEmplyeeForm(QWidget *parent) : FunctionForm(parent, QStringLiteral("员工设置"))
{
    resize(720, 480);
    auto *layout = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    layout->addLayout(fields);

    // The number label shows this placeholder until an employee is saved.
    m_number = new QLabel(QStringLiteral("000000"), body());
    m_number->setObjectName(QStringLiteral("numberLabel"));
    m_name = new QLineEdit(body());
    // The name box refuses input past the same 8 GBK bytes that addEmployee checks.
    shell::limitGbkBytes(m_name, kEmployeeNameBytes);
    m_department = new QComboBox(body());
    m_department->setObjectName(QStringLiteral("deptBox"));
    // Leaving the department box lists only its staff.
    shell::onLeave(m_department, [this] { filterByDepartment(); });
    m_shortCode = new QLineEdit(body());
    // The short code, group and grade boxes are each bound to their 员工信息表 column.
    shell::bindToColumn(m_shortCode, QStringLiteral("员工信息表"), QStringLiteral("员工代号"));
    m_group = new QLineEdit(body());
    shell::bindToColumn(m_group, QStringLiteral("员工信息表"), QStringLiteral("组别"));
    m_grade = new QLineEdit(body());
    shell::bindToColumn(m_grade, QStringLiteral("员工信息表"), QStringLiteral("级别"));

    shell::addBoxRows(fields,
                      {{QStringLiteral("员工编号："), m_number}, {QStringLiteral("员工姓名："), m_name},
                       {QStringLiteral("所属部门："), m_department}, {QStringLiteral("员工代号"), m_shortCode},
                       {QStringLiteral("员工组别"), m_group}, {QStringLiteral("员工级别"), m_grade}},
                      0, 0, 3);
    m_join = new QPushButton(QStringLiteral("加入"), body());
    // The 加入 button spans the first two rows of the field grid at column 6.
    fields->addWidget(m_join, 0, 6, 2, 1);
    setHint(m_join, QStringLiteral("将员工加入数据中!"));
    setHint(m_name, QStringLiteral("在这里输入员工姓名，最长四个字！!"));

    m_grid = new shell::DataGrid(body());
    m_grid->setAccessibleName(QStringLiteral("员工信息"));
    m_grid->setColumns({{QStringLiteral("员工编号")}, {QStringLiteral("员工代号")}, {QStringLiteral("员工姓名")},
                        {QStringLiteral("所在部门")}, {QStringLiteral("组别")}, {QStringLiteral("级别")}});
    layout->addWidget(m_grid, 1);
    setHint(m_grid, QStringLiteral("现在有的员工信息！!"));

    connect(addButton(QStringLiteral("删除"), QStringLiteral("按本按钮删除选定的员工!")), &QPushButton::clicked, this,
            &TInitEmplyeeForm::remove);
    addExitButton(QStringLiteral("按本按钮退出员工设置!"));
    connect(m_join, &QPushButton::clicked, this, &TInitEmplyeeForm::join);
    connect(m_department, &QComboBox::activated, this, &TInitEmplyeeForm::filterByDepartment);
    // Enter moves from the department box through the text boxes and ends on 加入.
    setEnterChain({m_department, m_name, m_shortCode, m_group, m_grade}, m_join);

    shell::callService(this, [this] {
        for (const Department &d : departments(shell::database()))
            m_department->addItem(d.name);
        // The first department is selected when there is one, yet the grid starts with every
        // employee because showEmployees gets an empty name.
        m_department->setCurrentIndex(m_department->count() > 0 ? 0 : -1);
        showEmployees({});
    });
}

void TInitEmplyeeForm::showEmployees(const QString &department)
{
    shell::callService(this, [&] {
        const store::ListQuery query = employeeListQuery(department);
        m_grid->showQuery(shell::database(), query.sql, query.params);
        // Recorded only after showQuery returns, so a failed query keeps the previous department
        // as the one to refresh with.
        m_shownDepartment = department;
    });
}

void TInitEmplyeeForm::filterByDepartment()
{
    // Uses the box's text, the department name that both employeeListQuery and addEmployee expect.
    showEmployees(m_department->currentText());
}

void TInitEmplyeeForm::join()
{
    Employee e;
    e.name = m_name->text();
    e.department = m_department->currentText();
    e.shortCode = m_shortCode->text();
    e.group = m_group->text();
    e.grade = m_grade->text();
    Employee saved;
    // A refusal puts the focus on the box it names (the name box when it names none).
    if (!shell::callService(this, [&] { saved = addEmployee(shell::database(), e, shell::currentOperator().name); },
                            {QMessageBox::Warning, [this](const store::RuleError &error) {
                                 // Only a refusal that names no field moves the focus here, to the
                                 // name box.
                                 if (error.field().isEmpty())
                                     m_name->setFocus(Qt::OtherFocusReason);
                             }}))
        return;
    m_number->setText(saved.number);
    // The grid is refreshed with the department last shown, which may differ from the one now in
    // the box.
    showEmployees(m_shownDepartment);
    showStatus(QStringLiteral("员工信息保存成功！"));
    // The department box is left as it is, so the next employee joins the same department.
    for (QLineEdit *box : {m_name, m_group, m_shortCode, m_grade})
        box->clear();
    m_number->clear();
    m_name->setFocus(Qt::OtherFocusReason);
}

void TInitEmplyeeForm::remove()
{
    if (!shell::callService(this, [] { checkMayDeleteEmployee(shell::currentOperator()); }))
        return;
    // With no current row the first row is taken; an empty grid gives -1 and nothing is deleted.
    const int row = m_grid->currentRow() >= 0 ? m_grid->currentRow() : (m_grid->isEmpty() ? -1 : 0);
    if (row < 0)
        return;
    if (!shell::Messages::question(this, QStringLiteral("您真的要删除该员工的信息吗？"), QStringLiteral("系统提示")))
        return;
    if (shell::callService(this, [&] {
            // The number comes from the 员工编号 column of the chosen row.
            deleteEmployee(shell::database(), m_grid->value(row, QStringLiteral("员工编号")).toString(), shell::currentOperator());
        }))
        showEmployees(m_shownDepartment);
}

} // namespace admin
