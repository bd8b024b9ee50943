/*
 * Lists, adds and deletes employees in 员工信息表. addEmployee checks the trimmed fields before opening
 * a transaction. It then finds the department's code by name, reserves the next employee number
 * from that department's counter, inserts the row and writes the journal, committing them
 * together. employeeListQuery gives the SQL for the grid, and employees() runs the same query, so
 * both list the same rows in number order.
 */
#include "admin/dept/employeeservice.h"
#include "store/journal.h"
#include "store/numbering.h"
#include "store/ruleerror.h"

using store::Db;

namespace admin {

namespace {
// The columns come in the order employees() reads them by index into Employee.
const QString kSelectEmployees = QStringLiteral("SELECT 员工编号, 员工姓名, 所在部门, 组别, 级别, 员工代号 FROM 员工信息表");
} // namespace

store::ListQuery employeeListQuery(const QString &departmentName)
{
    // An empty department name means all employees; otherwise the name is bound as the only
    // parameter.
    if (departmentName.isEmpty())
        return {kSelectEmployees + QStringLiteral(" ORDER BY 员工编号"), {}};
    return {kSelectEmployees + QStringLiteral(" WHERE 所在部门 = ? ORDER BY 员工编号"), {departmentName}};
}

QList<Employee> employees(Db &db, const QString &departmentName)
{
    QList<Employee> list;
    const store::ListQuery query = employeeListQuery(departmentName);
    QSqlQuery q = db.exec(query.sql, query.params);
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    return list;
}

Employee addEmployee(Db &db, const Employee &employee, const QString &operatorName)
{
    Employee e = employee;
    // The number is not trimmed because it is always replaced by the reserved one below.
    for (QString *s : {&e.name, &e.department, &e.group, &e.grade, &e.shortCode})
        *s = s->trimmed();
    if (e.name.isEmpty())
        throw store::RuleError(QStringLiteral("请输入员工姓名，然后再进行加入操作！"), QStringLiteral("员工姓名"));
    if (e.department.isEmpty())
        throw store::RuleError(QStringLiteral("请选择该员工的所在的分店，然后再进行保存！"), QStringLiteral("所属部门"));
    // The width is counted in GBK bytes, not characters: four Chinese characters fill the 8 bytes
    // and a fifth is refused.
    if (store::gbkWidth(e.name) > kEmployeeNameBytes)
        throw store::RuleError(QStringLiteral("员工姓名最长四个字(8个字节),请重新输入!"), QStringLiteral("员工姓名"));
    // The third list pairs 组别, 级别 and 所在部门 with other names; 所属部门 is the same field the department
    // refusals in this method carry.
    store::requireColumnWidths(QStringLiteral("员工信息表"),
                               {QStringLiteral("员工代号"), QStringLiteral("组别"), QStringLiteral("级别"),
                                QStringLiteral("所在部门")},
                               {e.shortCode, e.group, e.grade, e.department},
                               {{QStringLiteral("组别"), QStringLiteral("员工组别")},
                                {QStringLiteral("级别"), QStringLiteral("员工级别")},
                                {QStringLiteral("所在部门"), QStringLiteral("所属部门")}});

    store::Transaction tx(db);
    // The department is given by name; an empty code means no department has that name.
    const QString code = store::departmentCodeByName(db, e.department);
    if (code.isEmpty())
        throw store::RuleError(QStringLiteral("没有找到名为\"%1\"的部门,请重新选择员工所在的分店!").arg(e.department),
                        QStringLiteral("所属部门"));
    try {
        // The counter advance is written inside this transaction, so it is committed only together
        // with the insert and the journal entry.
        e.number = store::reserveNumber(db, store::CounterKind::Employee, code).number;
    } catch (const store::DbError &error) {
        throw store::RuleError(error.message(), QStringLiteral("所属部门"));
    }
    // A number that already has a row means the counter is behind the stored employees, and the
    // save is refused.
    if (db.exists(QStringLiteral("SELECT 1 FROM 员工信息表 WHERE 员工编号 = ?"), {e.number}))
        throw store::RuleError(QStringLiteral("员工编号%1已经存在,请检查部门%2的最后员工编号!").arg(e.number, e.department));
    db.execWrite(QStringLiteral("INSERT INTO 员工信息表 (员工编号, 员工姓名, 所在部门, 组别, 级别, 员工代号) VALUES (?,?,?,?,?,?)"),
                 {e.number, e.name, e.department, e.group, e.grade, e.shortCode});
    store::writeJournal(db, QStringLiteral("新增员工信息:") + e.name, operatorName);
    tx.commit();
    return e;
}

void checkMayDeleteEmployee(const store::OperatorContext &who)
{
    store::requireDeleteRight(who, QStringLiteral("只有经理或管理员才能删除员工信息!"));
}

void deleteEmployee(Db &db, const QString &number, const store::OperatorContext &who)
{
    checkMayDeleteEmployee(who);
    store::Transaction tx(db);
    // The name is read first, both to refuse a number with no row and to name the employee in the
    // journal.
    const QVariant name = db.scalar(QStringLiteral("SELECT 员工姓名 FROM 员工信息表 WHERE 员工编号 = ?"), {number});
    if (!name.isValid())
        throw store::RuleError(QStringLiteral("没有找到编号为\"%1\"的员工,他可能已被删除!").arg(number));
    store::writeJournal(db, QStringLiteral("删除员工信息:") + name.toString(), who.name);
    db.execWrite(QStringLiteral("DELETE FROM 员工信息表 WHERE 员工编号 = ?"), {number});
    tx.commit();
}

} // namespace admin
