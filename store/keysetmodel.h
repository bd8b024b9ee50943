#pragma once
// The rows of a long list for a grid, read a page at a time as the grid scrolls: each page
// is the next rows after the last key shown (the key is the first column), so the first
// screen of millions of rows is one short index read on every backend (PostgreSQL's
// driver would otherwise fetch the whole result first). A list says what a page's
// statement is and what its columns are called; the paging is here.

#include "store/db.h"
#include "store/listquery.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>

namespace store {

class KeysetPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageRows = 256;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The field names, as the grid expects them.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Empty, or the text of the failure that ended the list early (store::listReadInterrupted).
    QString readError() const { return m_readError; }

signals:
    // A page failed to load: the list ends at the rows read.
    void readInterrupted(const QString &message);

protected:
    explicit KeysetPageModel(Db &db, QObject *parent = nullptr) : QAbstractTableModel(parent), m_db(db) {}

    // The statement of the page after the key (the first page when it is invalid), at most
    // kPageRows rows, the key first.
    virtual ListQuery pageStatement(const QVariant &after) const = 0;
    // The columns' names (none while there is no list).
    virtual QStringList columns() const = 0;

    // Reads and shows the first page of the statement pageStatement gives now. Throws
    // DbError; the rows shown stay then (the caller puts its condition back).
    void showFirstPage();
    Db &db() const { return m_db; }

private:
    QList<QVariantList> readPage(const QVariant &after) const;

    Db &m_db;
    QList<QVariantList> m_rows;
    bool m_complete = true;
    QString m_readError;
};

} // namespace store
