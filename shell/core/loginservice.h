#pragma once
// The rules of logging in, without a window: the head-office row read before the login,
// the operator look-up by code, the password check and the login-log row.

#include "store/db.h"

#include <QHash>
#include <functional>
#include <optional>

namespace shell {

struct HeadOfficeInfo {
    bool found = false;
    QString name;          // the company name
    QString platePrefix;   // 车牌字头
};
HeadOfficeInfo readHeadOffice(store::Db &db);

// The banner shows the company name unless it is the design's own name; a missing
// head-office row empties it.
QString bannerText(const HeadOfficeInfo &headOffice, const QString &designText);

struct OperatorRecord {
    QString code, name, category, department, departmentCode;
};
// Looks an operator up by code (the caller trims it).
std::optional<OperatorRecord> findOperator(store::Db &db, const QString &code);

enum class LoginResult { Ok, EmptyCode, WrongPassword };

// Checks code and password exactly as typed (letter case and trailing blanks count). An
// unknown code takes as long to refuse as a wrong password (a hash is checked all the same).
// On success writes the login-log row with the department shown in the login form,
// replaces a plain stored password by its hash (one transaction), and fills *who.
LoginResult logIn(store::Db &db, const QString &code, const QString &password,
                  const QString &departmentShown, OperatorRecord *who);

// Wrong passwords on this workstation, per operator code: after the first few, each try of
// the code waits longer (1 s, 2 s, 4 s ... up to kLongestLoginWait), so guessing a password
// at the login form takes years; a right password forgets the code's failures. Kept in the
// running program: each workstation counts its own. The clock is the caller's (tests).
class LoginThrottle {
public:
    using Clock = std::function<qint64()>;   // milliseconds, never going back
    static constexpr int kFreeFailures = 2;
    static constexpr qint64 kLongestLoginWait = 60000;

    explicit LoginThrottle(Clock clock = {});
    // Milliseconds before the code may be tried again; 0 when it may be tried now.
    qint64 waitFor(const QString &code) const;
    void failed(const QString &code);
    void succeeded(const QString &code);
    // The wait after the given number of failures in a row.
    static qint64 waitAfter(int failures);

private:
    struct Failures {
        int count = 0;
        qint64 last = 0;
    };
    static QString key(const QString &code) { return code.trimmed(); }
    Clock m_clock;
    QHash<QString, Failures> m_failures;
};

// The workstation's throttle, used by the login form.
LoginThrottle &loginThrottle();

// The permission gate: whether the operator (code trimmed of blanks) holds a right
// for the function name.
bool isGranted(store::Db &db, const QString &operatorCode, const QString &functionName);

} // namespace shell
