#pragma once
// The boxes of a period: a start and an end date box, and after them "常用时段", a
// drop-down that fills both with a common period (shell/core/periodpresets.h) seen from
// today. Tab reaches the drop-down after the end box; the arrow keys (or Alt+Down and
// Enter) choose. It names the preset while the boxes hold it and shows "常用时段" again
// once either date is changed. Query forms get them from QueryForm::makePeriod; a form
// with a further period makes its own:
//
//   m_transfer = shell::makePeriodBoxes(30, this);
//   shell::addBoxStrip(line, this, m_transfer.labelled("开始日期", "结束日期"));

#include "shell/common/boxrows.h"
#include "shell/core/periodpresets.h"

#include <QComboBox>

namespace shell {

class DateBox;

class PeriodPresetBox : public QComboBox {
    Q_OBJECT
public:
    PeriodPresetBox(DateBox *from, DateBox *to, PeriodReach reach, QWidget *parent);

private:
    void apply(PeriodPreset preset);
    void forgetIfChanged();

    DateBox *m_from;
    DateBox *m_to;
    PeriodReach m_reach;
    DateSpan m_applied;
    bool m_applying = false;
};

struct PeriodBoxes {
    DateBox *from = nullptr;
    DateBox *to = nullptr;
    QWidget *toWithPresets = nullptr;   // the end box and its PeriodPresetBox, side by side

    // For a line of labelled boxes: the end box's label names the box, the line places
    // the box with its chooser.
    QList<LabelledBox> labelled(const QString &fromLabel, const QString &toLabel) const;
    // The dates shown; a box left empty (or holding no date) counts as its default.
    DateSpan span() const;
};

// Made on `parent` in Tab order, showing their defaults: the start box today − fromDays,
// the end box today. `reach`: where the chooser's running periods end (periodpresets.h).
PeriodBoxes makePeriodBoxes(int fromDays, QWidget *parent, PeriodReach reach = PeriodReach::SoFar);

} // namespace shell
