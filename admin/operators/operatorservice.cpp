/*
 * Operators and their rights: lookups by code and by name, plus the add, modify, delete and
 * password changes that the forms call. Bad input is thrown as store::RuleError before any write,
 * mostly tagged with the caption of the form box it concerns. Add, modify and delete each write
 * inside one store::Transaction, and commit is their last step. Adding takes a key lock and
 * reserves a department code that no operator holds. Each of these three writes a journal entry
 * under the acting operator's name.
 */
#include "admin/operators/operatorservice.h"
#include "store/blankdb.h"
#include "store/functions.h"
#include "store/journal.h"
#include "store/numbering.h"
#include "store/password.h"
#include "store/ruleerror.h"

using store::Db;
using store::RuleError;

namespace admin {

namespace {

const QString kTable = QStringLiteral("操作员信息表");

// Values are read by position, in the column order of the SELECT in operatorByCode.
Operator operatorFrom(const QSqlRecord &r)
{
    return {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
            r.value(4).toString()};
}

void requireKnownFunctions(const QStringList &rights)
{
    // One unknown name refuses the whole list, so no partial set of rights is written.
    const QStringList known = store::grantableFunctions();
    for (const QString &f : rights)
        if (!known.contains(f))
            throw RuleError(QStringLiteral("\"%1\"不是本系统的功能名称,不能授权!").arg(f));
}

// One statement for all the rows: on PostgreSQL each statement is a round trip.
void insertRights(Db &db, const QString &code, const QStringList &rights)
{
    // An empty list would give an INSERT with no VALUES rows at all.
    if (rights.isEmpty())
        return;
    QVariantList values;
    for (const QString &f : rights)
        values << code << f;
    db.execWrite(QStringLiteral("INSERT INTO 权限信息表 (操作员代号, 功能名称) VALUES %1")
                     .arg(QStringList(rights.size(), QStringLiteral("(?, ?)")).join(QStringLiteral(", "))),
                 values);
}

// The next operator code of the department that no operator holds, advancing the counter
// past every held one. A used-up counter is a refusal of the save.
QString reserveFreeCode(Db &db, const QString &departmentCode)
{
    // Each turn reserves the next number and so advances the counter; when an operator already
    // holds that code, the loop reserves again.
    for (;;) {
        store::ReservedNumber n;
        try {
            n = store::reserveNumber(db, store::CounterKind::Operator, departmentCode);
        } catch (const store::DbError &e) {
            // A counter failure becomes a refusal of the code box, so the form reports it as a
            // rule message.
            throw RuleError(e.message(), OperatorBox::code);
        }
        if (!db.exists(QStringLiteral("SELECT 1 FROM 操作员信息表 WHERE 操作员代号 = ?"), {n.number}))
            return n.number;
    }
}

} // namespace

QStringList operatorCategories()
{
    return {QStringLiteral("操作员"), QStringLiteral("经理"), QStringLiteral("管理员")};
}

std::optional<Operator> operatorByCode(Db &db, const QString &code)
{
    const auto r = db.one(QStringLiteral("SELECT 操作员代号, 操作员姓名, 操作员类别, 所属部门, 部门编号 FROM 操作员信息表 "
                                         "WHERE 操作员代号 = ?"),
                          {code.trimmed()});
    return r ? std::optional<Operator>(operatorFrom(*r)) : std::nullopt;
}

bool operatorNameTaken(Db &db, const QString &name)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 操作员信息表 WHERE 操作员姓名 = ?"), {name.trimmed()});
}

QStringList rightsOf(Db &db, const QString &code)
{
    QStringList rights;
    // Rows come in no set order; the callers shown use the list only as a set or test it for
    // emptiness.
    QSqlQuery q = db.exec(QStringLiteral("SELECT 功能名称 FROM 权限信息表 WHERE 操作员代号 = ?"), {code.trimmed()});
    while (q.next())
        rights << q.value(0).toString();
    return rights;
}

store::ListQuery operatorListQuery()
{
    return {QStringLiteral("SELECT 操作员代号, 操作员姓名, 所属部门 FROM 操作员信息表 ORDER BY 所属部门, 操作员代号"), {}};
}

SavedOperator addOperator(Db &db, const NewOperator &input, const store::OperatorContext &who)
{
    // Trimmed for the checks and for storage; the password is not trimmed, so spaces inside it
    // count.
    const QString proposed = input.proposedCode.trimmed();
    const QString name = input.name.trimmed();
    const QString department = input.department.trimmed();
    const QString category = input.category;
    if (proposed.isEmpty())
        throw RuleError(QStringLiteral("请输入用户编号，与相关的用户信息再进行保存！"), OperatorBox::code);
    if (name.isEmpty())
        throw RuleError(QStringLiteral("请输入用户姓名与相关的用户信息再进行保存！"), OperatorBox::name);
    // Only an all-blank password is refused here; a non-blank one is hashed exactly as typed.
    if (input.password.trimmed().isEmpty())
        throw RuleError(QStringLiteral("不允许使用空密码，请输入6位以上的密码以保证安全。"), OperatorBox::password);
    if (input.password != input.check)
        throw RuleError(QStringLiteral("初始密码与校验密码不一致，请重新输入！"), OperatorBox::password);
    // Widths are checked before the transaction; the category is not in the caption map, unlike
    // name and department.
    store::requireColumnWidths(kTable, {QStringLiteral("操作员姓名"), QStringLiteral("所属部门"), QStringLiteral("操作员类别")},
                               {name, department, category},
                               {{QStringLiteral("操作员姓名"), OperatorBox::name},
                                {QStringLiteral("所属部门"), OperatorBox::department}});
    requireKnownFunctions(input.rights);
    // Hashing takes a moment by design; done before the transaction holds the write lock.
    const QString hash = store::hashPassword(input.password);

    store::Transaction tx(db);
    // Two workstations adding operators at once queue here: the second then finds the first
    // one's name and code.
    db.lockKey(QStringLiteral("操作员信息表"));
    if (operatorNameTaken(db, name))
        throw RuleError(QStringLiteral("该用户姓名已经存在，本系统不推荐使用同一用户多个帐号！"), OperatorBox::name);
    SavedOperator saved;
    // The counter and the existence check both run under the lock, so two parallel saves cannot
    // end up with the same code.
    saved.code = reserveFreeCode(db, input.departmentCode.trimmed());
    // For example, if the proposed code was taken after the chooser offered it, reserveFreeCode
    // returns a later one and codeMoved is true.
    saved.codeMoved = saved.code != proposed;
    db.execWrite(QStringLiteral("INSERT INTO 操作员信息表 (操作员代号, 操作员姓名, 操作员类别, 操作员密码, 所属部门, 部门编号) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {saved.code, name, category, hash, department, input.departmentCode.trimmed()});
    store::writeJournal(db, QStringLiteral("新增操作员资料:") + name, who.name);
    // Written after the operator row, under the code actually saved.
    insertRights(db, saved.code, input.rights);
    tx.commit();
    return saved;
}

void modifyOperator(Db &db, const QString &code, const QString &category, const QStringList &rights,
                    const store::OperatorContext &who)
{
    const QString c = code.trimmed();
    store::requireColumnWidths(kTable, {QStringLiteral("操作员类别")}, {category});
    requireKnownFunctions(rights);
    store::Transaction tx(db);
    // Checked inside the transaction, so an operator deleted meanwhile is refused instead of being
    // given new rights.
    const auto op = operatorByCode(db, c);
    if (!op)
        throw RuleError(QStringLiteral("没有找到编号为\"%1\"的用户,他可能已被删除!").arg(c), OperatorBox::code);
    db.execWrite(QStringLiteral("UPDATE 操作员信息表 SET 操作员类别 = ? WHERE 操作员代号 = ?"), {category, c});
    // Rights are replaced as a whole: all old rows are deleted, then the ticked list is inserted.
    db.execWrite(QStringLiteral("DELETE FROM 权限信息表 WHERE 操作员代号 = ?"), {c});
    store::writeJournal(db, QStringLiteral("修改操作员资料:") + op->name, who.name);
    insertRights(db, c, rights);
    tx.commit();
}

QString deleteOperator(Db &db, const QString &code, const store::OperatorContext &who)
{
    const QString c = code.trimmed();
    // Compared after trimming, so spaces around the system administrator's code still match it.
    if (c == store::kSuperUserCode)
        throw RuleError(QStringLiteral("000000是系统管理员的编号,只有他能进行系统初始化,不能删除!"), OperatorBox::code);
    store::Transaction tx(db);
    const auto op = operatorByCode(db, c);
    if (!op)
        throw RuleError(QStringLiteral("没有找到编号为\"%1\"的用户,请重新输入!").arg(c), OperatorBox::code);
    // The journal takes the name read above, before the row holding it is deleted.
    store::writeJournal(db, QStringLiteral("删除操作员资料:") + op->name, who.name);
    db.execWrite(QStringLiteral("DELETE FROM 操作员信息表 WHERE 操作员代号 = ?"), {c});
    // His rights rows go with him, in the same transaction.
    db.execWrite(QStringLiteral("DELETE FROM 权限信息表 WHERE 操作员代号 = ?"), {c});
    tx.commit();
    return op->name;
}

bool passwordMatches(Db &db, const QString &code, const QString &password)
{
    const QVariant stored = db.scalar(QStringLiteral("SELECT 操作员密码 FROM 操作员信息表 WHERE 操作员代号 = ?"), {code.trimmed()});
    // An unknown code gives an invalid scalar and so false, the same answer as a wrong password.
    return stored.isValid() && store::verifyPassword(stored.toString(), password);
}

void changePassword(Db &db, const QString &code, const QString &oldPassword, const QString &newPassword,
                    const QString &check)
{
    const QString c = code.trimmed();
    // This refusal names no box, so the password form clears nothing for it.
    if (!operatorByCode(db, c))
        throw RuleError(QStringLiteral("没有找到编号为\"%1\"的用户,密码没有修改!").arg(c));
    if (!passwordMatches(db, c, oldPassword))
        throw RuleError(QStringLiteral("旧密码不正确，请重新输入！"), PasswordBox::oldPassword);
    if (newPassword.trimmed().isEmpty())
        throw RuleError(QStringLiteral("密码不能为空,因为这是不安全的,请输入6位以上密码!"), PasswordBox::newPassword);
    if (newPassword != check)
        throw RuleError(QStringLiteral("您两次输入的密码不一致，请重新输入！"), PasswordBox::newPassword);
    // Hashed only after every check has passed.
    const QString hash = store::hashPassword(newPassword);
    // execWrite returns the count of rows changed; any count but one is refused like an unknown
    // code.
    if (db.execWrite(QStringLiteral("UPDATE 操作员信息表 SET 操作员密码 = ? WHERE 操作员代号 = ?"), {hash, c}) != 1)
        throw RuleError(QStringLiteral("没有找到编号为\"%1\"的用户,密码没有修改!").arg(c));
}

} // namespace admin
