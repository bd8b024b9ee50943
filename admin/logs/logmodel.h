#pragma once
// The rows of a log for a grid, read a page at a time as the grid scrolls: each page is
// the next rows below the last running number shown, so the first screen of a journal of
// millions of rows is one short index read on every backend (a plain query model would
// have the PostgreSQL driver fetch the whole result first).

#include "admin/logs/logservice.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVariantList>

namespace admin {

class LogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;

    explicit LogModel(store::Db &db, QObject *parent = nullptr);

    // Shows the query's first page. Throws store::DbError; the rows shown before stay.
    void run(const LogQuery &query);
    const LogQuery &query() const { return m_query; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The field names, as the grid expects them.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    QList<QVariantList> readPage(const QVariant &before) const;

    store::Db &m_db;
    LogQuery m_query;
    QList<QVariantList> m_rows;   // key first, then the query's columns
    bool m_complete = true;
};

} // namespace admin
