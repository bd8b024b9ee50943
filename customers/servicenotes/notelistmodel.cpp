/*
 * Builds the statements behind the service-note grid. Each page is a keyset query that restarts
 * after the last note number shown, and the footer totals reuse the same WHERE clause and
 * parameters.
 */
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

store::ListQuery ServiceNoteListModel::pageStatement(const QVariant &after) const
{
    QString sql = QStringLiteral("SELECT %1 FROM 美容单主表 WHERE (%2)").arg(noteListColumns().join(QStringLiteral(", ")),
                                                                             m_filter.where);
    QVariantList params = m_filter.params;
    // After the first page, the last number shown bounds the next page. Its parameter goes after
    // the filter's parameters, in placeholder order: for the date filter, the two dates come first
    // and then the number.
    if (after.isValid()) {
        sql += QStringLiteral(" AND 美容单编号 > ?");
        params << after;
    }
    sql += QStringLiteral(" ORDER BY 美容单编号 LIMIT %1").arg(kPageRows);
    return {sql, params};
}

void ServiceNoteListModel::run(const NoteListFilter &filter)
{
    // If the first page throws, the old filter is put back, so the rows still shown and any later
    // pages stay under the same condition.
    const NoteListFilter previous = m_filter;
    m_filter = filter;
    try {
        showFirstPage();
    } catch (...) {
        m_filter = previous;
        throw;
    }
}

ServiceNoteListModel::Totals ServiceNoteListModel::totals() const
{
    Totals t;
    // Before any run the filter is empty, and the totals stay zero instead of running a statement
    // with an empty WHERE clause.
    if (m_filter.where.isEmpty())
        return t;
    auto r = db().one(QStringLiteral("SELECT COUNT(*), SUM(收费金额) FROM 美容单主表 WHERE (%1)").arg(m_filter.where),
                      m_filter.params);
    if (r) {
        t.rows = r->value(0).toLongLong();
        t.charged = store::Money::fromVariant(r->value(1));
    }
    return t;
}

} // namespace customers
