#pragma once
// Who is at work: the logged-in operator, as the services are told it (the forms pass the
// context the login filled; see shell::currentOperator()).

#include "store/blankdb.h"

#include <QString>

namespace store {

struct OperatorContext {
    QString code;          // operator code, e.g. "000000"
    QString name;
    QString category;      // "操作员", "经理" or "管理员"
    QString department;    // department name
    QString platePrefix;   // 车牌字头 of the head office

    // Deleting in setting and list forms, and modifying completed notes, is for
    // managers and administrators only.
    bool canDeleteOrModifyCompleted() const;
    bool isSuperUser() const { return code.trimmed() == kSuperUserCode; }
};

// Refuses (store::RuleError with `refusal`, e.g. "只有经理或管理员才能删除部门!") an
// operator who may not delete. Each service's delete makes this check first and offers
// it on its own, so a form asks the service before its delete question.
void requireDeleteRight(const OperatorContext &who, const QString &refusal);

} // namespace store
