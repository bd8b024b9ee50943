/*
 * Wraps a source model cell for cell and changes what the grid sees. Each source column is matched
 * by its header text to a declared GridColumn: an exact match is tried first, then a
 * case-insensitive one. That match is cached in m_map and supplies the column's title, mask,
 * alignment and read-only flag. With row editing on, setData holds edits for one pending row
 * instead of passing them to the source. settlePendingRow then moves those edits into m_written or
 * drops them, and data() prefers pending values, then written ones, over the source's.
 */
#include "shell/common/gridproxy.h"
#include "store/displayformat.h"
#include "store/money.h"

namespace shell {

// Money counts as a number along with the built-in integer and floating types. Anything else,
// including digits held in a string, does not, so that cell aligns left.
bool isNumberValue(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<store::Money>())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

void GridProxy::setColumns(const QList<GridColumn> &columns)
{
    // The reset tells attached views that titles, masks and flags may all change. The map is
    // marked stale inside it, so the next column() call rebuilds it against the new declarations.
    beginResetModel();
    m_columns = columns;
    invalidateMap();
    endResetModel();
}

void GridProxy::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The empty role list makes views repaint every cell, and flags() reads m_readOnly on each
    // call. An empty model is skipped because index(rowCount() - 1, …) would be invalid.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

QString GridProxy::fieldName(int column) const
{
    // This reads the source's header, not this proxy's, so a declared title never changes how a
    // field is looked up.
    return sourceModel() ? sourceModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

int GridProxy::columnOf(const QString &field) const
{
    if (!sourceModel())
        return -1;
    const int n = sourceModel()->columnCount();
    for (int c = 0; c < n; ++c)
        if (fieldName(c) == field)
            return c;
    // The exact pass runs first, so of "Name" and "NAME" each still finds its own column.
    for (int c = 0; c < n; ++c)   // servers that fold the case of plain names
        if (fieldName(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void GridProxy::setSourceModel(QAbstractItemModel *model)
{
    // This drops the old model's connections, so its later resets cannot clear edits made over the
    // new model.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    invalidateMap();
    QIdentityProxyModel::setSourceModel(model);
    // Edits are keyed by row number, so they have no meaning for another model.
    clearEdits();
    if (model) {
        // Edits are cleared before a reset, because afterwards the same row numbers may hold other
        // records.
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &GridProxy::clearEdits);
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &GridProxy::invalidateMap);
        connect(model, &QAbstractItemModel::modelReset, this, &GridProxy::invalidateMap);
        connect(model, &QAbstractItemModel::columnsInserted, this, &GridProxy::invalidateMap);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &GridProxy::invalidateMap);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &GridProxy::invalidateMap);
    }
}

const GridColumn *GridProxy::column(int column) const
{
    // The map is rebuilt lazily on the first lookup after invalidation. Example: source headers
    // "id" and "NAME" with one declared field "name" give m_map [-1, 0].
    if (!m_mapValid) {
        m_map.clear();
        const int n = sourceModel() ? sourceModel()->columnCount() : 0;
        for (int c = 0; c < n; ++c) {
            const QString name = fieldName(c);
            int found = -1;
            for (int i = 0; i < m_columns.size() && found < 0; ++i)
                if (m_columns[i].field == name)
                    found = i;
            for (int i = 0; i < m_columns.size() && found < 0; ++i)
                if (m_columns[i].field.compare(name, Qt::CaseInsensitive) == 0)
                    found = i;
            m_map.append(found);
        }
        m_mapValid = true;
    }
    // Out-of-range or undeclared columns give nullptr, and callers then fall back to the source's
    // own header, text and alignment.
    if (column < 0 || column >= m_map.size() || m_map[column] < 0)
        return nullptr;
    return &m_columns[m_map[column]];
}

void GridProxy::setRowEditing(bool on)
{
    m_rowEditing = on;
    // Turning row editing on or off discards any pending or written edits.
    clearEdits();
}

void GridProxy::clearEdits()
{
    m_pendingRow = -1;
    m_pending.clear();
    m_written.clear();
}

void GridProxy::rowChanged(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {});
}

void GridProxy::settlePendingRow(bool written)
{
    const int row = m_pendingRow;
    if (row < 0)
        return;
    // Written values replace earlier ones for the same columns. When false, the source value shows
    // again. Either way the whole row repaints.
    if (written) {
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            m_written[row][it.key()] = it.value();
    }
    m_pendingRow = -1;
    m_pending.clear();
    rowChanged(row);
}

std::optional<QVariant> GridProxy::editedValue(int row, int column) const
{
    // A pending edit outranks a written one, so a row edited again shows the newest value.
    if (row == m_pendingRow) {
        if (const auto it = m_pending.constFind(column); it != m_pending.cend())
            return *it;
    }
    if (const auto r = m_written.constFind(row); r != m_written.cend()) {
        if (const auto it = r->constFind(column); it != r->cend())
            return *it;
    }
    return std::nullopt;
}

bool GridProxy::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Without row editing, or for any role but EditRole, the source receives the write directly.
    if (!m_rowEditing || !index.isValid() || role != Qt::EditRole)
        return QIdentityProxyModel::setData(index, value, role);
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    // One row is edited at a time: the grid writes a row back before another is edited.
    if (m_pendingRow >= 0 && m_pendingRow != index.row())
        return false;
    const QVariant before = QIdentityProxyModel::data(index, Qt::EditRole);
    const std::optional<QVariant> shown = editedValue(index.row(), index.column());
    // Re-entering the value already shown returns true without claiming the row, so leaving a cell
    // unchanged does not block edits to other rows.
    if ((shown ? *shown : before) == value)
        return true;
    m_pendingRow = index.row();
    m_pending[index.column()] = value;
    emit dataChanged(index, index, {});
    return true;
}

QVariant GridProxy::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn *col = column(index.column());
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
        // EditRole returns the raw edited value. Display roles pass it through the column's mask,
        // or an empty mask for an undeclared column.
        if (const std::optional<QVariant> edited = editedValue(index.row(), index.column()))
            return role == Qt::EditRole ? *edited : QVariant(store::formatValue(*edited, col ? col->mask : QString()));
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return store::formatValue(QIdentityProxyModel::data(index, Qt::DisplayRole), col ? col->mask : QString());
    case Qt::TextAlignmentRole:
        // A declared alignment wins. Otherwise the source value, not any edited one, decides
        // between right (numbers) and left.
        if (col && col->alignment)
            return QVariant::fromValue(col->alignment | Qt::AlignVCenter);
        return QVariant::fromValue(
            (isNumberValue(QIdentityProxyModel::data(index, Qt::DisplayRole)) ? Qt::AlignRight : Qt::AlignLeft)
            | Qt::AlignVCenter);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant GridProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const GridColumn *col = column(section))
            return col->shownTitle();
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridProxy::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    // Row editing marks every valid cell editable, then the grid-wide or the column's read-only
    // flag removes that. Because m_readOnly starts true, nothing is editable until
    // setReadOnly(false).
    if (m_rowEditing && index.isValid())
        f |= Qt::ItemIsEditable;
    const GridColumn *col = column(index.column());
    if (m_readOnly || (col && col->readOnly))
        f &= ~Qt::ItemIsEditable;
    return f;
}

} // namespace shell
