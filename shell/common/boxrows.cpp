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
} // namespace

QList<QLabel *> addBoxRows(QGridLayout *grid, const QList<LabelledBox> &boxes, int firstRow, int firstColumn,
                           int perRow)
{
    QList<QLabel *> labels;
    for (int i = 0; i < boxes.size(); ++i) {
        const int row = firstRow + i / perRow;
        const int column = firstColumn + (i % perRow) * 2;
        labels << labelFor(boxes[i], grid->parentWidget());
        grid->addWidget(labels.last(), row, column);
        grid->addWidget(boxes[i].box, row, column + 1);
    }
    return labels;
}

QList<QLabel *> addBoxStrip(QBoxLayout *strip, QWidget *labelParent, const QList<LabelledBox> &boxes, int boxStretch)
{
    QList<QLabel *> labels;
    for (const LabelledBox &b : boxes) {
        labels << labelFor(b, labelParent);
        strip->addWidget(labels.last());
        strip->addWidget(b.box, boxStretch);
    }
    return labels;
}

} // namespace shell
