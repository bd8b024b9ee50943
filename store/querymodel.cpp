#include "store/querymodel.h"
#include "store/cursorreader.h"
#include "store/db.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace store {

namespace {
// The first page covers a screen or two; later pages grow with what was read, so
// scrolling to the end of a year takes few round trips.
constexpr int kFirstPage = 256;
constexpr int kLargestPage = 8192;
} // namespace

QueryModel::QueryModel(store::Db &db, QObject *parent) : QSqlQueryModel(parent), m_db(db) {}

QueryModel::~QueryModel()
{
    closeCursor();
}

void QueryModel::run(const QString &sql, const QVariantList &params)
{
    QVariantList bindable;
    bindable.reserve(params.size());
    for (const QVariant &p : params)
        bindable.append(m_db.toBindable(p));
    if (runPaged(sql, params, bindable))
        return;
    // A scrollable query: the model reads rows by position as the view needs them.
    QSqlQuery q(m_db.handle());
    if (!q.prepare(sql))
        throw store::DbError(q.lastError().text(), sql);
    for (int i = 0; i < bindable.size(); ++i)
        q.bindValue(i, bindable[i]);
    if (!q.exec())
        throw store::DbError(q.lastError().text(), sql);
    m_sql = sql;
    m_params = params;
    closeCursor();
    if (m_paged) {
        beginResetModel();
        m_paged = false;
        m_rows.clear();
        m_record = QSqlRecord();
        endResetModel();
    }
    setQuery(std::move(q));
    if (lastError().isValid())
        throw store::DbError(lastError().text(), sql);
}

bool QueryModel::runPaged(const QString &sql, const QVariantList &params, const QVariantList &bindable)
{
    const std::shared_ptr<CursorReader> reader = m_db.cursorReader();
    if (!reader)
        return false;
    QString cursor;
    QSqlRecord record;
    std::vector<QList<QVariant>> rows;
    try {
        cursor = reader->declare(sql, bindable);
        reader->fetch(cursor, kFirstPage, record, rows);
    } catch (const store::DbError &e) {
        // The main connection runs the statement then, and reports its fault if it has one.
        qWarning("list cursor failed, reading the whole result: %s", e.what());
        return false;
    }
    if (!m_paged && QSqlQueryModel::rowCount() + QSqlQueryModel::columnCount() > 0)
        setQuery(QSqlQuery());   // lets go of the rows read the other way
    beginResetModel();
    closeCursor();
    // Set before the reset ends: views ask for the footer's totals then.
    m_sql = sql;
    m_params = params;
    m_paged = true;
    m_reader = reader;
    m_generation = reader->generation();
    m_cursor = cursor;
    m_record = record;
    m_rows = std::move(rows);
    m_atEnd = int(m_rows.size()) < kFirstPage;
    if (m_atEnd)
        closeCursor();
    endResetModel();
    return true;
}

void QueryModel::fetchPage(int n)
{
    if (!m_paged || m_atEnd)
        return;
    std::shared_ptr<CursorReader> reader = m_reader.lock();
    QSqlRecord record;
    std::vector<QList<QVariant>> rows;
    try {
        if (!reader || reader->generation() != m_generation) {
            // The cursor was lost with its transaction: declared again, it goes on from
            // the row where this one stopped.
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
    } catch (const store::DbError &e) {
        qWarning("list page failed: %s", e.what());
        m_cursor.clear();
        m_atEnd = true;
        return;
    }
    if (int(rows.size()) < n) {
        m_atEnd = true;
        closeCursor();
    }
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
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
        m_atEnd = true;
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
    if (!m_sql.isEmpty())
        run(m_sql, m_params);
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

// The statement without its final ORDER BY, when that clause stands at the top level,
// holds no bound value and no LIMIT follows: counting and summing need no sorting, and
// sorting a month of rows twice was most of a query's time.
static QString withoutTrailingOrderBy(const QString &sql)
{
    int depth = 0;
    bool quoted = false;
    int orderAt = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        else if (depth == 0 && sql.mid(i, 8).compare(QLatin1String("ORDER BY"), Qt::CaseInsensitive) == 0
                 && (i == 0 || sql[i - 1].isSpace()))
            orderAt = i;
    }
    if (orderAt < 0)
        return sql;
    const QString tail = sql.mid(orderAt);
    if (tail.contains(QLatin1Char('?')) || tail.contains(QLatin1String("LIMIT"), Qt::CaseInsensitive)
        || tail.contains(QLatin1Char(')')))
        return sql;
    return sql.left(orderAt).trimmed();
}

QueryModel::Totals QueryModel::totals(const QStringList &sumFields) const
{
    Totals t;
    if (m_sql.isEmpty())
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
    QString inner = m_sql.trimmed();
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
    if (m_paged) {
        while (!m_atEnd) {
            fetchMore();
            if (progress && !progress(rowCount()))
                return;
        }
        return;
    }
    while (canFetchMore()) {
        fetchMore();
        if (progress && !progress(rowCount()))
            return;
    }
}

} // namespace store
