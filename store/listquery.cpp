#include "store/listquery.h"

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

} // namespace store
