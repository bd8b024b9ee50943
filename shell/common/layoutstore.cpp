/*
 * Keeps layouts in an INI file through QSettings, each value under an operator/form group. Every
 * read or write opens a new QSettings on file(). A store with an empty group reads empty values
 * and writes nothing.
 */
#include "shell/common/layoutstore.h"
#include "shell/common/operatorcontext.h"
#include "shell/core/settings.h"

#include <QSettings>

namespace shell {

namespace {

// Empty means the user's default layout file.
QString &layoutFileChoice()
{
    static QString file;
    return file;
}

// A key part holds no separator of QSettings' groups.
QString layoutKeyPart(QString text)
{
    // Slashes would open extra QSettings groups. For example, a form key "A/B" is stored as "A_B".
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return text;
}

QSettings openLayoutSettings()
{
    return QSettings(LayoutStore::file(), QSettings::IniFormat);
}

} // namespace

void LayoutStore::setFile(const QString &file)
{
    layoutFileChoice() = file;
}

QString LayoutStore::file()
{
    return layoutFileChoice().isEmpty() ? layoutSettingsFile() : layoutFileChoice();
}

LayoutStore::LayoutStore(const QString &formKey)
{
    // Both parts must be non-empty; otherwise the group stays empty and isActive() is false.
    const QString code = currentOperator().code;
    if (!code.isEmpty() && !formKey.isEmpty())
        m_group = layoutKeyPart(code) + QLatin1Char('/') + layoutKeyPart(formKey);
}

QByteArray LayoutStore::geometry() const
{
    return isActive() ? openLayoutSettings().value(m_group + QStringLiteral("/geometry")).toByteArray() : QByteArray();
}

void LayoutStore::setGeometry(const QByteArray &geometry)
{
    if (isActive())
        openLayoutSettings().setValue(m_group + QStringLiteral("/geometry"), geometry);
}

void LayoutStore::forgetGeometry()
{
    if (isActive())
        openLayoutSettings().remove(m_group + QStringLiteral("/geometry"));
}

ColumnLayout LayoutStore::columns(const QString &grid) const
{
    if (!isActive())
        return {};
    QSettings s = openLayoutSettings();
    // For example, operator "01", form "sale" and grid "list" keep their fields under
    // "01/sale/grids/list/fields".
    s.beginGroup(m_group + QStringLiteral("/grids/") + layoutKeyPart(grid));
    return {s.value(QStringLiteral("fields")).toStringList(), s.value(QStringLiteral("state")).toByteArray(),
            s.value(QStringLiteral("sort")).toString(), s.value(QStringLiteral("descending")).toBool()};
}

void LayoutStore::setColumns(const QString &grid, const ColumnLayout &layout)
{
    if (!isActive())
        return;
    QSettings s = openLayoutSettings();
    s.beginGroup(m_group + QStringLiteral("/grids/") + layoutKeyPart(grid));
    s.setValue(QStringLiteral("fields"), layout.fields);
    s.setValue(QStringLiteral("state"), layout.state);
    // No sort removes both keys, so an earlier sort is not read back. columns() then gets an empty
    // sortField, and the missing flag reads as false.
    if (layout.sortField.isEmpty()) {
        s.remove(QStringLiteral("sort"));
        s.remove(QStringLiteral("descending"));
    } else {
        s.setValue(QStringLiteral("sort"), layout.sortField);
        s.setValue(QStringLiteral("descending"), layout.descending);
    }
}

void LayoutStore::forgetColumns(const QString &grid)
{
    if (isActive())
        openLayoutSettings().remove(m_group + QStringLiteral("/grids/") + layoutKeyPart(grid));
}

} // namespace shell
