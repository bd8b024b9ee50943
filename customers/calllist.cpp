/*
 * Builds the call list. One UNION ALL query fetches, for each reminder kind, the customers whose
 * date column falls in the period, and mileageDue adds those due by mileage. The rows are sorted
 * by date, plate and kind before the entries are copied out. callListTitles and callListRows turn
 * entries into the grid's header and text cells.
 */
#include "customers/calllist.h"
#include "customers/customerservice.h"
#include "customers/mileagereminders.h"

#include <QSqlQuery>
#include <algorithm>
#include <tuple>

namespace customers {

namespace {
// The label of mileage rows, which carry kind index kinds.size() and so sort after every date kind
// on the same day and plate.
const QString kByMileage = QStringLiteral("按里程保养到期");
}

QList<CallListEntry> callList(store::Db &db, const QDate &from, const QDate &to, int intervalKm)
{
    // Every date kind in one statement: over a long link each statement is a round trip.
    const QList<ReminderKindInfo> &kinds = reminderKinds();
    QStringList branches;
    QVariantList params;
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        // Each branch tags its rows with the kind's index i so the result row can name its kind;
        // the kind's column name is spliced into the SQL.
        branches << QStringLiteral("SELECT %1 AS 事项, 客户姓名, 车牌号码, 联系电话, 手机号码, %2 AS 到期 FROM 客户信息表 "
                                   "WHERE %2 >= ? AND %2 < ?").arg(i).arg(kinds.at(i).column);
        // The upper bound is the day after to and is exclusive, so to's whole day counts even when
        // the column holds a time.
        params << from << to.addDays(1);
    }
    struct Row {
        CallListEntry entry;
        qsizetype kind;
    };
    QList<Row> rows;
    QSqlQuery q = db.exec(branches.join(QStringLiteral(" UNION ALL ")), params);
    while (q.next()) {
        const qsizetype kind = q.value(0).toInt();
        rows << Row{{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                     kinds.at(kind).radio, store::toDate(q.value(5)), 0},
                    kind};
    }
    // Mileage rows carry the estimated due date and the reading it falls due at.
    for (const MileageDue &d : mileageDue(db, intervalKm, from, to))
        rows << Row{{d.name, d.plate, d.phone, d.mobile, kByMileage, d.estimate.dueDate, d.estimate.dueKm}, kinds.size()};
    // By date and plate; on the same day and plate the kinds keep the reminder form's order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        // Rows with the same date and plate fall back to the kind index.
        return std::tie(a.entry.when, a.entry.plate, a.kind) < std::tie(b.entry.when, b.entry.plate, b.kind);
    });
    QList<CallListEntry> entries;
    entries.reserve(rows.size());
    for (const Row &r : rows)
        entries << r.entry;
    return entries;
}

QStringList callListTitles()
{
    return {QStringLiteral("客户姓名"), QStringLiteral("车牌号码"), QStringLiteral("联系电话"), QStringLiteral("手机号码"),
            QStringLiteral("到期事项"), QStringLiteral("到期日期"), QStringLiteral("到期里程")};
}

QList<QStringList> callListRows(const QList<CallListEntry> &entries)
{
    QList<QStringList> rows;
    for (const CallListEntry &e : entries)
        rows << QStringList{e.name, e.plate, e.phone, e.mobile, e.due, e.when.toString(QStringLiteral("yyyy-MM-dd")),
                            e.dueKm > 0 ? QString::number(e.dueKm) : QString()};
    return rows;
}

} // namespace customers
