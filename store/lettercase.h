#pragma once
// The one letter-case rule of every look-up and query condition:
//   - plates are compared without case: upper() on both sides, which the upper(车牌号码)
//     indexes serve;
//   - card numbers are stored in capitals (the opening writes them so), so the typed
//     number is compared in capitals, through the number's own index;
//   - names, departments, companies and card types are compared as typed: the program
//     keeps them and matches them exactly everywhere else (a department's name finds its
//     warehouse and operators), and their own indexes serve that.
// Query boxes therefore keep what is typed; the statement applies the rule.
//
//   sql += " WHERE " + store::plateMatches(QStringLiteral("车牌号码"));   // bind the plate

#include <QString>

namespace store {

// "upper(<column>) = upper(?)"
inline QString plateMatches(const QString &column)
{
    return QStringLiteral("upper(%1) = upper(?)").arg(column);
}

// "<column> = upper(?)"
inline QString cardNumberMatches(const QString &column)
{
    return QStringLiteral("%1 = upper(?)").arg(column);
}

} // namespace store
