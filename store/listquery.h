#pragma once
// The statement behind a form's grid, as a service hands it over: the SQL text and its
// bound values (never pasted into the text). The form runs it with DataGrid::showQuery.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace store {

// The rows a list reads first: a screen or two (a search reads as far as it needs for them).
inline constexpr int kListFirstPage = 256;

struct ListQuery {
    QString sql;
    QVariantList params;
    // A list that groups many rows into each of its own may name a statement of one row that
    // sums its summed columns (named as the list's) over the rows before grouping, with the
    // same bound values: a footer's sums then need no second grouping. Empty: summed over
    // the list's own rows.
    QString sumsSql;
};

// The statement without its final ORDER BY, when that clause stands at the top level,
// holds no bound value and no LIMIT follows: counting and summing need no sorting, and
// sorting the rows first was most of a count's time.
QString withoutTrailingOrderBy(const QString &sql);

// Whether the statement ends in a LIMIT of its own at the top level (a look-up's first rows).
bool hasTopLevelLimit(const QString &sql);

// A list sorted by one of its columns (a click on the column's title).
struct ListOrder {
    QString field;              // a result column of the list's statement; empty: the statement's own order
    bool descending = false;
    bool operator==(const ListOrder &) const = default;
};

// The list's statement sorted by `order.field`, or the reason it cannot be.
struct OrderedStatement {
    QString sql;
    QString error;
};

// `sql` sorted by `order.field`, which must be one of `columns` (the statement's result
// columns, in order; a server that folds plain names to lower case is allowed for): the
// column is named by its place in the result, so no text from outside reaches the SQL, and
// any other name is refused. Ties keep the statement's own ORDER BY, or without one the other
// columns in order, so pages read one after another fit together; a trailing LIMIT/OFFSET
// stays last and no bound value moves. Empty values come last ascending and first
// descending on every backend.
OrderedStatement orderedStatement(const QString &sql, const QStringList &columns, const ListOrder &order);

// The place of `field` among `columns`: exact first, then ignoring case; -1 when absent.
int resultColumnIndex(const QStringList &columns, const QString &field);

class Db;
// A short list narrowed as the clerk types (a chooser of departments, warehouses, card
// types): its rows whose listed columns contain the text (without case; '%' and '_' are
// characters), in the list's own order. A blank text gives the list as it is.
ListQuery narrowList(const Db &db, const ListQuery &list, const QStringList &columns, const QString &text);

} // namespace store
