#include "admin/logs/logmodel.h"

namespace admin {

LogModel::LogModel(store::Db &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

QList<QVariantList> LogModel::readPage(const QVariant &before) const
{
    QList<QVariantList> page;
    QSqlQuery q = m_db.exec(m_query.pageSql(before.isValid()), m_query.pageParams(before, kPageRows));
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

void LogModel::run(const LogQuery &query)
{
    const LogQuery previous = m_query;
    m_query = query;
    QList<QVariantList> first;
    try {
        first = readPage({});
    } catch (...) {
        m_query = previous;
        throw;
    }
    beginResetModel();
    m_rows = first;
    m_complete = first.size() < kPageRows;
    endResetModel();
}

int LogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || m_query.table.isEmpty() ? 0 : int(m_query.selected().size());
}

QVariant LogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows.size())
        return {};
    return m_rows[index.row()].value(index.column());
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_query.selected().value(section);
}

bool LogModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_complete;
}

void LogModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_complete || m_rows.isEmpty())
        return;
    QList<QVariantList> page;
    try {
        page = readPage(m_rows.last().value(0));
    } catch (const store::DbError &e) {
        // A lost connection while scrolling: the rows shown stay, no more are read.
        qWarning("log page failed: %s", e.what());
        m_complete = true;
        return;
    }
    m_complete = page.size() < kPageRows;
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows += page;
    endInsertRows();
}

} // namespace admin
