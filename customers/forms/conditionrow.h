#pragma once
// The condition row of the customer query forms: "开始时间", "结束时间", an upper-casing
// "条件" box and the radio buttons that say what the condition names.

#include <QList>
#include <QStringList>

class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace shell {
class DateBox;
}

namespace customers {

struct ConditionRow {
    shell::DateBox *from;
    shell::DateBox *to;
    QLineEdit *condition;
    QList<QRadioButton *> radios;   // in the order of the texts given
};

// Adds the row on top of `layout`. The start box shows today − shownDays and, left empty,
// takes today − emptyDays; the end box shows today. The condition box gets `boxName`.
ConditionRow addConditionRow(QWidget *parent, QVBoxLayout *layout, int shownDays, int emptyDays,
                             const QString &boxName, const QStringList &radios);

} // namespace customers
