#pragma once
// Remembered layouts: each form's size and place and each grid's column widths and order,
// kept per workstation and operator in the user's configuration folder
// (shell::layoutSettingsFile()), under the form's key and the grid's name. Nothing is kept
// while no operator is logged in.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace shell {

// A grid's columns as the user left them: QHeaderView::saveState() and the fields it was
// saved over, so a state saved before the list's columns changed is never applied; and the
// column the user sorted the list by (empty: the list's own order), kept beside them.
struct ColumnLayout {
    QStringList fields;
    QByteArray state;           // empty: the declared columns and fitted widths
    QString sortField;
    bool descending = false;
    bool isEmpty() const { return state.isEmpty() && sortField.isEmpty(); }
};

class LayoutStore {
public:
    // The keeper of `formKey`'s layouts for the logged-in operator.
    explicit LayoutStore(const QString &formKey);
    bool isActive() const { return !m_group.isEmpty(); }

    QByteArray geometry() const;
    void setGeometry(const QByteArray &geometry);
    ColumnLayout columns(const QString &grid) const;
    void setColumns(const QString &grid, const ColumnLayout &layout);
    // Forgets the form's geometry, or a grid's columns.
    void forgetGeometry();
    void forgetColumns(const QString &grid);

    // Keeps the layouts in `file` instead of the user's configuration (a test's own folder);
    // empty goes back to the user's file.
    static void setFile(const QString &file);
    static QString file();

private:
    QString m_group;        // operator/form, empty when nothing is kept
};

} // namespace shell
