/*
 * Feeds store::KeysetPageModel the current LogQuery's page statement and columns; run installs a
 * new query and puts the old one back when its first page throws.
 */
#include "admin/logs/logmodel.h"

namespace admin {

store::ListQuery LogModel::pageStatement(const QVariant &before) const
{
    return {m_query.pageSql(before.isValid()), m_query.pageParams(before, kPageRows)};
}

QStringList LogModel::columns() const
{
    return m_query.table.isEmpty() ? QStringList() : m_query.selected();
}

void LogModel::run(const LogQuery &query)
{
    const LogQuery previous = m_query;
    m_query = query;
    try {
        showFirstPage();
    } catch (...) {
        // Restored so that query() and later pages still match the rows that stay on screen.
        m_query = previous;
        throw;
    }
}

} // namespace admin
