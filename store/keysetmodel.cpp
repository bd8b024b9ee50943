/*
 * Reads a grid's rows a page at a time. showFirstPage replaces every row with the first page.
 * fetchMore appends the page after the first-column key of the last row shown. A page shorter than
 * kPageRows ends the list. m_complete starts true, so fetchMore reads nothing until showFirstPage
 * has run.
 */
#include "store/keysetmodel.h"
#include "store/querymodel.h"

#include <QSqlRecord>

namespace store {

QList<QVariantList> KeysetPageModel::readPage(const QVariant &after) const
{
    const ListQuery statement = pageStatement(after);
    QList<QVariantList> page;
    QSqlQuery q = m_db.exec(statement.sql, statement.params);
    // The row width comes from the result itself, not from columns().
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        page << row;
    }
    return page;
}

void KeysetPageModel::showFirstPage()
{
    // Read before beginResetModel, so a DbError thrown here leaves the shown rows and the model
    // untouched.
    const QList<QVariantList> first = readPage({});
    beginResetModel();
    m_rows = first;
    // A full page of 256 rows leaves the list open. If the next read returns 0 rows, fetchMore
    // then closes it.
    m_complete = first.size() < kPageRows;
    m_readError.clear();
    endResetModel();
}

int KeysetPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int KeysetPageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant KeysetPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows.size())
        return {};
    return m_rows[index.row()].value(index.column());
}

QVariant KeysetPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return columns().value(section);
}

bool KeysetPageModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_complete;
}

void KeysetPageModel::fetchMore(const QModelIndex &parent)
{
    // With no rows there is no key to continue after.
    if (parent.isValid() || m_complete || m_rows.isEmpty())
        return;
    QList<QVariantList> page;
    try {
        page = readPage(m_rows.last().value(0));
    } catch (const DbError &e) {
        // A lost connection while scrolling: the rows shown stay, no more are read, and the
        // list says so.
        qWarning("%s: page failed: %s", metaObject()->className(), e.what());
        m_complete = true;
        m_readError = listReadInterrupted(int(m_rows.size()));
        emit readInterrupted(m_readError);
        return;
    }
    // A failed page stops all further reads, as canFetchMore turns false.
    m_complete = page.size() < kPageRows;
    if (page.isEmpty())
        return;
    // Appending 100 rows after 256 inserts rows 256 to 355.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows += page;
    endInsertRows();
}

} // namespace store
