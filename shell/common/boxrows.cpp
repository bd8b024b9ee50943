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

void addBoxRows(QGridLayout *grid, const QList<LabelledBox> &boxes, int firstRow, int firstColumn, int perRow)
{
    for (int i = 0; i < boxes.size(); ++i) {
        const int row = firstRow + i / perRow;
        const int column = firstColumn + (i % perRow) * 2;
        grid->addWidget(labelFor(boxes[i], grid->parentWidget()), row, column);
        grid->addWidget(boxes[i].box, row, column + 1);
    }
}

void addBoxStrip(QBoxLayout *strip, QWidget *labelParent, const QList<LabelledBox> &boxes, int boxStretch)
{
    for (const LabelledBox &b : boxes) {
        strip->addWidget(labelFor(b, labelParent));
        strip->addWidget(b.box, boxStretch);
    }
}

} // namespace shell
