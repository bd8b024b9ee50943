#pragma once
// The data grid of list and note forms: fixed column titles (or the field name), display
// masks, hidden and frozen columns, footer rows with texts and figures in their own mask,
// read-only unless the form makes it editable, and the find dialog (Ctrl+F) where the
// form enables it. It shows any model whose horizontal header gives the field names:
// a store::QueryModel (rows fetched lazily) or a shell::LineModel (the in-memory lines of a note).
//
//   grid->setColumns({{"结算单编号"}, {"托修单位", "托修单位(车主)"},
//                     {"整单金额合计", "金额合计", "##0.00"}});
//   grid->setFooter("结算单编号", FooterCell::label("合  计"));
//   grid->setFooter("整单金额合计", FooterCell::sum("##0.00"));
//   grid->showQuery(shell::database(), query.sql, query.params);
//
// A list read by a statement sorts by a click on a column's title, a second click reverses
// it (store::QueryModel::sortBy: the statement's own ORDER BY, one statement). Other models
// (the lines of a note, reports read whole) keep their order. The user may widen and move
// columns; the grid keeps what the user arranged across later queries, and its form keeps it
// for the next opening (shell::LayoutStore). "恢复默认布局" in the context menu puts the
// defaults back.

#include "shell/common/gridcolumn.h"
#include "shell/common/layoutstore.h"
#include "store/listquery.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QAbstractItemModel;
namespace store { class Db; class QueryModel; }

namespace shell {

class GridFooter;
class GridProxy;
class GridView;

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    // The columns shown, in this order. Fields the model has but the list does not name
    // are not shown. Without a list every field is shown under its own name.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    void setColumnHidden(const QString &field, bool hidden);

    // Shows a model the caller keeps alive.
    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_source; }
    // Runs a service's statement in the grid's own store::QueryModel and shows it. Throws store::DbError.
    store::QueryModel *showQuery(store::Db &db, const QString &sql, const QVariantList &params = {});
    // Several grids' statements at once (a form's tabs): their first screens and footers in
    // one round trip where the database allows (store::QueryModel::runTogether); shown(i)
    // is called once grid i shows its rows. Throws store::DbError: the grids after the
    // failing one stay as they were.
    using GridQuery = std::pair<DataGrid *, store::ListQuery>;
    static void showQueries(store::Db &db, const QList<GridQuery> &grids, const std::function<void(qsizetype)> &shown = {});
    store::QueryModel *queryModel() const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    // Editing in place over a query: typing (or F2) edits a cell of the current row; the
    // edited row is handed to `write` when the cursor leaves it, before the grid shows
    // another result, and when the form calls commitPendingRow (on closing). `write` gets
    // the row as it was loaded and the edited fields with their new values, and returns
    // true once the row is written; false (the refusal shown) restores the row. Columns
    // declared readOnly stay so.
    using RowWriter = std::function<bool(const QVariantMap &loaded, const QVariantMap &edited)>;
    void setRowWriter(RowWriter write);
    // True when no edit was pending or it was written.
    bool commitPendingRow();
    void setFrozenColumns(int count);
    void setFindEnabled(bool enabled);
    bool isFindEnabled() const { return m_findEnabled; }
    void openFind();
    // The first row at or after `from` (wrapping to the top) whose display text contains
    // `text` (ignoring case), in `field` or, when empty, in any shown column; -1 if none.
    int find(const QString &text, const QString &field = {}, int from = 0);

    // Footer: a cell under a column, in footer row `row` (rows are added as needed).
    void setFooter(const QString &field, const FooterCell &cell, int row = 0);
    // The figure of a FooterCell::value cell, shown with its mask.
    void setFooterValue(const QString &field, const QVariant &value, int row = 0);
    QString footerText(const QString &field, int row = 0) const;
    // The figure behind a sum, count or value cell (a sum of money is exact).
    QVariant footerFigure(const QString &field, int row = 0) const;
    // Recomputes sums and counts (done by itself when the rows change).
    void refreshFooter();

    // Rows. rowCount() is the rows loaded so far; isEmpty() asks the whole result.
    int rowCount() const;
    bool isEmpty() const;
    // Loads every row; progress(loaded) may return false to stop.
    void fetchAll(const std::function<bool(int)> &progress = {});
    // Empty, or why the model's list ended before its last row ("数据读取中断…"): a page that
    // failed to load. The grid shows the text in an error box when it happens.
    QString readError() const;
    int currentRow() const;
    void setCurrentRow(int row);
    QVariant value(int row, const QString &field) const;
    QVariant currentValue(const QString &field) const;
    QVariantMap rowValues(int row) const;
    // The text a cell shows (the value in its column's mask).
    QString displayText(int row, const QString &field) const;
    QString displayText(int row, int sourceColumn) const;
    // The shown (not hidden) source columns, left to right, and their titles.
    QList<int> visibleColumns() const;
    QString columnTitle(int sourceColumn) const;

    // Sorting a list read by a statement: by one of its columns, or (an empty field) in the
    // statement's own order. False when the list cannot be sorted so (the reason shown).
    bool isSortable() const;
    bool sortBy(const QString &field, Qt::SortOrder order = Qt::AscendingOrder);
    QString sortField() const;
    Qt::SortOrder sortOrder() const;

    // The columns as arranged: the user moved or widened one, or a saved layout was put back.
    bool isArranged() const { return m_arranged; }
    ColumnLayout columnLayout() const;
    // What the next opening puts back: the arranged columns (none when not arranged) and the
    // column the list is sorted by.
    ColumnLayout savedLayout() const;
    // Puts a saved layout back, now or once the grid's columns are there; a layout saved over
    // other fields (the list's columns changed since) is ignored. Its sort is put back once
    // the list has first been read, when the list still has that column.
    void restoreColumnLayout(const ColumnLayout &layout);
    // "恢复默认布局": the declared columns, fitted widths and the statement's own order again;
    // layoutReset() tells the form.
    void resetLayout();

    GridView *view() const { return m_view; }
    GridProxy *proxy() const { return m_proxy; }

signals:
    void layoutReset();
    void rowActivated(int row);         // double-click on a row
    void emptyActivated();              // double-click on a list without rows
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void showReadError(const QString &message);

private:
    void applyLayout();
    bool restoreKeptLayout();
    QStringList fieldNames() const;
    void showContextMenu(const QPoint &globalPos);
    void headerSortChanged(int logical, Qt::SortOrder order);
    void showSortIndicator();
    void sourceChanged(bool reset);
    int footerColumn(const QString &field) const;

    struct FooterEntry { QString field; FooterCell cell; QVariant figure; };
    QList<GridColumn> m_columns;
    QList<QList<FooterEntry>> m_footer;     // per footer row
    QAbstractItemModel *m_source = nullptr;
    QMetaObject::Connection m_readErrorShown;
    store::QueryModel *m_ownQuery = nullptr;
    // The grid's own query model on db, shown.
    store::QueryModel *ownQuery(store::Db &db);
    // The fields whose sums the footer shows.
    QStringList footerSums() const;
    GridProxy *m_proxy;
    GridView *m_view;
    GridFooter *m_footerBar;
    int m_frozen = 0;
    bool m_findEnabled = false;
    // Set while the grid itself lays out its columns: only the user's changes arrange them.
    int m_arranging = 0;
    void restoreKeptOrder();
    bool m_arranged = false;
    bool m_sorting = false;
    ColumnLayout m_kept;            // put back at the next layout (a reset, a saved one)
    store::ListOrder m_keptOrder;   // a saved sort, put back once the list is first read
    RowWriter m_rowWriter;
    bool m_committing = false;
};

} // namespace shell
