#pragma once
// The rows of the service-note query, a page at a time along the note number
// (store::KeysetPageModel): PostgreSQL's driver would otherwise fetch a whole year of notes
// (180,000 rows) before the grid shows its first screen. The footer's count and sum come
// from one aggregate statement.

#include "store/keysetmodel.h"
#include "store/money.h"

namespace customers {

// The condition of a service-note list: a WHERE clause of bound values.
struct NoteListFilter {
    QString where;
    QVariantList params;
};

// The columns the query's grid shows, 美容单编号 (the key the pages follow) first.
const QStringList &noteListColumns();

class ServiceNoteListModel : public store::KeysetPageModel {
    Q_OBJECT
public:
    explicit ServiceNoteListModel(store::Db &db, QObject *parent = nullptr) : KeysetPageModel(db, parent) {}

    // Shows the filter's first page. Throws store::DbError; the rows shown before stay.
    void run(const NoteListFilter &filter);
    struct Totals {
        qint64 rows = 0;
        store::Money charged;   // Σ 收费金额
    };
    // The count and the sum of the whole list, by one aggregate statement.
    Totals totals() const;

protected:
    store::ListQuery pageStatement(const QVariant &after) const override;
    QStringList columns() const override { return noteListColumns(); }

private:
    NoteListFilter m_filter;
};

} // namespace customers
