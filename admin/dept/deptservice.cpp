/*
 * Reads, numbers, adds, edits and deletes departments in 部门信息, and ties each department to its
 * warehouse row in 仓库信息表 by name. Adds and edits trim every field and pass checkDepartment. They
 * then write the row, the warehouse and a journal entry in one store::Transaction that is
 * committed last, so a RuleError thrown on the way never reaches the commit. A rename is first
 * checked against warehouses, stock and ledger rows of the new name; then carryDepartmentRename
 * rewrites the old name in each table that stores it. Department codes are four-digit strings
 * counted up from the highest stored one, and operator codes are proposed from the department's
 * counter without writing it.
 */
#include "admin/dept/deptservice.h"
#include "store/journal.h"
#include "store/numbering.h"
#include "store/ruleerror.h"

using store::Db;

namespace admin {

namespace {

// The column order here is the index order departmentFrom reads: 0 code, 1 name, 2 address, 3
// phone, 4 fax, 5 contact.
const QString kSelectDepartments = QStringLiteral("SELECT 部门编号, 部门名称, 部门地址, 部门电话, 部门传真, 联系人 FROM 部门信息");

Department departmentFrom(const QSqlRecord &r)
{
    return {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
            r.value(3).toString(), r.value(4).toString(), r.value(5).toString()};
}

// Takes the department by value and trims every field of the copy, so a name typed with
// surrounding spaces is checked and stored as the same name without them.
Department trimmed(Department d)
{
    for (QString *s : {&d.code, &d.name, &d.address, &d.phone, &d.fax, &d.contact})
        *s = s->trimmed();
    return d;
}

// The checks of both saves; exceptCode is the department being saved.
void checkDepartment(Db &db, const Department &d, const QString &exceptCode)
{
    if (d.name.isEmpty())
        throw store::RuleError(QStringLiteral("请输入部门的名称,该项不能为空！"), QStringLiteral("部门名称"));
    // Each value is measured against the width of the 部门信息 column at the same position in the
    // first list; the code is not measured here.
    store::requireColumnWidths(QStringLiteral("部门信息"),
                               {QStringLiteral("部门名称"), QStringLiteral("部门地址"), QStringLiteral("部门电话"),
                                QStringLiteral("部门传真"), QStringLiteral("联系人")},
                               {d.name, d.address, d.phone, d.fax, d.contact});
    // Looks for another department already using the name. A null exceptCode, as addDepartment
    // passes, is sent as an empty string, so every department with the name counts.
    // updateDepartment passes its own code, so keeping an unchanged name passes. Example: saving
    // the name 东区 while 0003 holds it throws a message naming 0003.
    const QVariant other = db.scalar(QStringLiteral("SELECT 部门编号 FROM 部门信息 WHERE 部门名称 = ? AND 部门编号 <> ?"),
                                     {d.name, exceptCode.isNull() ? QStringLiteral("") : exceptCode});
    if (other.isValid())
        throw store::RuleError(QStringLiteral("部门名称\"%1\"已被部门%2使用,部门名称不能重复!").arg(d.name, other.toString()),
                        QStringLiteral("部门名称"));
}

// The department's own code becomes its warehouse code when no warehouse has it. Otherwise the
// highest warehouse code plus one is used, padded to four digits. Example: preferred 0005 is taken
// and MAX is 0012, giving 0013; a MAX of 9999 throws.
QString nextWarehouseCode(Db &db, const QString &preferred)
{
    if (!db.exists(QStringLiteral("SELECT 1 FROM 仓库信息表 WHERE 仓库编号 = ?"), {preferred}))
        return preferred;
    const int highest = db.scalar(QStringLiteral("SELECT MAX(仓库编号) FROM 仓库信息表")).toString().toInt();
    if (highest >= 9999)
        throw store::RuleError(QStringLiteral("仓库编号已用完,无法为新部门建立仓库!"));
    return QStringLiteral("%1").arg(highest + 1, 4, 10, QLatin1Char('0'));
}

} // namespace

// Includes 最后操作员号, which departments() leaves out, so the chooser's rows carry the operator
// counter; the parameter list is empty.
store::ListQuery departmentListQuery()
{
    return {QStringLiteral("SELECT 部门编号, 部门名称, 部门地址, 部门电话, 部门传真, 联系人, 最后操作员号 FROM 部门信息 "
                           "ORDER BY 部门编号"), {}};
}

QList<Department> departments(Db &db)
{
    QList<Department> list;
    QSqlQuery q = db.exec(kSelectDepartments + QStringLiteral(" ORDER BY 部门编号"));
    while (q.next())
        list.append(departmentFrom(q.record()));
    return list;
}

std::optional<Department> departmentByCode(Db &db, const QString &code)
{
    const auto r = db.one(kSelectDepartments + QStringLiteral(" WHERE 部门编号 = ?"), {code.trimmed()});
    return r ? std::optional<Department>(departmentFrom(*r)) : std::nullopt;
}

std::optional<Department> departmentByName(Db &db, const QString &name)
{
    // ORDER BY 部门编号 puts the lowest code first when more than one row has the name.
    const auto r = db.one(kSelectDepartments + QStringLiteral(" WHERE 部门名称 = ? ORDER BY 部门编号"), {name.trimmed()});
    return r ? std::optional<Department>(departmentFrom(*r)) : std::nullopt;
}

QString nextDepartmentCode(Db &db)
{
    // With an empty table MAX gives null, which becomes an empty string and counts as 0, so the
    // first code is 0001. Example: a highest code of 0007 gives 0008. A highest code that toInt
    // cannot read throws instead of restarting at 0001.
    const QString highest = db.scalar(QStringLiteral("SELECT MAX(部门编号) FROM 部门信息")).toString().trimmed();
    bool ok = true;
    const int number = highest.isEmpty() ? 0 : highest.toInt(&ok);
    if (!ok)
        throw store::RuleError(QStringLiteral("部门编号\"%1\"不是数字,无法生成新的部门编号!").arg(highest));
    if (number >= 9999)
        throw store::RuleError(QStringLiteral("部门编号已用完(最多到9999),不能再新增部门!"));
    // arg with width 4, base 10 and fill '0' pads to four digits: 8 becomes 0008.
    return QStringLiteral("%1").arg(number + 1, 4, 10, QLatin1Char('0'));
}

QString addDepartment(Db &db, const Department &department, const QString &operatorName)
{
    Department d = trimmed(department);
    store::Transaction tx(db);
    // Two workstations adding departments at once queue here: the second then finds the
    // first one's name and code.
    db.lockKey(QStringLiteral("部门信息"));
    // A new department's name is no other department's, the one under its proposed code
    // included (the same department added again after a reply that was lost).
    checkDepartment(db, d, {});
    // The code is replaced by the next one when it is empty or already stored. A code proposed
    // earlier and since used by another workstation is therefore not written twice, and the caller
    // learns the code actually used from the return value.
    if (d.code.isEmpty() || db.exists(QStringLiteral("SELECT 1 FROM 部门信息 WHERE 部门编号 = ?"), {d.code}))
        d.code = nextDepartmentCode(db);
    // The new department's counters start at zero: eight digits for the four note numbers, four
    // for the employee, operator, supplier and member numbers.
    const QString zero8 = QStringLiteral("00000000"), zero4 = QStringLiteral("0000");
    db.execWrite(QStringLiteral("INSERT INTO 部门信息 (部门编号, 部门名称, 部门地址, 部门电话, 部门传真, 联系人, "
                                "最后入库单号, 最后出库单号, 最后美容单号, 最后装簧单号, "
                                "最后员工编号, 最后操作员号, 最后供应商号, 最后会员编号) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {d.code, d.name, d.address, d.phone, d.fax, d.contact, zero8, zero8, zero8, zero8,
                  zero4, zero4, zero4, zero4});
    // The branch's warehouse carries its name; one left behind under that name is kept.
    if (!db.exists(QStringLiteral("SELECT 1 FROM 仓库信息表 WHERE 仓库名称 = ?"), {d.name}))
        db.execWrite(QStringLiteral("INSERT INTO 仓库信息表 (仓库编号, 仓库名称, 仓管员) VALUES (?, ?, ?)"),
                     {nextWarehouseCode(db, d.code), d.name, QString()});
    // The journal entry is written inside the transaction, so it is kept only together with the
    // department and warehouse rows.
    store::writeJournal(db, QStringLiteral("新增部门:") + d.name, operatorName);
    tx.commit();
    return d.code;
}

void updateDepartment(Db &db, const Department &department, const QString &operatorName)
{
    const Department d = trimmed(department);
    store::Transaction tx(db);
    // The row is read inside the transaction to get the old name the rename is measured against. A
    // department deleted meanwhile is refused, rather than letting the UPDATE match no row.
    const auto before = departmentByCode(db, d.code);
    if (!before)
        throw store::RuleError(QStringLiteral("没有找到编号为\"%1\"的部门,它可能已被删除!").arg(d.code));
    checkDepartment(db, d, d.code);
    const QString oldName = before->name;
    // The comparison is of trimmed values, so a change in spaces alone is no rename.
    const bool renamed = oldName != d.name;
    // The new name must be no warehouse's yet, nor hold stock or movement history (a
    // deleted branch's ledger keeps its name): the renamed department's history would
    // merge with it.
    if (renamed && (db.exists(QStringLiteral("SELECT 1 FROM 仓库信息表 WHERE 仓库名称 = ?"), {d.name})
                    || db.exists(QStringLiteral("SELECT 1 FROM 物品库存表 WHERE 仓库 = ?"), {d.name})
                    || db.exists(QStringLiteral("SELECT 1 FROM 业务流水 WHERE 部门名称 = ?"), {d.name})
                    || db.exists(QStringLiteral("SELECT 1 FROM 业务流水月末累计 WHERE 仓库 = ?"), {d.name})))
        throw store::RuleError(QStringLiteral("已有名为\"%1\"的仓库或库存,部门不能改用这个名称!").arg(d.name),
                        QStringLiteral("部门名称"));
    db.execWrite(QStringLiteral("UPDATE 部门信息 SET 部门名称 = ?, 部门地址 = ?, 部门电话 = ?, 部门传真 = ?, 联系人 = ? "
                                "WHERE 部门编号 = ?"),
                 {d.name, d.address, d.phone, d.fax, d.contact, d.code});
    // The rename is carried after the department row is updated and before the commit, so the
    // department and every name reference change together.
    if (renamed)
        carryDepartmentRename(db, oldName, d.name);
    store::writeJournal(db, QStringLiteral("修改部门:") + d.name, operatorName);
    tx.commit();
}

void carryDepartmentRename(Db &db, const QString &oldName, const QString &newName)
{
    // Each UPDATE matches only the old name, so other departments' rows are untouched; a table
    // with no row of the old name is left as it is.
    db.execWrite(QStringLiteral("UPDATE 仓库信息表 SET 仓库名称 = ? WHERE 仓库名称 = ?"), {newName, oldName});
    db.execWrite(QStringLiteral("UPDATE 物品库存表 SET 仓库 = ? WHERE 仓库 = ?"), {newName, oldName});
    db.execWrite(QStringLiteral("UPDATE 操作员信息表 SET 所属部门 = ? WHERE 所属部门 = ?"), {newName, oldName});
    db.execWrite(QStringLiteral("UPDATE 员工信息表 SET 所在部门 = ? WHERE 所在部门 = ?"), {newName, oldName});
    // The stock report and the classified summary match the ledger and its month totals
    // to the stock rows by the warehouse's name: its history goes with it.
    db.execWrite(QStringLiteral("UPDATE 业务流水 SET 部门名称 = ? WHERE 部门名称 = ?"), {newName, oldName});
    db.execWrite(QStringLiteral("UPDATE 业务流水月末累计 SET 仓库 = ? WHERE 仓库 = ?"), {newName, oldName});
    // The classified, running and year-end totals are renamed as well as the month totals, each
    // through its 仓库 column.
    db.execWrite(QStringLiteral("UPDATE 业务流水分类月末累计 SET 仓库 = ? WHERE 仓库 = ?"), {newName, oldName});
    db.execWrite(QStringLiteral("UPDATE 业务流水累计 SET 仓库 = ? WHERE 仓库 = ?"), {newName, oldName});
    db.execWrite(QStringLiteral("UPDATE 业务流水年末累计 SET 仓库 = ? WHERE 仓库 = ?"), {newName, oldName});
}

void updateDepartments(Db &db, const QList<Department> &changed, const QString &operatorName)
{
    // The loop runs inside this transaction and stops at the first RuleError from any row, so the
    // outer commit is reached only after every department has been updated.
    store::Transaction tx(db);
    for (const Department &d : changed)
        updateDepartment(db, d, operatorName);
    tx.commit();
}

void checkMayDeleteDepartment(const store::OperatorContext &who)
{
    store::requireDeleteRight(who, QStringLiteral("只有经理或管理员才能删除部门!"));
}

DeleteResult deleteDepartment(Db &db, const QString &code, const store::OperatorContext &who)
{
    checkMayDeleteDepartment(who);
    // The head office check comes after the delete right is checked and before any transaction
    // opens, so refusing it writes nothing, not even the journal; spaces round the code are
    // ignored.
    if (code.trimmed() == kHeadOfficeCode)
        return DeleteResult::HeadOfficeKept;
    store::Transaction tx(db);
    const auto d = departmentByCode(db, code);
    if (!d)
        throw store::RuleError(QStringLiteral("没有找到编号为\"%1\"的部门,它可能已被删除!").arg(code));
    // The journal entry uses the stored name read just above and is written before the rows go, in
    // the same transaction.
    store::writeJournal(db, QStringLiteral("删除部门:") + d->name, who.name);
    // Only the warehouse row of the exact name is deleted; stock and ledger rows under that name
    // stay.
    db.execWrite(QStringLiteral("DELETE FROM 仓库信息表 WHERE 仓库名称 = ?"), {d->name});
    db.execWrite(QStringLiteral("DELETE FROM 部门信息 WHERE 部门编号 = ?"), {d->code});
    tx.commit();
    return DeleteResult::Deleted;
}

OperatorCodeProposal proposeOperatorCode(Db &db, const QString &departmentName)
{
    const auto d = departmentByName(db, departmentName);
    if (!d)
        throw store::RuleError(QStringLiteral("没有找到名为\"%1\"的部门!").arg(departmentName));
    try {
        // peekNumber reads the counter without advancing it; the loop below only changes this
        // local copy.
        store::ReservedNumber n = store::peekNumber(db, store::CounterKind::Operator, d->code);
        // A code an operator still holds (the counter was set back) is passed over, as the
        // save passes over it.
        while (db.exists(QStringLiteral("SELECT 1 FROM 操作员信息表 WHERE 操作员代号 = ?"), {n.number})) {
            QString error;
            // Each step asks for the next sequence at the operator counter's width; an empty
            // result means that width is used up.
            n.sequence = store::nextSequence(n.sequence, store::counterInfo(store::CounterKind::Operator).width, &error);
            if (n.sequence.isEmpty())
                throw store::RuleError(QStringLiteral("部门%1的操作员编号已用完,不能再新增操作员!").arg(d->code));
            // The code is rebuilt as the department code followed by the sequence, e.g. 0003 and
            // 05 give 000305.
            n.number = n.departmentCode + n.sequence;
        }
        return {n.departmentCode, n.sequence, n.number};
    } catch (const store::DbError &e) {
        throw store::RuleError(e.message());
    }
}

} // namespace admin
