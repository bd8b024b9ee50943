#pragma once
// The common periods a clerk picks for a query instead of typing two dates: 今天, 昨天,
// 本周, 上周, 本月, 上月, 本季, 今年, 去年. Weeks start on Monday; 本季 is the calendar
// quarter. A running period (本周, 本月, 本季, 今年) ends today, not at its calendar end:
// a query over it then shows what has happened so far, and the end box keeps its usual
// "today". A form that looks ahead (the call list of customers falling due) takes the
// whole period instead.

#include <QDate>
#include <QList>
#include <QString>

namespace shell {

enum class PeriodPreset { Today, Yesterday, ThisWeek, LastWeek, ThisMonth, LastMonth, ThisQuarter, ThisYear, LastYear };

// Where a running period ends: today (what has happened so far) or at its calendar end.
enum class PeriodReach { SoFar, Whole };

struct DateSpan {
    QDate from;
    QDate to;
    bool operator==(const DateSpan &) const = default;
};

// Every preset, in the order the chooser lists them.
QList<PeriodPreset> periodPresets();
// Its name in the chooser ("上月").
QString periodPresetName(PeriodPreset preset);
// The first and the last day of the preset, seen from `today`.
DateSpan periodPresetSpan(PeriodPreset preset, const QDate &today, PeriodReach reach = PeriodReach::SoFar);

} // namespace shell
