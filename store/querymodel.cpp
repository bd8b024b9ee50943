#include "store/querymodel.h"
#include "store/listquery.h"
#include "store/cursorreader.h"
#include "store/db.h"
#include "store/ruleerror.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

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

// COUNT(*) and the SUM of each column over the list's statement as given: a sort changes
// no count or sum. The columns are named as they stand: the result's own, or plain names.
QString totalsStatement(const QString &base, const QStringList &columns, const QString &sumsSql)
{
    // A grouped list's sums over its rows before grouping: its groups stay uncounted (-1).
    if (!sumsSql.isEmpty() && !columns.isEmpty()) {
        QStringList parts{QStringLiteral("-1")};
        for (const QString &c : columns)
            parts.append(QStringLiteral("t.%1").arg(c));
        return QStringLiteral("SELECT %1 FROM (%2) t").arg(parts.join(QStringLiteral(", ")), withoutTrailingSemicolons(sumsSql));
    }
    QStringList parts{QStringLiteral("COUNT(*)")};
    for (const QString &c : columns)
        parts.append(QStringLiteral("SUM(t.%1)").arg(c));
    return QStringLiteral("SELECT %1 FROM (%2) t")
        .arg(parts.join(QStringLiteral(", ")), withoutTrailingOrderBy(withoutTrailingSemicolons(base)));
}

// A name that can stand in a statement unquoted, as the result's columns do.
bool plainNames(const QStringList &names)
{
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
    return std::all_of(names.begin(), names.end(), [](const QString &n) { return plain.match(n).hasMatch(); });
}

QVariantList bindableValues(const Db &db, const QVariantList &params)
{
    QVariantList bindable;
    bindable.reserve(params.size());
    for (const QVariant &p : params)
        bindable.append(db.toBindable(p));
    return bindable;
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

void QueryModel::run(const QString &sql, const QVariantList &params, const QStringList &sums, const QString &sumsSql)
{
    if (m_order.field.isEmpty()) {
        execute(sql, sql, params, sums, sumsSql);
        return;
    }
    // Sorted by the column's place in the last result, and checked against the new one: a
    // statement whose columns moved is sorted again where the column is now, or not at all.
    const QStringList before = fields();
    const OrderedStatement ordered = orderedStatement(sql, before, m_order);
    if (!ordered.error.isEmpty()) {
        execute(sql, sql, params, sums, sumsSql);
    } else {
        try {
            execute(sql, ordered.sql, params, sums, sumsSql);
        } catch (const DbError &e) {
            // A statement the server will not sort so still lists, in its own order.
            qWarning("sorted list failed, reading it in its own order: %s", e.what());
            m_order = {};
            execute(sql, sql, params, sums, sumsSql);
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
            execute(sql, sql, params, sums, sumsSql);
        return;
    }
    execute(sql, orderedStatement(sql, now, m_order).sql, params, sums, sumsSql);
}

void QueryModel::sortBy(const ListOrder &order)
{
    if (order.field.isEmpty()) {
        m_order = {};
        if (!m_baseSql.isEmpty())
            execute(m_baseSql, m_baseSql, m_params, {}, m_sumsSql);
        return;
    }
    const OrderedStatement ordered = orderedStatement(m_baseSql, fields(), order);
    if (!ordered.error.isEmpty())
        throw RuleError(ordered.error);
    execute(m_baseSql, ordered.sql, m_params, {}, m_sumsSql);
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

void QueryModel::runTogether(const std::vector<Run> &lists, const std::function<void(size_t)> &shown)
{
    if (lists.empty())
        return;
    Db &db = lists.front().model->m_db;
    std::vector<Paged> paged;
    for (const Run &r : lists) {
        // A list sorted by a column (its statement checked against its result) runs alone.
        if (&r.model->m_db != &db || !r.model->m_order.field.isEmpty()) {
            paged.clear();
            break;
        }
        paged.push_back({r.model, r.sql, r.sql, r.params, r.sums, r.sumsSql});
    }
    if (!paged.empty() && openPaged(db, paged)) {
        for (size_t i = 0; shown && i < lists.size(); ++i)
            shown(i);
        return;
    }
    // One by one, in order: a list sorted by a column, or after a failure (the failing
    // statement then reports its own fault).
    for (size_t i = 0; i < lists.size(); ++i) {
        lists[i].model->run(lists[i].sql, lists[i].params, lists[i].sums, lists[i].sumsSql);
        if (shown)
            shown(i);
    }
}

void QueryModel::execute(const QString &base, const QString &sql, const QVariantList &params, const QStringList &sums,
                         const QString &sumsSql)
{
    // The totals' statement names the fields: should it fail, the list opens without it.
    if (openPaged(m_db, {{this, base, sql, params, sums, sumsSql}})
        || (!sums.isEmpty() && openPaged(m_db, {{this, base, sql, params, {}, sumsSql}})))
        return;
    QSqlRecord record;
    std::vector<QList<QVariant>> rows;
    if (m_db.isSqlite() && !m_db.inTransaction() && !hasTopLevelLimit(sql)) {
        // One page now, the next ones as the grid scrolls, each read to its end.
        readRows(sql, params, 0, kFirstPage, record, rows);
        const bool atEnd = int(rows.size()) < kFirstPage;
        show(Source::SqlitePages, base, sql, params, record, std::move(rows), atEnd, sumsSql);
        return;
    }
    // Inside a transaction, a short statement, or no list reader on PostgreSQL: all at once.
    readRows(sql, params, 0, -1, record, rows);
    show(Source::Whole, base, sql, params, record, std::move(rows), true, sumsSql);
}

void QueryModel::show(Source source, const QString &base, const QString &sql, const QVariantList &params,
                      QSqlRecord record, std::vector<QList<QVariant>> rows, bool atEnd, const QString &sumsSql,
                      const QStringList &sums, std::optional<Totals> totals)
{
    beginResetModel();
    closeCursor();
    m_knownTotals = std::move(totals);
    m_knownTotalsFields = m_knownTotals ? sums : QStringList();
    // Set before the reset ends: views ask for the footer's totals then.
    m_baseSql = base;
    m_sumsSql = sumsSql;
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

bool QueryModel::openPaged(Db &db, const std::vector<Paged> &lists)
{
    const std::shared_ptr<CursorReader> reader = db.cursorReader();
    if (!reader)
        return false;
    std::vector<CursorReader::Opening> openings;
    std::vector<bool> withTotals;
    for (const Paged &l : lists) {
        const bool totals = !l.sums.isEmpty() && plainNames(l.sums);
        withTotals.push_back(totals);
        openings.push_back({l.sql, bindableValues(db, l.params), kFirstPage,
                            totals ? totalsStatement(l.base, l.sums, l.sumsSql) : QString()});
    }
    // The cursors of the lists shown anew close in the same round trip.
    QStringList closing;
    for (const Paged &l : lists)
        if (!l.model->m_cursor.isEmpty() && l.model->m_reader.lock() == reader && l.model->m_generation == reader->generation())
            closing << l.model->m_cursor;
    std::vector<CursorReader::Opened> opened;
    for (int attempt = 0;; ++attempt) {
        const int generation = reader->generation();
        try {
            opened = reader->open(openings, attempt == 0 ? closing : QStringList());
            break;
        } catch (const store::DbError &e) {
            // A connection found broken is opened again by the next statement: once more.
            if (attempt == 0 && reader->generation() != generation)
                continue;
            // The main connection runs the statement then, and reports its fault if it has one.
            qWarning("list cursor failed: %s", e.what());
            return false;
        }
    }
    for (size_t i = 0; i < lists.size(); ++i) {
        const Paged &l = lists[i];
        CursorReader::Opened &o = opened[i];
        std::optional<Totals> totals;
        if (withTotals[i] && o.totals) {
            totals.emplace();
            totals->rows = o.totals->value(0).toLongLong();
            for (int c = 1; c <= int(l.sums.size()); ++c)
                totals->sums.append(o.totals->value(c));
        }
        const bool atEnd = o.cursor.isEmpty();
        l.model->m_cursor.clear();   // closed above, or lost with its transaction
        l.model->show(Source::Cursor, l.base, l.sql, l.params, std::move(o.record), std::move(o.rows), atEnd, l.sumsSql,
                      l.sums, std::move(totals));
        l.model->m_reader = reader;
        l.model->m_generation = reader->generation();
        l.model->m_cursor = o.cursor;
    }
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
    m_knownTotals.reset();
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
        run(m_baseSql, m_params, {}, m_sumsSql);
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
    if (m_knownTotals && m_knownTotalsFields == sumFields)
        return *m_knownTotals;
    // The field names are the result's own columns, so they are safe to name here.
    QStringList columns;
    const QSqlRecord r = record();
    QList<int> known;
    for (const QString &f : sumFields) {
        const int i = fieldIndex(f);
        known.append(i);
        if (i >= 0)
            columns.append(r.fieldName(i));
    }
    const QString sql = totalsStatement(m_baseSql, columns, m_sumsSql);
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
