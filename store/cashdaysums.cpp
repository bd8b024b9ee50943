#include "store/cashdaysums.h"
#include "store/moneysums.h"

#include <QMap>
#include <array>
#include <cstdlib>

namespace store {

namespace {

const std::array<QString, 4> kCashDayMoney{QStringLiteral("服务收费金额"), QStringLiteral("材料成本金额"),
                                           QStringLiteral("材料收费金额"), QStringLiteral("总收费金额")};

// The group of a cash row in the day sums; a missing department or business is ''
// (a key column holds no NULL, or the upsert would not find its row).
const QString kCashDayGroup = QStringLiteral("收款时间, COALESCE(部门名称, ''), COALESCE(业务名称, '')");

// A sum of a money column of the cash book as stored in the day sums (SQLite: rounded to
// four places through whole ten-thousandths, as a money column holds it).
QString cashDayMoneySum(const Db &db, const QString &column)
{
    if (db.isSqlite())
        return QStringLiteral("COALESCE(%1, 0) / 10000.0").arg(moneySumSql(db, column));
    return QStringLiteral("COALESCE(SUM(%1), 0)").arg(column);
}

// Received rows of the cash book, grouped as the day sums are, under the table's column
// names; `sign` "-" takes them away.
QString cashDayGroupsSql(const Db &db, const QString &where, const QString &sign = {})
{
    QStringList sums{sign + QStringLiteral("COUNT(*) AS 笔数")};
    for (const QString &c : kCashDayMoney)
        sums << sign + QStringLiteral("(%1) AS %2").arg(cashDayMoneySum(db, c), c);
    return QStringLiteral("SELECT 收款时间, COALESCE(部门名称, '') AS 部门名称, COALESCE(业务名称, '') AS 业务名称, %1 "
                          "FROM 现金帐表 WHERE (%2) AND 收费标志 = 1 AND 收款时间 IS NOT NULL GROUP BY %3")
        .arg(sums.join(QStringLiteral(", ")), where, kCashDayGroup);
}

// INSERT of `source` (rows of the table's columns) that adds to the rows already there.
QString upsertSql(const Db &db, const QString &source)
{
    QStringList set{QStringLiteral("笔数 = %1.笔数 + excluded.笔数").arg(kCashDaySums)};
    for (const QString &c : kCashDayMoney)
        set << (db.isSqlite() ? QStringLiteral("%1 = (ROUND(%2.%1 * 10000) + ROUND(excluded.%1 * 10000)) / 10000.0")
                              : QStringLiteral("%1 = %2.%1 + excluded.%1"))
                   .arg(c, kCashDaySums);
    return QStringLiteral("INSERT INTO %1 (收款时间, 部门名称, 业务名称, 笔数, 服务收费金额, 材料成本金额, 材料收费金额, 总收费金额) "
                          "%2 ON CONFLICT (收款时间, 部门名称, 业务名称) DO UPDATE SET %3")
        .arg(kCashDaySums, source, set.join(QStringLiteral(", ")));
}

} // namespace

void addCashDaySums(Db &db, const QList<CashBookRow> &rows, int sign)
{
    struct Sums {
        int rows = 0;
        std::array<Money, 4> money;
    };
    QMap<std::tuple<QDate, QString, QString>, Sums> groups;
    for (const CashBookRow &r : rows) {
        if (!r.received || !r.receivedOn.isValid())
            continue;
        Sums &s = groups[{r.receivedOn, r.department, r.business}];
        s.rows += sign;
        const std::array<Money, 4> money{r.serviceCharge, r.materialCost, r.materialCharge, r.total};
        for (size_t i = 0; i < money.size(); ++i)
            s.money[i] += sign < 0 ? -money[i] : money[i];
    }
    if (groups.isEmpty())
        return;
    QStringList values;
    QVariantList params;
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        values << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)");
        params << std::get<0>(g.key()) << std::get<1>(g.key()) << std::get<2>(g.key()) << g->rows;
        for (const Money &m : g->money)
            params << m.toVariant();
    }
    db.execLater(upsertSql(db, QStringLiteral("VALUES ") + values.join(QStringLiteral(", "))), params);
}

void takeCashDaySums(Db &db, const QString &where, const QVariantList &params, bool later)
{
    const QString sql = upsertSql(db, cashDayGroupsSql(db, where, QStringLiteral("-")));
    if (later)
        db.execLater(sql, params);
    else
        db.execWrite(sql, params);
}

void rebuildCashDaySums(Db &db)
{
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM %1").arg(kCashDaySums));
    db.exec(QStringLiteral("INSERT INTO %1 (收款时间, 部门名称, 业务名称, 笔数, 服务收费金额, 材料成本金额, 材料收费金额, 总收费金额) %2")
                .arg(kCashDaySums, cashDayGroupsSql(db, QStringLiteral("1 = 1"))));
    tx.commit();
}

qint64 cashDaySumsMismatches(Db &db)
{
    // Each group of the cash book must have its equal row; a row of no group must hold
    // nothing (a day whose rows were all taken away keeps a row of zeros).
    const QString expected = cashDayGroupsSql(db, QStringLiteral("1 = 1"));
    QString differs = QStringLiteral("t.笔数 <> e.笔数");
    for (const QString &c : kCashDayMoney)
        differs += QStringLiteral(" OR ABS(t.%1 - e.%1) > 0.00005").arg(c);
    const QString same = QStringLiteral("t.收款时间 = e.收款时间 AND t.部门名称 = e.部门名称 AND t.业务名称 = e.业务名称");
    const qint64 wrong = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) e LEFT JOIN %2 t ON %3 WHERE t.笔数 IS NULL OR %4")
                                       .arg(expected, kCashDaySums, same, differs)).toLongLong();
    QString holds = QStringLiteral("t.笔数 <> 0");
    for (const QString &c : kCashDayMoney)
        holds += QStringLiteral(" OR t.%1 <> 0").arg(c);
    const qint64 extra = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 t WHERE (%2) AND NOT EXISTS (SELECT 1 FROM (%3) e WHERE %4)")
                                       .arg(kCashDaySums, holds, expected, same)).toLongLong();
    return wrong + extra;
}

} // namespace store
