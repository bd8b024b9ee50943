#pragma once
// Operators (操作员信息表) and their rights (权限信息表).
//
// An operator's code is the department's code followed by its next two-digit operator
// sequence. The operator form shows the code the department chooser proposed; the code is
// reserved only when the operator is saved (store::reserveNumber on the department's code,
// inside the save's transaction), so a form left unsaved leaves the counter as it was, and
// a code another workstation took meanwhile, or one an operator still holds (the counter
// was set back by the system initialisation), is passed over for the next free one.
//
// Rights are one row per ticked box of the rights panel (store::rightTabs()), in panel
// order; a name with a box on two tabs ticked twice is stored twice. Passwords are stored
// as store::hashPassword of the password exactly as typed.
//
// Each writing action is one transaction with its journal entry.

#include "store/db.h"
#include "store/listquery.h"
#include "store/operatorcontext.h"

#include <QStringList>
#include <optional>

namespace admin {

// The password boxes hold up to this many characters.
constexpr int kPasswordMaxLength = 24;

struct Operator {
    QString code;             // 操作员代号
    QString name;             // 操作员姓名
    QString category;         // 操作员类别
    QString department;       // 所属部门 (the department's name)
    QString departmentCode;   // 部门编号
};

// The labels of the operator form's boxes, which the refusals name.
namespace OperatorBox {
inline const QString code = QStringLiteral("用户编号");
inline const QString name = QStringLiteral("用户姓名");
inline const QString password = QStringLiteral("初始密码");
inline const QString check = QStringLiteral("校验密码");
inline const QString department = QStringLiteral("所属部门");
inline const QString category = QStringLiteral("操作员类别");
} // namespace OperatorBox

// The categories the operator form offers; any other text may be typed.
QStringList operatorCategories();

// The operator of this code (blanks around it ignored), if any.
std::optional<Operator> operatorByCode(store::Db &db, const QString &code);
// Whether an operator of exactly this name (blanks around it ignored) exists.
bool operatorNameTaken(store::Db &db, const QString &name);
// The function names granted to the operator, as stored (in insertion order).
QStringList rightsOf(store::Db &db, const QString &code);

// The operator list: code, name and department, by department.
store::ListQuery operatorListQuery();

struct NewOperator {
    QString proposedCode;     // the code box: what the department chooser proposed
    QString departmentCode;   // the department the chooser picked (its code)
    QString department;       // its name
    QString name;
    QString password;         // initial password, as typed
    QString check;            // check password, as typed
    QString category;
    QStringList rights;       // function names of the ticked boxes, in panel order
};

struct SavedOperator {
    QString code;             // the code the operator was saved under
    bool codeMoved = false;   // the proposed code was taken meanwhile; `code` is the next free one
};

// "保存" while creating. Refuses, in this order: an empty code, name or initial password,
// a check password that differs, texts too wide for their columns, a name already used,
// an unknown function name, a department whose operator codes are used up (past 99).
// Then, in one transaction: the code, the operator row, the journal entry
// "新增操作员资料:" + name, the rights rows.
SavedOperator addOperator(store::Db &db, const NewOperator &op, const store::OperatorContext &who);

// "保存" while modifying: the operator's category and its whole set of rights (replaced),
// with the journal entry "修改操作员资料:" + name. Name, department and password stay.
// Refuses an operator that no longer exists.
void modifyOperator(store::Db &db, const QString &code, const QString &category, const QStringList &rights,
                    const store::OperatorContext &who);

// "删除": the operator and every right of it, journal entry "删除操作员资料:" + name first.
// Returns the deleted operator's name. Refuses a code no operator has and the super-user
// "000000", the only one who may initialise the system.
QString deleteOperator(store::Db &db, const QString &code, const store::OperatorContext &who);

// The labels of the password form's boxes.
namespace PasswordBox {
inline const QString oldPassword = QStringLiteral("旧 密 码");
inline const QString newPassword = QStringLiteral("新 密 码");
inline const QString check = QStringLiteral("校验密码");
} // namespace PasswordBox

// Whether the password is the operator's current one (a hash, or plain text in an older
// database, compared exactly).
bool passwordMatches(store::Db &db, const QString &code, const QString &password);

// The password form's "保存". Refuses, in this order: an operator that no longer exists,
// a wrong old password (checked here too, whatever was typed in the box), an empty new
// password, a check password that differs. Stores the new password's hash.
void changePassword(store::Db &db, const QString &code, const QString &oldPassword, const QString &newPassword,
                    const QString &check);

} // namespace admin
