#include "store/reminderdays.h"

namespace store {

namespace {

// The dates of the customers `where` picks, counted per column and date under the table's
// column names; `sign` "-" takes them away. A date is counted as the reminder lists see it:
// no NULL, and on SQLite no empty text an older database left behind. The column's name
// (种类) is bound, so the condition's values come once for each column after it.
QString reminderDayGroupsSql(const Db &db, const QString &where, const QString &sign = {})
{
    QStringList dated;
    for (const QString &c : reminderDateColumns())
        dated << QStringLiteral("SELECT CAST(? AS VARCHAR(12)) AS 种类, %1 AS 日期 FROM 客户信息表 "
                                "WHERE (%2) AND %1 IS NOT NULL%3")
                     .arg(c, where, db.isSqlite() ? QStringLiteral(" AND %1 <> ''").arg(c) : QString());
    return QStringLiteral("SELECT 种类, 日期, %1COUNT(*) AS 客户数 FROM (%2) d GROUP BY 种类, 日期")
        .arg(sign, dated.join(QStringLiteral(" UNION ALL ")));
}

QVariantList reminderDayParams(const QVariantList &params)
{
    QVariantList all;
    for (const QString &c : reminderDateColumns())
        all << c << params;
    return all;
}

// Adds the groups of `where` (sign "" or "-") to the rows already there.
void upsertReminderDays(Db &db, const QString &where, const QVariantList &params, const QString &sign)
{
    db.execLater(QStringLiteral("INSERT INTO %1 (种类, 日期, 客户数) %2 ON CONFLICT (种类, 日期) "
                                "DO UPDATE SET 客户数 = %1.客户数 + excluded.客户数")
                     .arg(kReminderDays, reminderDayGroupsSql(db, where, sign)),
                 reminderDayParams(params));
}

} // namespace

const QStringList &reminderDateColumns()
{
    static const QStringList columns{QStringLiteral("年审时间"), QStringLiteral("购保险时间"), QStringLiteral("换机油时间"),
                                     QStringLiteral("打腊时间"), QStringLiteral("封釉时间"), QStringLiteral("二保时间"),
                                     QStringLiteral("冼车卡时间")};
    return columns;
}

void takeReminderDays(Db &db, const QString &where, const QVariantList &params)
{
    // Another workstation changing the same customer waits until this one commits, and a
    // waiting take reads the dates that one committed.
    if (!db.isSqlite())
        db.execLater(QStringLiteral("SELECT 1 FROM 客户信息表 WHERE %1%2").arg(where, db.forUpdate()), params);
    upsertReminderDays(db, where, params, QStringLiteral("-"));
}

void addReminderDays(Db &db, const QString &where, const QVariantList &params)
{
    upsertReminderDays(db, where, params, QString());
}

void takeReminderDaysOf(Db &db, const QString &plate)
{
    takeReminderDays(db, QStringLiteral("车牌号码 = ?"), {plate});
}

void addReminderDaysOf(Db &db, const QString &plate)
{
    addReminderDays(db, QStringLiteral("车牌号码 = ?"), {plate});
}

ListQuery reminderDueCount(const QString &column, const QDate &limit)
{
    return {QStringLiteral("SELECT COALESCE(SUM(客户数), 0) AS 客户数 FROM %1 WHERE 种类 = ? AND 日期 <= ?").arg(kReminderDays),
            {column, limit}};
}

void rebuildReminderDays(Db &db)
{
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM %1").arg(kReminderDays));
    db.exec(QStringLiteral("INSERT INTO %1 (种类, 日期, 客户数) %2").arg(kReminderDays, reminderDayGroupsSql(db, QStringLiteral("1 = 1"))),
            reminderDayParams({}));
    tx.commit();
}

qint64 reminderDaysMismatches(Db &db)
{
    // Each group of the customers must have its equal row; a row of no group must hold 0
    // (a date whose customers all moved on keeps a row of 0).
    const QString expected = reminderDayGroupsSql(db, QStringLiteral("1 = 1"));
    const QString same = QStringLiteral("t.种类 = e.种类 AND t.日期 = e.日期");
    const qint64 wrong = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) e LEFT JOIN %2 t ON %3 "
                                                  "WHERE t.客户数 IS NULL OR t.客户数 <> e.客户数")
                                       .arg(expected, kReminderDays, same),
                                   reminderDayParams({}))
                             .toLongLong();
    const qint64 extra = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 t WHERE t.客户数 <> 0 AND NOT EXISTS "
                                                  "(SELECT 1 FROM (%2) e WHERE %3)")
                                       .arg(kReminderDays, expected, same),
                                   reminderDayParams({}))
                             .toLongLong();
    return wrong + extra;
}

} // namespace store
