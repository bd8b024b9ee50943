#pragma once
// The rows of the service-note query, a page at a time along the note number: PostgreSQL's
// driver would otherwise fetch a whole year of notes (180,000 rows) before the grid shows
// its first screen. The footer's count and sum come from one aggregate statement.

#include "store/db.h"
#include "store/money.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace customers {

// The condition of a service-note list: a WHERE clause of bound values.
struct NoteListFilter {
    QString where;
    QVariantList params;
};

// The columns the query's grid shows, 美容单编号 (the key the pages follow) first.
const QStringList &noteListColumns();

class ServiceNoteListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;

    explicit ServiceNoteListModel(store::Db &db, QObject *parent = nullptr);

    // Shows the filter's first page. Throws store::DbError; the rows shown before stay.
    void run(const NoteListFilter &filter);
    struct Totals {
        qint64 rows = 0;
        store::Money charged;   // Σ 收费金额
    };
    // The count and the sum of the whole list, by one aggregate statement.
    Totals totals() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QList<QVariantList> readPage(const QVariant &after) const;

    store::Db &m_db;
    NoteListFilter m_filter;
    QList<QVariantList> m_rows;
    bool m_complete = true;
};

} // namespace customers
