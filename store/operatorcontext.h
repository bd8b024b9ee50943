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

} // namespace store
