#include "store/listquery.h"
#include "store/likepattern.h"

namespace store {

QString withoutTrailingOrderBy(const QString &sql)
{
    int depth = 0;
    bool quoted = false;
    int orderAt = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && sql.mid(i, 8).compare(QLatin1String("ORDER BY"), Qt::CaseInsensitive) == 0
                 && (i == 0 || sql[i - 1].isSpace()))
            orderAt = i;
    }
    if (orderAt < 0)
        return sql;
    const QString tail = sql.mid(orderAt);
    if (tail.contains(QLatin1Char('?')) || tail.contains(QLatin1String("LIMIT"), Qt::CaseInsensitive)
        || tail.contains(QLatin1Char(')')))
        return sql;
    return sql.left(orderAt).trimmed();
}

ListQuery narrowList(const Db &db, const ListQuery &list, const QStringList &columns, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || columns.isEmpty())
        return list;
    const QString unordered = withoutTrailingOrderBy(list.sql);
    ListQuery q{QStringLiteral("SELECT * FROM (%1) x WHERE (").arg(unordered), list.params};
    QStringList conditions;
    for (const QString &c : columns) {
        conditions << containsCondition(db, QStringLiteral("x.") + c);
        q.params << containsPattern(t);
    }
    // The list's order names its own columns, which the outer statement shows under the same names.
    q.sql += conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')') + list.sql.mid(unordered.size());
    return q;
}

} // namespace store
