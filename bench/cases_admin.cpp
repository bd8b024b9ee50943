// Operators and the journal viewer: saving an operator with every right (its password hash
// included) and modifying one; opening the journal viewer and its queries of a day and a
// month, with and without an operator.

#include "admin/dept/deptservice.h"
#include "admin/logs/logmodel.h"
#include "admin/logs/logservice.h"
#include "admin/operators/operatorservice.h"
#include "bench/cases.h"
#include "bench/floorsql.h"
#include "store/functions.h"
#include "store/password.h"

#include <memory>

namespace bench {

namespace {

const QString kSavedName = QStringLiteral("测速员");       // the operator the save case adds, again and again
const QString kModifiedName = QStringLiteral("测速经理");  // the operator the modification case rewrites

// Every box of the rights panel ticked, in panel order (a name on two tabs twice).
QStringList everyRight()
{
    QStringList rights;
    for (const store::RightTab &t : store::rightTabs())
        for (const store::RightBox &b : t.boxes)
            rights << b.function;
    return rights;
}

struct AdminState {
    store::OperatorContext who;
    QStringList rights = everyRight();
    QString counter;          // 最后操作员号 of the branch before the first save
    admin::NewOperator next;  // the operator about to be saved
    QString modifiedCode;
};

// Takes the previous repetition's operator away and sets the counter back, so every
// repetition saves the same code (untimed).
void resetSaved(store::Db &db, const BenchEnv &env, AdminState &st)
{
    const QVariant code = db.scalar(QStringLiteral("SELECT 操作员代号 FROM 操作员信息表 WHERE 操作员姓名 = ?"), {kSavedName});
    if (code.isValid()) {
        db.execWrite(QStringLiteral("DELETE FROM 权限信息表 WHERE 操作员代号 = ?"), {code});
        db.execWrite(QStringLiteral("DELETE FROM 操作员信息表 WHERE 操作员代号 = ?"), {code});
    }
    db.execWrite(QStringLiteral("UPDATE 部门信息 SET 最后操作员号 = ? WHERE 部门编号 = ?"), {st.counter, env.branchCode});
    const admin::OperatorCodeProposal p = admin::proposeOperatorCode(db, env.branchName);
    st.next = {p.code, p.departmentCode, env.branchName, kSavedName, QStringLiteral("Pw-12345"), QStringLiteral("Pw-12345"),
               QStringLiteral("操作员"), st.rights};
}

void floorSaveOperator(store::Db &db, const BenchEnv &env, const AdminState &st)
{
    const QString next = db.isSqlite()
        ? QStringLiteral("printf('%02d', CAST(COALESCE(NULLIF(最后操作员号, ''), '0') AS INTEGER) + 1)")
        : QStringLiteral("lpad((CAST(COALESCE(NULLIF(最后操作员号, ''), '0') AS BIGINT) + 1)::text, 2, '0')");
    const QString hash = store::hashPassword(st.next.password);
    store::Transaction tx(db);
    const QVariantList seq = runReturning(
        db, QStringLiteral("UPDATE 部门信息 SET 最后操作员号 = %1 WHERE 部门编号 = ? RETURNING 最后操作员号").arg(next),
        {env.branchCode});
    const QString code = env.branchCode + seq.value(0).toString();
    QSqlQuery &ins = db.prepared(QStringLiteral("INSERT INTO 操作员信息表 (操作员代号, 操作员姓名, 操作员类别, 操作员密码, 所属部门, 部门编号) "
                                                "VALUES (?, ?, ?, ?, ?, ?)"));
    db.run(ins, {code, st.next.name, st.next.category, hash, st.next.department, env.branchCode});
    floorJournal(db, QStringLiteral("新增操作员资料:") + st.next.name, st.who.name);
    QVariantList rows;
    for (const QString &f : st.rights)
        rows << code << f;
    insertRows(db, QStringLiteral("权限信息表"), {QStringLiteral("操作员代号"), QStringLiteral("功能名称")}, rows);
    tx.commit();
}

void floorModifyOperator(store::Db &db, const AdminState &st)
{
    store::Transaction tx(db);
    QSqlQuery &upd = db.prepared(QStringLiteral("UPDATE 操作员信息表 SET 操作员类别 = ? WHERE 操作员代号 = ?"));
    db.run(upd, {QStringLiteral("经理"), st.modifiedCode});
    QSqlQuery &del = db.prepared(QStringLiteral("DELETE FROM 权限信息表 WHERE 操作员代号 = ?"));
    db.run(del, {st.modifiedCode});
    floorJournal(db, QStringLiteral("修改操作员资料:") + kModifiedName, st.who.name);
    QVariantList rows;
    for (const QString &f : st.rights)
        rows << st.modifiedCode << f;
    insertRows(db, QStringLiteral("权限信息表"), {QStringLiteral("操作员代号"), QStringLiteral("功能名称")}, rows);
    tx.commit();
}

// What the journal form does to show a query: its first page and, for a query of a
// period, the footer's count (the whole journal at opening is not counted).
void programLog(store::Db &db, const admin::LogQuery &q)
{
    admin::LogModel model(db);
    model.run(q);
    if (!q.where.isEmpty())
        (void)q.count(db);
}

// The same by hand: the first screen (for a period, its keys sorted from the date index
// and the page's rows read by key) and a COUNT(*).
void floorLog(store::Db &db, const QString &where, const QVariantList &params)
{
    const QString filter = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where;
    QSqlQuery &page = db.prepared(where.isEmpty()
        ? QStringLiteral("SELECT 流水号, 发生时间, 业务内容, 操作员 FROM 操作流水表 ORDER BY 流水号 DESC LIMIT 256")
        : QStringLiteral("SELECT 流水号, 发生时间, 业务内容, 操作员 FROM 操作流水表 WHERE 流水号 IN "
                         "(SELECT 流水号 FROM 操作流水表%1 ORDER BY 流水号 + 0 DESC LIMIT 256) ORDER BY 流水号 DESC").arg(filter));
    db.run(page, params);
    readAll(page);
    if (where.isEmpty())
        return;
    QSqlQuery &total = db.prepared(QStringLiteral("SELECT COUNT(*) FROM 操作流水表%1").arg(filter));
    db.run(total, params);
    total.next();
    (void)total.value(0);
    total.finish();
}

Case logCase(BenchEnv &env, const QString &name, const QString &label, const QDate &from, const QDate &to,
             const QString &operatorName)
{
    Case c;
    c.name = name;
    c.label = label;
    c.kind = CaseKind::Query;
    c.reps = env.reps;
    const bool all = !from.isValid();
    const admin::LogQuery q = all ? admin::journalQuery() : admin::journalQuery(from, to, operatorName);
    c.program.run = [&env, q] { programLog(env.db, q); };
    c.floor.run = [&env, q] { floorLog(env.db, q.where, q.params); };
    if (all)
        c.note = QStringLiteral("timed: the first page (256 rows), as the viewer opens (a query of a period adds its count)");
    return c;
}

} // namespace

std::vector<Case> adminCases(BenchEnv &env)
{
    store::Db &db = env.db;
    auto st = std::make_shared<AdminState>();
    st->who = {env.operatorCode, env.operatorName, QStringLiteral("管理员"), env.branchName, {}};
    // The modification's operator is added once and kept in the data set.
    if (const QVariant code = db.scalar(QStringLiteral("SELECT 操作员代号 FROM 操作员信息表 WHERE 操作员姓名 = ?"), {kModifiedName});
        code.isValid()) {
        st->modifiedCode = code.toString();
    } else {
        const admin::OperatorCodeProposal p = admin::proposeOperatorCode(db, env.branchName);
        st->modifiedCode = admin::addOperator(db, {p.code, p.departmentCode, env.branchName, kModifiedName,
                                                   QStringLiteral("Pw-12345"), QStringLiteral("Pw-12345"),
                                                   QStringLiteral("经理"), st->rights}, st->who).code;
    }
    {
        const QVariant code = db.scalar(QStringLiteral("SELECT 操作员代号 FROM 操作员信息表 WHERE 操作员姓名 = ?"), {kSavedName});
        if (code.isValid())   // left by an interrupted run
            admin::deleteOperator(db, code.toString(), st->who);
        st->counter = db.scalar(QStringLiteral("SELECT 最后操作员号 FROM 部门信息 WHERE 部门编号 = ?"), {env.branchCode}).toString();
    }

    std::vector<Case> cases;
    {
        Case c;
        c.name = QStringLiteral("operator_save_all_rights");
        c.label = QStringLiteral("save operator, every right");
        c.kind = CaseKind::Save;
        c.reps = qMax(50, env.reps / 2);
        c.note = QStringLiteral("timed: the Argon2id hash, the code reserved, the operator, 55 rights rows, journal");
        c.program.prepare = [&env, st] { resetSaved(env.db, env, *st); };
        c.program.run = [&env, st] { admin::addOperator(env.db, st->next, st->who); };
        c.floor.prepare = [&env, st] { resetSaved(env.db, env, *st); };
        c.floor.run = [&env, st] { floorSaveOperator(env.db, env, *st); };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = QStringLiteral("operator_modify");
        c.label = QStringLiteral("modify operator, every right");
        c.kind = CaseKind::Save;
        c.reps = env.reps;
        c.program.run = [&env, st] { admin::modifyOperator(env.db, st->modifiedCode, QStringLiteral("经理"), st->rights, st->who); };
        c.floor.run = [&env, st] { floorModifyOperator(env.db, *st); };
        cases.push_back(c);
    }

    const QString busiest = db.scalar(QStringLiteral("SELECT 操作员 FROM 操作流水表 WHERE 发生时间 >= ? AND 发生时间 < ? "
                                                     "GROUP BY 操作员 ORDER BY COUNT(*) DESC LIMIT 1"),
                                      {QDateTime(env.monthFirst, QTime(0, 0)), QDateTime(env.monthLast.addDays(1), QTime(0, 0))})
                                .toString();
    if (busiest.isEmpty())
        throw store::DbError(QStringLiteral("no journal entries in the month queried"));
    cases.push_back(logCase(env, QStringLiteral("journal_open"), QStringLiteral("journal viewer opens (all entries)"), {}, {}, {}));
    cases.push_back(logCase(env, QStringLiteral("journal_day"), QStringLiteral("journal query, 1 day"), env.monthLast,
                            env.monthLast, {}));
    cases.push_back(logCase(env, QStringLiteral("journal_day_operator"), QStringLiteral("journal query, 1 day + operator"),
                            env.monthLast, env.monthLast, busiest));
    cases.push_back(logCase(env, QStringLiteral("journal_month"), QStringLiteral("journal query, 1 month"), env.monthFirst,
                            env.monthLast, {}));
    cases.push_back(logCase(env, QStringLiteral("journal_month_operator"), QStringLiteral("journal query, 1 month + operator"),
                            env.monthFirst, env.monthLast, busiest));
    // Half the history back: what the newest entries cost no longer hides.
    const QDate early = env.monthFirst.addMonths(-6 * env.data.years);
    cases.push_back(logCase(env, QStringLiteral("journal_month_early"), QStringLiteral("journal query, 1 month half the history back"),
                            early, early.addMonths(1).addDays(-1), {}));
    return cases;
}

} // namespace bench
