#include "customers/servicenotes/notelistmodel.h"

#include <QSqlRecord>

namespace customers {

const QStringList &noteListColumns()
{
    static const QStringList columns = {
        QStringLiteral("美容单编号"), QStringLiteral("服务部门"), QStringLiteral("服务时间"), QStringLiteral("车牌号码"),
        QStringLiteral("收费金额"), QStringLiteral("类型"), QStringLiteral("会员卡编号"), QStringLiteral("付款标志"),
        QStringLiteral("付款时间"), QStringLiteral("洗车员"), QStringLiteral("审核标志"), QStringLiteral("审核人"),
        QStringLiteral("审核时间"), QStringLiteral("审核状况"), QStringLiteral("摘要"), QStringLiteral("已用次数"),
        QStringLiteral("剩余次数"), QStringLiteral("开卡部门")};
    return columns;
}

ServiceNoteListModel::ServiceNoteListModel(store::Db &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

QList<QVariantList> ServiceNoteListModel::readPage(const QVariant &after) const
{
    QString sql = QStringLiteral("SELECT %1 FROM 美容单主表 WHERE (%2)").arg(noteListColumns().join(QStringLiteral(", ")),
                                                                             m_filter.where);
    QVariantList params = m_filter.params;
    if (after.isValid()) {
        sql += QStringLiteral(" AND 美容单编号 > ?");
        params << after;
    }
    sql += QStringLiteral(" ORDER BY 美容单编号 LIMIT %1").arg(kPageRows);
    QList<QVariantList> page;
    QSqlQuery q = m_db.exec(sql, params);
    const int columns = int(noteListColumns().size());
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(c);
        page << row;
    }
    return page;
}

void ServiceNoteListModel::run(const NoteListFilter &filter)
{
    const NoteListFilter previous = m_filter;
    m_filter = filter;
    QList<QVariantList> first;
    try {
        first = readPage({});
    } catch (...) {
        m_filter = previous;
        throw;
    }
    beginResetModel();
    m_rows = first;
    m_complete = first.size() < kPageRows;
    endResetModel();
}

ServiceNoteListModel::Totals ServiceNoteListModel::totals() const
{
    Totals t;
    if (m_filter.where.isEmpty())
        return t;
    auto r = m_db.one(QStringLiteral("SELECT COUNT(*), SUM(收费金额) FROM 美容单主表 WHERE (%1)").arg(m_filter.where),
                      m_filter.params);
    if (r) {
        t.rows = r->value(0).toLongLong();
        t.charged = store::Money::fromVariant(r->value(1));
    }
    return t;
}

int ServiceNoteListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ServiceNoteListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(noteListColumns().size());
}

QVariant ServiceNoteListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows.size())
        return {};
    return m_rows[index.row()].value(index.column());
}

QVariant ServiceNoteListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return noteListColumns().value(section);
}

bool ServiceNoteListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_complete;
}

void ServiceNoteListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_complete || m_rows.isEmpty())
        return;
    QList<QVariantList> page;
    try {
        page = readPage(m_rows.last().value(0));
    } catch (const store::DbError &e) {
        // A lost connection while scrolling: the rows shown stay, no more are read.
        qWarning("service note page failed: %s", e.what());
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

} // namespace customers
