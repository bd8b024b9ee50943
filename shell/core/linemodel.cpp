/*
 * Each line is stored as a map holding only its non-computed fields, and every incoming value
 * passes through converted(): text is cut to its GBK width, numbers become doubles and money
 * becomes store::Money. Computed fields are never stored; fieldValue() evaluates them on every
 * read. Each edit path (appendLine, setLine, setData, removeLine, clear) raises Qt's row, reset or
 * dataChanged notifications. The constructor relays all of those as linesChanged, so totals follow
 * any change. Reads by field name go through fieldIndex, a linear search over the field list.
 */
#include "shell/core/linemodel.h"
#include "store/db.h"
#include "store/money.h"
#include "store/schema.h"

namespace shell {

LineField LineField::column(const QString &table, const QString &column, const QString &name)
{
    // The field keeps the column's name unless one is given, has kind Text, takes its maxBytes
    // from the schema's width for that column, and has no compute function.
    return {name.isEmpty() ? column : name, Text, store::textWidth(table, column), {}};
}

LineModel::LineModel(const QList<LineField> &fields, QObject *parent)
    : QAbstractTableModel(parent), m_fields(fields)
{
    // setLine and setData emit one dataChanged for the whole row, so each edit yields exactly one
    // linesChanged.
    connect(this, &QAbstractItemModel::rowsInserted, this, &LineModel::linesChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &LineModel::linesChanged);
    connect(this, &QAbstractItemModel::dataChanged, this, &LineModel::linesChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &LineModel::linesChanged);
}

int LineModel::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name)
            return i;
    return -1;
}

QVariant LineModel::fieldValue(const Line &stored, const LineField &field) const
{
    if (field.compute) {
        // The compute function gets a copy in which every stored field is present, as a null
        // QVariant when the line lacks it. Computed fields are absent from the copy, so one
        // computed field cannot read another.
        Line full = stored;
        for (const LineField &f : m_fields)
            if (!f.compute && !full.contains(f.name))
                full.insert(f.name, QVariant());
        return field.compute(full);
    }
    return stored.value(field.name);
}

LineModel::Line LineModel::line(int row) const
{
    Line l;
    // An out-of-range row gives an empty map rather than failing.
    if (row < 0 || row >= m_lines.size())
        return l;
    for (const LineField &f : m_fields)
        l.insert(f.name, fieldValue(m_lines[row], f));
    return l;
}

QList<LineModel::Line> LineModel::lines() const
{
    QList<Line> all;
    for (int r = 0; r < m_lines.size(); ++r)
        all.append(line(r));
    return all;
}

QVariant LineModel::value(int row, const QString &field) const
{
    const int i = fieldIndex(field);
    // An unknown field name or an out-of-range row gives an invalid QVariant.
    if (i < 0 || row < 0 || row >= m_lines.size())
        return {};
    return fieldValue(m_lines[row], m_fields[i]);
}

QVariant LineModel::converted(const LineField &field, const QVariant &value, bool *ok) const
{
    *ok = true;
    // An invalid or null value stores a null and still counts as converted, so clearing a cell
    // always succeeds.
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.kind) {
    case LineField::Text: {
        const QString text = value.toString();
        return field.maxBytes > 0 ? store::gbkTruncate(text, field.maxBytes) : text;
    }
    case LineField::Number: {
        // Money given to a number field keeps only its double value.
        if (value.metaType() == QMetaType::fromType<store::Money>())
            return value.value<store::Money>().toDouble();
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        // Text that is not a number sets *ok to false and yields null. setData then refuses the
        // edit, while appendLine and setLine store the null.
        const double d = text.toDouble(ok);
        return *ok ? QVariant(d) : QVariant();
    }
    case LineField::Money: {
        if (value.metaType() == QMetaType::fromType<store::Money>())
            return value;
        // Doubles and integers go through Money::fromVariant; any other type is parsed as text.
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Int
            || value.metaType().id() == QMetaType::LongLong)
            return store::Money::fromVariant(value).toVariant();
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        const store::Money m = store::Money::parse(text, ok);
        return *ok ? m.toVariant() : QVariant();
    }
    }
    return {};
}

int LineModel::appendLine(const Line &values)
{
    // Only non-computed fields named in values are stored, so unknown keys are dropped and a
    // missing field stays absent.
    Line stored;
    for (const LineField &f : m_fields) {
        bool ok = true;
        if (!f.compute && values.contains(f.name))
            stored.insert(f.name, converted(f, values.value(f.name), &ok));
    }
    const int row = int(m_lines.size());
    // The insert happens between beginInsertRows and endInsertRows so attached views see the new
    // row at index row.
    beginInsertRows({}, row, row);
    m_lines.append(stored);
    endInsertRows();
    return row;
}

void LineModel::setLine(int row, const Line &values)
{
    if (row < 0 || row >= m_lines.size())
        return;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int i = fieldIndex(it.key());
        bool ok = true;
        if (i >= 0 && !m_fields[i].compute)
            m_lines[row].insert(it.key(), converted(m_fields[i], it.value(), &ok));
    }
    // The whole row is reported because any computed field of the row may depend on what changed.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool LineModel::setValue(int row, const QString &field, const QVariant &value)
{
    // An unknown field gives column -1, which makes an invalid index, so setData returns false.
    return setData(index(row, fieldIndex(field)), value, Qt::EditRole);
}

void LineModel::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}

void LineModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

double LineModel::sum(const QString &field) const
{
    double total = 0;
    for (int r = 0; r < m_lines.size(); ++r) {
        // value() evaluates computed fields, so a computed column can be totalled. An unknown
        // field reads as an invalid QVariant and adds 0 for each line.
        const QVariant v = value(r, field);
        total += v.metaType() == QMetaType::fromType<store::Money>() ? v.value<store::Money>().toDouble() : v.toDouble();
    }
    return total;
}

store::Money LineModel::moneySum(const QString &field) const
{
    store::Money total;
    for (int r = 0; r < m_lines.size(); ++r)
        total += store::Money::fromVariant(value(r, field));
    return total;
}

int LineModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int LineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant LineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size() || index.column() >= m_fields.size())
        return {};
    const LineField &f = m_fields[index.column()];
    const QVariant v = fieldValue(m_lines[index.row()], f);
    if (role == Qt::DisplayRole)
        return v;
    if (role == Qt::EditRole) {
        // Edited as plain text, so the editor never rounds what it shows.
        if (v.metaType() == QMetaType::fromType<store::Money>()) {
            // Trailing zeros and then a bare point are stripped, so a decimal string such as
            // "12.50" becomes "12.5" and "15.00" becomes "15".
            QString t = v.value<store::Money>().toDecimalString();
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
            return t;
        }
        // A null value edits as an empty string, so the editor starts blank.
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    }
    return {};
}

bool LineModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_lines.size())
        return false;
    const LineField &f = m_fields[index.column()];
    if (f.compute)
        return false;
    bool ok = true;
    const QVariant v = converted(f, value, &ok);
    if (!ok)
        return false;
    m_lines[index.row()].insert(f.name, v);
    // Computed fields of the line change with it.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

Qt::ItemFlags LineModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Computed columns stay read-only in views.
    if (index.isValid() && !m_fields[index.column()].compute)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant LineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Horizontal headers show field names; everything else falls back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields[section].name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace shell
