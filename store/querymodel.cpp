#include "store/querymodel.h"
#include "store/listquery.h"
#include "store/cursorreader.h"
#include "store/db.h"
#include "store/ruleerror.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace store {

namespace {
// The first page covers a screen or two; later pages grow with what was read, so
// scrolling to the end of a year takes few round trips.
constexpr int kFirstPage = kListFirstPage;
constexpr int kLargestPage = 8192;


QString withoutTrailingSemicolons(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}
} // namespace

QString listReadInterrupted(int rowsRead)
{
    return QStringLiteral("数据读取中断,列表只读出了前%1行,请稍后重新查询!").arg(rowsRead);
}

QueryModel::QueryModel(store::Db &db, QObject *parent) : QSqlQueryModel(parent), m_db(db) {}

QueryModel::~QueryModel()
{
    closeCursor();
}

void QueryModel::readRows(const QString &sql, const QVariantList &params, qint64 offset, int n, QSqlRecord &record,
                          std::vector<QList<QVariant>> &rows) const
{
    QString text = sql;
    QVariantList values = params;
    if (m_db.isSqlite() && (offset > 0 || n >= 0)) {
        text = withoutTrailingSemicolons(sql) + QStringLiteral(" LIMIT ? OFFSET ?");
        values << (n >= 0 ? qint64(n) : qint64(-1)) << offset;
    }
    // Read to the statement's end here: nothing of it stays open on the connection.
    QSqlQuery q = m_db.exec(text, values);
    appendRows(q, record, rows);
}

void QueryModel::run(const QString &sql, const QVariantList &params)
{
    if (m_order.field.isEmpty()) {
        execute(sql, sql, params);
        return;
    }
    // Sorted by the column's place in the last result, and checked against the new one: a
    // statement whose columns moved is sorted again where the column is now, or not at all.
    const QStringList before = fields();
    const OrderedStatement ordered = orderedStatement(sql, before, m_order);
    if (!ordered.error.isEmpty()) {
        execute(sql, sql, params);
    } else {
        try {
            execute(sql, ordered.sql, params);
        } catch (const DbError &e) {
            // A statement the server will not sort so still lists, in its own order.
            qWarning("sorted list failed, reading it in its own order: %s", e.what());
            m_order = {};
            execute(sql, sql, params);
            return;
        }
    }
    const int was = ordered.error.isEmpty() ? resultColumnIndex(before, m_order.field) : -1;
    const QStringList now = fields();
    const int at = resultColumnIndex(now, m_order.field);
    if (at == was)
        return;
    if (at < 0) {
        m_order = {};
        if (was >= 0)
            execute(sql, sql, params);
        return;
    }
    execute(sql, orderedStatement(sql, now, m_order).sql, params);
}

void QueryModel::sortBy(const ListOrder &order)
{
    if (order.field.isEmpty()) {
        m_order = {};
        if (!m_baseSql.isEmpty())
            execute(m_baseSql, m_baseSql, m_params);
        return;
    }
    const OrderedStatement ordered = orderedStatement(m_baseSql, fields(), order);
    if (!ordered.error.isEmpty())
        throw RuleError(ordered.error);
    execute(m_baseSql, ordered.sql, m_params);
    m_order = order;
}

QStringList QueryModel::fields() const
{
    QStringList names;
    const QSqlRecord r = record();
    for (int c = 0; c < r.count(); ++c)
        names.append(r.fieldName(c));
    return names;
}

void QueryModel::execute(const QString &base, const QString &sql, const QVariantList &params)
{
    QVariantList bindable;
    bindable.reserve(params.size());
    for (const QVariant &p : params)
        bindable.append(m_db.toBindable(p));
    if (runPaged(base, sql, params, bindable))
        return;
    QSqlRecord record;
    std::vector<QList<QVariant>> rows;
    if (m_db.isSqlite() && !m_db.inTransaction() && !hasTopLevelLimit(sql)) {
        // One page now, the next ones as the grid scrolls, each read to its end.
        readRows(sql, params, 0, kFirstPage, record, rows);
        const bool atEnd = int(rows.size()) < kFirstPage;
        show(Source::SqlitePages, base, sql, params, record, std::move(rows), atEnd);
        return;
    }
    // Inside a transaction, a short statement, or no list reader on PostgreSQL: all at once.
    readRows(sql, params, 0, -1, record, rows);
    show(Source::Whole, base, sql, params, record, std::move(rows), true);
}

void QueryModel::show(Source source, const QString &base, const QString &sql, const QVariantList &params,
                      QSqlRecord record, std::vector<QList<QVariant>> rows, bool atEnd)
{
    beginResetModel();
    closeCursor();
    // Set before the reset ends: views ask for the footer's totals then.
    m_baseSql = base;
    m_sql = sql;
    m_params = params;
    m_source = source;
    m_paged = true;
    m_readError.clear();
    m_record = std::move(record);
    m_rows = std::move(rows);
    m_atEnd = atEnd;
    endResetModel();
}

bool QueryModel::runPaged(const QString &base, const QString &sql, const QVariantList &params,
                          const QVariantList &bindable)
{
    const std::shared_ptr<CursorReader> reader = m_db.cursorReader();
    if (!reader)
        return false;
    QString cursor;
    QSqlRecord record;
    std::vector<QList<QVariant>> rows;
    for (int attempt = 0;; ++attempt) {
        const int generation = reader->generation();
        try {
            cursor = reader->declare(sql, bindable);
            reader->fetch(cursor, kFirstPage, record, rows);
            break;
        } catch (const store::DbError &e) {
            // A connection found broken is opened again by the next statement: once more.
            if (attempt == 0 && reader->generation() != generation) {
                record = QSqlRecord();
                rows.clear();
                continue;
            }
            // The main connection runs the statement then, and reports its fault if it has one.
            qWarning("list cursor failed, reading the whole result: %s", e.what());
            return false;
        }
    }
    const bool atEnd = int(rows.size()) < kFirstPage;
    show(Source::Cursor, base, sql, params, record, std::move(rows), atEnd);
    m_reader = reader;
    m_generation = reader->generation();
    m_cursor = cursor;
    if (m_atEnd)
        closeCursor();
    return true;
}

bool QueryModel::fetchPage(int n)
{
    if (!m_paged || m_atEnd)
        return true;
    QSqlRecord record;
    std::vector<QList<QVariant>> rows;
    try {
        if (m_source == Source::SqlitePages) {
            readRows(m_sql, m_params, qint64(m_rows.size()), n, record, rows);
        } else {
            for (int attempt = 0;; ++attempt) {
                std::shared_ptr<CursorReader> reader = m_reader.lock();
                try {
                    if (!reader || reader->generation() != m_generation) {
                        // The cursor ended with its transaction (idle, or a lost connection):
                        // declared again, it goes on from the row where this one stopped.
                        reader = m_db.cursorReader();
                        if (!reader)
                            throw store::DbError(QStringLiteral("列表的读取连接已断开"), m_sql);
                        QVariantList bindable;
                        for (const QVariant &p : m_params)
                            bindable.append(m_db.toBindable(p));
                        m_cursor = reader->declare(m_sql, bindable);
                        m_reader = reader;
                        m_generation = reader->generation();
                        reader->skip(m_cursor, qint64(m_rows.size()));
                    }
                    reader->fetch(m_cursor, n, record, rows);
                    break;
                } catch (const store::DbError &) {
                    // The connection was found broken under the cursor: once more on a new one.
                    if (attempt > 0 || !reader || reader->generation() == m_generation)
                        throw;
                    record = QSqlRecord();
                    rows.clear();
                }
            }
        }
    } catch (const store::DbError &e) {
        qWarning("list page failed: %s", e.what());
        m_cursor.clear();
        m_atEnd = true;
        m_readError = listReadInterrupted(int(m_rows.size()));
        emit readInterrupted(m_readError);
        return false;
    }
    if (int(rows.size()) < n) {
        m_atEnd = true;
        closeCursor();
    }
    if (rows.empty())
        return true;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
    return true;
}

void QueryModel::closeCursor()
{
    if (m_cursor.isEmpty())
        return;
    if (const auto reader = m_reader.lock(); reader && reader->generation() == m_generation)
        reader->close(m_cursor);
    m_cursor.clear();
}

void QueryModel::clear()
{
    closeCursor();
    if (m_paged) {
        beginResetModel();
        m_paged = false;
        m_source = Source::None;
        m_atEnd = true;
        m_readError.clear();
        m_rows.clear();
        m_record = QSqlRecord();
        endResetModel();
    }
    QSqlQueryModel::clear();
}

QSqlRecord QueryModel::record() const
{
    return m_paged ? m_record : QSqlQueryModel::record();
}

QSqlRecord QueryModel::record(int row) const
{
    if (!m_paged)
        return QSqlQueryModel::record(row);
    QSqlRecord r = m_record;
    if (row >= 0 && row < int(m_rows.size()))
        for (int c = 0; c < r.count(); ++c)
            r.setValue(c, m_rows[size_t(row)].value(c));
    return r;
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    if (!m_paged)
        return QSqlQueryModel::rowCount(parent);
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    if (!m_paged)
        return QSqlQueryModel::columnCount(parent);
    return parent.isValid() ? 0 : m_record.count();
}

QVariant QueryModel::data(const QModelIndex &item, int role) const
{
    if (!m_paged)
        return QSqlQueryModel::data(item, role);
    if (!item.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)
        || item.row() >= int(m_rows.size()) || item.column() >= m_record.count())
        return {};
    return m_rows[size_t(item.row())].value(item.column());
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (m_paged && orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)
        && section >= 0 && section < m_record.count())
        return m_record.fieldName(section);
    return QSqlQueryModel::headerData(section, orientation, role);
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    if (!m_paged)
        return QSqlQueryModel::canFetchMore(parent);
    return !parent.isValid() && !m_atEnd;
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (!m_paged) {
        QSqlQueryModel::fetchMore(parent);
        return;
    }
    if (!parent.isValid())
        fetchPage(qBound(kFirstPage, int(m_rows.size()), kLargestPage));
}

void QueryModel::refresh()
{
    if (!m_baseSql.isEmpty())
        run(m_baseSql, m_params);
}

int QueryModel::fieldIndex(const QString &field) const
{
    const QSqlRecord r = record();
    int i = r.indexOf(field);
    if (i < 0) {
        for (int c = 0; c < r.count(); ++c)
            if (r.fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
    }
    return i;
}

QueryModel::Totals QueryModel::totals(const QStringList &sumFields) const
{
    Totals t;
    if (m_baseSql.isEmpty())
        return t;
    // The field names are the result's own columns, so they are safe to name here.
    QStringList parts{QStringLiteral("COUNT(*)")};
    const QSqlRecord r = record();
    QList<int> known;
    for (const QString &f : sumFields) {
        const int i = fieldIndex(f);
        known.append(i);
        if (i >= 0)
            parts.append(QStringLiteral("SUM(t.%1)").arg(r.fieldName(i)));
    }
    // The statement as given: a sort changes no count or sum.
    QString inner = m_baseSql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner.chop(1);
    inner = withoutTrailingOrderBy(inner);
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) t").arg(parts.join(QStringLiteral(", ")), inner);
    // Prepared once per statement text: a refreshed list asks the same again.
    const std::optional<QSqlRecord> q = m_db.one(sql, m_params);
    if (!q)
        return t;
    t.rows = q->value(0).toLongLong();
    int col = 1;
    for (int i : known)
        t.sums.append(i >= 0 ? q->value(col++) : QVariant());
    return t;
}

void QueryModel::fetchAll(const std::function<bool(int)> &progress)
{
    if (!m_paged)
        return;
    while (!m_atEnd) {
        if (!fetchPage(qBound(kFirstPage, int(m_rows.size()), kLargestPage)))
            break;
        if (progress && !progress(rowCount()))
            return;
    }
    if (!m_readError.isEmpty())
        throw store::DbError(m_readError, m_sql);
}

} // namespace store
