/*
 * Reads the head-office and operator rows and checks a login against the stored password. It also
 * keeps in memory, per trimmed operator code, how many logins failed in a row and when the last
 * one failed. logIn writes nothing until the password verifies; the hash upgrade and the login-log
 * row then share one transaction, committed before *who is filled. logIn does not consult
 * LoginThrottle: a caller asks waitFor before a try and reports failed or succeeded after it.
 */
#include "shell/core/loginservice.h"
#include "store/blankdb.h"
#include "store/password.h"

#include <QElapsedTimer>
#include <memory>

namespace shell {

HeadOfficeInfo readHeadOffice(store::Db &db)
{
    HeadOfficeInfo info;
    // When the row is missing, found stays false and both texts stay empty.
    const auto row = db.one(QStringLiteral("SELECT 部门名称, 车牌字头 FROM 部门信息 WHERE 部门编号 = ?"),
                            {store::kHeadOfficeCode});
    if (row) {
        info.found = true;
        info.name = row->value(0).toString();
        info.platePrefix = row->value(1).toString();
    }
    return info;
}

QString bannerText(const HeadOfficeInfo &headOffice, const QString &designText)
{
    if (headOffice.name == store::kHeadOfficeName)
        return designText;
    return headOffice.name;
}

static OperatorRecord operatorFrom(const QSqlRecord &r)
{
    return {r.value(QStringLiteral("操作员代号")).toString(), r.value(QStringLiteral("操作员姓名")).toString(),
            r.value(QStringLiteral("操作员类别")).toString(), r.value(QStringLiteral("所属部门")).toString(),
            r.value(QStringLiteral("部门编号")).toString()};
}

std::optional<OperatorRecord> findOperator(store::Db &db, const QString &code)
{
    const auto row = db.one(QStringLiteral("SELECT * FROM 操作员信息表 WHERE 操作员代号 = ?"), {code});
    if (!row)
        return std::nullopt;
    return operatorFrom(*row);
}

LoginResult logIn(store::Db &db, const QString &code, const QString &password,
                  const QString &departmentShown, OperatorRecord *who)
{
    if (code.trimmed().isEmpty())
        return LoginResult::EmptyCode;
    const auto row = db.one(QStringLiteral("SELECT * FROM 操作员信息表 WHERE 操作员代号 = ?"), {code});
    if (!row) {
        // An unknown code is reported as WrongPassword, so the result never tells unknown codes
        // from known ones.
        store::checkNoPassword(password);
        return LoginResult::WrongPassword;
    }
    const QString stored = row->value(QStringLiteral("操作员密码")).toString();
    if (!store::verifyPassword(stored, password))
        return LoginResult::WrongPassword;
    const OperatorRecord op = operatorFrom(*row);
    store::Transaction tx(db);
    // A stored value that is not yet a hash has just verified against the typed password, so it is
    // replaced by that password's hash.
    if (!store::isPasswordHash(stored))
        db.execWrite(QStringLiteral("UPDATE 操作员信息表 SET 操作员密码 = ? WHERE 操作员代号 = ?"),
                     {store::hashPassword(password), code});
    db.execWrite(QStringLiteral("INSERT INTO 登录日志表 (登录时间, 操作员, 所属部门) VALUES (?, ?, ?)"),
                 {QDateTime::currentDateTime(), op.name, departmentShown});
    tx.commit();
    // who may be null when the caller only needs the result.
    if (who)
        *who = op;
    return LoginResult::Ok;
}

LoginThrottle::LoginThrottle(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock) {
        // The default clock is a shared timer started on first use, so times count from the first
        // reading. The shared_ptr keeps copies of the function on one timer.
        m_clock = [timer = std::make_shared<QElapsedTimer>()] {
            if (!timer->isValid())
                timer->start();
            return timer->elapsed();
        };
    }
}

qint64 LoginThrottle::waitAfter(int failures)
{
    if (failures <= kFreeFailures)
        return 0;
    // With kFreeFailures 2, three failures give 1000 ms, four give 2000 and eight give 32000. Nine
    // would give 64000, which is capped at 60000. The cap of 16 doublings keeps the shift small
    // for large counts.
    const int doublings = qMin(failures - kFreeFailures - 1, 16);
    return qMin<qint64>(1000LL << doublings, kLongestLoginWait);
}

qint64 LoginThrottle::waitFor(const QString &code) const
{
    const auto it = m_failures.constFind(key(code));
    if (it == m_failures.constEnd())
        return 0;
    // The wait left is the last failure plus its wait minus now, floored at 0. An unknown code may
    // be tried at once.
    return qMax<qint64>(0, it->last + waitAfter(it->count) - m_clock());
}

void LoginThrottle::failed(const QString &code)
{
    Failures &f = m_failures[key(code)];
    // The count stops at 1000, far past where the wait is already at its longest.
    f.count = qMin(f.count + 1, 1000);
    f.last = m_clock();
}

void LoginThrottle::succeeded(const QString &code)
{
    m_failures.remove(key(code));
}

LoginThrottle &loginThrottle()
{
    static LoginThrottle throttle;
    return throttle;
}

bool isGranted(store::Db &db, const QString &operatorCode, const QString &functionName)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 权限信息表 WHERE 操作员代号 = ? AND 功能名称 = ?"),
                     {operatorCode.trimmed(), functionName});
}

} // namespace shell
