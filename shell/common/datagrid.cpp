/*
 * DataGrid puts a GridView over a GridProxy over a source model (its own store::QueryModel or any
 * model handed in), with a GridFooter below. m_arranging counts header changes made by code, so
 * they are not taken for the user's. m_arranged marks a user arrangement, which m_kept carries
 * across a reset for applyLayout to put back. m_keptOrder holds a sort that waits until the grid
 * has columns and can sort. Cells edited in place build up in the proxy as a pending row, written
 * through the row writer when the current row moves, before a sort and before another query.
 * Footer figures come from the query's aggregate totals, or else from the loaded rows.
 */
#include "shell/common/datagrid.h"
#include "shell/common/gridfind.h"
#include "shell/common/gridfooter.h"
#include "shell/common/gridproxy.h"
#include "shell/common/gridview.h"
#include "shell/core/linemodel.h"
#include "store/keysetmodel.h"
#include "store/querymodel.h"
#include "shell/common/messages.h"
#include "shell/common/textrules.h"
#include "store/db.h"
#include "store/displayformat.h"
#include "store/money.h"
#include "store/ruleerror.h"

#include <algorithm>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace shell {

namespace {

// Cell editors obey the typing rules of their field: numbers take digits only, texts
// of a line grid keep to their width.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit)
            return editor;
        // A line model's field decides the typing rules; otherwise the cell's current value does,
        // and a number value gets digits only.
        if (auto *lines = qobject_cast<shell::LineModel *>(m_grid->model())) {
            const shell::LineField &f = lines->fields().at(index.column());
            if (f.kind != shell::LineField::Text)
                makeDigitsOnly(edit);
            else if (f.maxBytes > 0)
                limitGbkBytes(edit, f.maxBytes);
        } else if (isNumberValue(m_grid->model()->data(m_grid->model()->index(index.row(), index.column())))) {
            makeDigitsOnly(edit);
        }
        return edit;
    }

private:
    DataGrid *m_grid;
};

// Sums one column of the loaded rows, skipping null and invalid cells. While every counted cell is
// store::Money the result is Money; one other value makes it a double over all cells. For example
// Money 1.50 and the text "2" give 3.5; a column with no counted cell gives 0.
QVariant sumOf(const QAbstractItemModel *model, int column)
{
    bool allMoney = true;
    bool any = false;
    store::Money money;
    double number = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QVariant v = model->data(model->index(r, column));
        if (v.isNull() || !v.isValid())
            continue;
        any = true;
        if (v.metaType() == QMetaType::fromType<store::Money>()) {
            money += v.value<store::Money>();
            number += v.value<store::Money>().toDouble();
        } else {
            allMoney = false;
            number += v.toString().toDouble();
        }
    }
    if (!any)
        return 0;
    return allMoney ? money.toVariant() : QVariant(number);
}

} // namespace

// The proxy, the view and the footer bar are children of the grid and live as long as it does.
DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent), m_proxy(new GridProxy(this)), m_view(new GridView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    m_footerBar = new GridFooter(m_view, this);
    m_footerBar->setRowCount(0);
    layout->addWidget(m_footerBar);
    setFocusProxy(m_view);

    m_view->setModel(m_proxy);
    // One delegate per view: a view takes every commit of its delegate's editors as its own.
    m_view->setItemDelegate(new GridDelegate(this));
    m_view->frozenView()->setItemDelegate(new GridDelegate(this));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Read-only by default: rows are picked whole and cells are not edited until a row writer is
    // set.
    setReadOnly(true);

    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowActivated(index.row());
    });
    // Watches the viewport so that a double-click on an empty grid can still be reported (see
    // eventFilter).
    m_view->viewport()->installEventFilter(this);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Leaving an edited row writes it back, once the view has settled on the new row.
                if (m_rowWriter && previous.isValid() && previous.row() == m_proxy->pendingRow())
                    QMetaObject::invokeMethod(this, [this] { commitPendingRow(); }, Qt::QueuedConnection);
                emit currentRowChanged(current.isValid() ? current.row() : -1);
            });
    // Across a reset (another query, a sort) the user's arrangement stays; the header
    // forgets its sections meanwhile.
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // While the count is raised, the header's own resizes and moves during the reset are not
        // marked as the user's; m_kept is taken only when nothing waits already, so a layout being
        // restored is not overwritten.
        ++m_arranging;
        // A sort keeps the widths as they are, arranged or not.
        if ((m_arranged || m_sorting) && m_kept.isEmpty())
            m_kept = columnLayout();
    });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        --m_arranging;
        sourceChanged(true);
    });
    // Changes other than a reset only refresh the footer, and only for a model that is not a query
    // (see sourceChanged).
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { sourceChanged(false); });
    connect(m_proxy, &QAbstractItemModel::rowsRemoved, this, [this] { sourceChanged(false); });
    connect(m_proxy, &QAbstractItemModel::dataChanged, this, [this] { sourceChanged(false); });

    // QKeySequence::Find (Ctrl+F on most platforms) anywhere in the view opens the find window,
    // only while find is enabled.
    new QShortcut(QKeySequence::Find, m_view, this, [this] { openFind(); }, Qt::WidgetWithChildrenShortcut);

    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    // -1 shows no sorted column until a sort is known.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->frozenView()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Resizes and moves of sections seen while m_arranging is zero come from the user, and from
    // then on that arrangement is kept.
    auto arrangedByUser = [this] {
        if (m_arranging == 0)
            m_arranged = true;
    };
    connect(header, &QHeaderView::sectionResized, this, arrangedByUser);
    connect(header, &QHeaderView::sectionMoved, this, arrangedByUser);
    // A click on a title flips the header's indicator (the frozen columns' header forwards its own).
    connect(header, &QHeaderView::sortIndicatorChanged, this, &DataGrid::headerSortChanged);
    connect(m_view->frozenView()->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &DataGrid::headerSortChanged);
    // Both the main view and the frozen-columns view, and the header of each, offer the same menu
    // for restoring the default layout.
    for (QWidget *w : {static_cast<QWidget *>(m_view), static_cast<QWidget *>(m_view->frozenView())}) {
        auto *table = static_cast<QTableView *>(w);
        for (QWidget *target : {static_cast<QWidget *>(table), static_cast<QWidget *>(table->horizontalHeader())}) {
            target->setContextMenuPolicy(Qt::CustomContextMenu);
            // A scroll area's menu position is its viewport's.
            auto *area = qobject_cast<QAbstractScrollArea *>(target);
            QWidget *origin = area ? area->viewport() : target;
            connect(target, &QWidget::customContextMenuRequested, this,
                    [this, origin](const QPoint &pos) { showContextMenu(origin->mapToGlobal(pos)); });
        }
    }
}

void DataGrid::showContextMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("恢复默认布局"), this, &DataGrid::resetLayout);
    menu.exec(globalPos);
}

bool DataGrid::isSortable() const
{
    // Only a query model can be sorted; the sort itself is done by the query's sortBy, not by the
    // view.
    return queryModel() != nullptr;
}

QString DataGrid::sortField() const
{
    const store::QueryModel *query = queryModel();
    return query ? query->order().field : QString();
}

Qt::SortOrder DataGrid::sortOrder() const
{
    const store::QueryModel *query = queryModel();
    return query && query->order().descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

bool DataGrid::sortBy(const QString &field, Qt::SortOrder order)
{
    store::QueryModel *query = queryModel();
    bool sorted = false;
    // A row edited in place is written before the rows are read again.
    if (query && commitPendingRow()) {
        try {
            // The same rows in another order: the footer's figures stay, no aggregate runs again.
            QScopedValueRollback<bool> sorting(m_sorting, true);
            // m_sorting is read by the reset handlers, so this reset keeps the widths even when
            // the user has not arranged them.
            query->sortBy({field, order == Qt::DescendingOrder});
            sorted = true;
        } catch (const store::RuleError &e) {
            Messages::warning(window(), e.message());
        } catch (const store::DbError &e) {
            Messages::error(window(), e.message());
        }
    }
    // Shown on every path, so a sort that was refused or that failed does not leave the header's
    // arrow on the clicked column.
    showSortIndicator();
    return sorted;
}

void DataGrid::headerSortChanged(int logical, Qt::SortOrder order)
{
    // Indicator changes made by showSortIndicator itself raise m_arranging and end here, which
    // stops a loop.
    if (m_arranging > 0)
        return;
    // A grid that cannot sort puts the arrow back as it was.
    if (!isSortable() || logical < 0) {
        showSortIndicator();
        return;
    }
    // Read again once the header has finished with the click.
    const QString field = m_proxy->fieldName(logical);
    // The field name is taken now, while the column number still means the clicked column.
    QMetaObject::invokeMethod(this, [this, field, order] { sortBy(field, order); }, Qt::QueuedConnection);
}

void DataGrid::showSortIndicator()
{
    // Raising the count makes the setSortIndicator calls below return early through
    // headerSortChanged.
    QScopedValueRollback<int> arranging(m_arranging, m_arranging + 1);
    // No sort field, or a field the list lacks, hides the arrow on both headers.
    const int col = sortField().isEmpty() ? -1 : m_proxy->columnOf(sortField());
    for (QHeaderView *header : {m_view->horizontalHeader(), m_view->frozenView()->horizontalHeader()}) {
        header->setSortIndicatorShown(col >= 0);
        header->setSortIndicator(col, sortOrder());
    }
}

QStringList DataGrid::fieldNames() const
{
    QStringList names;
    for (int c = 0; c < m_proxy->columnCount(); ++c)
        names.append(m_proxy->fieldName(c));
    return names;
}

ColumnLayout DataGrid::columnLayout() const
{
    if (m_proxy->columnCount() == 0)
        return m_kept;      // not shown yet: what waits to be put back
    return {fieldNames(), m_view->horizontalHeader()->saveState()};
}

ColumnLayout DataGrid::savedLayout() const
{
    // A grid the user has not arranged saves only its field names with an empty state, so
    // restoring it changes the sort only (see restoreColumnLayout).
    ColumnLayout saved = m_arranged ? columnLayout() : ColumnLayout{fieldNames(), {}};
    saved.sortField = sortField();
    saved.descending = sortOrder() == Qt::DescendingOrder;
    return saved;
}

void DataGrid::restoreColumnLayout(const ColumnLayout &layout)
{
    // The order is restored first and does not depend on the state: a layout with an empty state
    // still brings back its sort.
    if (!layout.sortField.isEmpty()) {
        m_keptOrder = {layout.sortField, layout.descending};
        restoreKeptOrder();   // the list read already (a form that lists when made)
    }
    if (layout.state.isEmpty())
        return;
    m_kept = layout;
    m_arranged = true;
    // With no columns yet, the kept layout waits for the reset that brings them, where applyLayout
    // puts it back.
    if (m_proxy->columnCount() > 0)
        applyLayout();
}

void DataGrid::restoreKeptOrder()
{
    // The kept order stays while the grid cannot sort or has no columns yet; applyLayout calls
    // this again after the next reset.
    if (m_keptOrder.field.isEmpty() || !isSortable() || m_proxy->columnCount() == 0)
        return;
    // Taken out with exchange, so a kept order is applied once at most.
    const store::ListOrder order = std::exchange(m_keptOrder, {});
    // A column the list no longer has is not sorted by; the list stays in its own order.
    if (!fieldNames().contains(order.field))
        return;
    // Read again once the first reading has finished.
    QMetaObject::invokeMethod(this, [this, order] {
        sortBy(order.field, order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }, Qt::QueuedConnection);
}

bool DataGrid::restoreKeptLayout()
{
    if (m_kept.isEmpty())
        return false;
    // Taken out as well: a kept layout is tried once, and on failure the grid falls back to the
    // declared layout.
    const ColumnLayout kept = std::exchange(m_kept, {});
    // Saved before the list's columns changed (an upgrade, another statement): not this grid's.
    if (kept.fields != fieldNames() || !m_view->horizontalHeader()->restoreState(kept.state)) {
        m_arranged = false;
        return false;
    }
    return true;
}

void DataGrid::resetLayout()
{
    // An empty field clears the sort before the layout goes back to its declared form.
    if (!sortField().isEmpty())
        sortBy({});
    m_kept = {};
    m_arranged = false;
    // With nothing kept and nothing arranged, this applies the declared order, hidden columns and
    // widths.
    applyLayout();
    emit layoutReset();
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only an empty grid reports this, since a double-click on a row goes out as rowActivated.
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonDblClick && isEmpty())
        emit emptyActivated();
    return QWidget::eventFilter(watched, event);
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    m_proxy->setColumns(columns);   // resets the proxy: layout and footer follow
}

void DataGrid::setColumnHidden(const QString &field, bool hidden)
{
    // The declared columns change as well, so the next applyLayout keeps the column hidden or
    // shown.
    for (GridColumn &c : m_columns)
        if (c.field == field)
            c.hidden = hidden;
    const int col = m_proxy->columnOf(field);
    if (col >= 0) {
        // Hiding a section changes the header; the raised count keeps that from being taken for
        // the user's arrangement.
        QScopedValueRollback<int> arranging(m_arranging, m_arranging + 1);
        m_view->setColumnHidden(col, hidden);
        m_view->syncFrozen();
    }
}

void DataGrid::setModel(QAbstractItemModel *model)
{
    // The read-error connection of the previous model is dropped, so only the current model's
    // failures are shown.
    disconnect(m_readErrorShown);
    m_source = model;
    // A list whose page failed to load says so (after the view's fetch is over).
    if (model && model->metaObject()->indexOfSignal("readInterrupted(QString)") >= 0)
        m_readErrorShown = connect(model, SIGNAL(readInterrupted(QString)), this, SLOT(showReadError(QString)),
                                   Qt::QueuedConnection);
    m_proxy->setSourceModel(model);
    // The layout is applied and the footer refreshed for the new model at once.
    sourceChanged(true);
}

store::QueryModel *DataGrid::showQuery(store::Db &db, const QString &sql, const QVariantList &params)
{
    // The one-grid case of showQueries; returns the grid's own query model that now holds the
    // rows.
    showQueries(db, {{this, {sql, params}}});
    return m_ownQuery;
}

void DataGrid::showQueries(store::Db &db, const QList<GridQuery> &grids, const std::function<void(qsizetype)> &shown)
{
    std::vector<store::QueryModel::Run> runs;
    for (const auto &[grid, query] : grids) {
        // A footer that counts the list's rows needs them grouped: then no sums statement.
        const bool counts = std::any_of(grid->m_footer.begin(), grid->m_footer.end(), [](const auto &row) {
            return std::any_of(row.begin(), row.end(), [](const FooterEntry &e) { return e.cell.kind == FooterCell::Count; });
        });
        runs.push_back({grid->ownQuery(db), query.sql, query.params, grid->footerSums(), counts ? QString() : query.sumsSql});
    }
    // The queries of all the grids are run together; shown gets each grid's index in the given
    // list as that grid's rows are shown.
    store::QueryModel::runTogether(runs, [&](size_t i) {
        if (shown)
            shown(qsizetype(i));
    });
}

store::QueryModel *DataGrid::ownQuery(store::Db &db)
{
    // A pending edit is written before the model may be replaced; its result is not checked here.
    commitPendingRow();
    // A query model bound to another Db is taken off the proxy first, when shown, then deleted,
    // and a new one is made on db.
    if (m_ownQuery && &m_ownQuery->db() != &db) {
        if (m_source == m_ownQuery)
            setModel(nullptr);
        delete m_ownQuery;
        m_ownQuery = nullptr;
    }
    if (!m_ownQuery)
        m_ownQuery = new store::QueryModel(db, this);
    if (m_source != m_ownQuery)
        setModel(m_ownQuery);
    return m_ownQuery;
}

// Sum fields in footer order, row by row. refreshFooter finds a field's sum by its place here:
// with ["amount", "qty"], qty's figure is totals.sums[1].
QStringList DataGrid::footerSums() const
{
    QStringList sums;
    for (const auto &row : m_footer)
        for (const FooterEntry &e : row)
            if (e.cell.kind == FooterCell::Sum)
                sums.append(e.field);
    return sums;
}

QString DataGrid::readError() const
{
    // Only these two kinds of model report read errors; any other model gives an empty text.
    if (const auto *query = qobject_cast<const store::QueryModel *>(m_source))
        return query->readError();
    if (const auto *pages = qobject_cast<const store::KeysetPageModel *>(m_source))
        return pages->readError();
    return {};
}

void DataGrid::showReadError(const QString &message)
{
    Messages::error(window(), message);
}

store::QueryModel *DataGrid::queryModel() const
{
    return qobject_cast<store::QueryModel *>(m_source);
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_proxy->setReadOnly(readOnly);
    // A read-only grid selects whole rows and edits nothing; an editable one selects single cells
    // and starts editing on a double-click, F2 or any typed key.
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
    m_view->setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    m_view->syncFrozen();
}

void DataGrid::setRowWriter(RowWriter write)
{
    // An empty writer makes the grid read-only again.
    m_rowWriter = std::move(write);
    m_proxy->setRowEditing(bool(m_rowWriter));
    setReadOnly(!m_rowWriter);
    if (m_rowWriter) {
        // A double-click picks the row; typing or F2 edits the cell.
        m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        m_view->frozenView()->setEditTriggers(m_view->editTriggers());
    }
}

bool DataGrid::commitPendingRow()
{
    const int row = m_proxy->pendingRow();
    // True when there is nothing to write, so callers go on; m_committing keeps a row change
    // caused by the writer itself from writing the same row a second time.
    if (!m_rowWriter || row < 0 || m_committing || !m_source)
        return true;
    m_committing = true;
    QVariantMap loaded;
    // loaded holds every column of the row as the model has it, edited only the cells changed;
    // both are keyed by field name.
    for (int c = 0; c < m_source->columnCount(); ++c)
        loaded.insert(m_proxy->fieldName(c), m_source->data(m_source->index(row, c), Qt::EditRole));
    QVariantMap edited;
    const QHash<int, QVariant> pending = m_proxy->pendingEdits();
    for (auto it = pending.cbegin(); it != pending.cend(); ++it)
        edited.insert(m_proxy->fieldName(it.key()), it.value());
    bool written = false;
    try {
        written = m_rowWriter(loaded, edited);
    } catch (...) {
        m_proxy->settlePendingRow(false);
        m_committing = false;
        throw;
    }
    // The writer's answer settles the row in the proxy; the same answer tells callers whether to
    // go on.
    m_proxy->settlePendingRow(written);
    m_committing = false;
    return written;
}

bool DataGrid::isReadOnly() const
{
    return m_proxy->isReadOnly();
}

void DataGrid::setFrozenColumns(int count)
{
    m_frozen = count;
    m_view->setFrozenColumns(count);
}

void DataGrid::setFindEnabled(bool enabled)
{
    m_findEnabled = enabled;
}

void DataGrid::openFind()
{
    if (m_findEnabled)
        GridFindDialog::open(this);
}

// Searches forward from `from`, fetching more rows as it passes the loaded end, then wraps round
// to the rows before `from`. With 50 rows loaded, none left to fetch and from 40, rows 40 to 49
// are tried, then 0 to 39. The match is a case-insensitive part of the shown text, in one field's
// column or in any visible column.
int DataGrid::find(const QString &text, const QString &field, int from)
{
    if (!m_source || text.isEmpty())
        return -1;
    QList<int> columns = visibleColumns();
    if (!field.isEmpty())
        columns = {m_proxy->columnOf(field)};
    auto matches = [&](int row) {
        for (int c : columns)
            if (c >= 0 && displayText(row, c).contains(text, Qt::CaseInsensitive))
                return true;
        return false;
    };
    for (int r = qMax(0, from);; ++r) {
        if (r >= rowCount()) {
            if (!m_source->canFetchMore({}))
                break;
            m_source->fetchMore({});
            // A fetch that adds no row ends the forward search.
            if (r >= rowCount())
                break;
        }
        if (matches(r))
            return r;
    }
    for (int r = 0; r < qMin(from, rowCount()); ++r)
        if (matches(r))
            return r;
    return -1;
}

int DataGrid::footerColumn(const QString &field) const
{
    return m_proxy->columnOf(field);
}

void DataGrid::setFooter(const QString &field, const FooterCell &cell, int row)
{
    // Footer rows up to `row` are made as needed; a field already in that row has its cell
    // replaced, not added twice.
    while (m_footer.size() <= row)
        m_footer.append(QList<FooterEntry>());
    QList<FooterEntry> &entries = m_footer[row];
    for (FooterEntry &e : entries) {
        if (e.field == field) {
            e.cell = cell;
            refreshFooter();
            return;
        }
    }
    entries.append(FooterEntry{field, cell, {}});
    m_footerBar->setRowCount(int(m_footer.size()));
    refreshFooter();
}

// A figure set here stays only for Text and Value cells; refreshFooter works out Count and Sum
// again and overwrites it. A row or field that is unknown stores nothing, but the footer is still
// redrawn.
void DataGrid::setFooterValue(const QString &field, const QVariant &value, int row)
{
    if (row < m_footer.size())
        for (FooterEntry &e : m_footer[row])
            if (e.field == field)
                e.figure = value;
    refreshFooter();
}

QString DataGrid::footerText(const QString &field, int row) const
{
    const int col = footerColumn(field);
    return col < 0 ? QString() : m_footerBar->cellText(row, col);
}

QVariant DataGrid::footerFigure(const QString &field, int row) const
{
    if (row < m_footer.size())
        for (const FooterEntry &e : m_footer[row])
            if (e.field == field)
                return e.figure;
    return {};
}

void DataGrid::refreshFooter()
{
    // Cleared first, so a grid with no footer entries or no model shows an empty bar.
    m_footerBar->clearCells();
    if (m_footer.isEmpty() || !m_source)
        return;
    store::QueryModel *query = queryModel();
    // A query's totals come from one aggregate statement over the whole result.
    store::QueryModel::Totals totals;
    const QStringList sumFields = footerSums();
    if (query) {
        try {
            // When the totals statement fails, the failure is logged only and every sum figure
            // shows 0.
            totals = query->totals(sumFields);
        } catch (const store::DbError &e) {
            qWarning("grid totals failed: %s", e.what());
        }
    }
    for (int r = 0; r < m_footer.size(); ++r) {
        for (FooterEntry &e : m_footer[r]) {
            const int col = footerColumn(e.field);
            switch (e.cell.kind) {
            case FooterCell::Count:
                // For a query the count is the whole result's, from the totals; for other models
                // it is the rows loaded so far.
                e.figure = query ? QVariant(totals.rows) : QVariant(m_source->rowCount());
                break;
            case FooterCell::Sum:
                if (query) {
                    const qsizetype i = sumFields.indexOf(e.field);
                    // A sum that is missing or null (no rows at all) shows 0.
                    e.figure = i >= 0 && i < totals.sums.size() && !totals.sums[i].isNull() ? totals.sums[i] : QVariant(0);
                } else {
                    e.figure = col >= 0 ? sumOf(m_source, col) : QVariant();
                }
                break;
            case FooterCell::Text:
            case FooterCell::Value:
                break;
            }
            // A field the grid does not show still gets its figure, readable through footerFigure,
            // but no cell.
            if (col < 0)
                continue;
            const GridColumn *declared = m_proxy->column(col);
            const bool isText = e.cell.kind == FooterCell::Text;
            // The declared column alignment wins; otherwise text goes left and figures go right.
            Qt::Alignment align = declared && declared->alignment ? declared->alignment
                                  : isText                          ? Qt::AlignLeft
                                                                    : Qt::AlignRight;
            const QString text = isText ? e.cell.text : store::formatValue(e.figure, e.cell.mask);
            // A sum wider than its column would lose its leading digits: widen the column.
            const int needed = m_view->fontMetrics().horizontalAdvance(text) + 14;
            if (!m_view->isColumnHidden(col) && m_view->columnWidth(col) < needed) {
                // Widening the column for a sum is not taken for the user's arrangement.
                QScopedValueRollback<int> arranging(m_arranging, m_arranging + 1);
                m_view->setColumnWidth(col, needed);
            }
            m_footerBar->setCell(r, col, text, align);
        }
    }
}

void DataGrid::sourceChanged(bool reset)
{
    // Only a reset lays the columns out again; inserted, removed or changed rows do not.
    if (reset)
        applyLayout();
    // Lazily fetched rows of a query do not change its totals, nor does sorting them.
    if ((reset && !m_sorting) || !queryModel())
        refreshFooter();
}

void DataGrid::applyLayout()
{
    const int n = m_proxy->columnCount();
    QHeaderView *header = m_view->horizontalHeader();
    // No columns yet: m_kept and m_keptOrder wait for the reset that brings them.
    if (n == 0)
        return;
    QScopedValueRollback<int> arranging(m_arranging, m_arranging + 1);
    // The user's arrangement stays (put back after a reset); else the declared order and widths.
    const bool restored = restoreKeptLayout() || m_arranged;
    restoreKeptOrder();
    // Without declared columns and without an arrangement, the on-screen order goes back to the
    // model's order.
    if (!restored && m_columns.isEmpty())
        for (int col = 0; col < n; ++col)
            if (header->visualIndex(col) != col)
                header->moveSection(header->visualIndex(col), col);
    int place = 0;
    QList<bool> declared(n, false);
    // Declared columns take on-screen places 0, 1, 2... in their declared order. With declared {b,
    // a} over fields a, b, c: b goes to place 0, a to place 1, and c is hidden below as
    // undeclared. Repeats and unknown fields are skipped.
    for (const GridColumn &c : std::as_const(m_columns)) {
        const int col = m_proxy->columnOf(c.field);
        if (col < 0 || declared[col])
            continue;
        declared[col] = true;
        const int at = header->visualIndex(col);
        if (!restored && at != place)
            header->moveSection(at, place);
        ++place;
        // Hidden states apply even over a restored arrangement.
        m_view->setColumnHidden(col, c.hidden);
    }
    for (int col = 0; col < n; ++col) {
        if (!m_columns.isEmpty() && !declared[col])
            m_view->setColumnHidden(col, true);
        else if (m_columns.isEmpty())
            m_view->setColumnHidden(col, false);
    }
    // Widths: the declared one, else fitted to the title and the first rows.
    const QFontMetrics fm = m_view->fontMetrics();
    const QFontMetrics hfm = header->fontMetrics();
    // Fitted widths look at no more than the first 50 loaded rows: the title gets 20 pixels and
    // each cell 14, the widest wins and 320 caps it. A title of 60 pixels and a widest cell of 300
    // give 314; a cell of 400 gives 320.
    const int sample = qMin(rowCount(), 50);
    for (int col = 0; col < n && !restored; ++col) {
        const GridColumn *c = m_proxy->column(col);
        int w = c && c->width > 0 ? c->width : 0;
        if (w == 0) {
            w = hfm.horizontalAdvance(m_proxy->headerData(col, Qt::Horizontal).toString()) + 20;
            for (int r = 0; r < sample; ++r)
                w = qMax(w, fm.horizontalAdvance(m_proxy->data(m_proxy->index(r, col)).toString()) + 14);
            w = qMin(w, 320);
        }
        m_view->setColumnWidth(col, w);
    }
    // Frozen columns and footer rows are set again after the sections have moved.
    m_view->setFrozenColumns(m_frozen);
    m_footerBar->setRowCount(int(m_footer.size()));
    showSortIndicator();
}

int DataGrid::rowCount() const
{
    return m_source ? m_source->rowCount() : 0;
}

bool DataGrid::isEmpty() const
{
    // A model that can still fetch rows is not empty even with none loaded.
    return !m_source || (m_source->rowCount() == 0 && !m_source->canFetchMore({}));
}

void DataGrid::fetchAll(const std::function<bool(int)> &progress)
{
    if (!m_source)
        return;
    // Fetches until the model has no more; progress gets the loaded row count after each fetch and
    // can stop it by returning false.
    while (m_source->canFetchMore({})) {
        m_source->fetchMore({});
        if (progress && !progress(rowCount()))
            return;
    }
}

int DataGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    if (!m_source || row < 0)
        return;
    // Rows are fetched until the wanted one is loaded; a row beyond the whole result changes
    // nothing.
    while (row >= rowCount() && m_source->canFetchMore({}))
        m_source->fetchMore({});
    if (row >= rowCount())
        return;
    const QList<int> visible = visibleColumns();
    // The current column is kept; with none, the first column on screen is taken, else column 0.
    const int col = qMax(0, m_view->currentIndex().isValid() ? m_view->currentIndex().column()
                                                             : (visible.isEmpty() ? 0 : visible.first()));
    const QModelIndex index = m_proxy->index(row, col);
    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
    // A read-only grid selects the whole row along with the current cell.
    if (isReadOnly())
        how |= QItemSelectionModel::Rows;
    m_view->selectionModel()->setCurrentIndex(index, how);
    m_view->scrollTo(index);
}

QVariant DataGrid::value(int row, const QString &field) const
{
    const int col = m_proxy->columnOf(field);
    if (!m_source || col < 0 || row < 0 || row >= rowCount())
        return {};
    // A value edited but not yet written wins over the model's.
    if (const std::optional<QVariant> edited = m_proxy->editedValue(row, col))
        return *edited;
    return m_source->data(m_source->index(row, col), Qt::DisplayRole);
}

QVariant DataGrid::currentValue(const QString &field) const
{
    return value(currentRow(), field);
}

QVariantMap DataGrid::rowValues(int row) const
{
    QVariantMap values;
    if (!m_source || row < 0 || row >= rowCount())
        return values;
    // Every model column, with edited values over loaded ones, keyed by field name.
    for (int c = 0; c < m_source->columnCount(); ++c) {
        const std::optional<QVariant> edited = m_proxy->editedValue(row, c);
        values.insert(m_proxy->fieldName(c), edited ? *edited : m_source->data(m_source->index(row, c), Qt::DisplayRole));
    }
    return values;
}

QString DataGrid::displayText(int row, int sourceColumn) const
{
    // Read through the proxy, so the text is the one the cell shows, edits included.
    return m_proxy->data(m_proxy->index(row, sourceColumn), Qt::DisplayRole).toString();
}

QString DataGrid::displayText(int row, const QString &field) const
{
    const int col = m_proxy->columnOf(field);
    return col < 0 ? QString() : displayText(row, col);
}

QList<int> DataGrid::visibleColumns() const
{
    QList<int> cols;
    const QHeaderView *header = m_view->horizontalHeader();
    // Logical columns in the order they appear on screen, hidden ones left out.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!m_view->isColumnHidden(logical))
            cols.append(logical);
    }
    return cols;
}

QString DataGrid::columnTitle(int sourceColumn) const
{
    return m_proxy->headerData(sourceColumn, Qt::Horizontal).toString();
}

} // namespace shell
