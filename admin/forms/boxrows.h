#pragma once
// Lays out a form's boxes one under the other, each with its label as its buddy (screen
// readers, the UI tests and the service-call helper find a box by its label).

#include <QList>
#include <QPair>
#include <QString>

class QGridLayout;
class QWidget;

namespace admin {

using BoxRow = QPair<QString, QWidget *>;

// Rows from `firstRow` on, labels in `column`, boxes in the column after it.
void addBoxRows(QGridLayout *grid, const QList<BoxRow> &rows, int firstRow = 0, int column = 0);

} // namespace admin
