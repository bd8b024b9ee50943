/*
 * Finds a statement's top-level trailing ORDER BY and LIMIT/OFFSET in one scan that skips quoted
 * text, line comments and bracketed parts, then rewrites the text around those places.
 * withoutTrailingOrderBy drops a plain final order. orderedStatement puts a column-number key
 * before the statement's own terms and keeps LIMIT last. narrowList wraps a list in an outer
 * filter and reattaches the order it cut off. Only the text changes; bound values keep their
 * order.
 */
#include "store/listquery.h"
#include "store/likepattern.h"

namespace store {

namespace {

// Where the top-level trailing clauses of a statement start (outside brackets, quotes and
// comments); -1 when absent. The last ORDER BY counts, and the first LIMIT or OFFSET after it.
struct TrailingClauses {
    int orderBy = -1;       // at "ORDER"
    int orderTerms = -1;    // just after "BY"
    int limit = -1;         // at "LIMIT" or "OFFSET"
};

// The word matches without case only when neither neighbour is a letter, digit or underscore, so
// "ORDERS" or "my_limit" do not count.
bool keywordAt(const QString &sql, int i, QLatin1String word)
{
    const int end = i + int(word.size());
    return (i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_')))
           && sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0
           && (end >= sql.size() || !(sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')));
}

TrailingClauses trailingClauses(const QString &sql)
{
    TrailingClauses found;
    int depth = 0;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A quoted part runs to the next quote of the same kind; a doubled quote inside closes and
        // reopens at once, which skips the same text. An unclosed quote ends the scan with what
        // was found before it.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = int(sql.indexOf(c, i + 1));
            if (close < 0)
                break;
            i = close;
            continue;
        }
        // A "--" comment runs to the end of its line; without a newline the rest of the text is
        // comment, so the scan stops.
        if (c == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-')) {
            const int eol = int(sql.indexOf(QLatin1Char('\n'), i));
            if (eol < 0)
                break;
            i = eol;
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && keywordAt(sql, i, QLatin1String("ORDER"))) {
            // ORDER must be followed by whitespace and then BY. A later ORDER BY replaces an
            // earlier one and clears the limit, so only a LIMIT after the last order counts; in
            // "SELECT a FROM t ORDER BY a LIMIT 5" all three places are set.
            int j = i + 5;
            while (j < sql.size() && sql[j].isSpace())
                ++j;
            if (j > i + 5 && keywordAt(sql, j, QLatin1String("BY"))) {
                found.orderBy = i;
                found.orderTerms = j + 2;
                found.limit = -1;
            }
        } else if (depth == 0 && found.limit < 0
                   && (keywordAt(sql, i, QLatin1String("LIMIT")) || keywordAt(sql, i, QLatin1String("OFFSET")))) {
            found.limit = i;
        }
    }
    return found;
}

QString trimmedStatement(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql.trimmed();
}

} // namespace

QString withoutTrailingOrderBy(const QString &sql)
{
    const TrailingClauses at = trailingClauses(sql);
    // A LIMIT after the order means the order chooses which rows come back, so dropping it would
    // change the rows.
    if (at.orderBy < 0 || at.limit >= 0)
        return sql;
    const QString terms = sql.mid(at.orderTerms);
    // Removing a '?' would leave one bound value too many, so such terms, and terms with brackets,
    // stay.
    if (terms.contains(QLatin1Char('?')) || terms.contains(QLatin1Char(')')))
        return sql;
    return sql.left(at.orderBy).trimmed();
}

bool hasTopLevelLimit(const QString &sql)
{
    return trailingClauses(sql).limit >= 0;
}

int resultColumnIndex(const QStringList &columns, const QString &field)
{
    if (field.isEmpty())
        return -1;
    // An exact match wins over one that differs only in case.
    const int exact = int(columns.indexOf(field));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

OrderedStatement orderedStatement(const QString &sql, const QStringList &columns, const ListOrder &order)
{
    const int index = resultColumnIndex(columns, order.field);
    if (index < 0)
        return {{}, QStringLiteral("列表中没有“%1”这一列,不能按它排序!").arg(order.field)};
    // The column's place in the result: the only thing pasted is a number of our own.
    auto key = [](int place, bool descending) {
        // SQL numbers result columns from 1, so index 2 with descending false gives "3 ASC NULLS
        // LAST".
        return QString::number(place + 1)
               + (descending ? QStringLiteral(" DESC NULLS FIRST") : QStringLiteral(" ASC NULLS LAST"));
    };
    QString body = trimmedStatement(sql);
    const TrailingClauses at = trailingClauses(body);
    QString limit;
    if (at.limit >= 0) {
        // The limit is cut off first so it can be put back after the new ORDER BY.
        limit = body.mid(at.limit).trimmed();
        body = body.left(at.limit).trimmed();
    }
    QStringList keys{key(index, order.descending)};
    if (at.orderBy >= 0) {
        // The statement's own terms follow the new key as tie-breakers. Without them every other
        // column breaks ties ascending: columns a, b, c sorted by b descending give "2 DESC NULLS
        // FIRST, 1 ASC NULLS LAST, 3 ASC NULLS LAST".
        keys.append(body.mid(at.orderTerms).trimmed());
        body = body.left(at.orderBy).trimmed();
    } else {
        for (int c = 0; c < columns.size(); ++c)
            if (c != index)
                keys.append(key(c, false));
    }
    // After a comment on the statement's last line the clause starts a line of its own.
    const bool lastLineComment = body.mid(body.lastIndexOf(QLatin1Char('\n')) + 1).contains(QLatin1String("--"));
    QString ordered = body + (lastLineComment ? QStringLiteral("\nORDER BY ") : QStringLiteral(" ORDER BY "))
                      + keys.join(QStringLiteral(", "));
    if (!limit.isEmpty())
        ordered += QLatin1Char(' ') + limit;
    return {ordered, {}};
}

ListQuery narrowList(const Db &db, const ListQuery &list, const QStringList &columns, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || columns.isEmpty())
        return list;
    const QString unordered = withoutTrailingOrderBy(list.sql);
    // The list's own values are bound first because its placeholders come first in the text.
    ListQuery q{QStringLiteral("SELECT * FROM (%1) x WHERE (").arg(unordered), list.params};
    QStringList conditions;
    for (const QString &c : columns) {
        // Each column adds one condition and one pattern, keeping placeholders and values in step.
        conditions << containsCondition(db, QStringLiteral("x.") + c);
        q.params << containsPattern(t);
    }
    // The list's order names its own columns, which the outer statement shows under the same names.
    q.sql += conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')') + list.sql.mid(unordered.size());
    return q;
}

} // namespace store
