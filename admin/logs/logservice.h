#pragma once
// The login log (登录日志表) and the operation journal (操作流水表), newest first. Both only
// grow, by years of rows, so their grids read them a page at a time along the running
// number (admin::LogModel) instead of loading the whole result.

#include "store/db.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

namespace admin {

// A log's rows newest first: the columns of a table whose running number is `key`,
// optionally filtered by `where` (bound values in params). Table, key, columns and
// condition are this service's own texts; only the params come from the user.
struct LogQuery {
    QString table;
    QString key;
    QStringList columns;
    QString where;
    QVariantList params;

    // The columns read: the key first, then the others.
    QStringList selected() const;
    // The statement of one page: up to `limit` rows newest first, below `before` when
    // it is valid (the last key of the page shown before).
    QString pageSql(bool below) const;
    QVariantList pageParams(const QVariant &before, int limit) const;
    // The number of rows of the whole result.
    qint64 count(store::Db &db) const;
};

// "登录日志": every login, newest first.
LogQuery loginLogQuery();

// "操作流水" as it opens: every journal entry, newest first.
LogQuery journalQuery();

// "查询": the entries from midnight of `from` up to (not including) the midnight after
// `to`, of the operator of exactly this name when one is given (blanks around it
// ignored; a part of a name finds nothing).
LogQuery journalQuery(const QDate &from, const QDate &to, const QString &operatorName);

} // namespace admin
