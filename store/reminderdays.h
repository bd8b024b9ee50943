#pragma once
// Day counts of the customers' due dates (客户提醒日累计): per date column of 客户信息表
// (种类 = the column's name) and per date as stored, how many customers hold that date. The
// today page counts the customers due for each reminder as a sum over these few thousand rows
// instead of walking every customer whose date has passed (all of them, after ten years).
//
// Every writer of the seven date columns keeps them in the same transaction (backups refuse
// triggers): takeReminderDays before it changes or deletes customers, addReminderDays after
// it inserted or changed them, each given the customers' condition. Both are upserts, so two
// workstations counting the same date add up; on PostgreSQL the take locks the customers'
// rows first, so the dates it takes away are the ones the write then replaces.
// rebuildReminderDays() makes the table from the customers (the schema upgrade, the
// benchmark's loader, the demo).

#include "store/db.h"
#include "store/listquery.h"

#include <QStringList>

namespace store {

inline const QString kReminderDays = QStringLiteral("客户提醒日累计");

// The date columns of 客户信息表 the reminders read.
const QStringList &reminderDateColumns();

// Takes away (before the write) or adds (after it) the dates of the customers `where` picks
// (a condition on 客户信息表's columns). Sent with Db::execLater: on PostgreSQL they go with
// the transaction's other queued writes, so a save waits for no more round trips than the
// one before its next answered statement.
void takeReminderDays(Db &db, const QString &where, const QVariantList &params);
void addReminderDays(Db &db, const QString &where, const QVariantList &params);
// The same for the one customer of `plate` (his key as stored).
void takeReminderDaysOf(Db &db, const QString &plate);
void addReminderDaysOf(Db &db, const QString &plate);

// The count of customers whose `column` is on or before `limit`, as one row of 客户数.
ListQuery reminderDueCount(const QString &column, const QDate &limit);

// Empties the table and fills it from the customers.
void rebuildReminderDays(Db &db);

// The (column, date) counts that differ from the customers' (0 in step).
qint64 reminderDaysMismatches(Db &db);

} // namespace store
