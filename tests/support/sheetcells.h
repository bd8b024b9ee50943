#pragma once
// Sheet rows made cell by cell, as the workbook readers hand them over (no workbook file
// needed), for the tests of the imports.

#include "shell/core/workbookcell.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace importtest {

using shell::WorkbookCell;
using shell::WorkbookRow;

inline WorkbookCell text(const QString &t)
{
    WorkbookCell c;
    c.kind = t.isEmpty() ? WorkbookCell::Empty : WorkbookCell::Text;
    c.text = t;
    return c;
}

inline WorkbookCell number(double v)
{
    WorkbookCell c;
    c.kind = WorkbookCell::Number;
    c.number = v;
    c.text = QString::number(v, 'g', 15);
    return c;
}

inline WorkbookCell error(const QString &t)
{
    WorkbookCell c;
    c.kind = WorkbookCell::Error;
    c.text = t;
    return c;
}

inline WorkbookCell formula(std::optional<double> cached)
{
    WorkbookCell c = cached ? number(*cached) : WorkbookCell();
    c.formula = true;
    return c;
}

// A cell from a plain value: a number, a text, or nothing (an invalid QVariant).
inline WorkbookCell cell(const QVariant &v)
{
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return number(v.toDouble());
    return text(v.toString());
}

inline WorkbookRow row(int number, const QList<WorkbookCell> &cells)
{
    return {number, cells};
}

// A row of plain values (see cell()).
inline WorkbookRow valuesRow(int number, const QVariantList &values)
{
    QList<WorkbookCell> cells;
    for (const QVariant &v : values)
        cells.append(cell(v));
    return {number, cells};
}

} // namespace importtest
