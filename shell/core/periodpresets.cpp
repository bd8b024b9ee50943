/*
 * Turns each named period preset into its chooser label and its first and last day, as seen from a
 * given today. periodPresets fixes the chooser's order, periodPresetName gives the label and
 * periodPresetSpan gives the dates. Two helpers supply the Monday of a week and the first day of a
 * calendar quarter.
 */
#include "shell/core/periodpresets.h"

namespace shell {

namespace {

QDate mondayOf(const QDate &day)
{
    // Wednesday (3) moves back 2 days and Sunday (7) moves back 6, so a week always runs Monday to
    // Sunday.
    return day.addDays(1 - day.dayOfWeek());   // Qt counts Monday as 1, Sunday as 7
}

QDate quarterStartOf(const QDate &day)
{
    // Integer division maps months 1-3 to 1, 4-6 to 4, 7-9 to 7 and 10-12 to 10; August gives
    // (8-1)/3*3+1 = 7.
    return QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
}

} // namespace

QList<PeriodPreset> periodPresets()
{
    return {PeriodPreset::Today,     PeriodPreset::Yesterday, PeriodPreset::ThisWeek,
            PeriodPreset::LastWeek,  PeriodPreset::ThisMonth, PeriodPreset::LastMonth,
            PeriodPreset::ThisQuarter, PeriodPreset::ThisYear, PeriodPreset::LastYear};
}

QString periodPresetName(PeriodPreset preset)
{
    switch (preset) {
    case PeriodPreset::Today: return QStringLiteral("今天");
    case PeriodPreset::Yesterday: return QStringLiteral("昨天");
    case PeriodPreset::ThisWeek: return QStringLiteral("本周");
    case PeriodPreset::LastWeek: return QStringLiteral("上周");
    case PeriodPreset::ThisMonth: return QStringLiteral("本月");
    case PeriodPreset::LastMonth: return QStringLiteral("上月");
    case PeriodPreset::ThisQuarter: return QStringLiteral("本季");
    case PeriodPreset::ThisYear: return QStringLiteral("今年");
    case PeriodPreset::LastYear: return QStringLiteral("去年");
    }
    return {};
}

DateSpan periodPresetSpan(PeriodPreset preset, const QDate &today, PeriodReach reach)
{
    const QDate monthStart(today.year(), today.month(), 1);
    // Only the four running presets use this: SoFar ends them today and Whole ends them at their
    // calendar end, while the finished presets ignore reach.
    const auto running = [&](const QDate &start, const QDate &calendarEnd) -> DateSpan {
        return {start, reach == PeriodReach::Whole ? calendarEnd : today};
    };
    switch (preset) {
    case PeriodPreset::Today: return {today, today};
    case PeriodPreset::Yesterday: return {today.addDays(-1), today.addDays(-1)};
    case PeriodPreset::ThisWeek: return running(mondayOf(today), mondayOf(today).addDays(6));
    case PeriodPreset::LastWeek: return {mondayOf(today).addDays(-7), mondayOf(today).addDays(-1)};
    case PeriodPreset::ThisMonth: return running(monthStart, monthStart.addMonths(1).addDays(-1));
    // Seen from any day of March this is 1 February to the day before 1 March, so the month's
    // length comes from the calendar.
    case PeriodPreset::LastMonth: return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    case PeriodPreset::ThisQuarter: return running(quarterStartOf(today), quarterStartOf(today).addMonths(3).addDays(-1));
    case PeriodPreset::ThisYear: return running(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
    case PeriodPreset::LastYear: return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    }
    return {today, today};
}

} // namespace shell
