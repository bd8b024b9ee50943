/*
 * Makes each label with its box as buddy and adds the label, then the box or its holder, to a grid
 * or a box layout. The row helper places every pair through addBoxAt, so all pairs are placed
 * alike.
 */
#include "shell/common/boxrows.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

namespace shell {

namespace {
QLabel *labelFor(const LabelledBox &b, QWidget *parent)
{
    auto *label = new QLabel(b.label, parent);
    label->setBuddy(b.box);
    return label;
}

QWidget *placed(const LabelledBox &b)
{
    // The holder, when set, is what goes into the layout; the buddy stays the box.
    return b.holder ? b.holder : b.box;
}
} // namespace

QLabel *addBoxAt(QGridLayout *grid, int row, int column, const LabelledBox &box, int span)
{
    // The label's parent is the grid's widget, else the parent of whatever widget gets placed.
    QLabel *label = labelFor(box, grid->parentWidget() ? grid->parentWidget() : placed(box)->parentWidget());
    grid->addWidget(label, row, column);
    grid->addWidget(placed(box), row, column + 1, 1, span);
    return label;
}

QList<QLabel *> addBoxRows(QGridLayout *grid, const QList<LabelledBox> &boxes, int firstRow, int firstColumn,
                           int perRow)
{
    QList<QLabel *> labels;
    for (int i = 0; i < boxes.size(); ++i)
        labels << addBoxAt(grid, firstRow + i / perRow, firstColumn + (i % perRow) * 2, boxes[i]);
    return labels;
}

QList<QLabel *> addBoxStrip(QBoxLayout *strip, QWidget *labelParent, const QList<LabelledBox> &boxes, int boxStretch)
{
    QList<QLabel *> labels;
    for (const LabelledBox &b : boxes) {
        labels << labelFor(b, labelParent);
        strip->addWidget(labels.last());
        strip->addWidget(placed(b), boxStretch);
    }
    return labels;
}

} // namespace shell
