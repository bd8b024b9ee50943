/*
 * Fills a grid with one label and box pair per row. Each row's label goes in the given column and
 * its box goes in the next column.
 */
#include "admin/forms/boxrows.h"

#include <QGridLayout>
#include <QLabel>

namespace admin {

void addBoxRows(QGridLayout *grid, const QList<BoxRow> &rows, int firstRow, int column)
{
    QWidget *parent = grid->parentWidget();
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first, parent);
        // Every label is made the buddy of its box, so the label's mnemonic moves the focus to
        // that box.
        label->setBuddy(rows[i].second);
        grid->addWidget(label, firstRow + i, column);
        grid->addWidget(rows[i].second, firstRow + i, column + 1);
    }
}

} // namespace admin
