#pragma once
// The rows of a query for a grid, fetched lazily in chunks as the grid scrolls, so a
// query over a million rows shows its first screen at once. Totals for footers come
// from one aggregate query over the same statement, never from loading every row.
// The statement and its bound values come from a service; forms hold no SQL.
// On PostgreSQL the pages come through a server-side cursor (store/cursorreader.h): the
// driver would otherwise take in the whole result before the first screen. On SQLite each
// page is a statement of its own ("LIMIT n OFFSET m"), read to its end at once: a half-read
// statement would hold the connection's snapshot, and once another workstation committed
// every save of this one would fail as busy until the list was closed. Inside a transaction
// (where a list must see the transaction's own rows) the whole result is read at once.
// A page that fails to load (the connection lost and not back) ends the list: rows() stays
// at what was read, readError() says so and readInterrupted() is emitted; fetchAll() throws.

#include "store/listquery.h"

#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace store {

class Db;
class CursorReader;

// "数据读取中断,列表只读出了前N行,请稍后重新查询!": a list whose page failed to load.
QString listReadInterrupted(int rowsRead);


class QueryModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit QueryModel(store::Db &db, QObject *parent = nullptr);
    ~QueryModel() override;

    // Runs the statement with bound values and resets the model. Throws store::DbError.
    // sums: the fields whose totals the list's footer will ask for (totals(sums)); where
    // the list reader can, they are read in the same round trip as the first page.
    // sumsSql: the statement's sums over its rows before grouping (ListQuery::sumsSql); the
    // totals of the given sums then come from it, uncounted.
    void run(const QString &sql, const QVariantList &params = {}, const QStringList &sums = {},
             const QString &sumsSql = {});

    // Several lists at once (a form's tabs): on PostgreSQL their first pages and totals go
    // in one round trip; otherwise (or when that fails) each runs in order, as run() does.
    // shown(i) is called once list i shows its new rows. Throws store::DbError: the lists
    // after the failing one stay as they were.
    struct Run {
        QueryModel *model = nullptr;
        QString sql;
        QVariantList params;
        QStringList sums;
        QString sumsSql;
    };
    static void runTogether(const std::vector<Run> &lists, const std::function<void(size_t)> &shown = {});
    // Runs the last statement again (after a save), keeping nothing of the old rows.
    void refresh();
    // The statement as the service gave it, and as it was run (sorted).
    QString statement() const { return m_baseSql; }
    QString shownStatement() const { return m_sql; }

    // Sorts the list by one of its result columns and reads it again, by one statement
    // (store::orderedStatement: ties keep the statement's own order, so pages fit together);
    // an empty field puts the statement's own order back. Later runs keep the order while
    // their result has the column. Throws RuleError for a column the list does not have
    // (the rows stay), DbError.
    void sortBy(const ListOrder &order);
    ListOrder order() const { return m_order; }
    // The names of the result's columns, in order.
    QStringList fields() const;
    QVariantList parameters() const { return m_params; }

    // The number of rows of the whole result, and the sums of the given fields over it
    // (null when the result is empty), by one aggregate statement (none when the run read
    // the same fields' totals with its rows). A list run with a sums statement gives the
    // sums from it and rows -1 (not counted) when sums are asked for.
    struct Totals {
        qint64 rows = 0;
        QVariantList sums;
    };
    Totals totals(const QStringList &sumFields) const;
    // Loads every remaining row (exports, searches); callback(loaded) after each chunk may
    // return false to stop. Throws store::DbError (the readError() text) when a page fails
    // to load, so nothing takes the rows read so far for the whole list.
    void fetchAll(const std::function<bool(int loaded)> &progress = {});
    // Empty, or the text of the failure that ended the list early.
    QString readError() const { return m_readError; }

    int fieldIndex(const QString &field) const;
    store::Db &db() const { return m_db; }

    // The columns (and one row's values) whichever way the rows are read.
    QSqlRecord record() const;
    QSqlRecord record(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &item, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    void clear() override;

signals:
    // A page failed to load: the list ends at the rows read; message is readError().
    void readInterrupted(const QString &message);

private:
    enum class Source { None, Cursor, SqlitePages, Whole };
    // Runs `sql` (the statement `base`, maybe sorted) and shows its first rows.
    void execute(const QString &base, const QString &sql, const QVariantList &params, const QStringList &sums = {},
                 const QString &sumsSql = {});
    // A list opened through the list reader.
    struct Paged {
        QueryModel *model;
        QString base;
        QString sql;
        QVariantList params;
        QStringList sums;
        QString sumsSql;
    };
    // Opens the lists on the list reader in one round trip and shows them; false (nothing
    // shown) when there is no reader or it failed.
    static bool openPaged(store::Db &db, const std::vector<Paged> &lists);
    void show(Source source, const QString &base, const QString &sql, const QVariantList &params, QSqlRecord record,
              std::vector<QList<QVariant>> rows, bool atEnd, const QString &sumsSql, const QStringList &sums = {},
              std::optional<Totals> totals = std::nullopt);
    // Reads rows of the statement after `offset` on the main connection, to the statement's
    // end (n < 0: all of them). Throws DbError.
    void readRows(const QString &sql, const QVariantList &params, qint64 offset, int n, QSqlRecord &record,
                  std::vector<QList<QVariant>> &rows) const;
    bool fetchPage(int n);
    // The rows the next page reads (its source and what was read decide).
    int nextPageSize() const;
    void closeCursor();
    store::Db &m_db;
    QString m_baseSql;      // as the service gave it
    QString m_sql;          // as run: sorted by m_order
    QString m_sumsSql;      // ListQuery::sumsSql of the statement, or empty
    QVariantList m_params;
    ListOrder m_order;
    // The rows fetched so far and where further ones come from.
    Source m_source = Source::None;
    bool m_paged = false;
    bool m_atEnd = true;
    QString m_readError;
    std::weak_ptr<CursorReader> m_reader;
    int m_generation = 0;
    QString m_cursor;
    QSqlRecord m_record;
    std::vector<QList<QVariant>> m_rows;
    // Totals read with the rows, and the fields they sum.
    std::optional<Totals> m_knownTotals;
    QStringList m_knownTotalsFields;
};

} // namespace store
