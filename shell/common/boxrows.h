#pragma once
// Lays out a form's labelled boxes: each label is its box's buddy (screen readers, the UI
// tests and shell::callService find a box by its label), the label in front of its box.
//
//   shell::addBoxRows(grid, {{"用户编号", m_code}, {"用户姓名", m_name}});          // one under the other
//   shell::addBoxRows(grid, {{"员工编号：", m_number}, ...}, 0, 0, 3);             // three pairs to a row
//   shell::addBoxStrip(line, {{"开始时间", m_from}, {"结束时间", m_to}});           // side by side
//   shell::addBoxAt(grid, 7, 0, {"备 注", m_remark}, 3);                           // one pair, the box 3 columns wide

#include <QList>
#include <QString>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QWidget;

namespace shell {

struct LabelledBox {
    QString label;
    QWidget *box = nullptr;
    // Placed in the box's stead when the box sits on a widget of its own with more controls
    // (a folder box and its "选择..." button); the label's buddy is still the box.
    QWidget *holder = nullptr;
};

// Each returns the labels it made, in the order of the boxes, for a form that retitles or
// hides a label with its box (the fee query's "条件" becomes "部门").

// One pair at a cell: the label at (row, column), the box right of it over `span` columns.
// The label is made on the grid's widget (or the box's, while the grid is on none).
QLabel *addBoxAt(QGridLayout *grid, int row, int column, const LabelledBox &box, int span = 1);
// From firstRow on, `perRow` label-and-box pairs to a row, left to right from firstColumn.
QList<QLabel *> addBoxRows(QGridLayout *grid, const QList<LabelledBox> &boxes, int firstRow = 0, int firstColumn = 0,
                int perRow = 1);
// Label, box, label, box ... along the layout; each box gets the stretch.
QList<QLabel *> addBoxStrip(QBoxLayout *strip, QWidget *labelParent, const QList<LabelledBox> &boxes, int boxStretch = 0);

} // namespace shell
