#include "admin/logs/logservice.h"

namespace admin {

QStringList LogQuery::selected() const
{
    QStringList list{key};
    for (const QString &c : columns)
        if (c != key)
            list << c;
    return list;
}

QString LogQuery::pageSql(bool below) const
{
    const QString columnList = selected().join(QStringLiteral(", "));
    if (where.isEmpty())   // along the running number's own index, newest first
        return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 DESC LIMIT ?")
            .arg(columnList, table, below ? QStringLiteral(" WHERE %1 < ?").arg(key) : QString(), key);
    // A period: its rows are found by their date index and only their keys sorted, then the
    // page's rows read. Sorting on "key + 0" keeps PostgreSQL from walking the running
    // number's index back from the newest entry until it reaches the period, which for a
    // month years back meant reading every entry since.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT %3 FROM %2 WHERE (%4)%5 ORDER BY %3 + 0 DESC LIMIT ?) "
                          "ORDER BY %3 DESC")
        .arg(columnList, table, key, where, below ? QStringLiteral(" AND %1 < ?").arg(key) : QString());
}

QVariantList LogQuery::pageParams(const QVariant &before, int limit) const
{
    QVariantList list = params;
    if (before.isValid())
        list << before;
    list << limit;
    return list;
}

qint64 LogQuery::count(store::Db &db) const
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1%2")
                            .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return db.scalar(sql, params).toLongLong();
}

LogQuery loginLogQuery()
{
    return {QStringLiteral("登录日志表"), QStringLiteral("流水编号"),
            {QStringLiteral("登录时间"), QStringLiteral("操作员"), QStringLiteral("所属部门")}, {}, {}};
}

LogQuery journalQuery()
{
    return {QStringLiteral("操作流水表"), QStringLiteral("流水号"),
            {QStringLiteral("流水号"), QStringLiteral("发生时间"), QStringLiteral("业务内容"), QStringLiteral("操作员")}, {}, {}};
}

LogQuery journalQuery(const QDate &from, const QDate &to, const QString &operatorName)
{
    LogQuery q = journalQuery();
    // The end bound is the midnight after the end date, itself not included: an entry
    // stamped at that midnight belongs to the next day.
    q.where = QStringLiteral("发生时间 >= ? AND 发生时间 < ?");
    q.params = {QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))};
    const QString name = operatorName.trimmed();
    if (!name.isEmpty()) {
        q.where += QStringLiteral(" AND 操作员 = ?");
        q.params << name;
    }
    return q;
}

} // namespace admin
