#pragma once
// The statement behind a form's grid, as a service hands it over: the SQL text and its
// bound values (never pasted into the text). The form runs it with DataGrid::showQuery.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace store {

struct ListQuery {
    QString sql;
    QVariantList params;
};

// The statement without its final ORDER BY, when that clause stands at the top level,
// holds no bound value and no LIMIT follows: counting and summing need no sorting, and
// sorting the rows first was most of a count's time.
QString withoutTrailingOrderBy(const QString &sql);

class Db;
// A short list narrowed as the clerk types (a chooser of departments, warehouses, card
// types): its rows whose listed columns contain the text (without case; '%' and '_' are
// characters), in the list's own order. A blank text gives the list as it is.
ListQuery narrowList(const Db &db, const ListQuery &list, const QStringList &columns, const QString &text);

} // namespace store
