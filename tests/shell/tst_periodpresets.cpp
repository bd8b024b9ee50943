// The common periods of the "常用时段" chooser, seen from fixed days: weeks from Monday,
// months of 28 to 31 days, leap years, quarter and year boundaries.

#include "shell/core/periodpresets.h"

#include <QTest>
#include "tests/support/testdb.h"

using shell::DateSpan;
using shell::PeriodPreset;

Q_DECLARE_METATYPE(shell::PeriodPreset)

class TestPeriodPresets : public QObject {
    Q_OBJECT
private slots:
    void span_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<PeriodPreset>("preset");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const auto row = [](const char *name, QDate today, PeriodPreset preset, QDate from, QDate to) {
            QTest::newRow(name) << today << preset << from << to;
        };
        using P = PeriodPreset;
        using D = QDate;
        // A Wednesday in the middle of everything.
        row("today", D(2024, 5, 15), P::Today, D(2024, 5, 15), D(2024, 5, 15));
        row("yesterday", D(2024, 5, 15), P::Yesterday, D(2024, 5, 14), D(2024, 5, 14));
        row("this week, wednesday", D(2024, 5, 15), P::ThisWeek, D(2024, 5, 13), D(2024, 5, 15));
        row("last week, wednesday", D(2024, 5, 15), P::LastWeek, D(2024, 5, 6), D(2024, 5, 12));
        row("this month", D(2024, 5, 15), P::ThisMonth, D(2024, 5, 1), D(2024, 5, 15));
        row("last month of 30 days", D(2024, 5, 15), P::LastMonth, D(2024, 4, 1), D(2024, 4, 30));
        row("this quarter, second", D(2024, 5, 15), P::ThisQuarter, D(2024, 4, 1), D(2024, 5, 15));
        row("this year", D(2024, 5, 15), P::ThisYear, D(2024, 1, 1), D(2024, 5, 15));
        row("last year", D(2024, 5, 15), P::LastYear, D(2023, 1, 1), D(2023, 12, 31));
        // A Monday: this week is the day alone, last week ends the day before.
        row("this week, monday", D(2024, 5, 13), P::ThisWeek, D(2024, 5, 13), D(2024, 5, 13));
        row("last week, monday", D(2024, 5, 13), P::LastWeek, D(2024, 5, 6), D(2024, 5, 12));
        // A Sunday still belongs to the week begun on Monday.
        row("this week, sunday", D(2024, 5, 19), P::ThisWeek, D(2024, 5, 13), D(2024, 5, 19));
        row("last week, sunday", D(2024, 5, 19), P::LastWeek, D(2024, 5, 6), D(2024, 5, 12));
        // A week across the turn of the year.
        row("this week over new year", D(2025, 1, 2), P::ThisWeek, D(2024, 12, 30), D(2025, 1, 2));
        row("last week over new year", D(2025, 1, 6), P::LastWeek, D(2024, 12, 30), D(2025, 1, 5));
        // 1 January: yesterday, last month and last year are in the year before.
        row("yesterday on 1 january", D(2025, 1, 1), P::Yesterday, D(2024, 12, 31), D(2024, 12, 31));
        row("this month on 1 january", D(2025, 1, 1), P::ThisMonth, D(2025, 1, 1), D(2025, 1, 1));
        row("last month on 1 january", D(2025, 1, 1), P::LastMonth, D(2024, 12, 1), D(2024, 12, 31));
        row("this quarter on 1 january", D(2025, 1, 1), P::ThisQuarter, D(2025, 1, 1), D(2025, 1, 1));
        row("this year on 1 january", D(2025, 1, 1), P::ThisYear, D(2025, 1, 1), D(2025, 1, 1));
        row("last year on 1 january", D(2025, 1, 1), P::LastYear, D(2024, 1, 1), D(2024, 12, 31));
        // February: 29 days in a leap year, 28 otherwise; last day of a 31-day month.
        row("last month, leap february", D(2024, 3, 31), P::LastMonth, D(2024, 2, 1), D(2024, 2, 29));
        row("last month, plain february", D(2023, 3, 31), P::LastMonth, D(2023, 2, 1), D(2023, 2, 28));
        row("this month on 29 february", D(2024, 2, 29), P::ThisMonth, D(2024, 2, 1), D(2024, 2, 29));
        row("last month of 31 days", D(2024, 8, 31), P::LastMonth, D(2024, 7, 1), D(2024, 7, 31));
        row("yesterday on 1 march, leap", D(2024, 3, 1), P::Yesterday, D(2024, 2, 29), D(2024, 2, 29));
        // Quarter boundaries: the first and the last day of each quarter.
        row("quarter 1, last day", D(2024, 3, 31), P::ThisQuarter, D(2024, 1, 1), D(2024, 3, 31));
        row("quarter 2, first day", D(2024, 4, 1), P::ThisQuarter, D(2024, 4, 1), D(2024, 4, 1));
        row("quarter 2, last day", D(2024, 6, 30), P::ThisQuarter, D(2024, 4, 1), D(2024, 6, 30));
        row("quarter 3, first day", D(2024, 7, 1), P::ThisQuarter, D(2024, 7, 1), D(2024, 7, 1));
        row("quarter 3, last day", D(2024, 9, 30), P::ThisQuarter, D(2024, 7, 1), D(2024, 9, 30));
        row("quarter 4, first day", D(2024, 10, 1), P::ThisQuarter, D(2024, 10, 1), D(2024, 10, 1));
        row("quarter 4, last day", D(2024, 12, 31), P::ThisQuarter, D(2024, 10, 1), D(2024, 12, 31));
    }

    void span()
    {
        QFETCH(QDate, today);
        QFETCH(PeriodPreset, preset);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QCOMPARE(shell::periodPresetSpan(preset, today), (DateSpan{from, to}));
    }

    // A form that looks ahead takes the running periods whole; the others are unchanged.
    void wholeRunningPeriods_data()
    {
        QTest::addColumn<PeriodPreset>("preset");
        QTest::addColumn<QDate>("to");
        using P = PeriodPreset;
        using D = QDate;
        QTest::newRow("this week") << P::ThisWeek << D(2024, 2, 18);
        QTest::newRow("this month, leap february") << P::ThisMonth << D(2024, 2, 29);
        QTest::newRow("this quarter") << P::ThisQuarter << D(2024, 3, 31);
        QTest::newRow("this year") << P::ThisYear << D(2024, 12, 31);
        QTest::newRow("today") << P::Today << D(2024, 2, 14);
        QTest::newRow("last month") << P::LastMonth << D(2024, 1, 31);
    }

    void wholeRunningPeriods()
    {
        QFETCH(PeriodPreset, preset);
        QFETCH(QDate, to);
        const QDate wednesday(2024, 2, 14);
        const DateSpan whole = shell::periodPresetSpan(preset, wednesday, shell::PeriodReach::Whole);
        QCOMPARE(whole.to, to);
        QCOMPARE(whole.from, shell::periodPresetSpan(preset, wednesday).from);
    }

    // The chooser lists them in this order, under these names.
    void namesInOrder()
    {
        QStringList names;
        for (PeriodPreset preset : shell::periodPresets())
            names << shell::periodPresetName(preset);
        QCOMPARE(names, QStringList({QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("本周"),
                                     QStringLiteral("上周"), QStringLiteral("本月"), QStringLiteral("上月"),
                                     QStringLiteral("本季"), QStringLiteral("今年"), QStringLiteral("去年")}));
    }
};

JC_TEST_MAIN(TestPeriodPresets)
#include "tst_periodpresets.moc"
