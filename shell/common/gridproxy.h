#pragma once
// The model a data grid shows: the source model's rows with the grid's column titles,
// display masks, alignment and read-only rule. Display text is the masked value, so the
// screen and the spreadsheet export show the same text; the edit role stays raw.

#include "shell/common/gridcolumn.h"

#include <QHash>
#include <QIdentityProxyModel>
#include <optional>

namespace shell {

class GridProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void setColumns(const QList<GridColumn> &columns);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The source column of a field name, or -1.
    int columnOf(const QString &field) const;
    QString fieldName(int column) const;
    // The declared column of a source column, or nullptr when the grid declares none.
    const GridColumn *column(int column) const;

    // Row editing over a read-only source (a query): cells take edits that are held for one
    // row at a time until the grid writes them back (DataGrid::setRowWriter), and written
    // rows keep showing what was written until the source is reset.
    void setRowEditing(bool on);
    bool isRowEditing() const { return m_rowEditing; }
    int pendingRow() const { return m_pendingRow; }
    QHash<int, QVariant> pendingEdits() const { return m_pending; }
    // Keeps the pending edits as written (true) or drops them, restoring the row (false).
    void settlePendingRow(bool written);
    // The edited or written value of a cell, if any.
    std::optional<QVariant> editedValue(int row, int column) const;

    void setSourceModel(QAbstractItemModel *model) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void invalidateMap() { m_mapValid = false; }
    QList<GridColumn> m_columns;
    mutable QList<int> m_map;       // source column -> declared column, or -1
    mutable bool m_mapValid = false;
    bool m_readOnly = true;
    void clearEdits();
    void rowChanged(int row);
    bool m_rowEditing = false;
    int m_pendingRow = -1;
    QHash<int, QVariant> m_pending;                 // column -> edited value of m_pendingRow
    QHash<int, QHash<int, QVariant>> m_written;     // row -> column -> value written back
};

bool isNumberValue(const QVariant &value);

} // namespace shell
