/*
 * Runs a statement once in load(), copies every row into memory with its money columns turned into
 * Money, and only then resets the model to the new fields and rows. The grid, the footers and
 * value() all read that held copy afterwards.
 */
#include "store/resultmodel.h"
#include "store/money.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace store {

ResultModel::ResultModel(QObject *parent) : QAbstractTableModel(parent) {}

void ResultModel::load(Db &db, const QString &sql, const QVariantList &params, const QSet<QString> &moneyFields)
{
    // This runs before the model is touched, so a DbError thrown here leaves the old fields and
    // rows in place.
    QSqlQuery q = db.exec(sql, params);
    const QSqlRecord record = q.record();
    QStringList fields;
    std::vector<bool> money;
    for (int c = 0; c < record.count(); ++c) {
        fields << record.fieldName(c);
        // Money flags are matched by the field name the statement returns, so an alias must equal
        // the name in moneyFields. A column not named there keeps the value the driver gave.
        money.push_back(moneyFields.contains(record.fieldName(c)));
    }
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c) {
            QVariant v = q.value(c);
            if (money[size_t(c)] && !v.isNull())
                v = QVariant::fromValue(Money::fromVariant(v));
            row.append(std::move(v));
        }
        rows.push_back(std::move(row));
    }
    beginResetModel();
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    endResetModel();
}

void ResultModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QVariant ResultModel::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    // An unknown field (fieldIndex gives -1) or a row outside 0..rowCount()-1 returns an invalid
    // QVariant instead of reading past the rows.
    return row >= 0 && row < rowCount() && c >= 0 ? m_rows[size_t(row)].at(c) : QVariant();
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows[size_t(index.row())].at(index.column());
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_fields.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace store
