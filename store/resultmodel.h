#pragma once
// The whole result of a statement, read once and held in memory, for the reports that are
// read whole anyway (summed in footers, printed, exported): the statement runs once, where a
// lazily fetched grid runs it again for its footers' aggregate. A yearly summary's grouping
// is the whole cost of such a report, so running it twice doubled the wait.

#include "store/db.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <vector>

namespace store {

class ResultModel : public QAbstractTableModel {
public:
    explicit ResultModel(QObject *parent = nullptr);

    // Replaces the rows by the statement's result; the fields named in moneyFields are
    // held as exact Money, so footers sum them to the cent. Throws DbError (the old rows stay).
    void load(Db &db, const QString &sql, const QVariantList &params = {}, const QSet<QString> &moneyFields = {});
    void clear();

    int fieldIndex(const QString &field) const { return int(m_fields.indexOf(field)); }
    QVariant value(int row, const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The field names, as the grid's columns find them.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
};

} // namespace store
